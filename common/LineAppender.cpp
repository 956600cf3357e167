#include "LineAppender.h"

#include "Cp932.h"

#include <platform/files/FolderSync.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

qint64 sizeOf(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? qint64(info.st_size) : -1;
}

QByteArray bytesAt(int fd, qint64 from, qint64 length)
{
    QByteArray bytes(std::max<qint64>(length, 0), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(from + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// The file's units as characters, one for one, so that positions in the
// text are positions in the file: UTF-16LE units, or code page 932 bytes
// taken one by one (code page 932 never uses the bytes of CR or LF inside a
// character, which is all that the line ends are found by).
QString unitsOf(const QByteArray& bytes, bool unicode)
{
    if (!unicode)
        return QString::fromLatin1(bytes);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return text;
}

QByteArray unitBytes(const QString& units, bool unicode)
{
    return unicode ? utf16Bytes(units) : units.toLatin1();
}

// The line ends of files read whole to be told, while the program runs.
// Such a file is known again only as it was left, by this program's last
// look at it or its last append: the same file (device and inode) with the
// same size, contents change time and modification time; anything else
// that wrote to it since changed one of them, and it is read again.
class KnownEnds {
public:
    static std::optional<TextLineEnds> of(const struct stat& info, bool unicode)
    {
        const std::lock_guard lock(s_mutex);
        for (const Entry& entry : s_entries)
            if (entry.same(info) && entry.unicode == unicode)
                return entry.ends;
        return std::nullopt;
    }
    static void keep(const struct stat& info, bool unicode, const TextLineEnds& ends)
    {
        const std::lock_guard lock(s_mutex);
        forgetLocked(info);
        // A program appends to a few files: the oldest is let go first.
        if (s_entries.size() >= 32)
            s_entries.erase(s_entries.begin());
        s_entries.push_back(Entry{info, unicode, ends});
    }
    // After an append of this program: the file is known as it is now when
    // it was known before the append.
    static void appended(const struct stat& before, const struct stat& after)
    {
        const std::lock_guard lock(s_mutex);
        for (Entry& entry : s_entries)
            if (entry.same(before)) {
                entry.info = after;
                return;
            }
    }
private:
    struct Entry {
        struct stat info;
        bool unicode;
        TextLineEnds ends;
        bool same(const struct stat& other) const
        {
            return info.st_dev == other.st_dev && info.st_ino == other.st_ino && info.st_size == other.st_size
                   && info.st_mtim.tv_sec == other.st_mtim.tv_sec && info.st_mtim.tv_nsec == other.st_mtim.tv_nsec
                   && info.st_ctim.tv_sec == other.st_ctim.tv_sec && info.st_ctim.tv_nsec == other.st_ctim.tv_nsec;
        }
    };
    static void forgetLocked(const struct stat& info)
    {
        // A file is known once, as it was seen last.
        std::erase_if(s_entries, [&info](const Entry& entry) {
            return entry.info.st_dev == info.st_dev && entry.info.st_ino == info.st_ino;
        });
    }
    static inline std::mutex s_mutex;
    static inline std::vector<Entry> s_entries;
};

} // namespace

LineAppender::~LineAppender()
{
    closeOwned();
}

void LineAppender::closeOwned()
{
    if (m_owned && m_fd >= 0)
        ::close(m_fd);
    if (m_owned)
        m_fd = -1;
}

QString LineAppender::systemErrorText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("ディスクの空き領域が足りません。");
    case EDQUOT: return QStringLiteral("ディスクの使用量の上限に達しました。");
    case EFBIG: return QStringLiteral("ファイルが大きくなりすぎました。");
    case EACCES:
    case EPERM: return QStringLiteral("アクセスが拒否されました。");
    case EROFS: return QStringLiteral("書き込みが禁止されたディスクです。");
    case EIO: return QStringLiteral("ディスクの読み書きに失敗しました。");
    case ENOENT: return QStringLiteral("ファイルまたはフォルダが見つかりません。");
    case EISDIR: return QStringLiteral("フォルダです。");
    case ENAMETOOLONG: return QStringLiteral("名前が長すぎます（ファイルやフォルダの名前は %1 バイトまでです）。").arg(NAME_MAX);
    case EEXIST: return QStringLiteral("同じ名前のファイルまたはフォルダがあります。");
    case ENOTDIR: return QStringLiteral("パスの途中にフォルダではないファイルがあります。");
    case ELOOP: return QStringLiteral("シンボリックリンクが循環しているか、多すぎます。");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます。");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("ほかのプログラムが使用中です。");
    case ENOTEMPTY: return QStringLiteral("フォルダが空ではありません。");
    case EMLINK: return QStringLiteral("フォルダの中の項目が多すぎます。");
    case ENOMEM: return QStringLiteral("メモリが足りません。");
    // A reason the system gives in its own language only: its number
    // still lets the operator look it up.
    default: return QStringLiteral("システムのエラーです（エラー番号 %1）。").arg(error);
    }
}

Status LineAppender::writeFailure(const QString& path, const QString& reason)
{
    return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n%1\n%2").arg(path, reason));
}

Status LineAppender::fail(const QString& reason)
{
    m_reason = reason;
    return writeFailure(m_path, reason);
}

Status LineAppender::open(const QString& path, NewFile newFile)
{
    closeOwned();
    m_path = path;
    const QByteArray native = QFile::encodeName(path);
    m_fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    m_created = false;
    if (m_fd < 0 && errno == ENOENT) {
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        m_created = m_fd >= 0;
    }
    if (m_fd < 0)
        return fail(systemErrorText(errno));
    m_owned = true;
    return inspect(newFile);
}

Status LineAppender::attach(int fd, const QString& path, NewFile newFile, bool created)
{
    closeOwned();
    m_path = path;
    m_fd = fd;
    m_owned = false;
    m_created = created;
    return inspect(newFile);
}

Status LineAppender::inspect(NewFile newFile)
{
    m_pending.clear();
    m_keptLast.clear();
    m_finish = {};
    m_overwritten.clear();
    m_reason.clear();
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        return fail(systemErrorText(errno));
    // Only a regular file can be put back after a failed write.
    if (!S_ISREG(info.st_mode))
        return fail(QStringLiteral("通常のファイルではありません。"));
    m_startSize = info.st_size;
    m_info = info;
    m_unfinishedAt = m_writeAt = m_startSize;
    if (m_startSize == 0) {
        m_unicode = newFile == NewFile::Utf16;
        m_ends = TextLineEnds::of(QString());
        if (m_unicode)
            m_pending.append("\xFF\xFE", 2);
        return Status::success();
    }
    // The mark test: at least two bytes and they are FF FE.
    const QByteArray head = bytesAt(m_fd, 0, 2);
    m_unicode = head.size() == 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE;
    const int unit = m_unicode ? 2 : 1;
    const qint64 first = m_unicode ? 2 : 0;
    // A UTF-16LE file of an odd size ends with half a unit; it belongs to
    // its last line, which no line end then ends.
    const qint64 whole = m_unicode ? m_startSize - (m_startSize - first) % 2 : m_startSize;

    // Only the first line decides, however long it is: read on until its
    // end. A short first line costs a short read. A first line that a CR
    // alone ends is told only by the whole file (an LF anywhere makes it a
    // CR LF file): that reading is done once, and later appends to the file
    // as it was left take what it told.
    if (const std::optional<TextLineEnds> known = KnownEnds::of(info, m_unicode)) {
        m_ends = *known;
    } else {
        TextLineEnds::Reader reader;
        qint64 read = 0;
        for (qint64 at = first, piece = 512; at < whole; at += piece, piece = 1024 * 1024) {
            const QString units = unitsOf(bytesAt(m_fd, at, std::min(piece, whole - at)), m_unicode);
            read += units.size();
            if (units.isEmpty() || reader.take(units))
                break;
        }
        m_ends = reader.ends();
        if (read > 512)
            KnownEnds::keep(info, m_unicode, m_ends);
    }

    // The end, read back as far as its last line end of its own; that is
    // where the lines stand that the appender may have to end.
    QString end;
    qint64 from = whole;
    for (qint64 reach = 512; from > first; reach *= 8) {
        from = std::max(first, whole - reach * unit);
        end = unitsOf(bytesAt(m_fd, from, whole - from), m_unicode);
        if (m_ends.lastOwnEnd(end) >= 0)
            break;
    }
    const qsizetype unfinished = m_ends.unfinishedLineStart(end);
    m_unfinishedAt = from + unfinished * unit;
    if (m_unfinishedHow == Unfinished::KeepLast && m_unfinishedAt < m_startSize) {
        // Only the lines before it are ended; the new lines go in where it
        // starts, and it follows them as it was, half a unit included.
        m_finish = m_ends.finishLastLines(QStringView(end).left(unfinished));
        m_writeAt = m_unfinishedAt - m_finish.cut * unit;
        m_keptLast = bytesAt(m_fd, m_unfinishedAt, m_startSize - m_unfinishedAt);
    } else {
        m_finish = m_ends.finishLastLines(end);
        m_writeAt = whole - m_finish.cut * unit;
    }
    m_overwritten = bytesAt(m_fd, m_writeAt, m_startSize - m_writeAt);
    if (m_overwritten.size() != m_startSize - m_writeAt)
        return fail(systemErrorText(errno ? errno : EIO));
    return Status::success();
}

void LineAppender::add(const QString& line)
{
    const QString text = line + m_ends.lineEnd();
    m_pending.append(m_unicode ? utf16Bytes(text) : Cp932::encode(text));
}

Result<std::optional<LineAppender::SetAside>> LineAppender::setAsideUnfinishedLine()
{
    using R = Result<std::optional<SetAside>>;
    if (m_fd < 0 || m_unfinishedAt >= m_startSize)
        return R::success(std::nullopt);
    const auto failed = [this](const QString& what, int error) {
        return R::failure(QStringLiteral("%1 の%2ことができませんでした。\n%3").arg(m_path, what, systemErrorText(error)));
    };
    const QByteArray cut = bytesAt(m_fd, m_unfinishedAt, m_startSize - m_unfinishedAt);
    if (cut.size() != m_startSize - m_unfinishedAt)
        return failed(QStringLiteral("書き終わっていない最後の行を読む"), errno ? errno : EIO);

    // The bytes are on disk beside the file, under a name of their own,
    // before the file loses them.
    QString kept;
    for (int n = 1; kept.isEmpty(); ++n) {
        const QString path = m_path + QStringLiteral(".cut%1").arg(n);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        const auto notKept = [&](int error) {
            return R::failure(QStringLiteral("%1 の書き終わっていない最後の行を別のファイルに移せませんでした。\n%2")
                                  .arg(m_path, writeFailure(path, systemErrorText(error)).error()));
        };
        if (fd < 0)
            return notKept(errno);
        const bool written = writeAt(fd, cut, 0, m_writer) && ::fsync(fd) == 0;
        const int error = errno;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            QFile::remove(path);
            return notKept(written ? errno : error);
        }
        kept = path;
    }
    FolderSync::syncFolderOf(m_path);
    // Nothing but the mark left: the file starts again as a new one.
    const qint64 left = m_unicode && m_unfinishedAt <= 2 ? 0 : m_unfinishedAt;
    if (::ftruncate(m_fd, off_t(left)) != 0 || sizeOf(m_fd) != left)
        return failed(QStringLiteral("書き終わっていない最後の行を取り除く"), errno ? errno : EIO);
    ::fsync(m_fd);
    m_startSize = m_unfinishedAt = m_writeAt = left;
    m_finish = {};
    m_overwritten.clear();
    m_keptLast.clear();
    return R::success(SetAside{kept, cut.size()});
}

bool LineAppender::writeAt(int fd, const QByteArray& bytes, qint64 offset, const Writer& writer)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const char* from = bytes.constData() + done;
        const size_t size = size_t(bytes.size() - done);
        const ssize_t n = writer ? writer(fd, from, size, off_t(offset + done)) : ::pwrite(fd, from, size, off_t(offset + done));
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

Status LineAppender::commit(bool durable, bool* damaged)
{
    if (damaged)
        *damaged = false;
    if (m_pending.isEmpty() && m_finish.add.isEmpty()) {
        closeOwned();
        return Status::success();
    }
    const QByteArray bytes = unitBytes(m_finish.add, m_unicode) + m_pending + m_keptLast;
    // The whole of it in one write from where the finish starts: the lines
    // at the end are ended in the same write that adds the new ones.
    bool ok = writeAt(m_fd, bytes, m_writeAt, m_writer);
    if (ok && durable)
        ok = ::fsync(m_fd) == 0;
    // A file made here lasts a power cut only once its name is synced into
    // its folder too; until then the lines may come back with no file to
    // hold them.
    if (ok && durable && m_created) {
        if (const int unsynced = FolderSync::syncFolderOf(m_path); unsynced != 0) {
            errno = unsynced;
            ok = false;
        }
    }
    // The lines added end as the file's own do, so what was known of its
    // line ends holds for it as it is now.
    struct stat after {};
    if (ok && ::fstat(m_fd, &after) == 0)
        KnownEnds::appended(m_info, after);
    if (ok && m_owned) {
        const int fd = std::exchange(m_fd, -1);
        ok = ::close(fd) == 0; // some file systems report a lost write only here
    }
    if (ok) {
        m_pending.clear();
        m_finish = {};
        return Status::success();
    }

    const QString reason = m_reason = systemErrorText(errno);
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
    // The bytes written over go back in place first, into room the file
    // had already, and only then is what grew cut off: a full disk takes
    // that.
    const bool restored = m_fd >= 0
                          && (m_overwritten.isEmpty() || writeAt(m_fd, m_overwritten, m_writeAt, m_writer))
                          && ::ftruncate(m_fd, off_t(m_startSize)) == 0 && sizeOf(m_fd) == m_startSize;
    if (restored && durable)
        ::fsync(m_fd);
    if (restored && m_created) {
        closeOwned();
        QFile::remove(m_path);
    }
    closeOwned();
    if (damaged)
        *damaged = !restored;
    if (!restored)
        return Status::failure(
            QStringLiteral("ファイルに書き込めず、書きかけの部分を取り除くこともできませんでした。\n%1\n%2").arg(m_path, reason));
    return writeFailure(m_path, reason);
}
