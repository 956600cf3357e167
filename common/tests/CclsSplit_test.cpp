#include <common/CclsSplit.h>

#include <gtest/gtest.h>

namespace {

TEST(CclsSplit, SplitsKeepsEmptyPiecesAndJoinsBack)
{
    CclsSplit s;
    s.setExpression(",", "a, b ,,c");
    EXPECT_EQ(s.Bound(), 3);
    EXPECT_EQ(s.Value(0), "a");
    EXPECT_EQ(s.Value(1), "b");
    EXPECT_EQ(s.Value(2), "");
    EXPECT_EQ(s.Value(4), "");
    EXPECT_EQ(s.Value(-1), "");
    EXPECT_EQ(s.AfterValue(1, ","), " b ,,c");
    EXPECT_EQ(s.AfterValue(3, ","), "c");
    EXPECT_EQ(s.AfterValue(0, ";"), "a; b ;;c");
    EXPECT_EQ(s.AfterValue(4, ","), "");
    EXPECT_EQ(s.Expression(","), "a, b ,,c");
}

TEST(CclsSplit, EdgeTextsAndDelimiters)
{
    CclsSplit s;
    s.setExpression(",", "");
    EXPECT_EQ(s.Bound(), -1);
    EXPECT_EQ(s.Value(0), "");
    EXPECT_EQ(s.Expression(","), "");

    s.setExpression(",", "abc");
    EXPECT_EQ(s.Bound(), 0);
    s.setExpression("", "a,b");
    EXPECT_EQ(s.Bound(), 0);
    EXPECT_EQ(s.Value(0), "a,b");
    s.setExpression(",", ",");
    EXPECT_EQ(s.Bound(), 1);
    s.setExpression("X", "axbXc");
    EXPECT_EQ(s.Bound(), 1);
}

TEST(CclsSplit, StoringFieldsGrowsOrReplaces)
{
    CclsSplit s;
    s.setExpression(",", "a,b");
    s.setValue(4, " x ");
    EXPECT_EQ(s.Expression(","), "a,b,,,x");
    EXPECT_EQ(s.Bound(), 4);
    s.setValue(6, "");
    EXPECT_EQ(s.Bound(), 4);

    s.setExpression(",", "a,b");
    s.setValue(1, "  y");
    EXPECT_EQ(s.Expression(","), "a,y");
    // A full-width blank belongs to the value.
    s.setValue(0, QString::fromUtf8("　z"));
    EXPECT_EQ(s.Value(0), QString::fromUtf8("　z"));
}

TEST(CclsSplit, MisuseIsAnErrorAndChangesNothing)
{
    CclsSplit fresh;
    EXPECT_EQ(fresh.Bound(), 0);
    EXPECT_THROW(fresh.Value(0), CclsSplit::RangeError);
    EXPECT_THROW(fresh.Expression(","), CclsSplit::RangeError);
    EXPECT_THROW(fresh.setValue(0, "a"), CclsSplit::RangeError);

    CclsSplit s;
    s.setExpression(",", "a,b");
    EXPECT_THROW(s.setValue(-1, "x"), CclsSplit::RangeError);
    EXPECT_EQ(s.Expression(","), "a,b");
}

} // namespace
