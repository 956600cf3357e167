/*
 * Sends requests through the relay poller to a fake web service on the loopback and checks both
 * ends: the request line that leaves and the Done signal that comes back. Each test prepares
 * settings or replies, calls Upload, and then runs the event loop until the shared list of Done
 * events or the service's list of request lines has grown. Time limits are fired by hand or set to
 * zero, so a hung request costs no real waiting. Settings are written before the Upload that has
 * to see them.
 */
#include <onlinerelay/VezuvuIntermediate/ctlUploader.h>

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/ui/CbasWinAPI.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeRelayWebService.h>
#include <tests/support/RawHttpClient.h>

#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Intermediate::ctlUploader;

// A loopback reply under a loaded machine and the sanitizers.
constexpr int WaitMs = 20000;

// Compared member by member, so one EXPECT_EQ on a list checks status, point, text, order and the
// number of reports together.
struct DoneEvent {
    int status;
    QString point;
    QString text;
    bool operator==(const DoneEvent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DoneEvent. Without it a failed comparison prints raw bytes.
void PrintTo(const DoneEvent& e, std::ostream* os)
{
    *os << e.status << " [" << e.point.toStdString() << "] [" << e.text.toStdString() << "]";
}

class PollerTest : public ::testing::Test {
protected:
    // The uploader is built as a member before SERVICE_URL is written here, so these tests rely on
    // the address being read at Upload and not at construction.
    void SetUp() override
    {
        ASSERT_TRUE(service.listen());
        setSetting("SERVICE_URL", service.address());
        watch(*uploader);
    }
    void watch(ctlUploader& control)
    {
        QObject::connect(&control, &ctlUploader::Done, [this](int status, const QString& point, const QString& text) {
            done.append({status, point, text});
        });
    }
    static void setSetting(const char* name, const QString& value)
    {
        ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                             QString::fromLatin1(name), value)
                        .ok());
    }
    // The count is the size of the whole list, not the number of new events. A second wait in one
    // test therefore asks for 2, or clears the list first.
    bool waitForDone(qsizetype count = 1) { return waitUntil([&] { return done.size() >= count; }, WaitMs); }
    // Request lines pile up for the whole test and clearing the Done list leaves them, so later
    // waits count on, as with 3 and 4 further down.
    bool waitForRequests(qsizetype count)
    {
        return waitUntil([&] { return service.requestLines().size() >= count; }, WaitMs);
    }
    // What the remote bridge puts on the service for a point.
    void uploadItems(const QString& point, const QString& tags)
    {
        // Point and tags go into the URL unescaped, so callers pass plain ASCII with no URL
        // characters. The later poll shows 85 and Add from here in its reply.
        const QByteArray reply = RawHttpClient::get(
            service.port(), "GET /ondrel/server.jsp?POINT=" + point.toLatin1() +
                                "&BATTERY=85&COMMAND=Add&PASS=vintok&COUNT=0&TAG=" + tags.toLatin1() +
                                " HTTP/1.1\r\nHost: a\r\n\r\n");
        ASSERT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << reply.toStdString();
    }

    // Declared first, so it is in place before the service and the uploader are built and goes
    // after both.
    ConfigDirScope config;
    FakeRelayWebService service;
    std::unique_ptr<ctlUploader> uploader = std::make_unique<ctlUploader>();
    QList<DoneEvent> done;
};

// The request line the service sees, byte for byte: the terminal list asks
// with everything but the access value empty; terminal IDs and counts go as
// they are unless a URL would misread them, then escaped as code page 932.
TEST_F(PollerTest, RequestLinesByteForByte)
{
    struct Row {
        const char* name;
        QString point;
        QString count;
        // Tells the call with one argument from the call with a count; the former sends an empty
        // COUNT.
        bool countGiven;
        QByteArray query;
    };
    const Row rows[] = {
        {"the terminal list", "", "", false, "POINT=&COUNT=&PASS=vintok"},
        {"a poll with a count", "RELAY1-060514", "40", true, "POINT=RELAY1-060514&COUNT=40&PASS=vintok"},
        {"a first poll", "RELAY1-060514", "0", true, "POINT=RELAY1-060514&COUNT=0&PASS=vintok"},
        {"an ID that would add a query value", "A&PASS=x-260101", "3", true,
         "POINT=A%26PASS%3Dx-260101&COUNT=3&PASS=vintok"},
        {"an ID with a blank, # and %", "R 1#%-260101", "3", true, "POINT=R%201%23%25-260101&COUNT=3&PASS=vintok"},
        {"an ID in Japanese", QStringLiteral("中継-260101"), "3", true, "POINT=%92%86%8Cp-260101&COUNT=3&PASS=vintok"},
        {"a count that is no number", "P", "1&X=2", true, "POINT=P&COUNT=1%26X%3D2&PASS=vintok"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        done.clear();
        if (row.countGiven)
            uploader->Upload(row.point, row.count);
        else
            uploader->Upload(row.point);
        ASSERT_TRUE(waitForDone());
        // In code page 932 the two kanji are the bytes 92 86 and 8C 70. The last one, 70, is the
        // letter p and needs no escape, which gives %92%86%8Cp.
        EXPECT_EQ(service.requestLines().last(), "GET /ondrel/client.jsp?" + row.query + " HTTP/1.1");
        ASSERT_EQ(done.size(), 1);
        EXPECT_EQ(done[0].status, 1);
        // The point comes back as the caller gave it, not in its escaped form, so a caller can
        // match it with its own ID.
        EXPECT_EQ(done[0].point, row.point);
        EXPECT_EQ(uploader->pendingCount(), 0);
    }
}

// The pages as the service answers them after the bridge has uploaded.
TEST_F(PollerTest, TheTerminalListAndAPollWithItsCount)
{
    ASSERT_NO_FATAL_FAILURE(uploadItems("RELAY1-060514", "000001000041090000,000002000987104207"));
    ASSERT_NO_FATAL_FAILURE(uploadItems("RELAY2-060514", "000001004711091500"));
    uploader->Upload(QString());
    ASSERT_TRUE(waitForDone());
    // With a count of 1 the service leaves out the first of the two items and answers from the
    // second.
    uploader->Upload("RELAY1-060514", "1");
    ASSERT_TRUE(waitForDone(2));
    EXPECT_EQ(done, (QList<DoneEvent>{{1, "", "RELAY1-060514,RELAY2-060514"},
                                      {1, "RELAY1-060514", "1,85,Add,000002000987104207"}}));
}

TEST_F(PollerTest, TheAccessValueAndTheAddressAreSettings)
{
    // Sent unescaped, the & would end the value at "s", so the request must carry s%26cret to
    // match what the service expects.
    setSetting("PASS", "s&cret");
    service.pass = QStringLiteral("s&cret");
    // Only scheme, host and port of the setting count.
    setSetting("SERVICE_URL", "  " + service.address() + QStringLiteral("/elsewhere/page.jsp?x=1#top  "));
    uploader->Upload("P", "2");
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(service.requestLines().last(), "GET /ondrel/client.jsp?POINT=P&COUNT=2&PASS=s%26cret HTTP/1.1");
    // Nothing was uploaded for P, so the reply is the count asked with, followed by two empty
    // fields.
    EXPECT_EQ(done, (QList<DoneEvent>{{1, "P", "2,,"}}));
}

TEST_F(PollerTest, ReplyTextIsCodePage932)
{
    service.scriptBody(QStringLiteral("3, 電池 85% ,Add（通常）,000004000041090000"));
    uploader->Upload("P", "3");
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(done, (QList<DoneEvent>{{1, "P", QStringLiteral("3, 電池 85% ,Add（通常）,000004000041090000")}}));
}

TEST_F(PollerTest, FailedReadsGiveStatusZeroWithoutText)
{
    struct Row {
        const char* name;
        std::function<void()> prepare;
        bool requestSent;
    };
    const Row rows[] = {
        {"an HTTP error status", [this] { service.script({QStringLiteral("error page"), 500}); }, true},
        {"a redirect", [this] { service.script({QStringLiteral("moved"), 302}); }, true},
        {"no service address", [] { setSetting("SERVICE_URL", QString()); }, false},
        {"an address without http",
         [this] { setSetting("SERVICE_URL", "ftp://127.0.0.1:" + QString::number(service.port())); }, false},
        {"nobody listening",
         [] {
             // Port 0 makes the system pick a free port. The probe closes when the lambda returns,
             // so the address stays well formed but nobody answers on it.
             QTcpServer probe;
             probe.listen(QHostAddress::LocalHost, 0);
             setSetting("SERVICE_URL", QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        done.clear();
        // Puts a good address back first, because some rows break the setting and the next one
        // would inherit that.
        setSetting("SERVICE_URL", service.address());
        const qsizetype before = service.requestLines().size();
        row.prepare();
        uploader->Upload("RELAY1-060514", "5");
        ASSERT_TRUE(waitForDone());
        // Gives a second report time to turn up, so the comparison below proves that there was
        // exactly one.
        settle();
        EXPECT_EQ(done, (QList<DoneEvent>{{0, "RELAY1-060514", ""}}));
        EXPECT_EQ(service.requestLines().size() - before, row.requestSent ? 1 : 0);
        EXPECT_EQ(uploader->pendingCount(), 0);
    }
}

// A reply that never comes ends in a failed read, once; what comes after
// the limit is dropped.
TEST_F(PollerTest, TheTimeLimitEndsAHungRequest)
{
    service.script({QStringLiteral("9,a,b"), 200, FakeRelayWebService::When::Held});
    uploader->Upload("RELAY1-060514", "7");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(uploader->pendingCount(), 1);
    EXPECT_TRUE(done.isEmpty());
    // Ends the request and reports it before returning, which is why the next line checks without
    // waiting. The result is true when there was a request to end and false when none is pending,
    // as below.
    EXPECT_TRUE(uploader->FireTimeOut());
    EXPECT_EQ(done, (QList<DoneEvent>{{0, "RELAY1-060514", ""}}));
    EXPECT_EQ(uploader->pendingCount(), 0);
    service.releaseHeld();
    settle();
    EXPECT_EQ(done.size(), 1);
    EXPECT_FALSE(uploader->FireTimeOut());

    // The limit's own timer does the same work.
    done.clear();
    uploader->setTimeoutMs(0);
    service.script({QString(), 200, FakeRelayWebService::When::Never});
    uploader->Upload("RELAY2-060514", "0");
    ASSERT_TRUE(waitForDone());
    settle();
    EXPECT_EQ(done, (QList<DoneEvent>{{0, "RELAY2-060514", ""}}));
    EXPECT_EQ(uploader->pendingCount(), 0);
}

// Both requests run, and each reply is reported with the point it was asked
// for, whatever the order the replies come in.
TEST_F(PollerTest, TwoRequestsInFlightReportTheirOwnPoints)
{
    service.script({QStringLiteral("TERM-A,TERM-B"), 200, FakeRelayWebService::When::Held});
    service.script({QStringLiteral("4,x,y,000005000041090000"), 200, FakeRelayWebService::When::Held});
    uploader->Upload(QString());
    // Replies are scripted in the order requests arrive. Without this wait the second request
    // could overtake the first and take its reply.
    ASSERT_TRUE(waitForRequests(1));
    uploader->Upload("TERM-A", "4");
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(uploader->pendingCount(), 2);
    service.releaseHeld();
    ASSERT_TRUE(waitForDone(2));
    settle();
    ASSERT_EQ(done.size(), 2);
    // The two replies may arrive in either order, so this looks for each event and not for a fixed
    // list.
    EXPECT_TRUE(done.contains(DoneEvent{1, "", "TERM-A,TERM-B"})) << ::testing::PrintToString(done);
    EXPECT_TRUE(done.contains(DoneEvent{1, "TERM-A", "4,x,y,000005000041090000"})) << ::testing::PrintToString(done);

    // The time limit ends the older of two hung requests first.
    done.clear();
    service.script({QString(), 200, FakeRelayWebService::When::Never});
    service.script({QString(), 200, FakeRelayWebService::When::Never});
    uploader->Upload("TERM-A", "5");
    ASSERT_TRUE(waitForRequests(3));
    uploader->Upload("TERM-B", "0");
    ASSERT_TRUE(waitForRequests(4));
    EXPECT_TRUE(uploader->FireTimeOut());
    EXPECT_EQ(done, (QList<DoneEvent>{{0, "TERM-A", ""}}));
    EXPECT_EQ(uploader->pendingCount(), 1);
}

// A control that goes with a request in flight reports nothing afterwards.
TEST_F(PollerTest, NothingReportsAfterTheControlGoes)
{
    service.script({QStringLiteral("1,a,b"), 200, FakeRelayWebService::When::Held});
    uploader->Upload("P", "1");
    ASSERT_TRUE(waitForRequests(1));
    // The control has to go before the reply is released; otherwise the report would be a proper
    // one and the test would prove nothing.
    uploader.reset();
    service.releaseHeld();
    settle();
    EXPECT_TRUE(done.isEmpty());
}

} // namespace
