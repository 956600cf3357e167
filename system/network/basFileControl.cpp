#include "basFileControl.h"

#include "MainLineMessage.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/TextLineEnds.h>
#include <platform/clock/ProgramClock.h>

#include <QBuffer>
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

const QString LineEnd = QStringLiteral("\r\n");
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
    return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n%1\n%2").arg(path, reason));
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray utf16Bytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

bool writeAllAt(int fd, const QByteArray& bytes, qint64 offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

qint64 sizeOf(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? qint64(info.st_size) : -1;
}

// An event file opened to have lines added at its end in its own encoding.
// Nothing reaches the file until commit(), and then in one positioned write
// on an unbuffered descriptor: a failed write (a full disk) leaves no bytes
// waiting in a buffer that could land later, so the file is cut back to where
// it was and the next line starts on a line of its own.
class Appender {
public:
    Appender() = default;
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;
    ~Appender() { closeFile(); }

    // A missing or empty file is started: as UTF-16LE with the journal
    // header when asked, else as code page 932 without a mark.
    Status open(const QString& path, bool createUnicodeWithHeader)
    {
        m_path = path;
        const QByteArray native = QFile::encodeName(path);
        m_fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0 && errno == ENOENT) {
            m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            m_created = m_fd >= 0;
        }
        if (m_fd < 0)
            return writeFailure(path, systemError(errno));
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            return writeFailure(path, systemError(errno));
        // Only a regular file can be cut back after a failed write.
        if (!S_ISREG(info.st_mode))
            return writeFailure(path, QStringLiteral("通常のファイルではありません。"));
        m_startSize = info.st_size;
        if (m_startSize == 0) {
            if (createUnicodeWithHeader) {
                m_unicode = true;
                m_pending.append("\xFF\xFE", 2);
                add(JournalHeader);
            }
            return Status::success();
        }
        // The mark test: at least two bytes and they are FF FE.
        char head[2] = {};
        m_unicode = m_startSize >= 2 && ::pread(m_fd, head, 2, 0) == 2 && uchar(head[0]) == 0xFF
                    && uchar(head[1]) == 0xFE;
        return Status::success();
    }

    bool unicode() const { return m_unicode; }

    void add(const QString& line)
    {
        if (m_unicode)
            m_pending.append(utf16Bytes(line + LineEnd));
        else
            m_pending.append(Cp932::encode(line + LineEnd));
    }

    // Writes what was added and, when durable, waits until it is on disk. On
    // a failure the file is cut back to its size before; damaged tells that
    // the cut failed too, so the file's end is no longer known.
    Status commit(bool durable, bool* damaged = nullptr)
    {
        bool ok = writeAllAt(m_fd, m_pending, m_startSize);
        if (ok && durable)
            ok = ::fsync(m_fd) == 0;
        if (ok) {
            if (::close(std::exchange(m_fd, -1)) == 0)
                return Status::success();
            ok = false; // some file systems report a lost write only here
        }
        const QString reason = systemError(errno);
        if (m_fd < 0)
            m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
        bool cut = m_fd >= 0 && ::ftruncate(m_fd, off_t(m_startSize)) == 0 && sizeOf(m_fd) == m_startSize;
        if (cut && durable)
            ::fsync(m_fd);
        if (cut && m_created) {
            closeFile();
            QFile::remove(m_path);
        }
        if (damaged)
            *damaged = !cut;
        if (!cut)
            return Status::failure(
                QStringLiteral("ファイルに書き込めず、書きかけの部分を取り除くこともできませんでした。\n%1\n%2")
                    .arg(m_path, reason));
        return writeFailure(m_path, reason);
    }

private:
    void closeFile()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

    QString m_path;
    int m_fd = -1;
    QByteArray m_pending;
    qint64 m_startSize = 0;
    bool m_unicode = false;
    bool m_created = false;
};

// Code page 932 lead bytes: each starts a two-byte character.
bool isCp932LeadByte(uchar byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// How many bytes at the end of a journal of `size` bytes are the first part
// of a character whose rest is missing: a code page 932 lead byte, or the
// first half of a UTF-16 surrogate pair. 0 when the last character is whole
// or the file cannot be read.
qint64 cutCharacterBytes(int fd, qint64 size, bool unicode)
{
    if (unicode) {
        char last[2] = {};
        if (size < 4 || ::pread(fd, last, 2, off_t(size - 2)) != 2)
            return 0;
        const char16_t unit = char16_t(uchar(last[0]) | (uchar(last[1]) << 8));
        return QChar::isHighSurrogate(unit) ? 2 : 0;
    }
    // A trail byte may look like a lead byte, so the last line is walked
    // from its start; a record is far shorter than what is read here.
    constexpr qint64 Reach = 4 * MaxChangeRecordBytes;
    const qint64 from = std::max<qint64>(0, size - Reach);
    QByteArray bytes(size - from, Qt::Uninitialized);
    if (::pread(fd, bytes.data(), size_t(bytes.size()), off_t(from)) != bytes.size())
        return 0;
    qsizetype at = bytes.lastIndexOf('\n') + 1;
    while (at < bytes.size()) {
        if (!isCp932LeadByte(uchar(bytes[at]))) {
            ++at;
            continue;
        }
        if (at + 1 == bytes.size())
            return 1;
        at += 2;
    }
    return 0;
}

// The text of `length` bytes of the file open on fd from `from` on, decoded
// as its reader decodes it (UTF-16LE units, or code page 932, which never
// uses the bytes of CR or LF inside a character). What cannot be read is
// left out.
QString textAt(int fd, qint64 from, qint64 length, bool unicode)
{
    QByteArray bytes(length, Qt::Uninitialized);
    const ssize_t read = length > 0 ? ::pread(fd, bytes.data(), size_t(length), off_t(from)) : 0;
    bytes.truncate(std::max<ssize_t>(read, 0));
    if (!unicode)
        return Cp932::decode(bytes);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return text;
}

// Where the lines of the event file open on fd (`size` bytes) end, decided
// from its first line as its reader decides it.
TextLineEnds lineEndsOf(int fd, qint64 size, bool unicode)
{
    // Only the first line counts, however long it is: read on until its end.
    // It is read at every append, so a short first line costs a short read.
    qint64 piece = 512;
    QString start;
    for (qint64 at = unicode ? 2 : 0; at < size; at += piece, piece = 64 * 1024) {
        const QString text = textAt(fd, at, std::min(piece, size - at), unicode);
        start += text;
        if (text.isEmpty() || text.contains(u'\n'))
            break;
    }
    return TextLineEnds::of(start);
}

// What finishes the last line of that file before a line is added behind it,
// and where the bytes written then start.
struct LastLine {
    TextLineEnds::Finish finish;
    qint64 writeAt = 0;
    QByteArray cutBytes; // the bytes the finish writes over, to put back on a failure
};

LastLine lastLineOf(int fd, qint64 size, bool unicode, const TextLineEnds& ends)
{
    const int unit = unicode ? 2 : 1;
    const qint64 from = std::max<qint64>(unicode ? 2 : 0, size - 2 * unit);
    LastLine last;
    last.finish = ends.finishLastLine(textAt(fd, from, size - from, unicode));
    last.writeAt = size - last.finish.cut * unit;
    last.cutBytes = QByteArray(size - last.writeAt, Qt::Uninitialized);
    if (!last.cutBytes.isEmpty() && ::pread(fd, last.cutBytes.data(), size_t(last.cutBytes.size()), off_t(last.writeAt))
                                        != last.cutBytes.size())
        last.cutBytes.clear();
    return last;
}

QByteArray encoded(const QString& text, bool unicode)
{
    return unicode ? utf16Bytes(text) : Cp932::encode(text);
}

// Puts the file back to `size` bytes after a failed write that began at
// last.writeAt.
bool restore(int fd, qint64 size, const LastLine& last)
{
    return ::ftruncate(fd, off_t(last.writeAt)) == 0
           && (last.writeAt == size || writeAllAt(fd, last.cutBytes, last.writeAt)) && sizeOf(fd) == size;
}

Status appendLog(const QString& path, const QStringList& lines)
{
    Appender appender;
    if (Status opened = appender.open(path, false); !opened)
        return opened;
    for (const QString& line : lines)
        appender.add(line);
    return appender.commit(false);
}

Lines readLines(const QString& path, bool removeQuotes)
{
    return CbasGeneral::ReadTextLines(path, removeQuotes);
}

Lines readWithRenameOffer(const QString& folder, const char* datName, const char* csvName, const QString& question,
                          const Question& ask)
{
    const QString dat = pathOf(folder, datName);
    const QString csv = pathOf(folder, csvName);
    if (!CbasGeneral::IsFileExist(dat) && CbasGeneral::IsFileExist(csv)) {
        if (!ask || !ask(QStringLiteral("確認"), question))
            return readLines(dat, true); // still missing: no lines
        QFile old(csv);
        if (!old.rename(dat))
            return Lines::failure(old.errorString());
    }
    return readLines(dat, true);
}

} // namespace

QString LogStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

namespace {

// The records of one body as they go into the journal: trimmed, blank ones
// left out. A record the journal cannot take refuses the whole body.
Status journalLines(const QString& records, QStringList& lines)
{
    for (const QString& piece : records.split(MainLine::ListSeparator)) {
        QString record = CbasGeneral::Trim(piece);
        if (record.isEmpty())
            continue;
        if (record.contains(u'\r') || record.contains(u'\n') || record.contains(QChar(0)))
            return Status::failure(QStringLiteral("変更データに改行または NUL 文字が含まれているため、記録できません。\n%1")
                                       .arg(oneLine(CbasGeneral::QuoteRecord(record))));
        // Cleaned as loading the journal cleans its lines: what is relayed
        // and cached now is what a station joining after a restart replays,
        // and a restart finds nothing to mend.
        if (CleanEventFileLine(record, false)) {
            record = CbasGeneral::Trim(record);
            if (record.isEmpty())
                continue;
        }
        if (record.size() * 2 > MaxChangeRecordBytes)
            return Status::failure(QStringLiteral("変更データが長すぎるため (%1 バイト)、記録できません。\n%2")
                                       .arg(record.size() * 2)
                                       .arg(CbasGeneral::QuoteRecord(record)));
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
        results[size_t(i)].status = journalLines(bodies[i], lines[size_t(i)]);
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

    const qint64 startSize = sizeOf(m_fd);
    if (startSize < 0)
        return failAll(writeFailure(m_path, systemError(errno)), false);
    // A missing or empty journal is started as UTF-16LE with its header; an
    // existing one is appended in its own encoding, by its mark.
    char head[2] = {};
    const bool unicode = startSize == 0
                         || (startSize >= 2 && ::pread(m_fd, head, 2, 0) == 2 && uchar(head[0]) == 0xFF
                             && uchar(head[1]) == 0xFE);
    // Records go in with the journal's own line end, as its reader will cut
    // it, behind a last line finished with that end: a record is always a
    // line of its own, for the stations that hear it now and for those that
    // replay the file after a restart.
    const TextLineEnds ends = startSize == 0 ? TextLineEnds::of(QString()) : lineEndsOf(m_fd, startSize, unicode);
    const QString lineEnd = ends.lineEnd();
    QString records;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!results[i].ok())
            continue;
        for (const QString& line : lines[i])
            records += line + lineEnd;
    }
    if (records.isEmpty())
        return results; // blank records alone: nothing to write, nothing stored
    const LastLine last = lastLineOf(m_fd, startSize, unicode, ends);
    QByteArray bytes;
    if (startSize == 0 && unicode)
        bytes.append("\xFF\xFE", 2);
    bytes.append(encoded((startSize == 0 ? JournalHeader + lineEnd : last.finish.add) + records, unicode));

    ++m_writes;
    if (writeAllAt(m_fd, bytes, last.writeAt) && ::fsync(m_fd) == 0) {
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

    const QString reason = systemError(errno);
    const bool cut = restore(m_fd, startSize, last);
    if (cut)
        ::fsync(m_fd);
    if (cut && m_created) {
        // A journal this append started is not left half made.
        closeFile();
        QFile::remove(m_path);
    }
    if (!cut) {
        closeFile();
        return failAll(Status::failure(
                           QStringLiteral("ファイルに書き込めず、書きかけの部分を取り除くこともできませんでした。\n%1\n%2")
                               .arg(m_path, reason)),
                       true);
    }
    return failAll(writeFailure(m_path, reason), false);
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
    const bool unicode = size >= 2 && headSize == 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE;
    if (unicode && size % 2 != 0) {
        if (::ftruncate(fd, off_t(size - 1)) != 0 || sizeOf(fd) != size - 1)
            return failed(QStringLiteral("末尾の半端な 1 バイトを取り除く"));
        --size;
        mended << QStringLiteral("末尾の半端な 1 バイトを取り除きました。");
    }
    // A character cut in half would read back as a replacement character in
    // every station's copy of the record; the cut line keeps the rest.
    if (const qint64 cut = cutCharacterBytes(fd, size, unicode); cut > 0) {
        if (::ftruncate(fd, off_t(size - cut)) != 0 || sizeOf(fd) != size - cut)
            return failed(QStringLiteral("途中で切れた最後の文字を取り除く"));
        size -= cut;
        mended << QStringLiteral("途中で切れた最後の文字を取り除きました。");
    }
    // The last line is finished with the file's own line end, decided as
    // its reader and every append decide it, so the next record starts a
    // line of its own.
    const LastLine last = lastLineOf(fd, size, unicode, lineEndsOf(fd, size, unicode));
    if (!last.finish.add.isEmpty()) {
        if (!writeAllAt(fd, encoded(last.finish.add, unicode), last.writeAt) || ::fsync(fd) != 0) {
            const int error = errno;
            restore(fd, size, last);
            errno = error;
            return failed(QStringLiteral("途中で切れた最後の行を終える"));
        }
        mended << (last.finish.cut > 0
                       ? QStringLiteral("LF だけで終わっていた最後の行を、ほかの行と同じ CR LF で終えました。")
                       : QStringLiteral("途中で切れていた最後の行を終えました (この行は壊れたデータとして読み込まれます)。"));
    }
    if (mended.isEmpty())
        return R::success(QString());
    ::fsync(fd);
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

Lines ReadClassList(const QString& folder)
{
    return readLines(pathOf(folder, ClassFile), true);
}

Lines ReadControlData(const QString& folder)
{
    return readLines(pathOf(folder, ControlFile), true);
}

Lines ReadSpareData(const QString& folder)
{
    return readLines(pathOf(folder, SpareFile), true);
}

Lines ReadOptionData(const QString& folder)
{
    return readLines(pathOf(folder, OptionFile), true);
}

Lines ReadChangeData(const QString& folder)
{
    return readLines(pathOf(folder, ChangeFile), false);
}

Lines ReadStartList(const QString& folder, const Question& ask)
{
    return readWithRenameOffer(folder, StartListFile, OldStartListFile,
                               QStringLiteral("Startlist.csvが見つかりました。\r\nこれをStartlist.datに変更して読み込みますか？"),
                               ask);
}

Lines ReadOpenData(const QString& folder, const Question& ask)
{
    return readWithRenameOffer(folder, OpenFile, OldOpenFile,
                               QStringLiteral("Open.csvが見つかりました。\r\nOpen.datに変更して読み込みますか？"), ask);
}

} // namespace basFileControl
