#include "ConfigStore.h"

#include "IniText.h"
#include "LineAppender.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ConfigStore {

namespace {

struct Location {
    QString file;
    QString group;
};

// "SOFTWARE\Vendor\Product\Group\..." to the product's file and the group
// below it; the leading "SOFTWARE" of the registry path is optional.
std::optional<Location> locate(const QString& subKey)
{
    QStringList parts;
    for (const QString& part : subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << part.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() < 2)
        return std::nullopt;
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;

    QString folder = qEnvironmentVariable("VEZUVU_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + parts[0];
    return Location{QDir(folder).filePath(parts[1] + QLatin1String(".ini")), parts.mid(2).join(QLatin1Char('/'))};
}

// The spelling under which the group holds the name, compared without case;
// empty when it holds no such value.
QString storedName(const QSettings& settings, const QString& valueName)
{
    if (settings.contains(valueName))
        return valueName;
    for (const QString& key : settings.childKeys())
        if (key.compare(valueName, Qt::CaseInsensitive) == 0)
            return key;
    return QString();
}

Status makeFolder(const Location& location)
{
    const QString folder = QFileInfo(location.file).absolutePath();
    if (!QDir().mkpath(folder))
        return Status::failure(QStringLiteral("設定の保存先フォルダを作成できません：") + folder);
    return Status::success();
}

// The name of the program a process runs, as Qt's lock files name it;
// empty when the process is gone.
QByteArray programOf(pid_t pid)
{
    QByteArray target = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)));
    if (target.endsWith(" (deleted)"))
        target.chop(10);
    return target.mid(target.lastIndexOf('/') + 1);
}

LockPause& lockPause()
{
    static LockPause pause = [](int ms) { QThread::msleep(ulong(ms)); };
    return pause;
}

// What a lock file of Qt's says of its writer, by lines: the process
// number, the program (the name of its executable), the computer, then ids
// of the machine and of its boot.
QByteArray lockText()
{
    return QByteArray::number(::getpid()) + '\n' + programOf(::getpid()) + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

// The store's lock, kept as the settings objects keep theirs (Qt's lock
// files), so that a program writing the store through a settings object of
// its own and this store wait for each other: a file beside the store that
// stands while its writer works, names the writer and carries the writer's
// flock. It needs no sync: it is of no use once its writer is gone. One
// whose writer is gone is taken over at once: one that names a process
// that no longer runs the program it names, and one that names none (a
// writer of another build killed after making it and before naming
// itself), when no writer holds its flock. A live writer is waited for.
class StoreLock {
public:
    explicit StoreLock(const QString& path) : m_path(QFile::encodeName(path))
    {
        for (int pause = 1;;) {
            m_fd = publish();
            if (m_fd >= 0)
                return;
            // A folder that takes no file: the write says why.
            if (errno != EEXIST)
                return;
            if (takeOver())
                continue;
            lockPause()(pause);
            pause = std::min(pause * 2, 50);
        }
    }
    ~StoreLock()
    {
        // Removed while still held, so that no one finds it named and not
        // held, as a lock whose writer is gone.
        if (m_fd >= 0) {
            ::unlink(m_path.constData());
            ::close(m_fd);
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    // The lock made whole, named and held, before it takes its name: a
    // writer that finds it never sees it unheld, as it would see one made
    // under its name and held a moment later, and takes it for one whose
    // writer is gone while that writer goes on. Where the file system makes
    // no nameless files, it is made under a name of its own first. The
    // descriptor, or -1 with errno EEXIST when the lock is there already.
    int publish() const
    {
        const QByteArray folder = m_path.left(m_path.lastIndexOf('/') + 1);
        int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) {
            hold(fd);
            if (WholeFile::NameUnnamed(fd, m_path))
                return fd;
            const int error = errno;
            ::close(fd);
            errno = error;
            // Another writer's already; without /proc a nameless file cannot
            // be named, and the named way is left.
            if (error == EEXIST)
                return -1;
        }
        QByteArray temporary = m_path + ".XXXXXX";
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        hold(fd);
        const bool linked = ::link(temporary.constData(), m_path.constData()) == 0;
        const int error = errno;
        ::unlink(temporary.constData());
        if (linked)
            return fd;
        ::close(fd);
        errno = error;
        return -1;
    }
    static void hold(int fd)
    {
        ::flock(fd, LOCK_EX | LOCK_NB);
        LineAppender::writeAt(fd, lockText(), 0);
    }

    bool takeOver() const
    {
        const int fd = ::open(m_path.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT; // let go meanwhile
        bool gone = false;
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0) {
            QByteArray text(256, Qt::Uninitialized);
            const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
            const QList<QByteArray> lines = text.left(std::max<ssize_t>(n, 0)).split('\n');
            bool numbered = false;
            const qint64 pid = lines.value(0).toLongLong(&numbered);
            const QByteArray host = lines.value(2);
            if (!numbered || pid <= 0)
                gone = true;
            else if (host.isEmpty() || host == QSysInfo::machineHostName().toUtf8())
                gone = (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                       || programOf(pid_t(pid)) != QFileInfo(QString::fromUtf8(lines.value(1))).fileName().toUtf8();
            // Only the file this one looked at goes.
            gone = gone && ::stat(m_path.constData(), &named) == 0 && named.st_ino == held.st_ino
                   && named.st_dev == held.st_dev && ::unlink(m_path.constData()) == 0;
        }
        ::close(fd);
        return gone;
    }

    QByteArray m_path;
    int m_fd = -1;
};

} // namespace

QString filePath(const QString& subKey)
{
    const auto location = locate(subKey);
    return location ? location->file : QString();
}

Status createKey(const QString& subKey)
{
    const auto location = locate(subKey);
    if (!location)
        return Status::failure(QStringLiteral("設定の保存先が正しくありません：") + subKey);
    return makeFolder(*location);
}

namespace {

// The store as a settings object reads it, through a descriptor of its own.
// A settings object keeps what it read of a file for as long as the file's
// size and time stay as they were; reading a store that another program
// replaces at that moment, it may keep the new file's size and time with
// the old file's text, and give the old values from then on. Through the
// descriptor, the text, size and time are of one file, and every store
// written here is a new file with a later time.
class StoreSettings {
public:
    explicit StoreSettings(const QString& path) : m_file(path)
    {
        const QString own = m_file.open(QIODevice::ReadOnly)
                                ? QStringLiteral("/proc/self/fd/%1").arg(m_file.handle())
                                : QString();
        m_settings.emplace(!own.isEmpty() && QFileInfo::exists(own) ? own : path, QSettings::IniFormat);
    }
    QSettings& settings() { return *m_settings; }

private:
    QFile m_file;
    std::optional<QSettings> m_settings;
};

// The text stored under the value name as the settings object reads it,
// nothing when the key or the value is missing.
std::optional<QString> storedValue(const Location& location, const QString& valueName)
{
    if (valueName.isEmpty() || !QFileInfo::exists(location.file))
        return std::nullopt;
    StoreSettings store(location.file);
    QSettings& settings = store.settings();
    if (!location.group.isEmpty())
        settings.beginGroup(location.group);
    const QString name = storedName(settings, valueName);
    if (name.isEmpty())
        return std::nullopt;
    const QVariant value = settings.value(name);
    // A hand-edited line with bare commas comes back from the INI reader as a
    // list; the value was meant as one text.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

} // namespace

QString readValue(const QString& subKey, const QString& valueName)
{
    const auto location = locate(subKey);
    QString text = location ? storedValue(*location, valueName).value_or(QString()) : QString();
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

Status writeValue(const QString& subKey, const QString& valueName, const QString& text)
{
    return writeValues(subKey, {{valueName, text}});
}

Status writeValues(const QString& subKey, const QList<std::pair<QString, QString>>& values)
{
    const auto location = locate(subKey);
    if (!location)
        return Status::failure(QStringLiteral("設定の保存先が正しくありません：") + subKey);
    for (const auto& value : values)
        if (value.first.isEmpty())
            return Status::failure(QStringLiteral("設定の名前が空です"));
    // A click that changes nothing (the grid that has the focus already, a
    // dialog confirmed as it was) costs no write.
    if (std::all_of(values.cbegin(), values.cend(),
                    [&location](const auto& value) { return storedValue(*location, value.first) == value.second; }))
        return Status::success();
    const QString& file = location->file;
    const auto failed = [&file](const QString& why) {
        return Status::failure(QStringLiteral("設定ファイルに書き込めません：%1\n%2").arg(file, why));
    };
    // The first setting of a computer goes into a folder not made yet.
    if (const Status made = makeFolder(*location); !made)
        return failed(made.error());

    StoreLock lock(file + QStringLiteral(".lock"));
    const bool existed = QFileInfo::exists(file);
    QByteArray before;
    if (existed) {
        QFile old(file);
        before = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
        if (old.error() != QFileDevice::NoError)
            return Status::failure(QStringLiteral("設定ファイルを読み込めません：%1\n%2").arg(file, old.errorString()));
    }
    // A file the reader could not understand would be replaced by the few
    // values it did read: refuse rather than lose the others.
    StoreSettings currentStore(file);
    const QSettings& current = currentStore.settings();
    if (current.status() == QSettings::FormatError)
        return Status::failure(QStringLiteral("設定ファイルが壊れているため書き込めません：") + file);

    // The values go into the file's text as the settings object writes
    // them, the rest of it untouched; the text is read back by the settings
    // object before it replaces the store, so nothing it would read
    // otherwise can reach the store.
    const QByteArray after = IniText::withValues(before, location->group, values);
    QMap<QString, QVariant> expected;
    for (const QString& key : current.allKeys())
        expected.insert(key, current.value(key));
    const QString prefix = location->group.isEmpty() ? QString() : location->group + u'/';
    for (const auto& value : values) {
        expected.removeIf([&](const auto& entry) {
            return entry.key().size() == prefix.size() + value.first.size() && entry.key().startsWith(prefix)
                   && QStringView(entry.key()).mid(prefix.size()).compare(value.first, Qt::CaseInsensitive) == 0;
        });
    }
    for (const auto& value : values)
        expected.insert(prefix + value.first, value.second);
    // Read back under a name the settings object has never seen, so that it
    // reads the bytes rather than what it keeps of another file.
    QTemporaryFile check(file + QStringLiteral(".XXXXXX"));
    if (!check.open() || check.write(after) != after.size() || !check.flush())
        return failed(LineAppender::systemErrorText(errno));
    check.close();
    const QSettings written(check.fileName(), QSettings::IniFormat);
    bool whole = written.status() == QSettings::NoError && written.allKeys().size() == expected.size();
    for (auto entry = expected.cbegin(); whole && entry != expected.cend(); ++entry)
        whole = written.value(entry.key()) == entry.value();
    if (!whole)
        return failed(QStringLiteral("設定ファイルの内容を正しく書き換えられませんでした。"));

    const QDateTime stamp = existed ? QFileInfo(file).lastModified() : QDateTime();
    if (const Status replaced = WholeFile::Write(file, after); !replaced)
        return failed(replaced.error().section(u'\n', 1));
    // Every reader of the process keeps what it read of the file for as long
    // as the file's size and time stay as they were: a value of the same
    // length written within the same millisecond would go unseen.
    if (stamp.isValid() && QFileInfo(file).lastModified() <= stamp) {
        QFile stamped(file);
        if (stamped.open(QIODevice::ReadWrite))
            stamped.setFileTime(stamp.addMSecs(1), QFileDevice::FileModificationTime);
    }
    return Status::success();
}

void setLockPause(LockPause pause)
{
    lockPause() = pause ? std::move(pause) : LockPause([](int ms) { QThread::msleep(ulong(ms)); });
}

} // namespace ConfigStore
