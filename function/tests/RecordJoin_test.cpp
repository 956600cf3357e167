/*
 * Checks how field values become record text and how stocked records are sent. JoinValues() must
 * keep a value from breaking the record around it, and the stock test then follows such joined
 * values through AddKeyData() and SendStock() to a fake line.
 */
#include <system/network/MainLineMessage.h>
#include <system/send/clsNetworkSend.h>
#include <tests/support/FakeMainLine.h>

#include <gtest/gtest.h>

TEST(RecordJoin, EachValueStaysInItsOwnField)
{
    struct Row {
        const char* name;
        QStringList values;
        QString separator;
        QString joined;
    };
    // Separators inside a value turn into their full-width forms, whichever separator joins the
    // fields. CR and LF are replaced one by one, so "\r\n" leaves two blanks.
    const Row rows[] = {
        {"plain values", {"1001", "山田 太郎", "東京OLC"}, ",", "1001,山田 太郎,東京OLC"},
        {"a comma inside a club", {"1001", "東京,大阪OLC"}, ",", "1001,東京，大阪OLC"},
        {"record and message separators", {"a;b", "c|d"}, ",", "a；b,c｜d"},
        {"line breaks typed or pasted", {"1行目\r\n2行目", "x\ty"}, ",", "1行目  2行目,x y"},
        {"empty values keep their places", {"1001", "", ""}, ",", "1001,,"},
        {"a log comment: tag, blank, text", {"【代走】", "山田, 太郎"}, " ", "【代走】 山田， 太郎"},
        {"nothing", {}, ",", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clsNetworkSend::JoinValues(row.values, row.separator), row.joined);
    }
}

TEST(RecordJoin, WindowsSendTheirStockWhole)
{
    FakeMainLine line;
    line.connected = true;
    clsNetworkSend send(&line);

    send.Clear();
    send.SendStock();
    send.SendOperationLogStock();
    EXPECT_TRUE(line.sent.isEmpty()) << "an empty stock sends nothing";

    // No separator is passed, so this also covers the default one: the comma inside the club must
    // come out full-width and the joining comma plain.
    send.AddKeyData(QStringLiteral("所属変更"), clsNetworkSend::JoinValues({QStringLiteral("1001"), QStringLiteral("東京,大阪")}));
    send.AddKeyData(QStringLiteral("所属変更"), clsNetworkSend::JoinValues({QStringLiteral("1002"), QStringLiteral("京都")}));
    send.SendStock();
    ASSERT_EQ(line.sent.size(), 1) << "one message for the whole stock";
    EXPECT_EQ(line.sentRecords(),
              (QStringList{QStringLiteral("所属変更,1001,東京，大阪"), QStringLiteral("所属変更,1002,京都")}));

    line.sent.clear();
    send.SendStock();
    EXPECT_TRUE(line.sent.isEmpty()) << "sending empties the stock";
}
