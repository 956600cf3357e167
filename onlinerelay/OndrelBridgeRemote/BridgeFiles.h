#pragma once

#include <common/Result.h>

#include <QDateTime>
#include <QHash>
#include <QString>

// The remote bridge's files beside the program: the daily log
// "BridgeRemote" + yymmdd + ".log" and the dial-up credentials in
// "Password.txt", both in code page 932.
class BridgeFiles {
public:
    explicit BridgeFiles(QString folder) : m_folder(std::move(folder)) {}

    QString logFilePath(const QDate& date) const;
    // Appends "yyyy/MM/dd HH:mm:ss, " and the text, CR LF, to the log of the
    // moment's date; an empty text writes nothing. The file is opened and
    // closed for each line, so every line is on disk at once. A failure's
    // text is the reason alone, in the operator's words.
    Status writeLog(const QDateTime& at, const QString& text) const;

    // "entry;user,password" by entry name (letter case not regarded), from
    // Password.txt. The file holds secrets, so it is read only when it
    // belongs to this user and no one else may read it; otherwise the
    // credentials are empty and refusal says why.
    struct Credentials {
        QHash<QString, QString> byEntry;
        QString refusal;
        QString lookUp(const QString& entry) const { return byEntry.value(entry.toCaseFolded()); }
    };
    Credentials readCredentials() const;
    QString passwordFilePath() const;

private:
    QString m_folder;
};
