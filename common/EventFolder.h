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

// The lines of the list at the path (Class.dat, Startlist.dat, ...) as
// ListLines reads its bytes; none where there is no such file.
Result<std::optional<QStringList>> ReadListFileLines(const QString& path, bool removeQuotes);
// The lines of a list's bytes as CbasGeneral::TextLines reads them, for the
// list at the path, which its refusals name. Any list of code page 932 may
// happen to be valid UTF-8 too ("莉子" is "从q"), and a UTF-8 one code page 932
// too ("și" is "ﾈ冓"), so no single byte pattern tells them apart: each line is
// weighed in both readings by weights drawn from real names of both kinds
// (tools/list-encoding), and the list by the sum of its lines, so that a line
// likely either way goes with the others. That one judgement decides the list:
// read as code page 932; refused as UTF-8 (its mark, or its UTF-8 reading the
// likelier) with the one shell line that converts it in place (read as code
// page 932 its names and column names would come out garbled, and the event
// would open with none of its classes or runners), showing a line both ways
// where its bytes read both ways or neither reading is likely enough; or
// refused as two parts joined, each in its own encoding as cat makes of two
// exports, where a best place to join makes the list likelier than either
// encoding whole. A joined refusal names the lines of each encoding and
// converts the two parts apart.
Result<QStringList> ListLines(const QByteArray& bytes, const QString& path, bool removeQuotes);

} // namespace EventFolder
