/*
 * These GoogleTest cases pin down the ordering, ranking and error behaviour of two sorted
 * collections, CclsSort and SortData. Both are read by positions that start at 1, keep smaller
 * values first and put the latest added first among equals. Ranks are a separate step: they read 0
 * until CalcRankOrder or Calc runs, so the tests add entries, calculate, then compare. Small
 * helpers flatten a collection into a list so that one comparison covers the whole order. Each
 * test builds its own collections, so no state passes between them.
 */
#include <common/CclsSort.h>

#include <common/TimeValue.h>

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList itemsOf(const CclsSort& s)
{
    QStringList out;
    for (int i = 1; i <= s.Count(); ++i)
        out << s.StringItem(i);
    return out;
}

// Reads the rank stored on each line, so CalcRankOrder has to run first or every entry is 0.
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

    // With equal keys the later "B" takes position 1, yet both items get rank 1 once calculated:
    // position breaks ties, rank does not.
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
    // The ranks are listed by sorted position, not in the order of adding. A rank is one more than
    // the number of smaller keys: in 7, 8, 8, 8, 9 the last key has four below it and gets 5.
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
    // Text keys that differ only in case tie, while digits in text compare as characters, so "10"
    // comes before "9".
    CclsSort text;
    text.AddString("abc", "1");
    text.AddString("ABC", "2");
    text.AddString("10", "3");
    text.AddString("9", "4");
    text.CalcRankOrder();
    EXPECT_EQ(text.RankOrder("1"), text.RankOrder("2"));
    EXPECT_LT(text.RankOrder("3"), text.RankOrder("4"));

    // Katakana and hiragana spellings of the same reading must tie as well.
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
    // Adding an object under a string key already present is silently ignored: the first object
    // and its label stay. AddString below throws on a repeated item instead.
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
    // 7919 and 100 share no factor, so the keys run through 0 to 99 in scattered order, ten times
    // each. The item is the adding index, which lets the loop below tell which of two equal keys
    // came later.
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

QStringList keysOf(const SortData& d)
{
    QStringList out;
    for (int i = 1; i <= d.Count(); ++i)
        out << d.Key(i);
    return out;
}

// SortData gives ranks by key rather than by position, so each position is first turned into its
// key.
QList<int> ranksOf(const SortData& d)
{
    QList<int> out;
    for (int i = 1; i <= d.Count(); ++i)
        out << d.RankOrder(d.Key(i));
    return out;
}

// Callers pass IDs, scores and seconds as values with their decimal texts as
// keys: the order is the values', never the keys' text order.
TEST(SortData, KeepsValueOrderWithRanks)
{
    // In the case beyond a double's range, both numbers would round to 9007199254740992 as
    // doubles. Latest first would still yield "less", "big", so only the ranks, 1 and 2 instead of
    // 1 and 1, prove an exact comparison. In the mixed case 0.5 sorts below 3600 because the plain
    // numbers are compared, without converting units. The code unit case puts "C" (67) before "a"
    // (97), unlike the locale order of CclsSort.
    struct Case {
        const char* name;
        QList<QPair<QVariant, QString>> added;
        QStringList keys;
        QList<int> ranks;
    } const cases[] = {
        {"IDs by number, not by their texts",
         {{9, "9"}, {10, "10"}, {100, "100"}, {2, "2"}},
         {"2", "9", "10", "100"},
         {1, 2, 3, 4}},
        {"equal values latest first, the next value ranked after them",
         {{5, "A"}, {5, "B"}, {5, "C"}, {7, "D"}},
         {"C", "B", "A", "D"},
         {1, 1, 1, 4}},
        {"whole numbers beyond a double's exact range",
         {{qint64(9007199254740993), "big"}, {qint64(9007199254740992), "less"}},
         {"less", "big"},
         {1, 2}},
        {"day fractions and whole seconds mixed",
         {{0.5, "noon"}, {3600, "hour"}, {0.25, "six"}},
         {"six", "noon", "hour"},
         {1, 2, 3}},
        {"time values by magnitude",
         {{QVariant::fromValue(TimeValue::fromSeconds(2710)), "45:10"},
          {QVariant::fromValue(TimeValue::fromSeconds(2760)), "46:00"},
          {QVariant::fromValue(TimeValue::fromSeconds(600)), "10:00"},
          {QVariant::fromValue(TimeValue::fromSeconds(2710)), "45:10 again"}},
         {"10:00", "45:10 again", "45:10", "46:00"},
         {1, 2, 2, 4}},
        {"clock times", {{QTime(10, 5), "late"}, {QTime(9, 59, 59), "early"}}, {"early", "late"}, {1, 2}},
        {"dates", {{QDate(2026, 1, 2), "d2"}, {QDate(2025, 12, 31), "d1"}}, {"d1", "d2"}, {1, 2}},
        {"texts by code units",
         {{"b", "1"}, {"C", "2"}, {"a", "3"}},
         {"2", "3", "1"},
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SortData d;
        for (const auto& [value, key] : c.added)
            d.Add(value, key);
        d.Calc();
        EXPECT_EQ(keysOf(d), c.keys);
        EXPECT_EQ(ranksOf(d), c.ranks);
        // Sorting has to move value and key together, so each value is checked against the pair it
        // was added with.
        for (int i = 1; i <= d.Count(); ++i) {
            const auto added = std::find_if(c.added.begin(), c.added.end(),
                                            [&](const auto& pair) { return pair.second == d.Key(i); });
            EXPECT_EQ(d.Value(i), added->first) << "the value stays with its key";
        }
    }
}

TEST(SortData, ADuplicateKeyIsRefusedWithNothingAdded)
{
    SortData d;
    d.Add(3, "b");
    d.Add(1, "C");
    EXPECT_EQ(d.RankOrder("b"), 0); // until ranked
    // The value 0 would sort to the front, so a partly completed add would show up in the key list
    // below.
    EXPECT_THROW(d.Add(0, "c"), CollectionError); // keys are unique regardless of case
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(keysOf(d), QStringList({"C", "b"}));
    EXPECT_THROW(d.RankOrder("z"), CollectionError);
    EXPECT_THROW(d.Value(0), CollectionError);
}

TEST(SortData, AddingAfterAReadSortsAgain)
{
    SortData d;
    d.Add(20, "20");
    d.Add(10, "10");
    d.Calc();
    EXPECT_EQ(keysOf(d), QStringList({"10", "20"}));
    // Positions follow a new entry at once, but ranks do not: "20" now stands fourth and still
    // reports the 2 it got when only "10" was below it.
    d.Add(5, "5");
    d.Add(20, "20b");
    EXPECT_EQ(keysOf(d), QStringList({"5", "10", "20b", "20"}));
    EXPECT_EQ(d.RankOrder("20"), 2) << "a rank stays as calculated until the next Calc";
    d.Calc();
    EXPECT_EQ(ranksOf(d), QList<int>({1, 2, 3, 3}));
    // Lookup ignores case just as the uniqueness check does, so "20B" finds "20b".
    EXPECT_EQ(d.RankOrder("20B"), 3);
}

} // namespace
