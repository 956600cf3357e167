#include "WholeFile.h"

#include "LineAppender.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace WholeFile {

Status Write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // The reason of the first step that fails, when the system gave one.
    int error = 0;
    const auto step = [&error](const auto& take) {
        errno = 0;
        const bool done = take();
        if (!done && error == 0)
            error = errno;
        return done;
    };
    bool ok = step([&] { return file.open(QIODevice::WriteOnly); });
    ok = ok && step([&] { return file.write(bytes) == bytes.size(); });
    // A full disk may take part of the last write without an error; only a
    // file of the whole length is put in place.
    ok = ok && step([&] { return file.flush() && file.size() == bytes.size(); });
    // A file system that reserves room only when it writes the data out
    // reports a full disk here alone, and the commit would not look.
    ok = ok && step([&] { return ::fsync(file.handle()) == 0; });
    ok = ok && step([&] { return file.commit(); });
    if (ok)
        return Status::success();
    const QString why = error != 0 ? LineAppender::systemErrorText(error) : file.errorString();
    file.cancelWriting();
    return Status::failure(path + u'\n' + why);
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
