#pragma once

#include <QString>
#include <QStringList>

// What this process asked of the system about the entries of folders: each
// rename, link or new folder into one, and each sync of one. The calls are
// caught where the libraries meet the C library, so every writer is seen as
// it runs, with no hook of its own.
namespace FolderSyncs {

// Starts a fresh record.
void start();

// The folders under root (itself included) whose entries a call changed and
// that were not synced after the last such change, relative to root ("."
// for root itself).
QStringList unsyncedUnder(const QString& root);

// Whether any sync of a folder was seen at all: the calls are caught.
bool anySync();

} // namespace FolderSyncs
