/*
 * Checks the window that compares the entry-code table with the codes the runners carry. The table
 * comes in through join(), the runners' codes and the absences as live records; then the window is
 * opened from its menu and its list read as text. That order matters, since the list is made on
 * opening and later records do not change it.
 */
#include "EntryCodeWorld.h"
#include <tests/support/WindowFit.h>

#include <relay/VezuvuRelayConfig/frmEntryCodeCheck.h>

#include <ecardreader/station/clsEntryCodeList.h>

#include <QAction>
#include <QListWidget>

namespace {

QStringList itemsOf(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

QString carries(const QString& id, const QString& value)
{
    return "参加者オプションデータ," + id + ",OPTION,エントリーコード,エントリーコード," + value;
}

// The relay test event with an entry-code table of its own; the runners
// carry the codes that the live records give them.
class frmEntryCodeCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.start()); }

    void join(const QStringList& codes)
    {
        QStringList section{"#ENTRY_CODE", "エントリーコード,氏名,ふりがな,所属,Ｅカード番号,年齢"};
        EntryCodeWorld::join(world, section + codes);
    }
    frmEntryCodeCheck* open()
    {
        world.window()->mnuEntryCodeCheck()->trigger();
        const auto windows = world.window()->findChildren<frmEntryCodeCheck*>();
        // With an earlier window still open, the last one found is the one just opened.
        return windows.isEmpty() ? nullptr : windows.last();
    }

    RelayConfigWorld world;
};

TEST_F(frmEntryCodeCheckTest, ListsCodesNotEnteredAndEnteredTooOftenOnceEach)
{
    join({
        "1002,新井　二,あらい,ＯＬＣレオ,301002,1",
        "1003,新井　三,あらい,ＯＬＣレオ,301003,1",
        "1004,新井　四,あらい,みちの会,301004,1",
        "5001,山本　太郎,やまもと,ＯＬＣレオ,305001,35",
        "5002,山本　花子,やまもと,みちの会,305002,32",
        "5003,川口　進,かわぐち,ＯＬＣレオ,0,0",
        "999,九 九九,くくく,みちの会,300999,40",
        "10001,万　一,まん,みちの会,310001,40",
    });
    // Runner 1302 gets an empty code and 1303 letters, neither of which may make a line. Codes
    // 1002 and 1004 are marked absent at the end.
    for (const QString& record :
         {carries("1101", "5001"), carries("1102", "5003"), carries("1103", "5003"), carries("1201", "1002"),
          carries("1202", "999"), carries("1203", "10001"), carries("1301", "7777"), carries("1302", ""),
          carries("1303", "abc"), QString("エントリーコード欠場,1002"), QString("エントリーコード欠場,1004")})
        world.live(record);

    frmEntryCodeCheck* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "エントリーコード入力チェック");
    const QStringList lines = itemsOf(*form->lstCheck());

    struct Row {
        const char* name;
        QString code;
        QString line; // empty: the code is not listed
    };
    // A code of the table is due once, or not at all when absent; a lower count gives 【未入力】, a
    // higher one 【過入力】. So 1002, absent but carried once, is too many, and 5003, carried twice,
    // still makes a single line. 7777 has no table entry, so its club and name stay empty.
    const Row rows[] = {
        {"carried by exactly one runner", "5001", {}},
        {"carried by none", "5002", "【未入力】 [5002] みちの会 山本花子"},
        {"carried by two", "5003", "【過入力】 [5003] ＯＬＣレオ 川口進"},
        {"absent and carried by none", "1004", {}},
        {"absent and carried by one", "1002", "【過入力】 [1002] ＯＬＣレオ 新井二"},
        {"not carried, not absent", "1003", "【未入力】 [1003] ＯＬＣレオ 新井三"},
        {"a list code below 1000, carried", "999", {}},
        {"a list code above 9999, carried", "10001", {}},
        {"carried but not in the list", "7777", "【過入力】 [7777]  "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The brackets keep 999 from matching inside a longer code.
        const QStringList listed = lines.filter("[" + row.code + "]");
        EXPECT_EQ(asLines(listed), asLines(row.line.isEmpty() ? QStringList{} : QStringList{row.line}));
    }
    // In code order, nothing else.
    EXPECT_EQ(asLines(lines), asLines((QStringList{"【過入力】 [1002] ＯＬＣレオ 新井二", "【未入力】 [1003] ＯＬＣレオ 新井三",
                                  "【未入力】 [5002] みちの会 山本花子", "【過入力】 [5003] ＯＬＣレオ 川口進",
                                  "【過入力】 [7777]  "})));
}

TEST_F(frmEntryCodeCheckTest, TheListIsMadeOnceWhenTheWindowOpens)
{
    join({"5001,山本　太郎,やまもと,ＯＬＣレオ,305001,35"});
    frmEntryCodeCheck* first = open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(asLines(itemsOf(*first->lstCheck())), asLines(QStringList{"【未入力】 [5001] ＯＬＣレオ 山本太郎"}));

    // The record arrives while the first window is open: its line stays, and only the second
    // window, made afterwards, counts the code.
    world.live(carries("1101", "5001"));
    EXPECT_EQ(asLines(itemsOf(*first->lstCheck())), asLines(QStringList{"【未入力】 [5001] ＯＬＣレオ 山本太郎"}));
    frmEntryCodeCheck* second = open();
    ASSERT_NE(second, first);
    EXPECT_TRUE(itemsOf(*second->lstCheck()).isEmpty());
}

TEST_F(frmEntryCodeCheckTest, AnEmptyTableAndNoEnteredRunnersGiveAnEmptyList)
{
    // Only the heading row is joined, so no code is due.
    join({});
    frmEntryCodeCheck* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lstCheck()->count(), 0);
    // CheckLines needs no window, and two null arguments mean nothing to check.
    EXPECT_TRUE(frmEntryCodeCheck::CheckLines(nullptr, nullptr).isEmpty());
}

// The window at both screen densities.
class frmEntryCodeCheckFit : public WindowFit::AtParamDpi, public frmEntryCodeCheckTest, public ::testing::WithParamInterface<int> {};

// AtParamDpi is the first base of the fixture, so it is constructed before the test world and its
// windows.
INSTANTIATE_TEST_SUITE_P(Dpi, frmEntryCodeCheckFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmEntryCodeCheckFit, EveryTextOfTheWindowShowsWhole)
{
    EntryCodeWorld::join(world);
    frmEntryCodeCheck* form = open();
    ASSERT_NE(form, nullptr);
    // The faults are compared as one text, so that a failure prints each of them.
    EXPECT_EQ(WindowFit::Faults(*form).join(u'\n').toStdString(), "");
}

} // namespace
