#include "FolderSync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace FolderSync {

int syncFolderOf(const QString& path)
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
