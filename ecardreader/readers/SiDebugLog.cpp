/*
 * Appends each line to a log file in code page 932, working out the path again at every write.
 */
#include "SiDebugLog.h"

#include <common/Cp932.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString SiDebugLog::folder() const
{
    return m_folder.isEmpty() ? QCoreApplication::applicationDirPath() : m_folder;
}

QString SiDebugLog::path() const
{
    return QDir(folder()).filePath(QString::fromLatin1(FileName));
}

void SiDebugLog::write(const QString& line) const
{
    QFile file(path());
    // Append creates a missing file but not a missing folder.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(Cp932::encode(line + QStringLiteral("\r\n")));
    file.flush();
}
