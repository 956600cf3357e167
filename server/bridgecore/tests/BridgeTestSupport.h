#pragma once

#include <server/bridgecore/BridgeLine.h>
#include <server/bridgecore/MiddleBridge.h>

#include <system/network/LineClock.h>

#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>

#include <QString>

#include <memory>

namespace BridgeTest {

inline const QString Secret = QStringLiteral("shared-key");

// A middle bridge on free loopback ports, measuring with a clock that only
// the test moves.
struct Middle {
    LineClock clock;
    MiddleBridge bridge;

    explicit Middle(const QString& secret = Secret)
    {
        clock.setManual(true);
        bridge.setLineClock(&clock);
        bridge.setPorts(0, 0);
        bridge.setSecret(secret);
    }
    bool start() { return bridge.Start().ok(); }
    quint16 port(MiddleBridge::Side side) const
    {
        return side == MiddleBridge::ServerSide ? bridge.serverSidePort() : bridge.clientSidePort();
    }
};

// An end of the bridge line spoken in bytes: it links, takes the challenge
// and announces itself with the proof made from a secret.
class RawEnd : public RawLineClient {
public:
    explicit RawEnd(MiddleBridge::Side side)
        : m_side(side)
    {
    }

    QString announcement() const
    {
        return m_side == MiddleBridge::ServerSide ? QString(BridgeLine::Command::ServerConnected)
                                                  : QString(BridgeLine::Command::ClientConnected);
    }
    // The nonce of the challenge that came first; empty when none came.
    QString nonce() const
    {
        for (const QString& message : messages())
            if (message.startsWith(QStringLiteral("BridgeChallenge:")))
                return message.mid(16);
        return {};
    }
    // Links and waits for the challenge.
    bool link(quint16 port) { return connectTo(port) && waitForMessage(QStringLiteral("BridgeChallenge:")); }
    // Announces with the proof the secret gives; the middle bridge is then
    // given the time to act on it.
    void announce(const QString& host, const QString& secret = Secret)
    {
        send(announcement() + u':'
             + BridgeLine::announcementBody(host, BridgeLine::proof(secret, announcement(), nonce())));
    }
    // Links and announces; true once the middle bridge shows it announced.
    bool join(Middle& middle, const QString& host)
    {
        if (!link(middle.port(m_side)))
            return false;
        announce(host);
        return LineTest::waitUntil([&] { return middle.bridge.state(m_side) == MiddleBridge::Announced; });
    }
    // The messages after the challenge.
    QStringList traffic() const
    {
        QStringList found;
        for (const QString& message : messages())
            if (!message.startsWith(QStringLiteral("BridgeChallenge:")))
                found << message;
        return found;
    }
    bool waitForTraffic(qsizetype count)
    {
        return LineTest::waitUntil([&] { return traffic().size() >= count || closed(); }) && traffic().size() >= count;
    }

private:
    MiddleBridge::Side m_side;
};

} // namespace BridgeTest
