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

// Whether the bytes are text saved as UTF-8, told by decoding them. They
// are when they begin with its mark (EF BB BF), or when they decode as
// UTF-8 with three- or four-byte forms, which code page 932 text makes only
// by chance. Two-byte forms are also pairs of half-width katakana ("ﾆｼ" is
// the bytes of "Ƽ"), and the reading that makes sense wins, code page 932
// where both do. They are UTF-8 where code page 932 cannot read them or
// reads a half-width katakana against a Latin letter ("é" is "ﾃｩ"). They
// are UTF-8 where they read as a word of a name: two letters of Latin-1,
// Latin Extended-A, Greek or Cyrillic ("José", "Ελένη"), or three where
// its letters beyond ASCII are later name letters (Ə, Ș, Ț, Ǆ, Ǉ, Ǌ, Ɛ,
// Ɣ: "Əli"), since a half-width katakana before a kanji reads as one of
// them and a second letter ("ﾆ" and the kanji 8F 61 are "Əa"); no other
// letter makes a name ("ﾈ組" is "ȑg"). They are UTF-8 where they read as a
// sign against a number ("5°", "¥500", "M21α"), but katakana words, also
// against a digit ("ﾆｼ1", "M21ﾅｶ"), are code page 932, and so is a lone
// letter or sign standing alone ("µ", "é"), which reads the same either
// way.
bool IsUtf8Text(const QByteArray& bytes);
// The lines of the list at the path (Class.dat, Startlist.dat, ...) as
// ListLines reads its bytes; none where there is no such file.
Result<std::optional<QStringList>> ReadListFileLines(const QString& path, bool removeQuotes);
// The lines of a list's bytes as CbasGeneral::TextLines reads them, for
// the list at the path, which its refusals name. A list saved as UTF-8
// (IsUtf8Text) is refused with a message that names the file, how to save
// it again and the one shell line that converts it in place (to UTF-16LE
// where code page 932 lacks one of its characters, never leaving a part
// behind): read as code page 932 its Japanese texts and column names would
// come out garbled, and the event would open with none of its classes or
// runners. Where its bytes also read as code page 932 ("5°" is "5ﾂｰ",
// "José" "Josﾃｩ"), the refusal shows the first such line both ways and
// gives a line for each encoding, so that the one chosen by its reading
// keeps the names. A list that joins lines of code page 932 with lines
// that are UTF-8 on evidence no code page 932 export gives (three- or
// four-byte forms: Japanese, Hangul, emoji, the mark an export begins
// with; two-byte forms that are no code page 932 text), as cat makes of
// two exports, is refused, since either reading garbles some. A line that
// reads sensibly both ways goes with the lines around it: it makes no
// list joined ("ﾈ組" is "ȑg", "ﾆｼA" "ƼA"; an added UTF-8 line of "5°" or
// "é" is read as "5ﾂｰ" or "ﾃｩ"), and in a joined one it counts with the
// nearest line above it that is of one encoding (below it, at the top).
// The refusal names the lines of the encoding the list does not begin in.
Result<QStringList> ListLines(const QByteArray& bytes, const QString& path, bool removeQuotes);

} // namespace EventFolder
