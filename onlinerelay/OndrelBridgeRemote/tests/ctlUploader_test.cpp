/*
 * Checks what ctlUploader puts on the wire and what it reports through its Done signal. Each test
 * gets a local service, a setting that points at it and a list that collects the Done events; it
 * calls Upload, lets the event loop run until an event arrives, then compares request lines and
 * events. Status 1 stands for a reply that was read, 0 for a failed read and 2 for a time-out or
 * cancel; command and option come back with each of them.
 */
#include <onlinerelay/OndrelBridgeRemote/ctlUploader.h>

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/ui/CbasWinAPI.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeRelayWebService.h>

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// Holds the arguments of one Done signal. The defaulted comparison covers all four fields, so a
// whole list of events can be checked at once.
struct DoneEvent {
    int status;
    QString command;
    QString option;
    QString text;
    bool operator==(const DoneEvent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The brackets keep an
// empty or blank text visible.
void PrintTo(const DoneEvent& e, std::ostream* os)
{
    *os << e.status << " " << e.command.toStdString() << " " << e.option.toStdString() << " [" << e.text.toStdString()
        << "]";
}

class UploaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.listen());
        setSetting("SERVICE_URL", service.address());
        QObject::connect(&uploader, &ctlUploader::Done,
                         [this](int status, const QString& command, const QString& option, const QString& text) {
                             done.append({status, command, option, text});
                         });
    }
    // Static, so that row lambdas that capture nothing can call it. A failed assertion leaves only
    // this helper, not the calling test.
    static void setSetting(const char* name, const QString& value)
    {
        ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                             QString::fromLatin1(name), value)
                        .ok());
    }
    // Counts the events since done was last cleared, so a second wait in the same test passes 2.
    // Surplus events satisfy it too; tests that care check the exact number themselves.
    bool waitForDone(qsizetype count = 1) { return waitUntil([&] { return done.size() >= count; }); }

    // Declared first, so it is set up before the service and the uploader and torn down after
    // them.
    ConfigDirScope config;
    FakeRelayWebService service;
    ctlUploader uploader;
    QList<DoneEvent> done;
};

// The request line the service sees, byte for byte: values the bridge sends
// go as they are, anything a URL would misread is escaped as code page 932.
TEST_F(UploaderTest, RequestLinesByteForByte)
{
    struct Row {
        const char* name;
        QString point;
        QString battery;
        QString command;
        QString option;
        QByteArray query;
    };
    // The Japanese row shows the escaping byte by byte: 中継 is 92 86 8C 70 in code page 932, and
    // the last byte, 70, is the plain letter p and stays unescaped.
    const Row rows[] = {
        {"an Add", "RELAY1-060514", "85(2.5h)", "Add", "&COUNT=40&TAG=000041123456090507,000042004711090612",
         "POINT=RELAY1-060514&BATTERY=85(2.5h)&COMMAND=Add&PASS=vintok&COUNT=40&TAG=000041123456090507,"
         "000042004711090612"},
        {"a Link", "RELAY1-060514", "None", "Link", "", "POINT=RELAY1-060514&BATTERY=None&COMMAND=Link&PASS=vintok"},
        {"an empty battery", "P-260101", "", "Link", "", "POINT=P-260101&BATTERY=&COMMAND=Link&PASS=vintok"},
        {"a point name with &", "A&B=C-260101", "85", "Link", "",
         "POINT=A%26B%3DC-260101&BATTERY=85&COMMAND=Link&PASS=vintok"},
        {"a point name in Japanese", QStringLiteral("中継-260101"), "85", "Link", "",
         "POINT=%92%86%8Cp-260101&BATTERY=85&COMMAND=Link&PASS=vintok"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        done.clear();
        uploader.setPointName(row.point);
        uploader.setBatteryStatus(row.battery);
        uploader.Upload(row.command, row.option);
        ASSERT_TRUE(waitForDone());
        EXPECT_EQ(service.requestLines().last(), "GET /ondrel/server.jsp?" + row.query + " HTTP/1.1");
        ASSERT_EQ(done.size(), 1);
        EXPECT_EQ(done[0].status, 1);
        EXPECT_EQ(done[0].command, row.command);
        EXPECT_EQ(done[0].option, row.option);
    }
    // Even after the Add row, which names COUNT=40 and two tags, the service holds no items for
    // this point.
    EXPECT_EQ(service.items("RELAY1-060514"), (QStringList{}));
}

TEST_F(UploaderTest, TheAccessValueAndTheAddressAreSettings)
{
    // The setting and the service's own value change together, so the request is still answered
    // with status 1.
    setSetting("PASS", "secret");
    service.pass = QStringLiteral("secret");
    // Only scheme, host and port of the setting count.
    setSetting("SERVICE_URL", service.address() + QStringLiteral("/elsewhere?x=1"));
    uploader.setPointName("P");
    uploader.Upload("Link", "");
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(service.requestLines().last(), "GET /ondrel/server.jsp?POINT=P&BATTERY=&COMMAND=Link&PASS=secret HTTP/1.1");
    EXPECT_EQ(done, (QList<DoneEvent>{{1, "Link", "", "0"}}));
}

TEST_F(UploaderTest, FailedReadsGiveStatusZeroWithoutText)
{
    struct Row {
        const char* name;
        std::function<void()> prepare;
        bool requestSent;
    };
    const Row rows[] = {
        {"an HTTP error status", [this] { service.script({QStringLiteral("error page"), 500}); }, true},
        {"no service address", [] { setSetting("SERVICE_URL", QString()); }, false},
        {"an address without http", [this] { setSetting("SERVICE_URL", "ftp://127.0.0.1:" + QString::number(service.port())); },
         false},
        {"nobody listening",
         [] {
             // Port 0 lets the system pick a free port. The probe closes when the lambda returns,
             // so nobody listens there by the time Upload runs.
             QTcpServer probe;
             probe.listen(QHostAddress::LocalHost, 0);
             setSetting("SERVICE_URL", QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        done.clear();
        // Restores the address an earlier row may have replaced, before prepare spoils one thing
        // for this row.
        setSetting("SERVICE_URL", service.address());
        const qsizetype before = service.requestLines().size();
        row.prepare();
        uploader.Upload("Add", "&COUNT=0&TAG=000001000007000005");
        ASSERT_TRUE(waitForDone());
        // Gives a surplus event or request time to show up before both are counted.
        settle();
        EXPECT_EQ(done, (QList<DoneEvent>{{0, "Add", "&COUNT=0&TAG=000001000007000005", ""}}));
        EXPECT_EQ(service.requestLines().size() - before, row.requestSent ? 1 : 0);
    }
}

TEST_F(UploaderTest, ReplyTextIsCodePage932)
{
    // The blanks around 12 must survive: the uploader decodes the text but does not trim it.
    service.scriptBody(QStringLiteral(" 12 "));
    service.scriptBody(QStringLiteral("受付できません"));
    uploader.Upload("Link", "");
    ASSERT_TRUE(waitForDone());
    uploader.Upload("Link", "");
    ASSERT_TRUE(waitForDone(2));
    EXPECT_EQ(done[0].text, QStringLiteral(" 12 "));
    EXPECT_EQ(done[1].text, QStringLiteral("受付できません"));
}

// A time-out reports once; the reply that comes afterwards is dropped.
TEST_F(UploaderTest, ALateReplyIsIgnoredAfterTheTimeOut)
{
    service.script({QStringLiteral("5"), 200, FakeRelayWebService::When::Held});
    uploader.Upload("Link", "");
    // The request must have reached the service, so that CancelUpload meets one that is under way.
    ASSERT_TRUE(waitUntil([&] { return service.requestLines().size() == 1; }));
    EXPECT_TRUE(uploader.isPending());
    uploader.CancelUpload();
    // There is no wait before this check: CancelUpload raises Done before it returns.
    EXPECT_EQ(done, (QList<DoneEvent>{{2, "Link", "", ""}}));
    service.releaseHeld();
    settle();
    EXPECT_EQ(done.size(), 1);
    // With nothing pending any more, a second cancel adds no event.
    uploader.CancelUpload();
    EXPECT_EQ(done.size(), 1);
}

TEST_F(UploaderTest, TheLimitEndsAReplyThatNeverComes)
{
    uploader.setTimeoutMs(30);
    service.script({QString(), 200, FakeRelayWebService::When::Never});
    uploader.Upload("Link", "");
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(done, (QList<DoneEvent>{{2, "Link", "", ""}}));
}

// A request replaced by another never reports; the new one does.
TEST_F(UploaderTest, AReplacedRequestRaisesNothing)
{
    service.script({QStringLiteral("1"), 200, FakeRelayWebService::When::Held});
    uploader.Upload("Link", "");
    ASSERT_TRUE(waitUntil([&] { return service.requestLines().size() == 1; }));
    uploader.Upload("Add", "&COUNT=0&TAG=000001000007000005");
    ASSERT_TRUE(waitForDone());
    service.releaseHeld();
    settle();
    // Both replies read "1", so it is the command and option that show the event belongs to the
    // second request.
    EXPECT_EQ(done, (QList<DoneEvent>{{1, "Add", "&COUNT=0&TAG=000001000007000005", "1"}}));
}

} // namespace
