#pragma once

#include "BridgeLine.h"

#include <system/network/LineClock.h>
#include <system/network/LinkListener.h>
#include <system/network/MainLineMessage.h>

#include <common/Result.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <array>

// The middle of the bridge set: waits for one link from each bridge end,
// checks that each end knows the shared secret, announces the ends to each
// other once both are on the line and passes every other message across.
// Nothing is queued: what the other side cannot take at once is dropped.
// It holds no window; frmBridge shows what it reports.
class MiddleBridge : public QObject {
    Q_OBJECT
public:
    enum Side { ServerSide = 0, ClientSide = 1 };
    enum LinkState { NoLink = 0, Accepted = 1, Announced = 2 };

    // An end that has not proved itself this long after its link was
    // accepted is dropped, so a stranger cannot hold a side.
    static constexpr int AnnounceTimeoutMs = 5000;
    // The ends send a keep-alive every minute; a link silent for longer
    // than two of them is taken as half-open and dropped, so that the side
    // is free for the end's next link.
    static constexpr int SilenceTimeoutMs = 150000;
    static constexpr int CheckIntervalMs = 1000;

    explicit MiddleBridge(QObject* parent = nullptr);
    ~MiddleBridge() override;

    // 0 takes any free port (tests).
    void setPorts(quint16 serverSidePort, quint16 clientSidePort);
    // The secret both ends must prove; held here only.
    void setSecret(const QString& secret) { m_secret = secret; }
    // The steady time the time-outs are measured with, and the check runs
    // on; the process's own steady clock unless a test brings one that it
    // advances.
    void setLineClock(LineClock* clock)
    {
        m_checkTimer.setClock(clock);
        for (SideData& data : m_sides)
            data.listener.setLineClock(clock);
    }

    // Listens for the server side, then for the client side; the first
    // that fails ends the start with the operator's message.
    Status Start();
    quint16 serverSidePort() const;
    quint16 clientSidePort() const;

    int state(Side side) const { return m_sides[side].state; }
    QString host(Side side) const { return m_sides[side].host; }
    // The texts of the window's two labels.
    QString serverLabel() const { return m_sides[ServerSide].label; }
    QString clientLabel() const { return m_sides[ClientSide].label; }

    void ForwardFromServerSide(const QString& command, const QString& body) { forward(ServerSide, command, body); }
    void ForwardFromClientSide(const QString& command, const QString& body) { forward(ClientSide, command, body); }
    void SendToServerSide(const QString& text) { sendTo(ServerSide, text); }
    void SendToClientSide(const QString& text) { sendTo(ClientSide, text); }
    void DropServerSide() { drop(ServerSide); }
    void DropClientSide() { drop(ClientSide); }

    // Drops links that never announced in time or have gone silent; the
    // check timer runs it once every period of the line clock.
    void CheckLinks();

signals:
    // A label text changed.
    void viewChanged();

private:
    struct SideData {
        LinkListener listener;
        QPointer<QTcpSocket> link;
        int state = NoLink;
        QString host;
        QString label;
        QString nonce;
        MainLine::ReceiveBuffer buffer{MainLine::ReceiveBuffer::LoginLimit};
        qint64 acceptedAt = 0;
        bool overflowing = false; // past the send queue limit, dropped next
        qint64 lastHeard = 0;
        quint16 port = 0;
    };

    static Side other(Side side) { return side == ServerSide ? ClientSide : ServerSide; }
    static QString announcementOf(Side side);
    Status listen(Side side);
    void acceptPending(Side side, QTcpSocket* socket);
    void readLink(Side side, QTcpSocket* link);
    void forward(Side side, const QString& command, const QString& body);
    void announce(Side side, const QString& body);
    void refuse(Side side);
    void sendTo(Side side, const QString& text);
    void drop(Side side);
    void setLabel(Side side, const QString& text);

    std::array<SideData, 2> m_sides;
    QString m_secret;
    LineClock::Timer m_checkTimer{[this] { CheckLinks(); }};
    bool m_closing = false;
};
