#pragma once

#include <QString>

// A name that a rename or a new folder gave lasts a power cut only once the
// folder that holds it is synced; a file saved whole (QSaveFile) is not
// whole on the disk before that.
namespace FolderSync {

// Syncs the folder that holds path. 0, or the system's error number.
int syncFolderOf(const QString& path);

} // namespace FolderSync
