#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// A field of a process's /proc status in kilobytes ("VmRSS:", its resident
// memory now; "VmHWM:", the highest it has been): of this process, or of the
// process with the given id. -1 when the field cannot be read.
inline qint64 ProcessStatusKb(const char* field, qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
