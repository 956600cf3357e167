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
#include <mutex>

#include <optional>

#include <fcntl.h>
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

// Folders this process made for the store whose names a failed sync left
// unsynced; the next write syncs them first.
std::mutex unsyncedLock;
QStringList unsyncedFolders;

// Makes the store's folder level by level. A new folder, with the settings
// about to go into it, lasts a power cut only once the folder that holds
// its name is synced: each level is synced into the one above it.
Status makeFolder(const Location& location)
{
    const QString folder = QFileInfo(location.file).absolutePath();
    QStringList missing;
    for (QString level = folder; !QFileInfo::exists(level); level = QFileInfo(level).absolutePath())
        missing.prepend(level);
    const std::lock_guard<std::mutex> guard(unsyncedLock);
    for (const QString& level : std::as_const(missing)) {
        if (QDir().mkdir(level))
            unsyncedFolders << level;
        else if (!QFileInfo(level).isDir())
            return Status::failure(QStringLiteral("設定の保存先フォルダを作成できません：") + folder);
    }
    while (!unsyncedFolders.isEmpty()) {
        if (const Status synced = WholeFile::SyncFolder(unsyncedFolders.first()); !synced)
            return Status::failure(QStringLiteral("設定の保存先フォルダを作成できません：%1\n%2").arg(folder, synced.error()));
        unsyncedFolders.removeFirst();
    }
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

// How long, in all, a writer waits for a live writer to let the store go:
// a settings write holds it for a few milliseconds.
constexpr int LockWaitMs = 10000;

// The store's lock: a file beside the store whose flock its writer holds
// while it works. The flock alone says that the lock is held, and the
// system lets it go with its holder, however that ends, the computer
// stopped included: a lock file left behind by a writer killed, written in
// another boot, or naming a process number given since to another program
// or to this one, holds no one back. A live writer is waited for, within
// LockWaitMs. The file is removed by its writer while still held, so a
// writer that took the flock of a file removed meanwhile tries again on
// the one now named. It is the file and the flock that a settings object
// takes for its own writes (Qt's lock file), and it names its writer in
// that lock's lines, so that a program writing the store through a
// settings object finds a live writer and waits, as this store waits for
// that one's flock. It needs no sync: it is of no use once its writer is
// gone.
class StoreLock {
public:
    explicit StoreLock(const QString& path) : m_path(QFile::encodeName(path))
    {
        for (int pause = 1, waited = 0;;) {
            const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            // A folder that takes no file: the write says why.
            if (fd < 0)
                return;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                if (isNamed(fd)) {
                    m_fd = fd;
                    if (::ftruncate(fd, 0) == 0)
                        LineAppender::writeAt(fd, lockText(), 0);
                    return;
                }
                ::close(fd);
                continue;
            }
            const int error = errno;
            ::close(fd);
            // A file system that keeps no locks: the write goes on without
            // one, as it would on the registry.
            if (error != EWOULDBLOCK)
                return;
            if (waited >= LockWaitMs) {
                m_timedOut = true;
                return;
            }
            lockPause()(pause);
            waited += pause;
            pause = std::min(pause * 2, 50);
        }
    }
    ~StoreLock()
    {
        if (m_fd >= 0) {
            ::unlink(m_path.constData());
            ::close(m_fd);
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // A live writer held the store for the whole wait.
    bool timedOut() const { return m_timedOut; }

private:
    // Whether the name still gives the file held.
    bool isNamed(int fd) const
    {
        struct stat held {};
        struct stat named {};
        return ::fstat(fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 && held.st_ino == named.st_ino
               && held.st_dev == named.st_dev;
    }

    QByteArray m_path;
    int m_fd = -1;
    bool m_timedOut = false;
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

bool holdsAt(const Location& location, const QList<std::pair<QString, QString>>& values)
{
    return std::all_of(values.cbegin(), values.cend(),
                       [&location](const auto& value) { return storedValue(location, value.first) == value.second; });
}

} // namespace

bool holds(const QString& subKey, const QList<std::pair<QString, QString>>& values)
{
    const auto location = locate(subKey);
    return location && holdsAt(*location, values);
}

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
    if (holdsAt(*location, values))
        return Status::success();
    const QString& file = location->file;
    const auto failed = [&file](const QString& why) {
        return Status::failure(QStringLiteral("設定ファイルに書き込めません：%1\n%2").arg(file, why));
    };
    // The first setting of a computer goes into a folder not made yet.
    if (const Status made = makeFolder(*location); !made)
        return failed(made.error());

    StoreLock lock(file + QStringLiteral(".lock"));
    if (lock.timedOut())
        return failed(QStringLiteral("他のプログラムが設定ファイルを使用中のため、%1秒待っても書き込めませんでした。")
                          .arg(LockWaitMs / 1000));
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
    // reads the bytes rather than what it keeps of another file. The name
    // goes before the store is replaced, so the folder's sync that makes
    // the new store last takes it away too.
    bool whole = false;
    {
        QTemporaryFile check(file + QStringLiteral(".XXXXXX"));
        if (!check.open() || check.write(after) != after.size() || !check.flush())
            return failed(LineAppender::systemErrorText(errno));
        check.close();
        const QSettings written(check.fileName(), QSettings::IniFormat);
        whole = written.status() == QSettings::NoError && written.allKeys().size() == expected.size();
        for (auto entry = expected.cbegin(); whole && entry != expected.cend(); ++entry)
            whole = written.value(entry.key()) == entry.value();
    }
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
