#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Where an event is kept: a folder holding its change journal. The windows
// that ask for an event folder (the server's login, the launcher's folder
// choice) resolve the configured folder and search its siblings through
// these, so that they agree on what they offer.
namespace EventFolder {

// The journal whose presence makes a folder an event folder.
inline constexpr char ChangeFileName[] = "Change.dat";

// True when the folder holds a Change.dat file.
bool IsDataFolder(const QString& folder);
// The last name of the folder's path.
QString FolderName(const QString& folder);
// The configured folder made absolute against the program folder, ending in
// "/"; empty when nothing is configured (which is no folder, not the root).
QString ConfiguredFolder(const QString& configured, const QString& programFolder);
// Where the sibling event folders are searched: the folder above the
// configured one (absolute, as ConfiguredFolder gives it), or the caller's
// own default folder when none is configured.
QString SearchFolder(const QString& configuredFolder, const QString& defaultFolder);
// The event folders directly inside the folder, each as its path with "/",
// in name order. "." and ".." are never listed, nor plain files.
QStringList FindEventFolders(const QString& parentFolder);
// Where a file dialog for an event opens: the folder last used (absolute, as
// ConfiguredFolder gives it) while it exists, else the user's documents. The
// program's own folder is no place for events: an installed program's
// folder cannot even be written.
QString DialogFolder(const QString& configuredFolder);
// Whether files put in the folder outlive a restart of the computer: false
// inside the system's temporary folder (TMPDIR, else /tmp), shared memory
// and the session's runtime folder, which the system empties.
bool IsLastingFolder(const QString& folder);
// Whether a folder chosen to be served is stored as the configured one in
// place of the one configured now (both absolute, as ConfiguredFolder gives
// them): always, except that a folder in a place the system empties (a copy
// of the sample tried for a while) never takes the place of a lasting event
// folder, which the next start would then no longer offer. Every program
// that stores the folder it serves asks this first.
bool TakesConfiguredPlace(const QString& chosenFolder, const QString& configuredFolder);
// Where a new event folder is proposed, always a folder that is there or
// can be made and that lasts: beside the folder last used; else in the
// program folder's Data/ where one was made; else in the user's documents
// (made when missing); else in the home folder. Empty when none will do.
// Ends in "/".
QString NewEventParent(const QString& configuredFolder, const QString& programFolder);

// Whether the bytes are text saved as UTF-8, told by decoding them: they
// begin with its mark (EF BB BF), or they decode as UTF-8 with its
// multi-byte forms and not as sensible code page 932. Two-byte forms are
// also pairs of half-width katakana ("ﾆｼ" is the bytes of "Ƽ"), and the
// reading that makes sense wins: a name's word ("José", "Ελένη",
// "Əliyev"), a half-width katakana against a Latin letter, or a sign against
// a number ("5°", "¥500", "M21α") is UTF-8; katakana words, also against a
// digit ("ﾆｼ1", "M21ﾅｶ"), are code page 932, and so is a lone Greek or
// Cyrillic letter, accented letter or sign standing alone ("µ", "é"),
// which reads the same either way.
bool IsUtf8Text(const QByteArray& bytes);
// The lines of one of the event's lists (Class.dat, Startlist.dat, ...) as
// CbasGeneral::ReadTextLines reads them. A list saved as UTF-8 is refused
// with a message that names the file, how to save it again and the one
// shell line that converts it in place (to UTF-16LE where code page 932
// lacks one of its characters, never leaving a part behind): read as code
// page 932 its Japanese texts and column names would come out garbled, and
// the event would open with none of its classes or runners. Where its bytes
// also read as code page 932 ("5°" is "5ﾂｰ", "José" "Josﾃｩ"), the refusal
// shows the first such line both ways and gives a line for each encoding,
// so that the one chosen by its reading keeps the names. A list whose lines are partly UTF-8 and partly
// code page 932 (two exports joined) is refused with the lines of the
// encoding it does not begin in, since either reading garbles some.
Result<std::optional<QStringList>> ReadListFileLines(const QString& path, bool removeQuotes);
// The lines of a list's bytes as ReadListFileLines reads them from the
// list at the path, which its refusals name.
Result<QStringList> ListLines(const QByteArray& bytes, const QString& path, bool removeQuotes);

} // namespace EventFolder
