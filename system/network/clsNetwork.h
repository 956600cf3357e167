#pragma once

#include <QString>

// The main line as a program sees it, whichever end this process runs: the
// server end and the client end implement it, and programs use nothing else.
// ClientIndex arguments are -1 (the server process) or a slot from 0 to 100.
class clsNetwork {
public:
    virtual ~clsNetwork() = default;

    // Server: as Connect; a started server re-reads its folder and tells
    // every client to reconnect. Client: while connected, reconnects with the
    // new value; otherwise nothing.
    virtual void ReConnect(const QString& hostValue) = 0;
    virtual bool IsNetworkServer() const = 0;
    // Slots (server) or table entries (client) with a name.
    virtual qint32 ClientCount() const = 0;
    // In proper case.
    virtual QString ClientName(qint32 clientIndex) const = 0;
    virtual QString ClientProgram(qint32 clientIndex) const = 0;
    virtual qint32 ClientDataType(qint32 clientIndex) const = 0;
    virtual QString ClientProgramType(qint32 clientIndex) const = 0;
    virtual QString ClientIP(qint32 clientIndex) const = 0;
    // The highest slot in use (server) or index met (client).
    virtual qint32 WinSockCount() const = 0;
    // Server: started. Client: the handshake has finished.
    virtual bool Connected() const = 0;
    // Target -1, a slot from 1 to 100, or a data-type mask above 100; the
    // terminator is added when missing and never doubled.
    virtual void SendData(qint32 targetValue, const QString& expression) = 0;
    // The own slot index; -1 on the server, 0 on a client until it is known.
    virtual qint32 MyClientIndex() const = 0;
    virtual void DisConnect() = 0;
    // A host (client) or an event folder (server), optionally "," and the
    // password.
    virtual void Connect(const QString& hostValue) = 0;
    // Asks and waits with the event loop running; "" when no answer came.
    virtual QString RequestData(qint32 clientIndex, const QString& requestCommand) = 0;
    // Client: handles at once every message that has reached this computer
    // and is not handled yet, as a program does before it ends, so that what
    // the server sent is not left unread. The server has nothing waiting.
    virtual void TakeArrived() {}

protected:
    clsNetwork() = default;
};
