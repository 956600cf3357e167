#include "ProgramClock.h"

#include <platform/files/FolderSync.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

#include <ctime>

namespace ProgramClock {

namespace {

constexpr qint64 MsPerDay = 86400LL * 1000;

qint64 g_offsetMs = 0;
// The file the difference was last read from; empty until the first read.
QString g_readFrom;
QPointer<QFileSystemWatcher> g_watcher;
std::function<QDateTime()> g_source;
std::function<bool(const QDateTime&)> g_setter;

QDateTime systemNow()
{
    return g_source ? g_source() : QDateTime::currentDateTime();
}

bool setSystemClock(const QDateTime& when)
{
    if (g_setter)
        return g_setter(when);
    timespec ts{};
    const qint64 ms = when.toMSecsSinceEpoch();
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

// A difference of more than half a day cannot come from a synchronisation
// (it is taken the short way round midnight): such a file is not ours.
qint64 readOffset(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 offset = file.read(64).trimmed().toLongLong(&ok);
    return ok && offset >= -MsPerDay / 2 && offset <= MsPerDay / 2 ? offset : 0;
}

void readFile(const QString& path)
{
    g_readFrom = path;
    g_offsetMs = readOffset(path);
}

// Another program's synchronisation replaces the file whole (a rename), so
// the folder is watched rather than the file.
void watch(const QString& path)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    if (!g_watcher) {
        g_watcher = new QFileSystemWatcher(app);
        QObject::connect(g_watcher, &QFileSystemWatcher::directoryChanged, g_watcher, [] {
            if (!g_readFrom.isEmpty())
                readFile(g_readFrom);
        });
    }
    if (!g_watcher->directories().isEmpty())
        g_watcher->removePaths(g_watcher->directories());
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    g_watcher->addPath(folder);
}

// Reads the file at the first question, and again when the configuration
// folder has been pointed elsewhere.
void ensureRead()
{
    const QString path = offsetFilePath();
    if (path == g_readFrom)
        return;
    readFile(path);
    watch(path);
}

void writeOffset(qint64 offset)
{
    const QString path = offsetFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray bytes = QByteArray::number(offset) + "\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        qWarning().noquote() << QStringLiteral("時計の差を保存できませんでした：%1 %2").arg(path, file.errorString());
    else if (const int unsynced = FolderSync::syncFolderOf(path); unsynced != 0)
        qWarning().noquote() << QStringLiteral("時計の差を保存できませんでした：%1 %2")
                                    .arg(path, qt_error_string(unsynced));
}

} // namespace

QString offsetFilePath()
{
    QString folder = qEnvironmentVariable("VEZUVU_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Dadevadi");
    return QDir(folder).filePath(QStringLiteral("ClockOffset.txt"));
}

void reload()
{
    readFile(offsetFilePath());
}

QDateTime now()
{
    ensureRead();
    return systemNow().addMSecs(g_offsetMs);
}

bool setTimeOfDay(const QTime& target, bool mayChangeSystemClock)
{
    if (!target.isValid())
        return false;
    ensureRead();
    const QDateTime current = systemNow();
    qint64 diff = qint64(current.time().msecsTo(target));
    // 23:59:59 here and 00:00:01 on the server is two seconds, not a day.
    if (diff > MsPerDay / 2)
        diff -= MsPerDay;
    else if (diff <= -MsPerDay / 2)
        diff += MsPerDay;

    if (mayChangeSystemClock && setSystemClock(current.addMSecs(diff))) {
        g_offsetMs = 0;
        writeOffset(0);
        return true;
    }
    g_offsetMs = diff;
    writeOffset(diff);
    return false;
}

qint64 offsetMs()
{
    ensureRead();
    return g_offsetMs;
}

void setSystemTimeSource(std::function<QDateTime()> source)
{
    g_source = std::move(source);
}

void setSystemClockSetter(std::function<bool(const QDateTime&)> setter)
{
    g_setter = std::move(setter);
}

void resetOffset()
{
    g_offsetMs = 0;
    const QString path = offsetFilePath();
    if (QFile::exists(path))
        QFile::remove(path);
    g_readFrom = path;
}

} // namespace ProgramClock
