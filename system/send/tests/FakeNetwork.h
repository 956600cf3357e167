#pragma once

#include <system/network/clsNetwork.h>

#include <QList>
#include <QPair>
#include <QStringList>

// A network object that records what is sent and asked, and answers
// requests from a script (empty once the script runs out: no answer).
class FakeNetwork : public clsNetwork {
public:
    qint32 myIndex = 3;
    bool connected = true;
    QList<QPair<qint32, QString>> sent;
    QStringList asked;
    QStringList answers;

    void ReConnect(const QString&) override {}
    bool IsNetworkServer() const override { return false; }
    qint32 ClientCount() const override { return 0; }
    QString ClientName(qint32) const override { return {}; }
    QString ClientProgram(qint32) const override { return {}; }
    qint32 ClientDataType(qint32) const override { return 0; }
    QString ClientProgramType(qint32) const override { return {}; }
    QString ClientIP(qint32) const override { return {}; }
    qint32 WinSockCount() const override { return 0; }
    bool Connected() const override { return connected; }
    void SendData(qint32 target, const QString& expression) override { sent.append({target, expression}); }
    qint32 MyClientIndex() const override { return myIndex; }
    void DisConnect() override {}
    void Connect(const QString&) override {}
    QString RequestData(qint32 target, const QString& command) override
    {
        asked << QString::number(target) + u'>' + command;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QStringList sentTexts() const
    {
        QStringList texts;
        for (const auto& [target, text] : sent)
            texts << QString::number(target) + u'>' + text;
        return texts;
    }
};
