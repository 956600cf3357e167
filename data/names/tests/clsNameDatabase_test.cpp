/*
 * Checks how persons are stored under two folded keys and found by prefix, first by reading and
 * then by name. Add cleans the values, builds the keys and puts the person into a reading list and
 * a name list; Find folds the typed text in the same way and returns the matches in list order.
 * The order tests fix what happens among equal keys, and that sorting a batch and merging it gives
 * the same lists as adding persons singly. That equality lets a bulk load stand in for many Add
 * calls.
 */
#include "NameTesting.h"

#include <gtest/gtest.h>

namespace {

using NameTesting::find;

QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* name : names)
        out << QString::fromUtf8(name);
    return out;
}

// A handful of persons whose readings are written in every form an operator
// meets: hiragana, katakana, half-width katakana, with either blank.
class NameDatabase : public ::testing::Test {
protected:
    // The readings become keys without blanks in full-width katakana: ヤマダタロウ, ヤマモトハナコ, タナカイチロウ,
    // ダイチ, サクマ and ハルナ. The order in which they are added is not the key order.
    void SetUp() override
    {
        m_db.Add(QStringLiteral("山田太郎"), QStringLiteral("やまだ たろう"), QStringLiteral("東京OLC"));
        m_db.Add(QStringLiteral("山本花子"), QStringLiteral("ヤマモト　ハナコ"), QStringLiteral("京大OLC"));
        m_db.Add(QStringLiteral("田中一郎"), QStringLiteral("ﾀﾅｶ ｲﾁﾛｳ"), QString());
        m_db.Add(QStringLiteral("大地"), QStringLiteral("ダイチ"), QString());
        m_db.Add(QStringLiteral("佐久間"), QStringLiteral("さくま"), QString());
        // A name that begins like another person's reading.
        m_db.Add(QStringLiteral("さくら"), QStringLiteral("はるな"), QString());
    }

    // This type also gives access to the sorted lists and to merging, and it can be passed to
    // find() as a clsNameDatabase.
    clsNameDatabasePrivate m_db;
};

TEST_F(NameDatabase, ReadingsMatchWhateverKanaAndWidthTheyAreTypedIn)
{
    struct Row {
        const char* name;
        const char* typed;
        QStringList expected;
    };
    // Every spelling of やま folds to ヤマ, a prefix of ヤマダタロウ and ヤマモトハナコ; ダ (U+30C0) puts the first
    // of them ahead. ﾀﾞｲ is three characters that fold to ダイ, so it finds ダイチ and not タナカイチロウ. A
    // typed text longer than the key cannot be its prefix.
    const Row rows[] = {
        {"hiragana", "やま", list({"山田太郎", "山本花子"})},
        {"katakana", "ヤマ", list({"山田太郎", "山本花子"})},
        {"half-width katakana", "ﾔﾏ", list({"山田太郎", "山本花子"})},
        {"plain blank inside", "や ま", list({"山田太郎", "山本花子"})},
        {"full-width blank inside", "や　ま", list({"山田太郎", "山本花子"})},
        {"longer prefix", "やまも", list({"山本花子"})},
        {"reading stored half-width, typed hiragana", "たなか", list({"田中一郎"})},
        {"half-width voiced mark joins its kana", "ﾀﾞｲ", list({"大地"})},
        {"whole reading across the blank", "やまだたろう", list({"山田太郎"})},
        {"reading longer than any", "やまだたろうまる", {}},
        {"no such reading or name", "xyz", {}},
        {"empty text finds nobody", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(find(m_db, QString::fromUtf8(row.typed)), row.expected);
    }
}

TEST_F(NameDatabase, TypedKanjiFallBackToTheNameOnlyWhenNoReadingMatches)
{
    struct Row {
        const char* name;
        const char* typed;
        QStringList expected;
    };
    // No reading begins with 山, so the name list answers. さく folds to サク and matches サクマ, so the
    // name さくら is not looked at; さくら folds to サクラ, which no reading has, and only then does the
    // name count.
    const Row rows[] = {
        // 本 (U+672C) stands before 田 (U+7530).
        {"kanji prefix, in name order", "山", list({"山本花子", "山田太郎"})},
        {"blanks in the typed name are ignored", "山 田", list({"山田太郎"})},
        {"a matching reading hides a matching name", "さく", list({"佐久間"})},
        {"the name is tried when no reading matches", "さくら", list({"さくら"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(find(m_db, QString::fromUtf8(row.typed)), row.expected);
    }
}

TEST_F(NameDatabase, BlanksOnlyFindEveryoneInReadingOrder)
{
    // Once its blanks are dropped, such a text is a prefix of every key, unlike the empty text,
    // which finds nobody. The keys run サクマ, タナカイチロウ, ダイチ, ハルナ, ヤマダタロウ, ヤマモトハナコ.
    EXPECT_EQ(find(m_db, QStringLiteral(" 　")),
              list({"佐久間", "田中一郎", "大地", "さくら", "山田太郎", "山本花子"}));
}

TEST_F(NameDatabase, FindReplacesWhatTheResultHeld)
{
    Collection<clsNameDatabaseItem> found;
    m_db.Find(QStringLiteral("やま"), found);
    ASSERT_EQ(found.count(), 2);
    // A search without a match must empty the result too, or the two persons found before would
    // still be there.
    m_db.Find(QStringLiteral("ない"), found);
    EXPECT_EQ(found.count(), 0);
}

TEST_F(NameDatabase, ValuesAreCleanedAndKeysFolded)
{
    clsNameDatabasePrivate db;
    // Values lose their outer blanks and get a plain blank inside, but full-width letters such as
    // ＯＬＣ stay. The keys lose every blank.
    db.Add(QStringLiteral("　山田　太郎 "), QStringLiteral(" やまだ　たろう　"), QStringLiteral("　東京ＯＬＣ "));
    ASSERT_EQ(db.ItemsByKey().size(), 1u);
    const clsNameDatabaseItem& item = db.ItemsByKey().front();
    EXPECT_EQ(item.Namae, QStringLiteral("山田 太郎"));
    EXPECT_EQ(item.Furigana, QStringLiteral("やまだ たろう"));
    EXPECT_EQ(item.Shozoku, QStringLiteral("東京ＯＬＣ"));
    EXPECT_EQ(item.Key, QStringLiteral("ヤマダタロウ"));
    EXPECT_EQ(item.KeyKanji, QStringLiteral("山田太郎"));
}

TEST(NameDatabaseOrder, ThePersonAddedLaterStandsFirstAmongEqualKeys)
{
    clsNameDatabasePrivate db;
    // A, B and C share the key スズキハジメ, since the blank in the reading does not count, and they
    // share the name key as well.
    db.Add(QStringLiteral("鈴木一"), QStringLiteral("すずき はじめ"), QStringLiteral("A"));
    db.Add(QStringLiteral("鈴木二"), QStringLiteral("すずき"), QStringLiteral("X"));
    db.Add(QStringLiteral("鈴木一"), QStringLiteral("すずき はじめ"), QStringLiteral("B"));
    db.Add(QStringLiteral("鈴木一"), QStringLiteral("すずきはじめ"), QStringLiteral("C"));

    auto clubs = [](const Collection<clsNameDatabaseItem>& found) {
        QString out;
        for (const clsNameDatabaseItem& item : found)
            out += item.Shozoku;
        return out;
    };
    Collection<clsNameDatabaseItem> found;
    db.Find(QStringLiteral("すずきは"), found);
    EXPECT_EQ(clubs(found), QStringLiteral("CBA"));
    db.Find(QStringLiteral("鈴木一"), found);
    EXPECT_EQ(clubs(found), QStringLiteral("CBA"));
    db.Find(QStringLiteral("すずき"), found);
    EXPECT_EQ(clubs(found), QStringLiteral("XCBA")) << "スズキ stands before スズキハジメ";
}

TEST(NameDatabaseOrder, OneSortAndAMergeGiveWhatAddingOneByOneGives)
{
    // Readings with many equal keys and shared prefixes, so the order of
    // equal keys is what is tested.
    const char* readings[] = {"か", "かき", "あ", "か", "かき", "さ", "あ", "か", "ｶ", "カキ"};
    std::vector<clsNameDatabaseItem> firstBatch;
    // Persons 0 to 5 go into the first batch and 6 to 9 into the second, so the keys ア, カ and カキ
    // occur in both.
    std::vector<clsNameDatabaseItem> secondBatch;
    clsNameDatabasePrivate oneByOne;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("人%1").arg(i);
        const QString reading = QString::fromUtf8(readings[i]);
        oneByOne.Add(name, reading, QString());
        (i < 6 ? firstBatch : secondBatch).push_back(NameKeys::MakeItem(name, reading, QString()));
    }
    clsNameDatabasePrivate merged;
    // The earlier batch has to be merged first: among equal keys the newly merged persons go in
    // front, as a later Add would put them.
    merged.MergeLists(NameKeys::SortItems(firstBatch));
    merged.MergeLists(NameKeys::SortItems(secondBatch));

    EXPECT_EQ(NameTesting::namesOf(merged.ItemsByKey()), NameTesting::namesOf(oneByOne.ItemsByKey()));
    EXPECT_EQ(NameTesting::namesOf(merged.ItemsByKeyKanji()), NameTesting::namesOf(oneByOne.ItemsByKeyKanji()));
    // ア belongs to persons 2 and 6, giving 6, 2. カ belongs to 0, 3, 7 and 8, so 8 follows.
    EXPECT_EQ(NameTesting::namesOf(oneByOne.ItemsByKey()).mid(0, 3), list({"人6", "人2", "人8"}))
        << "ア first, later first; カ keys next";
}

TEST(NameDatabaseOrder, KeysCompareByCodeUnitNotByLocale)
{
    clsNameDatabasePrivate db;
    // In code units ァ (U+30A1) < ア (U+30A2) < ヴ (U+30F4); a Japanese
    // collation would put ヴ among the ウ row and ァ with ア.
    db.Add(QStringLiteral("ヴ"), QStringLiteral("ヴ"), QString());
    db.Add(QStringLiteral("ア"), QStringLiteral("ア"), QString());
    db.Add(QStringLiteral("ァ"), QStringLiteral("ァ"), QString());
    db.Add(QStringLiteral("ウ"), QStringLiteral("ウ"), QString());
    EXPECT_EQ(NameTesting::namesOf(db.ItemsByKey()), list({"ァ", "ア", "ウ", "ヴ"}));
}

} // namespace
