/*
 * Checks the rules that turn relay text into reads and reads into runners: how records and poll
 * replies are taken apart, which runner holds a shared card at a given time, and how the history
 * lines are worded. The table tests run their rows in a loop, with SCOPED_TRACE naming the row
 * that fails. Rows stand alone except in the test of repeated refusals, where one RefusalStreak is
 * carried from reply to reply, so the order of the rows is part of that test. Only the runner test
 * needs the event in ReadsWorld; the others work on text alone.
 */
#include <onlinerelay/VezuvuIntermediate/IntermediateReads.h>

#include <data/main/clsMainData.h>
#include <tests/support/ClientModelWorld.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

using IntermediateReads::Read;

TimeValue hms(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}

// Runners and their cards: 11 alone on 500 (10:00), 12 alone on 501 with no
// start, 13 alone on 502 starting late (10:30); 21 (10:00), 22 (10:10) and
// 23 (10:40) share card 600; 31 (10:05) and 32 (10:05) share card 700; 41
// (10:00, finished 10:15) and 42 (10:10) share card 800.
class ReadsWorld : public ClientModelWorld {
public:
    ReadsWorld() : ClientModelWorld(QStringLiteral("test"), ErrorRecord::Nothing)
    {
        // The model is filled in the order of a server's initial transfer: reset, classes, start
        // list, journal, and the end of the handshake last.
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        classes({QStringLiteral("M21,1")});
        startList({
            QStringLiteral("11,M21,10:00:00,500,A,a,30,X"),
            QStringLiteral("12,M21,,501,B,b,30,X"),
            QStringLiteral("13,M21,10:30:00,502,C,c,30,X"),
            QStringLiteral("21,M21,10:00:00,600,D,d,30,X"),
            QStringLiteral("22,M21,10:10:00,600,E,e,30,X"),
            QStringLiteral("23,M21,10:40:00,600,F,f,30,X"),
            QStringLiteral("31,M21,10:05:00,700,G,g,30,X"),
            QStringLiteral("32,M21,10:05:00,700,H,h,30,X"),
            QStringLiteral("41,M21,10:00:00,800,I,i,30,X"),
            QStringLiteral("42,M21,10:10:00,800,J,j,30,X"),
        });
        // Start 10:00:00 plus the result 0:15:00 gives runner 41's finish at 10:15:00, the moment
        // on which the rows for card 800 turn.
        journal({QStringLiteral("自動計時データ,41,OK,0:15:00,10:15:00")});
        fake->finishHandshake();
    }
};

// A card with a single runner goes to that runner whatever the start time. On a shared card, only
// runners who started strictly before the read and had not finished by then are considered, and
// the earliest start wins.
TEST(IntermediateRunnerByEcard, TheRunnerOfACard)
{
    ReadsWorld world;
    struct Row {
        const char* name;
        qint32 card;
        TimeValue read;
        std::optional<qint32> runner;
    };
    // Card 600 at 10:20:00: 21 and 22 have started, 23 has not, and 21 started first. Card 800 at
    // 10:14:59: 41 and 42 are both out, so the earlier start gives 41; one second later 41 has
    // finished and 42 is left.
    const Row rows[] = {
        {"one runner on the card", 500, hms(10, 20, 0), 11},
        {"one runner without a start still takes it", 501, hms(10, 20, 0), 12},
        {"one runner starting after the read still takes it", 502, hms(10, 20, 0), 13},
        {"a shared card: of those started, the earliest", 600, hms(10, 20, 0), 21},
        {"a shared card: nobody started before the read", 600, hms(9, 59, 0), std::nullopt},
        {"a shared card: a start at the read itself does not count", 600, hms(10, 0, 0), std::nullopt},
        {"a shared card: equal starts go to the first filed", 700, hms(10, 20, 0), 31},
        {"a shared card: one who finished before the read handed it on", 800, hms(10, 20, 0), 42},
        {"a shared card: a finish at the read itself hands it on", 800, hms(10, 15, 0), 42},
        {"a shared card: before the finish it is still the first one's", 800, hms(10, 14, 59), 41},
        {"a card of nobody", 999, hms(10, 20, 0), std::nullopt},
        {"card 0", 0, hms(10, 20, 0), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IntermediateReads::runnerByEcard(world.mainData(), row.card, row.read), row.runner);
    }
}

TEST(IntermediateReadsText, RelayRecords)
{
    struct Row {
        const char* name;
        QString record;
        qint32 card;
        TimeValue time;
        bool usable;
    };
    // The two fields are read independently, so a bad time still leaves the card and a missing
    // card still leaves the time. A read is usable only with a valid time and a card above zero;
    // -5 is kept as read, but is not usable.
    const Row rows[] = {
        {"a read", "10:42:07,987", 987, hms(10, 42, 7), true},
        {"leading zeros", "09:00:00,000041", 41, hms(9, 0, 0), true},
        {"an empty record", "", 0, TimeValue(), false},
        {"a time that is none", "25:00:00,987", 987, TimeValue(), false},
        {"no card", "10:42:07", 0, hms(10, 42, 7), false},
        {"a negative card", "10:42:07,-5", -5, hms(10, 42, 7), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read read = IntermediateReads::relayRead(row.record);
        EXPECT_EQ(read.card, row.card);
        EXPECT_EQ(read.time, row.time);
        EXPECT_EQ(read.usable(), row.usable);
    }
}

// A reply is a count, two terminal texts and then the items, separated by commas. In an item of 18
// digits, the middle six are the card and the last six the time: 000002000987104207 gives card 987
// at 10:42:07.
TEST(IntermediateReadsText, PollReplies)
{
    struct Row {
        const char* name;
        QString reply;
        qint32 count;
        QStringList reads; // "card@h:nn:ss"
        // No value means that nothing was refused. An empty item is refused as an empty string, so
        // the two cases must stay distinct.
        std::optional<QString> refused;
        QString info1;
        QString info2;
    };
    const Row rows[] = {
        {"no items", "3,85(2.5h),Link", 3, {}, {}, "85(2.5h)", "Link"},
        {"two items, fields trimmed", " 1 , None , Add ,000002000987104207, 000003000041090000", 1,
         {"987@10:42:07", "41@9:00:00"}, {}, "None", "Add"},
        {"a count below the one sent", "0,None,Add,000001000500102000", 0, {"500@10:20:00"}, {}, "None", "Add"},
        // What follows an item that cannot be read is left for the next
        // poll, which asks again from that item.
        {"an item that is not 18 digits ends the items taken",
         "5,a,b,000001000987104207,12345,000003000041090000", 5, {"987@10:42:07"}, "12345", "a", "b"},
        {"a letter among 18 characters", "5,a,b,00000200098710420X,000003000041090000", 5, {},
         "00000200098710420X", "a", "b"},
        {"an empty item", "5,a,b,,000003000041090000", 5, {}, "", "a", "b"},
        {"18 digits with card 0", "0,a,b,000001000000102000,000002000500102100", 0, {}, "000001000000102000",
         "a", "b"},
        {"18 digits with no time of day", "0,a,b,000001000500102000, 000002000500256161 ", 0, {"500@10:20:00"},
         "000002000500256161", "a", "b"},
        {"a reply that is no number", "NG", 0, {}, {}, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto reply = IntermediateReads::pollReply(row.reply);
        EXPECT_EQ(reply.countRead, row.reply != QLatin1String("NG"));
        EXPECT_EQ(reply.count, row.count);
        QStringList reads;
        for (const Read& read : reply.reads) {
            // Card 0 and an impossible time are refused while the reply is parsed, so a read that
            // gets into the list must be usable.
            EXPECT_TRUE(read.usable());
            reads << QString::number(read.card) + u'@' + IntermediateReads::timeText(read.time);
        }
        EXPECT_EQ(reads, row.reads);
        EXPECT_EQ(reply.refusedItem, row.refused);
        EXPECT_EQ(reply.terminalInfo1, row.info1);
        EXPECT_EQ(reply.terminalInfo2, row.info2);
    }
}

// The count must consist of digits alone, apart from blanks around it. Otherwise the text of an
// error page that begins with a number would be taken for a position in the list of reads.
TEST(IntermediateReadsText, OnlyAWholeNumberIsACount)
{
    struct Row {
        const char* name;
        QString reply;
        bool countRead;
        qint32 count;
    };
    // The count plus the items sent must fit in 32 signed bits, and unreadable items are included:
    // 2147483646 with one item just reaches 2147483647, while 2147483640 with eight makes
    // 2147483648 and the whole count is rejected.
    const Row rows[] = {
        {"digits", " 40 ,a,b", true, 40},
        {"digits and text", "99999 Service Unavailable,a,b", false, 0},
        {"digits and a line of HTML", "99999\r\n<html>", false, 0},
        {"a fraction", "2.5,a,b", false, 0},
        {"a sign", "-1,a,b", false, 0},
        {"empty", ",a,b", false, 0},
        {"past 32 bits", "99999999999,a,b", false, 0},
        {"the largest count, no items", "2147483647,a,b", true, 2147483647},
        {"a count its one item fills to 2^31 - 1", "2147483646,a,b,000001000500102000", true, 2147483646},
        {"a count its item would carry past 2^31 - 1", "2147483647,a,b,000001000500102000", false, 0},
        {"a count its unreadable items would carry past", "2147483640,a,b" + QString(",x").repeated(8), false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto reply = IntermediateReads::pollReply(row.reply);
        EXPECT_EQ(reply.countRead, row.countRead);
        EXPECT_EQ(reply.count, row.count);
    }
}

// One point polled again and again; each row is the next reply. An item
// refused at the same place in three polls in a row is passed over.
TEST(IntermediateReadsText, AnItemRefusedThreeTimesInARowIsPassedOver)
{
    struct Row {
        const char* name;
        QString reply;
        QStringList cards;
        std::optional<QString> passedOver;
        std::optional<QString> refused;
        qint32 nextCount;
    };
    // BAD is refused at place 5 each time: in the first reply as 4 plus one read taken, then as 5
    // with nothing before it. The reply without a count leaves the run alone, so the fourth row is
    // the third refusal. The next count is then 5 plus the item passed over plus two reads, which
    // is 8. A refused item is not counted, so the next poll starts from it again.
    const Row rows[] = {
        {"refused once", "4,a,b,000005000500102000,BAD,000007000501102100", {"500"}, {}, "BAD", 5},
        {"refused twice", "5,a,b,BAD,000007000501102100", {}, {}, "BAD", 5},
        {"no answer between does not break the run", "Service Unavailable", {}, {}, {}, 0},
        {"the third time it is passed over and the rest taken", "5,a,b,BAD,000007000501102100,000008000502102200",
         {"501", "502"}, "BAD", {}, 8},
        {"another bad item later starts its own run", "8,a,b,000009000500102000,X", {"500"}, {}, "X", 9},
        {"the same text at another place is another item", "9,a,b,000010000500102000,X", {"500"}, {}, "X", 10},
        {"refused again", "10,a,b,X", {}, {}, "X", 10},
        {"a poll taken whole ends the run", "10,a,b,000011000501102100", {"501"}, {}, {}, 11},
        {"so the item is refused as if for the first time", "11,a,b,X", {}, {}, "X", 11},
        {"twice", "11,a,b,X", {}, {}, "X", 11},
        {"passed over with nothing after it", "11,a,b,X,Y", {}, "X", "Y", 12},
    };
    // Declared outside the loop because it has to remember the refused item between replies.
    IntermediateReads::RefusalStreak streak;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto reply = IntermediateReads::takePollReply(row.reply, streak);
        QStringList cards;
        for (const Read& read : reply.reads)
            cards << QString::number(read.card);
        EXPECT_EQ(cards, row.cards);
        EXPECT_EQ(reply.passedOver, row.passedOver);
        EXPECT_EQ(reply.refusedItem, row.refused);
        // A reply without a count gives no place to go on from, so the 0 in that row is not
        // compared.
        if (reply.countRead) {
            EXPECT_EQ(reply.nextCount(), row.nextCount);
        }
    }
}

TEST(IntermediateReadsText, TerminalListWithoutEmptyFields)
{
    // Fields are trimmed before the empty ones are dropped, so the blank after the last comma does
    // not become a terminal.
    EXPECT_EQ(IntermediateReads::terminalList(" RELAY1-260517,,RELAY2 , "),
              (QStringList{"RELAY1-260517", "RELAY2"}));
    EXPECT_TRUE(IntermediateReads::terminalList(QString()).isEmpty());
}

TEST(IntermediateReadsText, HistoryLines)
{
    // Only the hour loses its leading zero; minutes and seconds keep two digits.
    EXPECT_EQ(IntermediateReads::sentLine("A1", "1001", IntermediateReads::timeText(hms(9, 5, 7))),
              "A1 1001 9:05:07");
    EXPECT_EQ(IntermediateReads::unregisteredLine(987, "10:42:07"), "未登録Ｅカード 987 10:42:07");
}

} // namespace
