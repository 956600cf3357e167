/*
 * Checks the log that tells a new card read from a repeated one. Reads enter as records through
 * GetFirstTagData, which also reports a repeat, or as texts through AddRegnlyFormat, and both feed
 * the same store. That store is seen in two ways, as the set of all reads and as a list of texts
 * for each card, and the tests compare the two after adding, repeating, cancelling and clearing.
 */
#include "clsEcardTagLog.h"

#include <gtest/gtest.h>

namespace {

QString read(const QString& at, qint32 card, const QString& punches)
{
    return QStringLiteral("26/11/15 %1, Card No. (%2), (2019,Week 12), 0, 00:00:00, %3")
        .arg(at)
        .arg(card)
        .arg(punches);
}

clsEcardTagData record(const QString& text)
{
    clsEcardTagData tag;
    tag.SetRegnlyFormat(text);
    return tag;
}

// Read time less reading unit time is 10:00:00 for this read and the two below, so Again differs
// only in when it was read, and Other in the code punched.
const QString First = read(QStringLiteral("10:40:00"), 777, QStringLiteral("31, 00:10:00, 250, 00:40:00"));
// The same card with the same punches laid on the unit again a minute later.
const QString Again = read(QStringLiteral("10:41:00"), 777, QStringLiteral("31, 00:10:00, 250, 00:41:00"));
const QString Other = read(QStringLiteral("10:45:00"), 777, QStringLiteral("32, 00:10:00, 250, 00:45:00"));

TEST(EcardTagLogTest, ARepeatedReadGivesTheFirstReadBack)
{
    clsEcardTagLog log;
    // Starts as true so that the false expected below proves the call sets it.
    bool isDouble = true;
    const clsEcardTagData first = log.GetFirstTagData(record(First), isDouble);
    EXPECT_FALSE(isDouble);
    EXPECT_EQ(first.RegnlyFormat(), First);

    const clsEcardTagData again = log.GetFirstTagData(record(Again), isDouble);
    EXPECT_TRUE(isDouble);
    EXPECT_EQ(again.RegnlyFormat(), First) << "the first read time";
    EXPECT_EQ(log.LogSet().count(), 1);
    EXPECT_EQ(*log.EcardDataSet(777), QStringList{First});

    // The same read coming back in the journal changes nothing.
    log.AddRegnlyFormat(First);
    // Again was never stored under its own text, yet it must be recognised by its punches here
    // too.
    log.AddRegnlyFormat(Again);
    EXPECT_EQ(log.LogSet().count(), 1);
    EXPECT_EQ(*log.EcardDataSet(777), QStringList{First});
}

TEST(EcardTagLogTest, ReadsWithOtherPunchesAreKeptInReadOrder)
{
    clsEcardTagLog log;
    bool isDouble = true;
    log.GetFirstTagData(record(First), isDouble);
    log.AddRegnlyFormat(Other);
    EXPECT_EQ(log.LogSet().count(), 2);
    EXPECT_EQ(*log.EcardDataSet(777), (QStringList{First, Other}));
    log.Clear();
    EXPECT_EQ(log.LogSet().count(), 0);
    // A card without reads still gets a list, so the pointer can be dereferenced after Clear.
    EXPECT_TRUE(log.EcardDataSet(777)->isEmpty());
}

TEST(EcardTagLogTest, TheCardListIsTheLogsOwn)
{
    clsEcardTagLog log;
    const auto never = log.EcardDataSet(5);
    EXPECT_TRUE(never->isEmpty());
    never->append(First);
    EXPECT_EQ(*log.EcardDataSet(5), QStringList{First}) << "what a caller appends stays";
    // This compares pointers: both calls have to return the same list object, not an equal copy.
    EXPECT_EQ(log.EcardDataSet(5), never);
    EXPECT_EQ(log.LogSet().count(), 0);
}

TEST(EcardTagLogTest, ReadsWhosePlainKeysCoincideStayTwo)
{
    // Card 0x12 with code 0x31 at 5 s, and card 0x1 with code 0x20 at 0 s
    // and code 0x3 at 0x15 s: both plain keys read "1200315".
    const QString a = QStringLiteral(
        "26/11/15 10:30:00, Card No. (18), (2019,Week 12), 0, 00:00:00, 49, 00:00:05, 250, 00:01:00");
    const QString b = QStringLiteral(
        "26/11/15 10:31:00, Card No. (1), (2019,Week 12), 32, 00:00:00, 3, 00:00:21, 250, 00:01:00");
    // In hexadecimal the fields of a are 12, 0, 0, 31, 5 and those of b are 1, 20, 0, 3, 15;
    // joined without separators both give the same digits. This assertion keeps the test
    // meaningful if the key's form changes.
    ASSERT_EQ(record(a).StockKey(), record(b).StockKey());

    clsEcardTagLog log;
    bool isDouble = true;
    log.GetFirstTagData(record(a), isDouble);
    const clsEcardTagData second = log.GetFirstTagData(record(b), isDouble);
    EXPECT_FALSE(isDouble) << "the later read is no earlier read of another card";
    EXPECT_EQ(second.EcardNo, 1);
    EXPECT_EQ(log.LogSet().count(), 2);
    EXPECT_EQ(*log.EcardDataSet(1), QStringList{b});
}

TEST(EcardTagLogTest, ACancelledReadIsTakenBack)
{
    clsEcardTagLog log;
    bool isDouble = true;
    log.AddRegnlyFormat(Other);
    const clsEcardTagData taken = log.GetFirstTagData(record(First), isDouble);
    EXPECT_TRUE(log.RemoveTagData(taken));
    EXPECT_EQ(*log.EcardDataSet(777), QStringList{Other});
    // Again has the punches of First, so it would count as a repeat if any trace of the cancelled
    // read were left.
    log.GetFirstTagData(record(Again), isDouble);
    EXPECT_FALSE(isDouble) << "the read after a cancelled one counts as new";
    // Card 9 was never logged, so there is nothing to remove and the answer is false.
    EXPECT_FALSE(log.RemoveTagData(record(read(QStringLiteral("11:00:00"), 9, QStringLiteral("250, 00:01:00")))));
}

} // namespace
