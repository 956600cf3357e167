#include "WholeFile.h"

#include "LineAppender.h"

#include <platform/files/FolderSync.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

Status SyncFolder(const QString& path)
{
    if (const int error = FolderSync::syncFolderOf(path); error != 0)
        return Status::failure(LineAppender::systemErrorText(error));
    return Status::success();
}

bool NameUnnamed(int fd, const QByteArray& path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0;
}

Status Write(const QString& path, const QByteArray& bytes)
{
    // A link is followed: the file it names is the one replaced.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QByteArray native = QFile::encodeName(target);
    const auto failure = [&path](int error) { return Status::failure(path + u'\n' + LineAppender::systemErrorText(error)); };

    // The new bytes go to a file of their own beside the old one, which a
    // rename replaces only once they are whole and on the disk. The file
    // has no name until then where the system can make one so, which
    // costs its sync less than a named one.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    QByteArray temporary;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = native + '.' + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure(errno);
    }
    if (fd < 0)
        return failure(EEXIST);
    // The old file's permissions are kept; a new one gets the usual ones.
    struct stat old {};
    if (::stat(native.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // A full disk may take part of a write without an error: each is
    // looked at. A file system that reserves room only when it writes the
    // data out reports a full disk at the sync alone, so the sync, the one
    // this file needs, is looked at too.
    int error = 0;
    if (!LineAppender::writeAt(fd, bytes, 0) || ::fdatasync(fd) != 0)
        error = errno ? errno : EIO;
    // The whole file gets a name of its own beside the old one first: a
    // rename is what replaces a file in one step.
    for (int attempt = 0; unnamed && error == 0 && attempt < 100; ++attempt) {
        temporary = native + '.' + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        if (NameUnnamed(fd, temporary))
            break;
        if (errno != EEXIST || attempt == 99) {
            error = errno;
            temporary.clear();
        }
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), native.constData()) != 0)
        error = errno;
    if (error != 0) {
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return failure(error);
    }
    // The new file is in place; only the folder's sync makes the rename
    // last a power cut. A failure there is told: the caller would otherwise
    // take a file that may come back as the old one for written.
    if (const int unsynced = FolderSync::syncFolderOf(target); unsynced != 0)
        return failure(unsynced);
    return Status::success();
}

QString WhyCutShort(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return LineAppender::systemErrorText(errno);
    const ssize_t n = ::write(fd, "\n", 1);
    const int error = errno;
    ::close(fd);
    if (n < 0)
        return LineAppender::systemErrorText(error);
    return QStringLiteral("ファイルが途中までしか書き込まれませんでした。");
}

} // namespace WholeFile
