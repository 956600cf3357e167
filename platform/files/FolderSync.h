#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// A name that a rename or a new folder gave lasts a power cut only once the
// folder that holds it is synced; a file saved whole (QSaveFile) is not
// whole on the disk before that. Whole in this header, so that the common
// helpers' own writer syncs its folders with it too without linking the
// platform layer.
namespace FolderSync {

// Syncs the folder that holds path. 0, or the system's error number.
inline int syncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    // A file system that cannot sync a folder keeps its entries as it keeps
    // its files; there is nothing more to ask of it.
    if (error == EINVAL)
        error = 0;
    ::close(fd);
    return error;
}

} // namespace FolderSync
