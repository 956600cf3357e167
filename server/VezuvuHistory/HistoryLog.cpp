/*
 * Names, creates and appends to the agent's log files, and turns messages into the text written
 * there. A caller first picks a free name, then hands that path to every append; no file stays
 * open and no state is kept between calls. Message texts have their password masked first and are
 * then split into lines. Failures come back as a Status whose text names the path and the reason.
 */
#include "HistoryLog.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/LineAppender.h>
#include <platform/clock/ProgramClock.h>
#include <system/network/MainLineMessage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace HistoryLog {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

Status failure(const QString& path, const QFile& file)
{
    return Status::failure(QStringLiteral("ログファイルに書き込めません：") + QDir::toNativeSeparators(path)
                           + QStringLiteral("（") + file.errorString() + QStringLiteral("）"));
}

} // namespace

// Only looks for a free name and creates nothing, so the name stays free until a file is made
// under it. The counter keeps rising even when the second changes between tries: with "_120000"
// taken, the next try a second later is "_1200011". An empty clock means the program clock.
QString chooseLogName(const QString& folder, const QString& prefix, const Clock& now)
{
    const QDir dir(folder);
    const auto stamp = [&now] {
        const QDateTime time = now ? now() : ProgramClock::now();
        return time.toString(QStringLiteral("_yyMMdd_HHmmss"));
    };
    QString path = dir.filePath(prefix + stamp() + QStringLiteral(".log"));
    for (int counter = 1; QFileInfo::exists(path); ++counter)
        path = dir.filePath(prefix + stamp() + QString::number(counter) + QStringLiteral(".log"));
    return path;
}

Status createEmpty(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failure(path, file);
    return Status::success();
}

Status appendLines(const QString& path, const QStringList& lines)
{
    // Whole lines or none, behind a last line ended first, as every text
    // file of the system is appended to.
    LineAppender appender;
    Status written = appender.open(path, LineAppender::NewFile::Cp932);
    if (written) {
        for (const QString& line : lines)
            appender.add(line);
        written = appender.commit(false);
    }
    if (!written)
        return Status::failure(QStringLiteral("ログファイルに書き込めません：") + QDir::toNativeSeparators(path)
                               + QStringLiteral("（") + appender.failureReason() + QStringLiteral("）"));
    return Status::success();
}

QString receivedHead(const QDateTime& time, qint32 clientIndex, const QString& command)
{
    return QStringLiteral("■ 受信 ") + time.toString(QStringLiteral("HH:mm:ss")) + u' '
           + QString::number(clientIndex) + u' ' + command;
}

QString sentHead(const QDateTime& time, qint32 target)
{
    return QStringLiteral("■ 送信 ") + time.toString(QStringLiteral("HH:mm:ss")) + u' ' + QString::number(target);
}

// The order of the two cuts matters. "A;B|C;|" loses "|" and then ";", and gives the lines A, B,
// -------, C. "A|;" ends in ";", so only that is cut, and the log shows A, the separator and an
// empty line.
QString commandContents(const QString& text)
{
    QString contents = CbasGeneral::CutTail(text, 1, QStringLiteral("|"));
    contents = CbasGeneral::CutTail(contents, 1, QStringLiteral(";"));
    contents.replace(u'|', LineEnd + QStringLiteral("-------") + LineEnd);
    contents.replace(u';', LineEnd);
    return contents;
}

QString sentContents(const QString& text)
{
    return commandContents(MainLine::withoutPassword(text));
}

// The command is trimmed only for choosing the mask; receivedHead writes it as it was given.
QString receivedContents(const QString& command, const QString& body)
{
    return commandContents(MainLine::bodyWithoutPassword(command.trimmed(), body));
}

} // namespace HistoryLog
