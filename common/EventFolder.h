#pragma once

#include "ListEncoding.h"
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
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

// A list the judgement does not read alone, as the operator is asked
// about it: unsure of its encoding, or sure of a reading (saved as UTF-8,
// parts of exports in two encodings joined) that the list is written in
// only at the operator's word.
struct ListQuestion {
    QString path;
    ListEncoding::Verdict verdict = ListEncoding::Verdict::Unsure;
    // A few lines the readings take apart, both ways, as the judgement read
    // them.
    QList<ListEncoding::TwoReadings> lines;
    // The readings to choose among, the likelier first.
    QList<ListEncoding::Reading> readings;
    // Where the list as it stands is kept once a reading is chosen.
    QString keptAs;
};

// The reading the operator chose, by its place among the question's
// readings; none leaves the list unread.
using ChooseReading = std::function<std::optional<qsizetype>(const ListQuestion& question)>;

// The lines both ways, one a line: "2 行目：UTF-8 では「…」、シフトJIS では「…」"
// ("読めない" for a reading the bytes lack).
QString LinesBothWays(const QList<ListEncoding::TwoReadings>& lines);

// What choosing the reading is called: "シフトJIS として読む".
QString ReadingCaption(const ListEncoding::Reading& reading);

// The lines of the list at the path (Class.dat, Startlist.dat, ...) as
// ListLines reads its bytes; none where there is no such file. Where the
// judgement does not read it alone, has readings to offer and the caller
// can ask, the operator chooses a reading: at the choice the list is read
// again, and only when it is still what was asked about is it kept beside
// itself (keptAs, or a free name if that was taken meanwhile), written in
// that reading as UTF-16LE with its mark, and read at once; a list saved
// again meanwhile is judged afresh as it now stands.
Result<std::optional<QStringList>> ReadListFileLines(const QString& path, bool removeQuotes,
                                                     const ChooseReading& choose = {});
// The rows of a list's bytes as CbasGeneral::TextRows reads them, for the
// list at the path, which its refusals name, when the one judgement of its
// encoding (ListEncoding) reads it as code page 932 or UTF-16LE. A list
// saved as UTF-8, or of parts in different encodings, is refused with the
// shell line that converts it in place (read as code page 932 its
// names would come out garbled); a list the judgement is unsure of is
// refused showing its doubtful lines both ways and the line that converts
// it in each reading, the likelier first.
Result<QStringList> ListLines(const QByteArray& bytes, const QString& path, bool removeQuotes);
// Writes the list in the reading as UTF-16LE with its mark, after keeping
// its bytes as they are under keptAs, and gives its lines; a reading that
// does not read every line writes nothing.
Result<QStringList> RewriteList(const QString& path, const QByteArray& bytes, const ListEncoding::Reading& reading,
                                const QString& keptAs, bool removeQuotes);

} // namespace EventFolder
