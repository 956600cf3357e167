#pragma once

#include "LineWait.h"
#include "TestFiles.h"

#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class frmNetworkClient;
class frmNetworkServer;

// Every event one network system object raised, as texts in order:
// "NetworkConnect:host", "StatusChange:item=value",
// "ChangeDataArrival:3:r1;r2" (the list joined with ";", "<none>" for no
// list), "RequestArrival:4:body", "ExtraDataArrival:4:key=value" and so on.
// The traffic events are kept apart in sent and received.
class LineRecorder : public QObject {
    Q_OBJECT
public:
    explicit LineRecorder(clsVezuvuNetworkSystem& system, const QString& hostName = QStringLiteral("test"));

    clsNetworkEventReceiver& receiver() { return *m_receiver; }
    QStringList events;
    QStringList sent;     // "target:text"
    QStringList received; // "index:command:body"

    // The events that start with prefix.
    QStringList matching(const QString& prefix) const;
    qsizetype count(const QString& prefix) const { return matching(prefix).size(); }

private:
    std::shared_ptr<clsNetworkEventReceiver> m_receiver;
};

// A main-line server in a temporary event folder, listening on a loopback
// port that the system chose, measuring silence with LineTest::clock().
class LoopbackServer {
public:
    explicit LoopbackServer(qint32 mask = 36864, const QString& password = QString());
    ~LoopbackServer();

    clsVezuvuNetworkSystem system;
    TestFiles::TempFolder folder;
    LineRecorder events{system, QStringLiteral("server")};
    QStringList errors;    // what reached the operator in a window
    QStringList collected; // what was added to the error list without one
    // Failures raised by kind: the first while no window of its kind is
    // open goes to errors, the repeats to collected; each is counted here.
    QMap<QString, int> counted;
    // The kinds raised as failures of the event folder's files.
    QSet<QString> fileKinds;
    // The operator closes every window of a counted kind.
    void closeErrorWindows() { m_openKinds.clear(); }

    frmNetworkServer& server() const { return *m_server; }
    // The password of the next start.
    void setPassword(const QString& password) { m_password = password; }
    // Starts the server on the folder; true when it is started.
    bool start();
    quint16 port() const;
    QString file(const QString& name) const { return folder.file(name); }

private:
    QString m_password;
    QSet<QString> m_openKinds;
    frmNetworkServer* m_server = nullptr;
};

// A main-line client of the same process, connecting over loopback.
class LoopbackClient {
public:
    explicit LoopbackClient(quint16 port, qint32 mask = 45056, const QString& programName = QStringLiteral("Client"),
                            const QString& programType = QString());
    ~LoopbackClient();

    clsVezuvuNetworkSystem system;
    LineRecorder events{system, QStringLiteral("client")};
    QStringList errors;

    frmNetworkClient& client() const { return *m_client; }
    // Connects and waits for the end of the handshake; true when joined.
    bool join(const QString& password = QString());

private:
    frmNetworkClient* m_client = nullptr;
};
