#pragma once

#include <system/network/LineClock.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

// A slow and lossy link between stations and a server on loopback, in user
// space where the kernel has no network emulator: every piece of bytes goes
// on, in order, once the test's clock has moved past its delay, and now and
// then a piece is lost and comes only after the sender's retransmission
// time. The server's link is opened as soon as a station connects, from the
// address given, so the server accepts a link whose first bytes come later.
class DelayingProxy : public QObject {
    Q_OBJECT
public:
    // What a lost piece costs on top of the delay: a first retransmission.
    static constexpr qint64 RetransmitMs = 1000;

    DelayingProxy(quint16 serverPort, const QString& fromAddress, qint64 delayMs, LineClock& clock,
                  int lossPercent = 0, quint32 seed = 1);
    ~DelayingProxy() override;

    // Where stations connect.
    quint16 port() const;
    // Links opened to the server so far.
    int linksOpened() const { return m_opened; }

private:
    struct Piece {
        qint64 due = 0;
        QByteArray bytes;
    };
    struct Direction {
        std::deque<Piece> pieces;
        qint64 lastDue = 0;
        bool closed = false; // its sender closed: close the receiver once all went
    };
    struct Pipe {
        QPointer<QTcpSocket> station;
        QPointer<QTcpSocket> server;
        Direction toServer;
        Direction toStation;
    };

    void accept();
    void take(Pipe& pipe, QTcpSocket* from, Direction& direction);
    void pump();
    void deliver(Direction& direction, QTcpSocket* to);

    quint16 m_serverPort;
    QString m_from;
    qint64 m_delayMs;
    LineClock& m_clock;
    int m_lossPercent;
    QRandomGenerator m_random;
    QTcpServer* m_listener;
    std::vector<std::unique_ptr<Pipe>> m_pipes;
    int m_opened = 0;
};
