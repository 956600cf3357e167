#pragma once

#include "FakeUpstream.h"

#include <server/VezuvuRouter/NetworkRouter.h>
#include <system/network/LineClock.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <ostream>
#include <tests/support/QtPrinters.h>

// A router between a fake upstream server and raw stations on loopback
// ports, with a clock that stands still until the test moves it. What the
// router reports is kept in events: "log:" and the line, "show:connected",
// "show:disconnected".
class RouterFixture : public ::testing::Test {
protected:
    static constexpr qint32 RouterIndex = 7;

    void SetUp() override
    {
        clock.setManual(true);
        router.setLineClock(&clock);
        router.setMainPort(upstream.port());
        router.setListenPort(0);
        QObject::connect(&router, &NetworkRouter::logLine, &router,
                         [this](const QString& text) { events << QStringLiteral("log:") + text; });
        QObject::connect(&router, &NetworkRouter::showConnected, &router,
                         [this] { events << QStringLiteral("show:connected"); });
        QObject::connect(&router, &NetworkRouter::showDisconnected, &router,
                         [this] { events << QStringLiteral("show:disconnected"); });
    }

    // Connects the router and serves its handshake.
    bool connectRouter(const QString& value = QStringLiteral("127.0.0.1,pw"),
                       const UpstreamFiles& files = UpstreamFiles())
    {
        router.Connect(value);
        return upstream.waitForLink() && upstream.serveHandshake(RouterIndex, files)
               && LineTest::waitUntil([this] { return router.Connected(); });
    }

    // A station that has joined the router with the mask.
    std::unique_ptr<RawLineClient> station(qint32 mask, const QString& programType = QString(),
                                           const QString& programName = QStringLiteral("Station"))
    {
        auto s = std::make_unique<RawLineClient>();
        EXPECT_TRUE(s->connectTo(router.listenPort()));
        EXPECT_TRUE(s->join(mask, programName, QStringLiteral("pw"), programType));
        return s;
    }

    // Returns once the router has handled everything the station sent before
    // and the station has received everything the router sent it before:
    // the router answers RequestInitDataSize on the same link, in order.
    static void settle(RawLineClient& s)
    {
        const auto answers = [&s] { return s.messages().filter(QStringLiteral("InitDataSize:")).size(); };
        const qsizetype before = answers();
        s.send(QStringLiteral("RequestInitDataSize:"));
        ASSERT_TRUE(LineTest::waitUntil([&] { return answers() > before; }));
    }

    // Returns once everything the router sent upstream for the station's
    // earlier messages has arrived there; a joined station's Message goes up
    // after them.
    void flushUp(RawLineClient& s)
    {
        const QString mark = QStringLiteral("Message:flush%1").arg(++m_flushes);
        s.send(mark);
        ASSERT_TRUE(upstream.waitForMessage(mark));
    }

    // Upstream messages from position from on, without the flush marks.
    QStringList upstreamFrom(qsizetype from) const
    {
        QStringList found;
        for (const QString& m : upstream.messages().mid(from))
            if (!m.startsWith(QStringLiteral("Message:flush")))
                found << m;
        return found;
    }

    // What a station received after position from, without the answers
    // that settle asked for.
    static QStringList receivedFrom(const RawLineClient& s, qsizetype from)
    {
        QStringList found;
        for (const QString& m : s.messagesFrom(from))
            if (!m.startsWith(QStringLiteral("InitDataSize:")))
                found << m;
        return found;
    }

    LineClock clock;
    FakeUpstream upstream;
    NetworkRouter router;
    QStringList events;

private:
    int m_flushes = 0;
};
