#include "OndrelFiles.h"

#include <common/CbasGeneral.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

QString OndrelFiles::dayFilePath(const QDate& date) const
{
    return CbasGeneral::AddPathDelimiter(m_folder) + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".dat");
}

QString OndrelFiles::logFilePath(const QDate& date) const
{
    return CbasGeneral::AddPathDelimiter(m_folder) + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

OndrelFiles::ReadAppend OndrelFiles::appendRead(const QDateTime& at, const QString& record) const
{
    ReadAppend result;
    const QString path = dayFilePath(at.date());
    LineAppender appender(m_writer);
    appender.setUnfinished(LineAppender::Unfinished::KeepLast);
    Status written = appender.open(path, LineAppender::NewFile::Cp932);
    if (written && appender.unfinishedLineAt() < appender.size()) {
        const auto setAside = appender.setAsideUnfinishedLine();
        if (setAside.ok()) {
            result.setAside = *setAside;
            written = appender.open(path, LineAppender::NewFile::Cp932);
        } else {
            result.notSetAside = setAside.error();
        }
    }
    if (written) {
        appender.add(record);
        // A read is what the relay exists for: it is on the disk, not only
        // handed to the system, before the call returns.
        written = appender.commit(true);
    }
    if (!written)
        result.written = Status::failure(appender.failureReason());
    return result;
}

Status OndrelFiles::appendLog(const QDateTime& at, const QString& text) const
{
    return appendLine(logFilePath(at.date()), at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u',' + text, false);
}

Status OndrelFiles::appendLine(const QString& path, const QString& line, bool durable) const
{
    LineAppender appender(m_writer);
    Status written = appender.open(path, LineAppender::NewFile::Cp932);
    if (written) {
        appender.add(line);
        written = appender.commit(durable);
    }
    if (!written)
        return Status::failure(appender.failureReason());
    return {};
}

std::optional<QStringList> OndrelFiles::loadDay(const QDate& date, QString* error) const
{
    const auto read = CbasGeneral::ReadTextLines(dayFilePath(date), false);
    if (!read.ok()) {
        if (error)
            *error = read.error();
        return std::nullopt;
    }
    if (!*read) {
        // Something that is there but is no file (a folder of the name)
        // would leave today's earlier reads out of every InitData.
        const QFileInfo there(dayFilePath(date));
        if (error && there.exists())
            *error = there.isDir() ? LineAppender::systemErrorText(EISDIR) : QStringLiteral("ファイルを開けません。");
        return std::nullopt;
    }
    // The text behind the file's last line end: empty, or a read whose
    // write was cut short, never acknowledged to anyone.
    QStringList lines = **read;
    if (!lines.isEmpty())
        lines.removeLast();
    // A read record never holds a line break, so one left inside a line
    // (an LF alone between CR LF ends, from an editor) parts two records.
    QStringList records;
    for (const QString& line : std::as_const(lines)) {
        for (const QString& piece : line.split(QRegularExpression(QStringLiteral("[\\r\\n]")))) {
            const QString record = piece.trimmed();
            if (!record.isEmpty())
                records << record;
        }
    }
    return records;
}

Result<std::optional<LineAppender::SetAside>> OndrelFiles::setAsideUnfinishedRead(const QDate& date) const
{
    using R = Result<std::optional<LineAppender::SetAside>>;
    const QString path = dayFilePath(date);
    const QFileInfo there(path);
    // A folder of the name is told by loadDay; a missing file is no cut.
    if (!there.exists() || there.isDir())
        return R::success(std::nullopt);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return R::failure(QStringLiteral("%1 を開けませんでした。\n%2").arg(path, LineAppender::systemErrorText(errno)));
    LineAppender appender(m_writer);
    Result<std::optional<LineAppender::SetAside>> setAside = R::success(std::nullopt);
    if (const Status inspected = appender.attach(fd, path, LineAppender::NewFile::Cp932); !inspected)
        setAside = R::failure(inspected.error());
    else
        setAside = appender.setAsideUnfinishedLine();
    ::close(fd);
    return setAside;
}
