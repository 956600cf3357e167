#include <system/network/MainLineMessage.h>

#include <QBuffer>

#include <gtest/gtest.h>
#include <tests/support/TestFiles.h>

using namespace MainLine;

namespace {

using TestFiles::utf16;

QList<Message> feed(ReceiveBuffer& buffer, const QByteArray& bytes)
{
    EXPECT_TRUE(buffer.append(bytes));
    return buffer.takeBatch();
}

TEST(MainLineSending, FramesWithExactlyOneTerminator)
{
    struct Case {
        const char* name;
        QString expression;
        QString framed;
    } const cases[] = {
        {"plain", "SyncClock:", "SyncClock:|"},
        {"already terminated", "ReleaseHandle:3|", "ReleaseHandle:3|"},
        {"only one terminator is taken off", "A:x||", "A:x||"},
        {"empty", "", "|"},
        {"body with colons", "Refresh:12:34:56", "Refresh:12:34:56|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frameText(c.expression), c.framed);
    }
    // UTF-16LE, low byte first, no mark or length: 2(n + 1) bytes.
    EXPECT_EQ(encodeFrame(QString::fromUtf8("Message:PC1,山田;やあ")),
              utf16(QString::fromUtf8("Message:PC1,山田;やあ|")));
    EXPECT_EQ(encodeFrame("A:"), QByteArray("A\0:\0|\0", 6));
}

TEST(MainLineSending, ClientWrapsEveryTargetButTheServer)
{
    EXPECT_EQ(clientOutgoingText(-1, "ChangeData:3;a,1"), "ChangeData:3;a,1|");
    EXPECT_EQ(clientOutgoingText(0, "Message:x|"), "Message:x|");
    EXPECT_EQ(clientOutgoingText(3, "RequestData:77;Ask|"), "SendData:3;RequestData:77;Ask|");
    EXPECT_EQ(clientOutgoingText(4096, "Refresh:10:00:00"), "SendData:4096;Refresh:10:00:00|");
}

TEST(MainLineSending, ServerTargets)
{
    struct Case {
        qint32 target;
        ServerTarget kind;
    } const cases[] = {
        {-1, ServerTarget::Self}, {1, ServerTarget::Slot},     {100, ServerTarget::Slot},
        {101, ServerTarget::Mask}, {4096, ServerTarget::Mask}, {0, ServerTarget::Nothing},
        {-2, ServerTarget::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(classifyServerTarget(c.target), c.kind);
    }
    EXPECT_TRUE(maskMatches(VEZUVU_MAINDATA | VEZUVU_NETWORKDATA, 4096));
    EXPECT_FALSE(maskMatches(VEZUVU_MESSAGEDATA, 4096));
}

TEST(MainLineReceiving, TwoMessagesInOneSegment)
{
    ReceiveBuffer buffer;
    const auto messages = feed(buffer, utf16("MachineNum:3|InitDataFinish:|"));
    EXPECT_EQ(messages, (QList<Message>{{"MachineNum", "3"}, {"InitDataFinish", ""}}));
    EXPECT_EQ(buffer.size(), 0);
}

TEST(MainLineReceiving, OneMessageOverThreeSegmentsSplitInsideACodeUnit)
{
    const QByteArray bytes = utf16(QString::fromUtf8("Message:東京,山田;𠮷野家|"));
    ReceiveBuffer buffer;
    // Cut inside the low/high bytes of a character and again inside the
    // surrogate pair.
    const qsizetype first = 17;
    const qsizetype second = bytes.size() - 7;
    ASSERT_TRUE(buffer.append(bytes.left(first)));
    EXPECT_FALSE(buffer.hasBatch());
    EXPECT_TRUE(buffer.takeBatch().isEmpty());
    ASSERT_TRUE(buffer.append(bytes.mid(first, second - first)));
    EXPECT_FALSE(buffer.hasBatch());
    const auto messages = feed(buffer, bytes.mid(second));
    EXPECT_EQ(messages, (QList<Message>{{"Message", QString::fromUtf8("東京,山田;𠮷野家")}}));
}

TEST(MainLineReceiving, TakesEveryFinishedMessageAndKeepsTheTail)
{
    // Under steady traffic the buffer rarely ends on a terminator; finished
    // messages must not wait for a quiet moment.
    ReceiveBuffer buffer;
    EXPECT_EQ(feed(buffer, utf16("A:1|B:")), (QList<Message>{{"A", "1"}}));
    EXPECT_EQ(buffer.size(), 4);
    EXPECT_EQ(feed(buffer, utf16("2|C")), (QList<Message>{{"B", "2"}}));
    EXPECT_EQ(feed(buffer, utf16(":3|")), (QList<Message>{{"C", "3"}}));
    // A "|" byte that is half of another character is no terminator.
    EXPECT_TRUE(feed(buffer, utf16(QString(QChar(0x7C00)))).isEmpty());
    EXPECT_EQ(buffer.size(), 2);
}

TEST(MainLineReceiving, PiecesAreTrimmedAndBadPiecesSkipped)
{
    struct Case {
        const char* name;
        QString batch;
        QList<Message> expected;
    } const cases[] = {
        {"blank piece", "A:1|   |B:2|", {{"A", "1"}, {"B", "2"}}},
        {"blanks around", "  Connect:PC1  |", {{"Connect", "PC1"}}},
        {"body keeps its colons", "Refresh:12:34:56|", {{"Refresh", "12:34:56"}}},
        {"empty body", "SyncClock:|", {{"SyncClock", ""}}},
        {"wrapped message", "SendData:4;RequestData:1;LockID;1,2|", {{"SendData", "4;RequestData:1;LockID;1,2"}}},
        {"no colon is skipped", "garbage|A:1|", {{"A", "1"}}},
        {"command words keep their case", "connect:x|", {{"connect", "x"}}},
        {"tabs are not blanks", "\tA:1|", {{"\tA", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiveBuffer buffer;
        EXPECT_EQ(feed(buffer, utf16(c.batch)), c.expected);
        EXPECT_EQ(splitBatch(c.batch), c.expected) << "the cut of a decoded text agrees";

        // Read straight from the socket, a byte at a time or all at once.
        for (const qint64 chunk : {qint64(1), qint64(1) << 20}) {
            QByteArray bytes = utf16(c.batch);
            QBuffer device(&bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            ReceiveBuffer read;
            QList<Message> got;
            while (!device.atEnd()) {
                QByteArray piece = device.read(chunk);
                QBuffer step(&piece);
                ASSERT_TRUE(step.open(QIODevice::ReadOnly));
                ASSERT_TRUE(read.readFrom(step));
                got += read.takeBatch();
            }
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(read.size(), 0);
        }
    }
}

// A join announces its journal's size; the journal then comes whole however
// the socket hands it over, and its room is not kept after it.
TEST(MainLineReceiving, AnAnnouncedMessageComesWholeAndItsRoomIsGivenBack)
{
    // The messages before the journal take a third of the spare room.
    const QString startList(ReceiveBuffer::KeptCapacity / 6, u'a');
    const QString body = QStringLiteral("0;") + QString(3 * ReceiveBuffer::KeptCapacity, u'x');
    const QString batch = QStringLiteral("MachineNum:1|StartList:") + startList + QStringLiteral("|ChangeData:") + body
                          + QStringLiteral("|InitDataFinish:|Pend");
    QByteArray bytes = utf16(batch);
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    ReceiveBuffer buffer;
    buffer.expect(body.size() * 2 + 64);
    QList<Message> got;
    while (!device.atEnd()) {
        QByteArray piece = device.read(64 * 1024);
        QBuffer step(&piece);
        ASSERT_TRUE(step.open(QIODevice::ReadOnly));
        ASSERT_TRUE(buffer.readFrom(step));
        got += buffer.takeBatch();
    }
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[1], (Message{"StartList", startList}));
    EXPECT_EQ(got[2].command, "ChangeData");
    EXPECT_EQ(got[2].body, body);
    EXPECT_EQ(got[3], (Message{"InitDataFinish", ""}));
    EXPECT_EQ(buffer.size(), 8) << "the start of the next message waits";
    EXPECT_LE(buffer.capacity(), ReceiveBuffer::KeptCapacity);
}

TEST(MainLineReceiving, AnUnendedTailOverTheLimitIsRefused)
{
    ReceiveBuffer buffer(ReceiveBuffer::LoginLimit);
    // Finished messages cost nothing against the limit.
    QString many;
    for (int i = 0; i < 1000; ++i)
        many += QStringLiteral("Connect:PC%1|").arg(i);
    ASSERT_GT(many.size() * 2, ReceiveBuffer::LoginLimit);
    EXPECT_TRUE(buffer.append(utf16(many)));
    EXPECT_EQ(buffer.takeBatch().size(), 1000);

    EXPECT_TRUE(buffer.append(QByteArray(ReceiveBuffer::LoginLimit, 'x')));
    EXPECT_FALSE(buffer.append(QByteArray(1, 'x')));
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_FALSE(buffer.hasBatch());

    // After the password a whole journal travels as one message.
    buffer.setLimit(ReceiveBuffer::SessionLimit);
    EXPECT_TRUE(buffer.append(utf16(QString(20000, u'a'))));
    EXPECT_EQ(feed(buffer, utf16(":b|")), (QList<Message>{{QString(20000, u'a'), "b"}}));
}

TEST(MainLineReceiving, ClearDropsHalfAMessage)
{
    ReceiveBuffer buffer;
    ASSERT_TRUE(buffer.append(utf16("ChangeData:0;a")));
    buffer.clear();
    EXPECT_EQ(feed(buffer, utf16("A:1|")), (QList<Message>{{"A", "1"}}));
}

TEST(MainLineTexts, NumbersReadTheirLeadingPart)
{
    struct Case {
        const char* text;
        qint32 expected;
    } const cases[] = {
        {"", 0}, {"abc", 0}, {"12abc", 12}, {"-1", -1}, {"2.5", 2}, {"3.5", 4}, {" 7", 7}, {"99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readNumber(c.text), c.expected);
    }
}

TEST(MainLineTexts, IndexedBodies)
{
    const IndexedBody journal = splitIndexedBody("0;;");
    EXPECT_TRUE(journal.hasSeparator);
    EXPECT_EQ(journal.index, 0);
    EXPECT_EQ(journal.rest, ";");
    const IndexedBody bare = splitIndexedBody("5");
    EXPECT_FALSE(bare.hasSeparator);
    EXPECT_EQ(bare.index, 5);
    EXPECT_EQ(splitIndexedBody("4;Message:a;b").rest, "Message:a;b");

    // The journal's records are cut from the body in place, empty ones kept.
    for (const QString& body : {QString("0;;"), QString("5"), QString("4;Message:a;b"), QString("12;r1; r2 ;;")}) {
        SCOPED_TRACE(body.toStdString());
        const IndexedBody copied = splitIndexedBody(body);
        const IndexedView viewed = splitIndexedView(body);
        EXPECT_EQ(viewed.hasSeparator, copied.hasSeparator);
        EXPECT_EQ(viewed.index, copied.index);
        EXPECT_EQ(viewed.rest.toString(), copied.rest);
        EXPECT_EQ(splitList(viewed.rest), copied.rest.split(u';'));
    }
}

TEST(MainLineTexts, ProperCaseHostNames)
{
    EXPECT_EQ(properCase("RESULT-PC01"), "Result-pc01");
    EXPECT_EQ(properCase("my host"), "My Host");
    EXPECT_EQ(properCase("."), ".");
    EXPECT_EQ(properCase(""), "");
}

TEST(MainLineTexts, ConnectionValues)
{
    struct Case {
        const char* name;
        bool server;
        QString value;
        QString host;
        QString password;
    } const cases[] = {
        {"client host alone", false, "server1", "server1", ""},
        {"client trimmed", false, " 192.168.0.2 , pass ", "192.168.0.2", "pass"},
        {"further fields ignored", false, "h,pa,ss", "h", "pa"},
        {"server quoted folder", true, "\"/ev/My Event\",pw", "/ev/My Event", "pw"},
        {"blanks outside the quotes keep them", true, " \"/ev\" ,pw", "\"/ev\"", "pw"},
        {"server without password", true, "/ev", "/ev", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionValue v = c.server ? parseServerConnection(c.value) : parseClientConnection(c.value);
        EXPECT_EQ(v.host, c.host);
        EXPECT_EQ(v.password, c.password);
    }
    EXPECT_EQ(hostValue("Server1", "pw"), "Server1,pw");
    EXPECT_EQ(hostValue("Server1", ""), "Server1");
}

TEST(MainLineTexts, PasswordsAreMaskedForDisplay)
{
    struct Case {
        const char* name;
        QString text;
        QString shown;
    } const cases[] = {
        {"client type", "ClientType:61440,VezuvuMain,,<MAIN>,secret|", "ClientType:61440,VezuvuMain,,<MAIN>,********|"},
        {"password with a comma", "ClientType:4096,P,,,se,cret", "ClientType:4096,P,,,********"},
        {"empty password", "ClientType:4096,P,,,|", "ClientType:4096,P,,,|"},
        {"no password field", "ClientType:4096,P|", "ClientType:4096,P|"},
        {"reconnect", "ReConnect:SERVER,secret|", "ReConnect:SERVER,********|"},
        {"other commands untouched", "Message:a,secret;b|", "Message:a,secret;b|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withoutPassword(c.text), c.shown);
    }
    EXPECT_EQ(bodyWithoutPassword("ClientType", "1,P,S,T,pw"), "1,P,S,T,********");
    EXPECT_EQ(bodyWithoutPassword("Connect", "pw"), "pw");
}

TEST(MainLineTexts, ClientTableEntries)
{
    EXPECT_EQ(formatServerEntry({-1, "Server1", "192.168.0.1", "ServerCore", 36864, "ignored"}),
              "-1,Server1,192.168.0.1,ServerCore,36864");
    EXPECT_EQ(formatClientEntry({3, "Pc3", "192.168.0.3", "VezuvuMain", 61440, "<MAIN>"}),
              "3,Pc3,192.168.0.3,VezuvuMain,61440,<MAIN>");
    EXPECT_EQ(goneClientEntry(5), "5,,,,,");

    const auto server = parseClientEntry("-1,Server1,192.168.0.1,ServerCore,36864");
    ASSERT_TRUE(server);
    EXPECT_EQ(*server, (ClientTableEntry{0, "Server1", "192.168.0.1", "ServerCore", 36864, ""}));
    const auto gone = parseClientEntry(goneClientEntry(5));
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, (ClientTableEntry{5, "", "", "", 0, ""}));
    EXPECT_FALSE(parseClientEntry(""));
    EXPECT_FALSE(parseClientEntry("101,X,a,p,1,t"));
    EXPECT_FALSE(parseClientEntry("-2,X,a,p,1,t"));
}

TEST(MainLineTexts, WhatOneStationMayHaveRelayed)
{
    struct Row {
        const char* command;
        bool relayable;
    } const rows[] = {
        {"RequestData", true},  {"RequestAnswer", true}, {"Message", true},
        {"BridgeSync", true},   {"connect", true}, // words are exact: not the command Connect
        {"ReConnect", false},   {"SyncClock", false},    {"ChangeData", false},
        {"MachineNum", false},  {"WrongPassword", false}, {"InitDataFinish", false},
        {"Network", false},     {"ChangeRefreshType", false}, {"SendData", false},
        {"ReleaseHandle", false}, {"OperationLog", false}, {"Connect", false},
        {"LoginWait", false},   {"ServerFull", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(MainLine::isRelayable(QString::fromLatin1(row.command)), row.relayable);
    }
}

} // namespace
