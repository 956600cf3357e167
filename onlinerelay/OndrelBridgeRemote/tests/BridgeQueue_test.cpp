/*
 * Checks how reads become upload items and how the queue numbers, replaces, extends and batches
 * them. An item is 18 digits, six each for sequence, card and time. The queue tests feed records
 * through initData and newData and compare what items() or batchAfter() returns, while single
 * records and reply texts go through static functions, row by row.
 */
#include <onlinerelay/OndrelBridgeRemote/BridgeQueue.h>

#include <gtest/gtest.h>

namespace {

TEST(BridgeQueue, ItemsOfReadRecords)
{
    struct Row {
        const char* name;
        int sequence;
        QString record;
        std::optional<QString> item;
    };
    // An invalid time still yields an item, with 000000 in its place, but a card outside 0 to
    // 999999 yields none: 1000000 would need a seventh digit and break the fixed width.
    const Row rows[] = {
        {"padding", 3, "09:05:07,123456", "000003123456090507"},
        {"first read of the day", 1, "00:00:05,7", "000001000007000005"},
        {"no valid time", 12, "25:99:00,42", "000012000042000000"},
        {"blanks and further fields", 2, " 10:00:01 , 15 ,x", "000002000015100001"},
        {"largest card", 1, "10:00:00,999999", "000001999999100000"},
        {"card too large for the item", 1, "10:00:00,1000000", std::nullopt},
        {"negative card", 1, "10:00:00,-5", std::nullopt},
        {"no comma", 1, "10:00:00", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BridgeQueue::item(row.sequence, row.record), row.item);
    }
}

TEST(BridgeQueue, InitDataRenumbersFromOneAndSkipsWhatDoesNotFit)
{
    BridgeQueue queue;
    // The initData below must drop this read and number again from 000001.
    EXPECT_TRUE(queue.newData("08:00:00,1").complete);
    BridgeQueue::Outcome outcome = queue.initData("09:00:00,41; 09:00:01,1000000 ;;09:00:02,43;");
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.skipped, QStringList{"09:00:01,1000000"});
    // The skipped read takes no number, the same way at every InitData.
    EXPECT_EQ(queue.items(), (QStringList{"000001000041090000", "000002000043090002"}));

    outcome = queue.newData("  ");
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(queue.count(), 2);
    outcome = queue.newData("09:30:00,1000000");
    EXPECT_EQ(outcome.skipped, QStringList{"09:30:00,1000000"});
    // The skipped read before this one used up no number, so card 44 becomes 000003.
    EXPECT_TRUE(queue.newData("09:31:00,44").complete);
    EXPECT_EQ(queue.items().last(), QStringLiteral("000003000044093100"));

    // A record without "," ends the message where it stands.
    outcome = queue.initData("09:00:00,41;broken;09:00:02,43");
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(queue.items(), QStringList{"000001000041090000"});
    // A refused message leaves the queued read in place, so the count stays 1.
    EXPECT_FALSE(queue.newData("nocomma").complete);
    EXPECT_EQ(queue.count(), 1);

    EXPECT_TRUE(queue.initData("").complete);
    EXPECT_EQ(queue.count(), 0);
}

TEST(BridgeQueue, BatchesOfTwentyAfterTheAcknowledgedItems)
{
    BridgeQueue queue;
    // Card i is also read i, so an item's card digits show its place in the queue.
    for (int i = 1; i <= 45; ++i)
        queue.newData(QStringLiteral("10:00:00,%1").arg(i));
    const auto cards = [&](int accepted) {
        QList<int> out;
        for (const QString& item : queue.batchAfter(accepted))
            out << item.mid(6, 6).toInt();
        return out;
    };
    EXPECT_EQ(cards(0).size(), 20);
    EXPECT_EQ(cards(0).first(), 1);
    EXPECT_EQ(cards(0).last(), 20);
    EXPECT_EQ(cards(3).first(), 4);
    EXPECT_EQ(cards(3).last(), 23);
    EXPECT_EQ(cards(40), (QList<int>{41, 42, 43, 44, 45}));
    EXPECT_TRUE(cards(45).isEmpty());
    // A count beyond the 45 queued reads gives an empty batch, as 45 itself does.
    EXPECT_TRUE(cards(60).isEmpty());
}

TEST(BridgeQueue, ReplyCounts)
{
    struct Row {
        const char* text;
        std::optional<int> count;
    };
    // Surrounding blanks and line ends are tolerated; a negative number, trailing letters or a
    // value too large for int give no count.
    const Row rows[] = {
        {"12", 12}, {" 12 ", 12}, {"0", 0}, {"3\r\n", 3}, {"abc", std::nullopt}, {"-3", std::nullopt},
        {"", std::nullopt}, {"12abc", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(BridgeQueue::replyCount(QString::fromLatin1(row.text)), row.count);
    }
}

} // namespace
