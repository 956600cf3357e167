#include "ProgramInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QtDebug>

ProgramInstance::ProgramInstance(const QString& programName, const QString& lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(programName + QStringLiteral(".lock")));
    // Agents run for days: a lock is stale only when its process is gone.
    m_lock->setStaleLockTime(0);
}

ProgramInstance::~ProgramInstance() = default;

bool ProgramInstance::takeLock()
{
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError)
        return false;
    qWarning().noquote() << "The one-instance lock cannot be made:" << m_lock->error();
    return true;
}
