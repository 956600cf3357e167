/*
 * Appends to a daily log and reads dial-up credentials, both from one folder. writeLog picks the
 * file by the date of the moment it is given and hands any failure back as a Status.
 * readCredentials has no failure result: it returns a table that is empty when the file was not
 * accepted, with the refusal text beside it. The methods share just the folder path and change no
 * member.
 */
#include "BridgeFiles.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/LineAppender.h>

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

QString BridgeFiles::logFilePath(const QDate& date) const
{
    return CbasGeneral::AddPathDelimiter(m_folder) + QStringLiteral("BridgeRemote") +
           date.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".log");
}

Status BridgeFiles::writeLog(const QDateTime& at, const QString& text) const
{
    if (text.isEmpty())
        return Status::success();
    // Whole lines only, behind a last line ended first, as every text file
    // of the system is appended to.
    LineAppender appender;
    Status written = appender.open(logFilePath(at.date()), LineAppender::NewFile::Cp932);
    if (written) {
        appender.add(at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QStringLiteral(", ") + text);
        written = appender.commit(false);
    }
    if (!written)
        return Status::failure(appender.failureReason());
    return Status::success();
}

QString BridgeFiles::passwordFilePath() const
{
    return CbasGeneral::AddPathDelimiter(m_folder) + QStringLiteral("Password.txt");
}

BridgeFiles::Credentials BridgeFiles::readCredentials() const
{
    Credentials credentials;
    const QString path = passwordFilePath();
    const QFileInfo info(path);
    // A missing file leaves both the table and the refusal empty, so the caller has nothing to
    // report.
    if (!info.exists())
        return credentials;
    if (info.ownerId() != uint(::geteuid())) {
        credentials.refusal = QStringLiteral("Password.txt の所有者が違うため読み込みません");
        return credentials;
    }
    if (info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)) {
        credentials.refusal = QStringLiteral("Password.txt は他のユーザーも読み書きできるため読み込みません");
        return credentials;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        credentials.refusal = QStringLiteral("Password.txt を読み込めません");
        return credentials;
    }
    for (const QString& raw : Cp932::decode(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // The key is case-folded because lookUp folds its argument too; without it "OFFICE" would
        // not find an entry written "Office". A later line for the same entry replaces the earlier
        // one.
        credentials.byEntry.insert(CbasGeneral::GetField(line, 1, QStringLiteral(";")).toCaseFolded(),
                                   CbasGeneral::GetField(line, 2, QStringLiteral(";")));
    }
    return credentials;
}
