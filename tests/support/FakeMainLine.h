#pragma once

#include <system/network/AskingLine.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/network/MainLineMessage.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// A main-line end that goes nowhere: it records what the program asks of it
// and says what the test sets. Connecting only records the value; the test
// raises the line's events itself through the system object.
class FakeMainLine : public clsNetwork, public AskingLine {
public:
    bool server = false;
    bool connected = false;
    qint32 myIndex = 2;
    QStringList names{QStringLiteral("Server"), QString(), QStringLiteral("Pc2"), QStringLiteral("Pc3")};
    QStringList programTypes; // by index as names; the server at 0
    QStringList programs;     // by index as names
    QStringList addresses;    // by index as names
    qint32 winSockCount = 0;  // the highest client index of the table
    QStringList connects;   // values given to Connect
    QStringList reconnects; // values given to ReConnect
    int disconnects = 0;    // DisConnect calls while connected
    QList<QPair<qint32, QString>> sent;
    QStringList asked;   // "target>command" of every request
    QStringList waitedFor; // "target>command" of every request the program waited for
    QStringList answers; // answers given to requests in turn; none once it runs out
    // When set, answers every request in place of the list: a test's own
    // server logic (a lock manager, say).
    std::function<QString(qint32 target, const QString& command)> responder;
    // When set, sees every message sent.
    std::function<void(const QString& text)> sendWatcher;

    void ReConnect(const QString& hostValue) override { reconnects << hostValue; }
    bool IsNetworkServer() const override { return server; }
    qint32 ClientCount() const override { return 0; }
    QString ClientName(qint32 clientIndex) const override
    {
        return names.value(clientIndex < 0 ? 0 : clientIndex);
    }
    QString ClientProgram(qint32 clientIndex) const override
    {
        return programs.value(clientIndex < 0 ? 0 : clientIndex);
    }
    qint32 ClientDataType(qint32) const override { return 0; }
    QString ClientProgramType(qint32 clientIndex) const override
    {
        return programTypes.value(clientIndex < 0 ? 0 : clientIndex);
    }
    QString ClientIP(qint32 clientIndex) const override
    {
        return addresses.value(clientIndex < 0 ? 0 : clientIndex);
    }
    qint32 WinSockCount() const override { return winSockCount; }
    bool Connected() const override { return connected; }
    void SendData(qint32 target, const QString& expression) override
    {
        sent.append({target, expression});
        if (sendWatcher)
            sendWatcher(expression);
    }
    qint32 MyClientIndex() const override { return myIndex; }
    void DisConnect() override
    {
        if (!connected)
            return;
        connected = false;
        ++disconnects;
        if (m_system)
            m_system->RaiseNetworkDisconnect();
    }
    void Connect(const QString& hostValue) override { connects << hostValue; }
    QString RequestData(qint32 target, const QString& command) override
    {
        waitedFor << QString::number(target) + u'>' + command;
        return answer(target, command);
    }
    // An answer that is not empty comes a turn of the event loop later, as
    // over a line; an empty one is none, as from a server of an earlier
    // revision that does not know the request.
    void AskData(qint32 target, const QString& command, const Answered& answered) override
    {
        const QString given = answer(target, command);
        if (!given.isEmpty())
            QTimer::singleShot(0, [answered, given] { answered(given); });
    }

    QString answer(qint32 target, const QString& command)
    {
        asked << QString::number(target) + u'>' + command;
        if (responder)
            return responder(target, command);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    // Every message sent, as "target" separator "text".
    QStringList sentTexts(const QString& separator = QStringLiteral(">")) const
    {
        QStringList texts;
        for (const auto& [target, text] : sent)
            texts << QString::number(target) + separator + text;
        return texts;
    }

    // The body of every message of the command sent, in order, its number
    // and closing "|" taken off.
    QStringList sentBodies(const QString& command) const
    {
        QStringList bodies;
        const QString prefix = command + u':';
        for (const auto& [target, text] : sent) {
            if (!text.startsWith(prefix))
                continue;
            QString body = text.mid(prefix.size());
            if (body.endsWith(u'|'))
                body.chop(1);
            bodies << MainLine::splitIndexedBody(body).rest;
        }
        return bodies;
    }
    // The records of every change message sent, whatever ends the stock.
    QStringList sentRecords() const
    {
        QStringList records;
        for (const QString& body : sentBodies(MainLine::Command::ChangeData))
            for (const QString& record : body.split(u';'))
                if (!record.isEmpty())
                    records << record;
        return records;
    }

    // A factory for clsVezuvuNetworkSystem that builds a fake end and points
    // *made at it; the system owns the end, the test keeps the pointer.
    static clsVezuvuNetworkSystem::NetworkEndFactory factory(FakeMainLine** made)
    {
        return [made](VezuvuNetworkConst mode, clsVezuvuNetworkSystem& owner) {
            auto end = std::make_unique<FakeMainLine>();
            end->m_system = &owner;
            end->server = mode == VEZUVU_SERVER_MODE;
            *made = end.get();
            return std::unique_ptr<clsNetwork>(std::move(end));
        };
    }
    // Sets the system's mode with a fake end.
    static FakeMainLine* install(clsVezuvuNetworkSystem& system, VezuvuNetworkConst mode = VEZUVU_CLIENT_MODE)
    {
        FakeMainLine* made = nullptr;
        system.setNetworkEndFactory(factory(&made));
        system.NetworkMode(mode);
        system.setNetworkEndFactory({});
        return made;
    }
    // As the real end does when the handshake has finished.
    void finishHandshake()
    {
        connected = true;
        if (m_system)
            m_system->RaiseNetworkConnect();
    }
    // As the real end does when the line drops.
    void dropLine()
    {
        connected = false;
        if (m_system)
            m_system->RaiseNetworkDisconnect();
    }

private:
    clsVezuvuNetworkSystem* m_system = nullptr;
};
