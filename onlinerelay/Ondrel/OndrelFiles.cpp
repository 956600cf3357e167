#include "OndrelFiles.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>

#include <QFile>

QString OndrelFiles::dayFilePath(const QDate& date) const
{
    return CbasGeneral::AddPathDelimiter(m_folder) + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".dat");
}

QString OndrelFiles::logFilePath(const QDate& date) const
{
    return CbasGeneral::AddPathDelimiter(m_folder) + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

Status OndrelFiles::appendRead(const QDateTime& at, const QString& record) const
{
    return appendLine(dayFilePath(at.date()), record);
}

Status OndrelFiles::appendLog(const QDateTime& at, const QString& text) const
{
    return appendLine(logFilePath(at.date()), at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u',' + text);
}

Status OndrelFiles::appendLine(const QString& path, const QString& line) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Status::failure(file.errorString());
    const QByteArray bytes = Cp932::encode(line) + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Status::failure(file.errorString());
    return {};
}

std::optional<QStringList> OndrelFiles::loadDay(const QDate& date, QString* error) const
{
    QFile file(dayFilePath(date));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QStringList records;
    for (const QString& line : Cp932::decode(file.readAll()).split(u'\n')) {
        const QString record = line.trimmed();
        if (!record.isEmpty())
            records << record;
    }
    return records;
}
