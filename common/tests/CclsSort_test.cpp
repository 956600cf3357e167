#include <common/CclsSort.h>

#include <gtest/gtest.h>

namespace {

QStringList itemsOf(const CclsSort& s)
{
    QStringList out;
    for (int i = 1; i <= s.Count(); ++i)
        out << s.StringItem(i);
    return out;
}

QList<int> ranksOf(const CclsSort& s)
{
    QList<int> out;
    for (int i = 1; i <= s.Count(); ++i)
        out << s.LineObject(i).RankOrder;
    return out;
}

TEST(CclsSort, OrdersAscendingWithLatestFirstAmongEquals)
{
    CclsSort s;
    s.AddString(30, "c");
    s.AddString(10, "a");
    s.AddString(20, "b");
    EXPECT_EQ(itemsOf(s), QStringList({"a", "b", "c"}));

    CclsSort eq;
    eq.AddString(5, "A");
    eq.AddString(5, "B");
    EXPECT_EQ(itemsOf(eq), QStringList({"B", "A"}));
    EXPECT_EQ(eq.RankOrder("A"), 0);
    eq.CalcRankOrder();
    EXPECT_EQ(eq.RankOrder("A"), 1);
    EXPECT_EQ(eq.RankOrder("B"), 1);
}

TEST(CclsSort, RanksShareAndSkipPlaces)
{
    struct Case {
        const char* name;
        QList<int> keys;
        QList<int> ranks;
    } const cases[] = {
        {"pair then one", {10, 10, 12}, {1, 1, 3}},
        {"triple in the middle", {7, 8, 8, 8, 9}, {1, 2, 2, 2, 5}},
        {"all equal", {4, 4, 4}, {1, 1, 1}},
        {"all different, added backwards", {3, 2, 1}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CclsSort s;
        for (int i = 0; i < c.keys.size(); ++i)
            s.AddLong(c.keys[i], i);
        s.CalcRankOrder();
        EXPECT_EQ(ranksOf(s), c.ranks);
    }
}

TEST(CclsSort, TextKeysInLocaleOrderNumbersByValue)
{
    CclsSort text;
    text.AddString("abc", "1");
    text.AddString("ABC", "2");
    text.AddString("10", "3");
    text.AddString("9", "4");
    text.CalcRankOrder();
    EXPECT_EQ(text.RankOrder("1"), text.RankOrder("2"));
    EXPECT_LT(text.RankOrder("3"), text.RankOrder("4"));

    CclsSort kana;
    kana.AddString(QString::fromUtf8("ヤマダ"), "k");
    kana.AddString(QString::fromUtf8("やまだ"), "h");
    kana.AddString(QString::fromUtf8("あおき"), "a");
    kana.CalcRankOrder();
    EXPECT_EQ(kana.StringItem(1), "a");
    EXPECT_EQ(kana.RankOrder("k"), kana.RankOrder("h"));

    CclsSort numbers;
    numbers.AddLong(10, 10);
    numbers.AddLong(9, 9);
    EXPECT_EQ(numbers.LongItem(1), 9);
}

TEST(CclsSort, KeysItemsAndErrors)
{
    CclsSort s;
    int a = 1;
    int b = 2;
    s.AddObjectByStringKey("k", &a, QStringLiteral("label"));
    s.AddObjectByStringKey("k", &b);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(s.ObjectItemAs<int>(1), &a);
    EXPECT_EQ(s.LineObject(1).ItemLabel.toString(), "label");

    s.AddString(1, "x");
    EXPECT_THROW(s.AddString(2, "x"), CollectionError);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_THROW(s.RankOrder("unknown"), CollectionError);
    EXPECT_THROW(s.StringItem(3), CollectionError);

    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    s.AddObject(2, &b);
    s.AddObject(1, &a);
    EXPECT_EQ(s.ObjectItem(1), &a);
    EXPECT_EQ(s.SortKey(2).toInt(), 2);
}

TEST(CclsSort, ManyKeysEndSortedAndStable)
{
    CclsSort s;
    for (int i = 0; i < 1000; ++i)
        s.AddLong((i * 7919) % 100, i);
    for (int i = 2; i <= s.Count(); ++i) {
        const int prev = s.SortKey(i - 1).toInt();
        const int cur = s.SortKey(i).toInt();
        ASSERT_LE(prev, cur);
        if (prev == cur) {
            ASSERT_GT(s.LongItem(i - 1), s.LongItem(i)); // latest added first
        }
    }
}

TEST(SortData, ExactKeyOrderAndRanks)
{
    SortData d;
    d.Add(3, "b");
    d.Add(1, "C");
    d.Add(2, "a");
    EXPECT_EQ(d.Key(1), "C"); // code units: "C" before "a", unlike the text order
    EXPECT_EQ(d.Key(2), "a");
    EXPECT_EQ(d.Value(3).toInt(), 3);
    EXPECT_EQ(d.RankOrder("a"), 0);
    d.Calc();
    EXPECT_EQ(d.RankOrder("C"), 1);
    EXPECT_EQ(d.RankOrder("b"), 3);
    EXPECT_THROW(d.Add(4, "A"), CollectionError); // keys are unique regardless of case
    EXPECT_EQ(d.Count(), 3);
    EXPECT_THROW(d.RankOrder("z"), CollectionError);
    EXPECT_THROW(d.Value(0), CollectionError);
}

} // namespace
