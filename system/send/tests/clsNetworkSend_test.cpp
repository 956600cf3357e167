/*
 * Tests what the sender puts on the line and what a server makes of it. Most cases use a fake
 * network and compare the recorded texts, covering stocks, cleaning and joined values. The last
 * one sends over a loopback line and follows the records to the relay, the change journal and the
 * operation log.
 */
#include <system/send/clsNetworkSend.h>

#include "FakeNetwork.h"

#include <system/network/frmNetworkClient.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/TestFiles.h>

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(NetworkSend, WireTexts)
{
    struct Row {
        const char* name;
        std::function<void(clsNetworkSend&)> act;
        QStringList sent;
    } const rows[] = {
        {"one record as given", [](clsNetworkSend& s) { s.SendChangeData(QString::fromUtf8("欠席,7")); },
         {QString::fromUtf8("-1>ChangeData:3;欠席,7")}},
        {"records with a trailing separator", [](clsNetworkSend& s) { s.SendChangeData("a,1;b,2;"); },
         {"-1>ChangeData:3;a,1;b,2;"}},
        {"key and fields", [](clsNetworkSend& s) { s.SendKeyData(QString::fromUtf8("欠席"), "7,1"); },
         {QString::fromUtf8("-1>ChangeData:3;欠席,7,1")}},
        {"key with empty fields", [](clsNetworkSend& s) { s.SendKeyData("K", ""); }, {"-1>ChangeData:3;K,"}},
        {"a stock goes as one message, once",
         [](clsNetworkSend& s) {
             s.AddKeyData("A", "1");
             s.AddKeyData("B", "2,x");
             s.SendStock();
             // The first call emptied the stock, so this one sends nothing and a single message is
             // expected.
             s.SendStock();
         },
         {"-1>ChangeData:3;A,1;B,2,x;"}},
        {"a cleared stock sends nothing",
         [](clsNetworkSend& s) {
             s.AddKeyData("A", "1");
             // The record is dropped before sending, so not even an empty message goes out.
             s.Clear();
             s.SendStock();
         },
         {}},
        {"an event-wide log entry",
         [](clsNetworkSend& s) { s.SendOperationLog("", QString::fromUtf8("【大会情報】 大会,2026/05/03,山")); },
         {QString::fromUtf8("-1>OperationLog:3;,【大会情報】 大会,2026/05/03,山")}},
        {"a log stock",
         [](clsNetworkSend& s) {
             s.AddOperationLog("7", QString::fromUtf8("【欠席】 a"));
             // The blank in "8 9" lies inside the entry's first field, so both IDs belong to one
             // entry.
             s.AddOperationLog("8 9", QString::fromUtf8("【欠席】 b"));
             s.SendOperationLogStock();
             s.SendOperationLogStock();
         },
         {QString::fromUtf8("-1>OperationLog:3;7,【欠席】 a;8 9,【欠席】 b;")}},
        {"a cleared log stock sends nothing",
         [](clsNetworkSend& s) {
             s.AddOperationLog("7", "x");
             s.ClearOperationLog();
             s.SendOperationLogStock();
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new network and sender for each row, so no stock or recorded text carries over.
        FakeNetwork network;
        clsNetworkSend sender(&network);
        row.act(sender);
        // The -1 in front is the server's index as the target; the 3 after the command is the fake
        // station's own.
        EXPECT_EQ(network.sentTexts(), row.sent);
    }
}

TEST(NetworkSend, EveryValueIsCleanedOfSeparators)
{
    FakeNetwork network;
    clsNetworkSend sender(&network);
    // A pasted name with a bar, a typed semicolon and a line break would cut
    // the message, split the record or forge a journal line.
    sender.SendKeyData(QString::fromUtf8("氏名;変更"), QString::fromUtf8("7,山田|太郎,a;b\r\nc"));
    // An expression keeps its commas and semicolons as separators, so only the bar and the line
    // break change here.
    sender.SendChangeData("a,x|y;b,\nz");
    // The first argument is cleaned as a single value, so its ";" turns full-width, while the ","
    // in the comment stays.
    sender.AddOperationLog("1;2", QString::fromUtf8("【訂正】 a;b|c,d"));
    sender.SendOperationLogStock();
    // The carriage return and the line feed become one blank each, hence two blanks before the
    // "c".
    EXPECT_EQ(network.sentTexts(),
              (QStringList{QString::fromUtf8("-1>ChangeData:3;氏名；変更,7,山田｜太郎,a；b  c"),
                           QString::fromUtf8("-1>ChangeData:3;a,x｜y;b, z"),
                           QString::fromUtf8("-1>OperationLog:3;1；2,【訂正】 a；b｜c,d;")}));
}

TEST(NetworkSend, JoinedValuesStayOneFieldEach)
{
    // Joined by a caller, a "," inside a name would shift every later field.
    EXPECT_EQ(clsNetworkSend::JoinValues({"12", QString::fromUtf8("山田,太郎"), "a;b|c\r\n"}),
              QString::fromUtf8("12,山田，太郎,a；b｜c  "));
    // The "," in "x,y" turns full-width even though a blank joins the values; cleaning does not
    // depend on the separator.
    EXPECT_EQ(clsNetworkSend::JoinValues({QString::fromUtf8("【欠席】"), "(7)", "x,y"}, " "),
              QString::fromUtf8("【欠席】 (7) x，y"));
    EXPECT_EQ(clsNetworkSend::JoinValues({}), "");
}

TEST(NetworkSend, WithoutANetworkNothingIsSent)
{
    clsNetworkSend sender(nullptr);
    sender.SendKeyData("K", "1");
    sender.AddKeyData("K", "1");
    // The stock is emptied although nothing could be sent, so a sender without a network does not
    // pile up records.
    sender.SendStock();
    EXPECT_EQ(sender.ChangeStock(), "");
}

TEST(NetworkSend, TheServerJournalsWhatIsSent)
{
    LoopbackServer line;
    ASSERT_TRUE(line.start());
    LoopbackClient station(line.port(), 45056);
    ASSERT_TRUE(station.join());

    clsNetworkSend sender(&station.client());
    sender.AddKeyData(QString::fromUtf8("欠席"), "7");
    // The time holds colons, the sign that also ends a message's key, so this record shows that
    // they come through whole.
    sender.AddKeyData(QString::fromUtf8("成績"), "8,10:00:00");
    sender.AddOperationLog("7 8", QString::fromUtf8("【欠席】 2名"));
    sender.SendStock();
    sender.SendOperationLogStock();

    // The log entry went out last on the same line, so once its notice is back the change message
    // before it has been handled and the checks below can run.
    ASSERT_TRUE(LineTest::waitUntil([&] { return station.events.count("StatusChange:OperationLog=") == 1; }));
    // Both records arrive as one notice, under the station's index 1 and without the stock's
    // closing ";".
    EXPECT_EQ(station.events.matching("ChangeDataArrival:1:"),
              QStringList{QString::fromUtf8("ChangeDataArrival:1:欠席,7;成績,8,10:00:00")});
    QFile journal(line.file("Change.dat"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    // The journal gives each record of the message a line of its own, after the version line.
    EXPECT_EQ(journal.readAll(), TestFiles::utf16WithMark(QString::fromUtf8("Version,1\r\n欠席,7\r\n成績,8,10:00:00\r\n")));
    QFile log(line.file("Operation.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Only the end of the log is compared: the IDs, a comma and the comment.
    EXPECT_TRUE(log.readAll().endsWith(TestFiles::cp932(QString::fromUtf8(",7 8,【欠席】 2名\r\n"))));
}

} // namespace
