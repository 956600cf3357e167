/*
 * Feeds clsEntryCodeList hand-written option sections and change records and checks the entries,
 * option columns and error texts that result. Data goes in by two routes: section() calls the
 * section loader directly, while arrive() and world.journal() pass lines through the simulated
 * station whose event objects the list was constructed with. Results are read back through codes()
 * and the lookups by entry code and by card number, and the last test compares a written CSV byte
 * for byte.
 */
#include "StationWorld.h"

#include "clsEntryCodeList.h"

#include <common/Cp932.h>
#include <tests/support/TestFiles.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {

class EntryCodeListTest : public ::testing::Test {
protected:
    // The option data as the server sends it: a "#" line opens a section.
    void arrive(const QStringList& lines)
    {
        world.line.RaiseOptionDataArrival(QStringList{"#ENTRY_CODE"} + lines);
    }
    void section(const QStringList& lines) { list.LoadEntryCodeSection(lines); }
    QStringList codes() const
    {
        QStringList out;
        for (const auto& entry : list.EntryCodeSet())
            out << QString::number(entry->EntryCode);
        return out;
    }

    // Declared before list because list is constructed with pointers taken from world; members are
    // destroyed in reverse order, so the list goes first.
    StationWorld world;
    clsEntryCodeList list{world.networkEvents.get(), world.dataEvents.get(), &world.errors};
};

TEST_F(EntryCodeListTest, HeaderNamesMatchInFullWidthAndUpperCase)
{
    // Headings are trimmed and widened before matching: half-width "ｺｰﾄﾞ" finds the code column
    // and "emit" the card number 500. "Name" is no known field and becomes the option ＮＡＭＥ, while
    // the column with an empty heading, holding "x", becomes no option.
    section({"ｺｰﾄﾞ,Name,emit, 年齢 ,,ふりがな", "1001,山田,500,30,x,やまだ", "1002,田中,600"});
    EXPECT_EQ(list.OptionList(), QStringList{"ＮＡＭＥ"});
    ASSERT_EQ(codes(), (QStringList{"1001", "1002"}));
    const auto entry = list.EntryCodeData("1001");
    EXPECT_EQ(entry->EcardNumber, 500);
    EXPECT_EQ(entry->Age, 30);
    EXPECT_EQ(entry->RunnerKanaName, "やまだ");
    EXPECT_TRUE(entry->RunnerFullName.isEmpty());
    EXPECT_EQ(*entry->OptionData.find("ＮＡＭＥ"), "山田");
    EXPECT_EQ(list.EntryCodeData("1002")->Age, 0) << "a short line gives empty values";
}

TEST_F(EntryCodeListTest, DuplicateAndZeroCodesAreDropped)
{
    // The first of the two 1001 lines wins and the second is reported. "0" and "abc" give no
    // usable code and are dropped without a message. 1003 shares card 500 with 1001, which is
    // allowed.
    section({"コード,氏名,Ｅカード", "1001,最初,500", "1001,二番目,501", "0,零,502", "abc,文字,503", "1003,三,500"});
    EXPECT_EQ(codes(), (QStringList{"1001", "1003"}));
    EXPECT_EQ(list.EntryCodeData("1001")->RunnerFullName, "最初");
    EXPECT_EQ(world.shownErrors,
              QStringList{"エントリーコード 1001 が重複しています。Option.datを修正してください。"});
    const auto both = list.EntryCodeSetByEcard(500);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[1]->EntryCode, 1003);
    EXPECT_TRUE(list.EntryCodeSetByEcard(999).isEmpty());

    world.shownErrors.clear();
    // The repeated heading 会員 stops the load, so the count stays at the 2 entries of the first
    // section.
    section({"コード,会員,会員", "2001,a,b"});
    EXPECT_EQ(world.shownErrors, QStringList{"エントリーコードデータのフィールド名に重複があります"});
    EXPECT_EQ(list.EntryCodeCount(), 2) << "the entries are not read";
}

TEST_F(EntryCodeListTest, ChangeRecordsMarkAbsentAndAmendEntries)
{
    section({"コード,氏名,ふりがな,所属,年齢,クラブ名（ローマ字）", "1001,山田,やまだ,ＯＬＣ,30,Old"});
    world.journal({"エントリーコード欠場,01001", "エントリーコード欠場,9999"});
    EXPECT_FALSE(list.EntryCodeData("1001")->IsAbsent) << "the code is matched as its key text";
    // " 1001 " still finds its entry, so the edit record's code is trimmed. The unknown code 7777
    // adds no entry, which keeps the count at 1.
    world.journal({"エントリーコード欠場,1001",
                   "Divezuz３Ｄａｙｓエントリー編集, 1001 ,山田花子,やまだはなこ,京葉,Keiyo,25,F,2026/11/20",
                   "Divezuz３Ｄａｙｓエントリー編集,7777,無,む,無,No,1,M,"});
    const auto entry = list.EntryCodeData("1001");
    EXPECT_TRUE(entry->IsAbsent);
    EXPECT_EQ(entry->RunnerFullName, "山田花子");
    EXPECT_EQ(entry->RunnerKanaName, "やまだはなこ");
    EXPECT_EQ(entry->ClubName, "京葉");
    EXPECT_EQ(entry->Age, 25);
    EXPECT_EQ(*entry->OptionData.find("クラブ名（ローマ字）"), "Keiyo");
    EXPECT_EQ(*entry->OptionData.find("性別"), "F");
    EXPECT_EQ(*entry->OptionData.find("Ｅカード返却日"), "2026/11/20");
    // 性別 and Ｅカード返却日 were not in the header; the edit record adds them behind the option that was
    // loaded.
    EXPECT_EQ(list.OptionList(), (QStringList{"クラブ名（ローマ字）", "性別", "Ｅカード返却日"}));
    EXPECT_EQ(list.EntryCodeCount(), 1);
}

TEST_F(EntryCodeListTest, AReconnectLoadsTheSectionAfresh)
{
    const QStringList lines{"コード,氏名,会員番号", "1001,山田,A1"};
    arrive(lines);
    world.line.RaiseOptionDataArrival(QStringList{"#OTHER", "1001,x"});
    EXPECT_EQ(codes(), QStringList{"1001"});
    world.fake->connected = true;
    world.fake->DisConnect();
    EXPECT_EQ(list.EntryCodeCount(), 0);
    EXPECT_TRUE(list.OptionList().isEmpty());
    // The same lines load without a message, so 1001 from before the disconnect does not count as
    // a duplicate.
    arrive(lines);
    EXPECT_EQ(codes(), QStringList{"1001"});
    EXPECT_TRUE(world.shownErrors.isEmpty()) << world.shownErrors.join(u'\n').toStdString();
}

TEST_F(EntryCodeListTest, TheCsvListIsCodePage932WithCrLf)
{
    section({"コード,氏名,ふりがな,所属,Ｅカード,年齢,会員番号,性別", "1001,山田,やまだ,ＯＬＣ,500,30,A1,M",
             "1002,田中,たなか,,501,,,F"});
    TestFiles::TempFolder folder;
    const QString path = folder.file("entry.csv");
    ASSERT_TRUE(list.OutputEntryCodeList(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The columns have an order of their own: the card number comes second although the header had
    // it fifth, and options follow the fixed columns. An empty age is written as 0 because it is
    // held as a number, while an empty club or option stays empty.
    EXPECT_EQ(file.readAll(), Cp932::encode("エントリーコード,Ｅカード番号,氏名,ふりがな,所属,年齢,会員番号,性別\r\n"
                                            "1001,500,山田,やまだ,ＯＬＣ,30,A1,M\r\n"
                                            "1002,501,田中,たなか,,0,,F\r\n"));
    file.close();

    // A file that cannot be written is reported and the old one stays.
    EXPECT_FALSE(list.OutputEntryCodeList(folder.file("missing/entry.csv")));
}

} // namespace
