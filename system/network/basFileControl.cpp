#include "basFileControl.h"

#include "MainLineMessage.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/EventFolder.h>
#include <common/LineAppender.h>
#include <common/TextLineEnds.h>
#include <platform/clock/ProgramClock.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace basFileControl {

namespace {

const QString JournalHeader = QStringLiteral("Version,1");

QString pathOf(const QString& folder, const char* name)
{
    return CbasGeneral::AddPathDelimiter(folder) + QLatin1String(name);
}

QDateTime timeOf(const Clock& now)
{
    return now ? now() : ProgramClock::now();
}

QString oneLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return out;
}

Status writeFailure(const QString& path, const QString& reason)
{
    return LineAppender::writeFailure(path, reason);
}

QString systemError(int error)
{
    return LineAppender::systemErrorText(error);
}

qint64 sizeOf(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? qint64(info.st_size) : -1;
}

Status appendLog(const QString& path, const QStringList& lines)
{
    LineAppender appender;
    if (Status opened = appender.open(path, LineAppender::NewFile::Cp932); !opened)
        return opened;
    for (const QString& line : lines)
        appender.add(line);
    return appender.commit(false);
}

Lines readLines(const QString& path, bool removeQuotes)
{
    return CbasGeneral::ReadTextLines(path, removeQuotes);
}

// The lists beside the journal: a list saved as UTF-8 is refused rather
// than served garbled, and one in doubt is read as the operator chooses.
Lines readListLines(const QString& path, const EventFolder::ChooseReading& choose)
{
    return EventFolder::ReadListFileLines(path, true, choose);
}

Lines readWithRenameOffer(const QString& folder, const char* datName, const char* csvName, const QString& question,
                          const Question& ask, const EventFolder::ChooseReading& choose)
{
    const QString dat = pathOf(folder, datName);
    const QString csv = pathOf(folder, csvName);
    if (!CbasGeneral::IsFileExist(dat) && CbasGeneral::IsFileExist(csv)) {
        if (!ask || !ask(QStringLiteral("確認"), question))
            return readListLines(dat, choose); // still missing: no lines
        QFile old(csv);
        if (!old.rename(dat))
            return Lines::failure(old.errorString());
    }
    return readListLines(dat, choose);
}

} // namespace

QString LogStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

bool BreaksJournalLine(const QString& record)
{
    return record.contains(u'\r') || record.contains(u'\n') || record.contains(QChar(0));
}

namespace {

// The records of one body as they go into the journal: trimmed, blank ones
// left out. A record the journal cannot take refuses the whole body.
Status journalLines(const QString& records, QStringList& lines, ChangeAppend& result)
{
    for (const QString& piece : records.split(MainLine::ListSeparator)) {
        QString record = CbasGeneral::Trim(piece);
        if (record.isEmpty())
            continue;
        if (BreaksJournalLine(record)) {
            result.fault = ChangeAppend::Fault::LineBreak;
            return Status::failure(QStringLiteral("変更データに改行または NUL 文字が含まれているため、記録できません。\n%1")
                                       .arg(oneLine(CbasGeneral::QuoteRecord(record))));
        }
        // Cleaned as loading the journal cleans its lines: what is relayed
        // and cached now is what a station joining after a restart replays,
        // and a restart finds nothing to mend.
        if (CleanEventFileLine(record, false)) {
            record = CbasGeneral::Trim(record);
            if (record.isEmpty())
                continue;
        }
        if (record.size() * 2 > MaxChangeRecordBytes) {
            result.fault = ChangeAppend::Fault::TooLong;
            result.faultBytes = record.size() * 2;
            return Status::failure(QStringLiteral("変更データが長すぎるため (%1 バイト)、記録できません。\n%2")
                                       .arg(record.size() * 2)
                                       .arg(CbasGeneral::QuoteRecord(record)));
        }
        lines << record;
    }
    return Status::success();
}

} // namespace

ChangeAppend AppendChangeData(const QString& folder, const QString& records)
{
    ChangeJournal journal(folder);
    return journal.Append({records}).front();
}

ChangeJournal::ChangeJournal(const QString& folder) : m_folder(folder), m_path(pathOf(folder, ChangeFile)) {}

ChangeJournal::~ChangeJournal()
{
    closeFile();
}

void ChangeJournal::closeFile()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    m_created = false;
}

Status ChangeJournal::openFile()
{
    if (m_fd >= 0) {
        // Someone may have removed or replaced the file since: appends go to
        // the file that stands under the name now.
        struct stat held {};
        struct stat named {};
        if (::fstat(m_fd, &held) == 0 && held.st_nlink > 0
            && ::stat(QFile::encodeName(m_path).constData(), &named) == 0 && named.st_ino == held.st_ino
            && named.st_dev == held.st_dev)
            return Status::success();
        closeFile();
    }
    const QByteArray native = QFile::encodeName(m_path);
    m_fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0 && errno == ENOENT) {
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        m_created = m_fd >= 0;
    }
    if (m_fd < 0)
        return writeFailure(m_path, systemError(errno));
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        const Status failed = writeFailure(m_path, systemError(errno));
        closeFile();
        return failed;
    }
    // Only a regular file can be cut back after a failed write.
    if (!S_ISREG(info.st_mode)) {
        closeFile();
        return writeFailure(m_path, QStringLiteral("通常のファイルではありません。"));
    }
    return Status::success();
}

std::vector<ChangeAppend> ChangeJournal::Append(const QStringList& bodies)
{
    std::vector<ChangeAppend> results(size_t(bodies.size()));
    std::vector<QStringList> lines(size_t(bodies.size()));
    bool anyTaken = false;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        results[size_t(i)].status = journalLines(bodies[i], lines[size_t(i)], results[size_t(i)]);
        // Only the records themselves can fail here; the file is tried below.
        results[size_t(i)].refused = !results[size_t(i)].ok();
        anyTaken = anyTaken || results[size_t(i)].ok();
    }
    if (!anyTaken)
        return results;
    const auto failAll = [&](const Status& status, bool damaged) {
        for (ChangeAppend& result : results) {
            if (result.ok()) {
                result.status = status;
                result.damaged = damaged;
            }
        }
        return results;
    };
    if (Status opened = openFile(); !opened)
        return failAll(opened, false);

    // A missing or empty journal is started as UTF-16LE with its header; an
    // existing one is appended in its own encoding, by its mark. Records go
    // in with the journal's own line end, as its reader will cut it, behind
    // lines ended with that end first: a record is always a line of its own,
    // for the stations that hear it now and for those that replay the file
    // after a restart.
    LineAppender appender;
    // A journal this append makes lasts a power cut only once its name is
    // in its folder too: until then its records may come back with no file.
    if (Status inspected = appender.attach(m_fd, m_path, LineAppender::NewFile::Utf16, m_created); !inspected)
        return failAll(inspected, false);
    const bool unicode = appender.unicode();
    bool anyRecord = false;
    for (size_t i = 0; i < lines.size(); ++i)
        anyRecord = anyRecord || (results[i].ok() && !lines[i].isEmpty());
    if (!anyRecord)
        return results; // blank records alone: nothing to write, nothing stored
    if (appender.empty())
        appender.add(JournalHeader);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!results[i].ok())
            continue;
        for (const QString& line : lines[i])
            appender.add(line);
    }

    ++m_writes;
    bool damaged = false;
    const Status written = appender.commit(true, &damaged);
    if (written) {
        m_created = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!results[i].ok())
                continue;
            // What a station replaying the file reads back: a code page 932
            // journal stores "?" for what it cannot hold.
            const QString joined = lines[i].join(MainLine::ListSeparator);
            results[i].stored = unicode ? joined : Cp932::decode(Cp932::encode(joined));
        }
        return results;
    }
    if (!damaged && m_created) {
        // A journal this append started is not left half made.
        closeFile();
        QFile::remove(m_path);
    }
    if (damaged)
        closeFile();
    return failAll(written, damaged);
}

Result<QString> PrepareChangeData(const QString& folder)
{
    using R = Result<QString>;
    const QString path = pathOf(folder, ChangeFile);
    const QString where = CbasGeneral::RemovePathDelimiter(folder);
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno != ENOENT)
            return R::failure(QStringLiteral("フォルダ %1 の Change.dat を開けません。\n%2").arg(where, systemError(errno)));
        // A journal that will be created at the first change: the folder
        // must take a new file, or every change would be refused later.
        const int probe = ::open(QFile::encodeName(where.isEmpty() ? folder : where).constData(),
                                 O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (probe < 0 && errno != EOPNOTSUPP && errno != EISDIR)
            return R::failure(QStringLiteral("フォルダ %1 に Change.dat を作成できません。\n%2")
                                  .arg(where, systemError(errno)));
        if (probe >= 0)
            ::close(probe);
        return R::success(QString());
    }
    if (S_ISDIR(info.st_mode))
        return R::failure(
            QStringLiteral("フォルダ %1 の Change.dat がフォルダのため、変更データを記録できません。").arg(where));
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return R::failure(QStringLiteral("フォルダ %1 の Change.dat に書き込めません。\n%2").arg(where, systemError(errno)));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    if (!S_ISREG(info.st_mode))
        return R::failure(QStringLiteral("フォルダ %1 の Change.dat は通常のファイルではありません。").arg(where));

    qint64 size = info.st_size;
    if (size == 0)
        return R::success(QString());
    char head[2] = {};
    const qint64 headSize = ::pread(fd, head, 2, 0);
    QStringList mended;
    const auto failed = [&](const QString& what) {
        return R::failure(QStringLiteral("%1 の%2ことができませんでした。\n%3").arg(path, what, systemError(errno)));
    };
    // A new journal cut inside its mark: read as code page 932 it would be
    // continued without its header, so it starts again as the new journal
    // it was meant to be.
    if (size == 1 && headSize == 1 && uchar(head[0]) == 0xFF) {
        if (::ftruncate(fd, 0) != 0 || sizeOf(fd) != 0)
            return failed(QStringLiteral("途中で切れたバイト順マークを取り除く"));
        ::fsync(fd);
        return R::success(QStringLiteral("%1 の末尾が壊れていたため、次のように修復しました。\n").arg(path)
                          + QStringLiteral("途中で切れたバイト順マークを取り除き、新しい Change.dat として始めます。"));
    }
    LineAppender appender;
    if (Status inspected = appender.attach(fd, path, LineAppender::NewFile::Utf16); !inspected)
        return R::failure(inspected.error());
    // A last line that nothing ends is a record whose write was cut short (a
    // kill, a power cut, a full disk): the server never acknowledged it, so
    // no station may replay it. Its bytes are kept beside the journal for
    // the operator, on disk before the journal loses them.
    const auto setAside = appender.setAsideUnfinishedLine();
    if (!setAside.ok())
        return R::failure(setAside.error());
    if (*setAside) {
        size = appender.size();
        mended << QStringLiteral("書き終わっていなかった最後の行 (%1 バイト) は、受け付けられていない変更データのため"
                                 "読み込まず、%2 に移しました。")
                      .arg((*setAside)->bytes)
                      .arg(QDir::toNativeSeparators((*setAside)->path));
        if (size == 0)
            return R::success(QStringLiteral("%1 の末尾が壊れていたため、次のように修復しました。\n").arg(path)
                              + mended.join(u'\n'));
        if (Status inspected = appender.attach(fd, path, LineAppender::NewFile::Utf16); !inspected)
            return R::failure(inspected.error());
    }
    // Lines that an LF alone ends behind the last CR LF are ended with the
    // journal's CR LF, so they stay lines once the server adds its records.
    if (appender.needsFinish()) {
        const bool lfLines = appender.finishesLfLines();
        if (!appender.commit(true))
            return failed(QStringLiteral("最後の行を終える"));
        mended << (lfLines ? QStringLiteral("最後の CR LF より後ろの、LF だけで終わっていた行を、ほかの行と同じ CR LF で終えました。")
                           : QStringLiteral("最後の行を終えました。"));
    }
    if (mended.isEmpty())
        return R::success(QString());
    return R::success(QStringLiteral("%1 の末尾が壊れていたため、次のように修復しました。\n").arg(path)
                      + mended.join(u'\n'));
}

Status WriteNetworkLog(const QString& folder, const QString& text, const Clock& now)
{
    return appendLog(pathOf(folder, NetworkLogFile), {LogStamp(timeOf(now)) + u',' + oneLine(text)});
}

Status WriteMessageLog(const QString& folder, const QString& text, const Clock& now)
{
    return appendLog(pathOf(folder, MessageLogFile), {LogStamp(timeOf(now)) + u',' + oneLine(text)});
}

Status WriteOperationLog(const QString& folder, const QString& body, const ClientNameLookup& clientName,
                         const Clock& now)
{
    const QStringList pieces = body.split(MainLine::ListSeparator);
    qint32 sender = MainLine::readNumber(pieces.value(0));
    if (sender == 0)
        sender = MainLine::ServerIndex;
    const QString name = clientName ? clientName(sender) : QString();
    QStringList lines;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString item = CbasGeneral::Trim(pieces[i]);
        if (!item.isEmpty())
            lines << LogStamp(timeOf(now)) + u',' + oneLine(name) + u',' + oneLine(item);
    }
    if (lines.isEmpty())
        return Status::success();
    return appendLog(pathOf(folder, OperationLogFile), lines);
}

bool CleanEventFileLine(QString& line, bool keepListSeparator)
{
    const auto needsCleaning = [keepListSeparator](QChar c) {
        return c == MainLine::Terminator || (c == MainLine::ListSeparator && !keepListSeparator) || c.unicode() < 0x20
               || c.unicode() == 0x7F;
    };
    if (std::none_of(line.cbegin(), line.cend(), needsCleaning))
        return false;
    QStringList entries = keepListSeparator ? line.split(MainLine::ListSeparator) : QStringList{line};
    for (QString& entry : entries) {
        QStringList fields = entry.split(MainLine::FieldSeparator);
        for (QString& field : fields)
            field = CbasGeneral::CleanFieldValue(field);
        entry = fields.join(MainLine::FieldSeparator);
    }
    line = entries.join(MainLine::ListSeparator);
    return true;
}

QList<qsizetype> CleanEventFileLines(QStringList& lines, bool keepListSeparator)
{
    QList<qsizetype> changed;
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (CleanEventFileLine(lines[n], keepListSeparator))
            changed << n + 1;
    return changed;
}

Lines ReadClassList(const QString& folder, const EventFolder::ChooseReading& choose)
{
    return readListLines(pathOf(folder, ClassFile), choose);
}

Lines ReadControlData(const QString& folder, const EventFolder::ChooseReading& choose)
{
    return readListLines(pathOf(folder, ControlFile), choose);
}

Lines ReadSpareData(const QString& folder, const EventFolder::ChooseReading& choose)
{
    return readListLines(pathOf(folder, SpareFile), choose);
}

Lines ReadOptionData(const QString& folder, const EventFolder::ChooseReading& choose)
{
    return readListLines(pathOf(folder, OptionFile), choose);
}

Lines ReadChangeData(const QString& folder)
{
    return readLines(pathOf(folder, ChangeFile), false);
}

Lines ReadStartList(const QString& folder, const Question& ask, const EventFolder::ChooseReading& choose)
{
    return readWithRenameOffer(folder, StartListFile, OldStartListFile,
                               QStringLiteral("Startlist.csvが見つかりました。\r\nこれをStartlist.datに変更して読み込みますか？"),
                               ask, choose);
}

Lines ReadOpenData(const QString& folder, const Question& ask, const EventFolder::ChooseReading& choose)
{
    return readWithRenameOffer(folder, OpenFile, OldOpenFile,
                               QStringLiteral("Open.csvが見つかりました。\r\nOpen.datに変更して読み込みますか？"), ask,
                               choose);
}

} // namespace basFileControl
