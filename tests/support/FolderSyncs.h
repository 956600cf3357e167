#pragma once

#include <QString>
#include <QStringList>

// What this process asked of the system about files and the entries of
// folders: each rename, link, new folder or new file into a folder, each
// write to a file, and each sync of either. The calls are caught where the
// libraries meet the C library, so every writer is seen as it runs, with no
// hook of its own; a test can also have the syncs fail, as a failing disk's
// do.
namespace FolderSyncs {

// Starts a fresh record.
void start();

// Which changes of a folder's entries count: the names that a rename, a
// link or a new folder gave, or those and every new file's too (a writer
// that makes a file and appends to it gives its name so).
enum class Names { Given, GivenAndMade };

// The folders under root (itself included) whose entries a call changed and
// that were not synced after the last such change, relative to root ("."
// for root itself).
QStringList unsyncedUnder(const QString& root, Names names = Names::Given);

// The files under root, relative to it, written to (or cut) since their
// last sync.
QStringList unsyncedDataUnder(const QString& root);

// Whether any sync of a folder was seen at all: the calls are caught.
bool anySync();

// From now on every sync of a file, or of a folder, under root fails with
// the error (as EIO from a failing disk), without reaching the disk; an
// error of 0 lets them through again.
enum class Kind { Files, Folders };
void failSyncs(const QString& root, Kind kind, int error);
// How many syncs were made to fail so far: a writer has tried.
long refusedSyncs();

// From now on every sync of the file at path waits, before it reaches the
// disk, until letSyncsGo (at most 20 s, so that a failing test ends): a
// disk whose syncs take their time. An empty path holds nothing more.
void holdSyncs(const QString& path);
void letSyncsGo();
// Syncs of the held file that are waiting now, and those of it that
// returned since it was named, held or not.
int waitingSyncs();
int syncsDone();

} // namespace FolderSyncs
