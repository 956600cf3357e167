/*
 * Checks the class information report and the window that shows it. The text tests load an event
 * into a fresh world and call ClassInfoText with a class number, which gives the class name, the
 * report and the setting boxes, or nothing for an unknown class. The window tests go through the
 * facade and watch the same report change as live records arrive. They also follow the request for
 * the class editor and the cases in which the window closes by itself. Data goes in by a fixed
 * order: reset, class list, start list, then journal.
 */
#include "WiredFacade.h"

#include <function/edit/frmClassInfo.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <vector>

namespace {

const QString Header = QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属");

// The class line must follow the seven columns of the header written here: name, prizes, prize
// limit in percent, competition limit in percent, limit minutes, posts, passing count. Tests ask
// for class 1 afterwards because this is the sole class in the list.
void load(EcardWorld& world, const QString& classLine, const QStringList& runners, const QStringList& records)
{
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    world.line.RaiseClassListArrival(
        QStringList{QStringLiteral("クラス名,表彰数,表彰制限％,競技制限％,競技制限分,ポスト数,通過人数"), classLine});
    world.line.RaiseStartListArrival(QStringList{Header} + runners);
    world.journal(records);
}

// A finish in the automatic timing: the record and the goal time agree
// with the start.
QString finish(int id, const QString& record, const QString& goal)
{
    // The field after the number stays empty for a normal finish; other tests put DNF or ? there.
    // finish(101, "0:50:00", "10:50:00") gives 自動計時データ,101,,0:50:00,10:50:00.
    return QStringLiteral("自動計時データ,%1,,%2,%3").arg(id).arg(record, goal);
}

// Splits a text into its CR LF lines.
QStringList lines(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

// Starts are one minute apart, so a goal time must be the start plus the record: 102 starts at
// 10:01:00 and with 0:55:00 finishes at 10:56:00. Runner 103 has no club, which lets the tests see
// that the brackets are then left out.
const QString FiveRunners[] = {
    QStringLiteral("101,M21A,10:00:00,0,山田,やまだ,30,東京"),
    QStringLiteral("102,M21A,10:01:00,0,佐藤,さとう,30,大阪"),
    QStringLiteral("103,M21A,10:02:00,0,鈴木,すずき,30,"),
    QStringLiteral("104,M21A,10:03:00,0,高橋,たかはし,30,京都"),
    QStringLiteral("105,M21A,10:04:00,0,伊藤,いとう,30,奈良"),
};

QStringList fiveRunners()
{
    return QStringList(std::begin(FiveRunners), std::end(FiveRunners));
}

} // namespace

// Everybody back, three prizes, a tie at place 3: the whole text.
TEST(ClassInfoText, AllReturnedWithATieAtTheLastPrizePlace)
{
    EcardWorld world;
    load(world, QStringLiteral("M21A,3,,,,12,0"), fiveRunners(),
         {finish(101, "0:50:00", "10:50:00"), finish(102, "0:55:00", "10:56:00"),
          finish(103, "1:00:00", "11:02:00"), finish(104, "1:00:00", "11:03:00"),
          finish(105, "1:10:00", "11:14:00")});
    const std::optional<ClassInfoTexts> texts = ClassInfoText(world.mainData(), 1);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->className, QStringLiteral("Ｍ２１Ａ"));
    // Runners 103 and 104 share 1:00:00 and both take place 3, so three prizes give four lines,
    // and 105 with 1:10:00 is left out. The hour is shown only when there is one. The report has
    // no line end after its last line, or the split would add an empty entry here.
    const QStringList expected = {
        QStringLiteral("【表彰対象者】　　確定"),
        QStringLiteral("　◆１位　　　　　   50'00\"  山田 (東京)"),
        QStringLiteral("　◆２位　　　　　   55'00\"  佐藤 (大阪)"),
        QStringLiteral("　◆３位　　　　　 1:00'00\"  鈴木"),
        QStringLiteral("　◆３位　　　　　 1:00'00\"  高橋 (京都)"),
        QString(),
        QStringLiteral("【申込者数】　　　     5人  (事前5人・当日0人)"),
        QStringLiteral("　　欠席　　　　　     0人"),
        QStringLiteral("　　出走　　　　　     5人"),
        QStringLiteral("　　未帰還者数　　     0人"),
        QStringLiteral("　　帰還者数　　　     5人"),
        QStringLiteral("　　確定数　　　　     5人"),
        QString(),
        QStringLiteral("【スタート時間】  10:00:00～10:04:00"),
        QStringLiteral("　　トップ　　　　　山田 (東京)"),
        QStringLiteral("　　ラスト　　　　　伊藤 (奈良)"),
        QString(),
        QStringLiteral("【パンチ方式】　　ＣＣ"),
    };
    EXPECT_EQ(lines(texts->info), expected);
    EXPECT_FALSE(texts->info.contains(QStringLiteral("【規定時間】"))) << "no limit and no percentages";
}

TEST(ClassInfoText, PrizeStates)
{
    struct Row {
        const char* name;
        QString classLine;
        QStringList runners;
        QStringList records;
        QStringList head; // the first lines of the text
    };
    // Confirmed does not need winners: a class with no prizes is settled while runners are still
    // out, and so is one whose only runner is absent. In the waiting case 1:05:30 less 1:02:00
    // leaves 3:30, shown as 3 minutes, so the seconds are dropped. Minutes are given only when the
    // last prize place has a time; with a DNF at place 3 the state is plain 未確定. Unconfirmed
    // places carry spaces where confirmed ones carry ◆.
    const std::vector<Row> rows = {
        {"no prizes", "M21A,0,,,,,", fiveRunners(), {finish(101, "0:50:00", "10:50:00")},
         {"【表彰対象者】　　確定(表彰者なし)", ""}},
        {"no results, runners still out", "M21A,3,,,,,", fiveRunners(), {}, {"【表彰対象者】　　未確定", ""}},
        {"fewer results than prizes",
         "M21A,3,,,,,",
         fiveRunners(),
         {finish(101, "0:50:00", "10:50:00")},
         {"【表彰対象者】　　未確定", "　  １位　　　　　   50'00\"  山田 (東京)", ""}},
        // The last to start is still out: nothing is confirmed yet, and
        // 1:05:30 waits for 1:02:00 (11:05:30 less the start 10:03:30).
        {"the last prize place waits a few minutes",
         "M21A,1,,,,,",
         {"101,M21A,10:00:00,0,山田,やまだ,30,東京", "102,M21A,10:03:30,0,佐藤,さとう,30,大阪"},
         {finish(101, "1:05:30", "11:05:30")},
         {"【表彰対象者】　　未確定(約3分後に確定)", "　  １位　　　　　 1:05'30\"  山田 (東京)", ""}},
        {"the last prize place is disqualified",
         "M21A,3,,,,,",
         {"101,M21A,10:00:00,0,山田,やまだ,30,東京", "102,M21A,10:01:00,0,佐藤,さとう,30,大阪",
          "103,M21A,10:02:00,0,鈴木,すずき,30,", "104,M21A,10:30:00,0,高橋,たかはし,30,京都"},
         {finish(101, "0:50:00", "10:50:00"), finish(102, "0:54:00", "10:55:00"),
          QStringLiteral("自動計時データ,103,DNF,,")},
         {"【表彰対象者】　　未確定", "　  １位　　　　　   50'00\"  山田 (東京)",
          "　  ２位　　　　　   54'00\"  佐藤 (大阪)", ""}},
        {"every runner back without a result",
         "M21A,3,,,,,",
         {"101,M21A,10:00:00,0,山田,やまだ,30,東京"},
         {QStringLiteral("欠席,101")},
         {"【表彰対象者】　　確定(表彰者なし)", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EcardWorld world;
        load(world, row.classLine, row.runners, row.records);
        const std::optional<ClassInfoTexts> texts = ClassInfoText(world.mainData(), 1);
        ASSERT_TRUE(texts);
        // Only the start of the report is compared. The empty string that ends each head is the
        // blank line after the prize block, so a surplus prize line would fail.
        EXPECT_EQ(lines(texts->info).mid(0, row.head.size()), row.head);
    }
}

// With the last prize place returned but no time in it the minutes cannot
// be worked out: the state stays plainly unconfirmed.
TEST(ClassInfoText, ALastPrizePlaceWithoutATimeIsUnconfirmed)
{
    EcardWorld world;
    load(world, QStringLiteral("M21A,1,,,,,"),
         {"101,M21A,10:00:00,0,山田,やまだ,30,東京", "102,M21A,10:03:30,0,佐藤,さとう,30,大阪"},
         {QStringLiteral("自動計時データ,101,?,,")});
    const std::optional<ClassInfoTexts> texts = ClassInfoText(world.mainData(), 1);
    ASSERT_TRUE(texts);
    // The line end directly after 未確定 is part of the check, as it rules out a bracketed minute
    // count.
    EXPECT_TRUE(texts->info.startsWith(QStringLiteral("【表彰対象者】　　未確定\r\n"))) << texts->info.toStdString();
}

TEST(ClassInfoText, RegulationTimesAndPercentLines)
{
    struct Row {
        const char* name;
        QString classLine;
        QStringList records;
        QString block; // empty: no regulation block at all
    };
    // The winner's 50 minutes are the base of the percentages: 150% gives 1:15'00", 200% gives
    // 1:40'00", and 150.5% of 3000 seconds is 4515 seconds, or 1:15'15". Without a timed winner
    // there is nothing to multiply, so percentages alone produce no block, while limit minutes
    // need no result: 90 becomes 1:30'00".
    const QString top = finish(101, "0:50:00", "10:50:00");
    const std::vector<Row> rows = {
        {"limit time and both percentages", "M21A,3,150,200,120,,", {top},
         "【規定時間】　　　 2:00'00\"\r\n　　150%　　　　　 1:15'00\"\r\n　　200%　　　　　 1:40'00\"\r\n\r\n"},
        {"a fractional percentage", "M21A,3,150.5,,,,", {top},
         "【規定時間】　　　\r\n　　150.5%　　　　　 1:15'15\"\r\n\r\n"},
        {"percentages without a timed winner", "M21A,3,150,,,,", {QStringLiteral("自動計時データ,101,DNF,,")}, ""},
        {"percentages without results", "M21A,3,150,,,,", {}, ""},
        {"the limit time alone", "M21A,3,,,90,,", {}, "【規定時間】　　　 1:30'00\"\r\n\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EcardWorld world;
        load(world, row.classLine, fiveRunners(), row.records);
        const std::optional<ClassInfoTexts> texts = ClassInfoText(world.mainData(), 1);
        ASSERT_TRUE(texts);
        // The block is searched together with the blank line before it and the heading after it,
        // which fixes its place and shows that no further line slipped in.
        if (row.block.isEmpty())
            EXPECT_FALSE(texts->info.contains(QStringLiteral("【規定時間】")));
        else
            EXPECT_TRUE(texts->info.contains(QStringLiteral("\r\n\r\n") + row.block + QStringLiteral("【申込者数】")))
                << texts->info.toStdString();
    }
}

TEST(ClassInfoText, SettingBoxes)
{
    struct Row {
        const char* name;
        QString classLine;
        QString classRecord;
        QStringList settings;
    };
    // The boxes are not in class line order: they show prizes, posts, competition limit, prize
    // limit, passing count and start shift. From 3,150.5,200,120,12,40 the third box joins 200
    // percent and 120 minutes with かつ, and the fourth takes 150.5. A zero reads as 設定なし just like
    // an empty field. The shift comes from the journal record, and its sign picks the word: -10 is
    // 10分早発, 65 is 65分遅発.
    const std::vector<Row> rows = {
        {"nothing set", "M21A,0,,,,0,0", "",
         {"設定なし", "設定なし", "設定なし", "設定なし", "設定なし", "設定なし"}},
        {"everything set, starts 10 minutes early", "M21A,3,150.5,200,120,12,40", "クラス情報,M21A,,,,,,,-10",
         {"3", "12", "200％ かつ 120分", "150.5％", "40", "10分早発"}},
        {"limit minutes only, starts 65 minutes late", "M21A,3,,,75,,", "クラス情報,M21A,,,,,,,65",
         {"3", "設定なし", "75分", "設定なし", "設定なし", "65分遅発"}},
        {"limit percentage only", "M21A,3,,180,,,", "", {"3", "設定なし", "180％", "設定なし", "設定なし", "設定なし"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EcardWorld world;
        // With no class record the journal gets an empty list, not a list holding one empty line.
        load(world, row.classLine, fiveRunners(), row.classRecord.isEmpty() ? QStringList() : QStringList{row.classRecord});
        const std::optional<ClassInfoTexts> texts = ClassInfoText(world.mainData(), 1);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->settings, row.settings);
    }
}

TEST(ClassInfoText, AnEmptyStartListAndAClassThatIsNotThere)
{
    EcardWorld world;
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名"), QStringLiteral("M21A"), QStringLiteral("W21A")});
    world.line.RaiseStartListArrival(QStringList{Header, QStringLiteral("101,M21A,10:00:00,0,山田,やまだ,30,東京")});
    world.journal({});
    // W21A exists but has no runners, so both start times fall back to 00:00:00 and the lines for
    // the first and last starter are dropped. Class numbers run from 1, so with two classes both 3
    // and 0 give no result.
    const std::optional<ClassInfoTexts> texts = ClassInfoText(world.mainData(), 2);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->info.contains(QStringLiteral("【スタート時間】  00:00:00～00:00:00\r\n\r\n【パンチ方式】")))
        << texts->info.toStdString();
    EXPECT_FALSE(texts->info.contains(QStringLiteral("トップ")));
    EXPECT_FALSE(ClassInfoText(world.mainData(), 3));
    EXPECT_FALSE(ClassInfoText(world.mainData(), 0));
}

namespace {

// H21 stands third and has a single runner, so one finish is enough to settle it. W21A has no
// runners at all.
class ClassInfoWindow : public WiredFacade {
protected:
    void SetUp() override
    {
        WiredFacade::SetUp();
        join({QStringLiteral("クラス名,表彰数"), QStringLiteral("M21A,3"), QStringLiteral("W21A,3"),
              QStringLiteral("H21,3")},
             {Header, QStringLiteral("101,M21A,10:00:00,0,山田,やまだ,30,東京"),
              QStringLiteral("301,H21,10:00:00,0,鈴木,すずき,30,神戸")});
    }
};

} // namespace

TEST_F(ClassInfoWindow, FollowsTheDataAndOpensTheClassEditor)
{
    // The log form of the number, 10000003, must reach the window as plain class 3.
    facade.ShowClassInfo(10000003);
    frmClassInfo* window = onlyWindow<frmClassInfo>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->classIndex(), 3);
    EXPECT_EQ(child<QLabel>(window, "lblClassName")->text(), QStringLiteral("Ｈ２１"));
    auto* info = child<QPlainTextEdit>(window, "txtInfo");
    EXPECT_TRUE(QFontInfo(info->font()).fixedPitch() || QFontInfo(info->font()).family().contains("Mono"));
    // The box keeps its lines; the text's CR LF ends become its line breaks.
    EXPECT_EQ(info->toPlainText(), ClassInfoText(mainData(), 3)->info.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(info->toPlainText().startsWith(QStringLiteral("【表彰対象者】　　未確定\n")));

    // The open window has to redraw itself on the live record. One result for three prizes is
    // still confirmed, because nobody else in the class is out.
    world.live(finish(301, "0:40:00", "10:40:00"));
    EXPECT_TRUE(info->toPlainText().startsWith(QStringLiteral("【表彰対象者】　　確定\n")))
        << info->toPlainText().toStdString();

    QList<qint32> asked;
    QObject::connect(window, &frmClassInfo::classEditRequested, [&asked](qint32 index) { asked << index; });
    // A double click on a setting box asks for the editor just as cmdChange does below, and the
    // signal carries the plain class number.
    QTest::mouseDClick(child<QLineEdit>(window, "txtData4"), Qt::LeftButton);
    EXPECT_EQ(asked, QList<qint32>{3});
    EXPECT_TRUE(windows<frmClassInfo>().isEmpty()) << "closed before the editor opens";

    facade.ShowDetailedDialog(QStringLiteral("10000001"));
    window = onlyWindow<frmClassInfo>();
    ASSERT_TRUE(window);
    // The list is shared by both connections, so the 3 from the first window must go before the
    // second one is checked.
    asked.clear();
    QObject::connect(window, &frmClassInfo::classEditRequested, [&asked](qint32 index) { asked << index; });
    child<QAbstractButton>(window, "cmdChange")->click();
    EXPECT_EQ(asked, QList<qint32>{1});
    EXPECT_TRUE(windows<frmClassInfo>().isEmpty());
}

TEST_F(ClassInfoWindow, ClosesWhenItsClassIsGoneOrTheLineDrops)
{
    facade.ShowClassInfo(7);
    EXPECT_TRUE(windows<frmClassInfo>().isEmpty()) << "no class 7: nothing shown";

    facade.ShowClassInfo(2);
    ASSERT_TRUE(onlyWindow<frmClassInfo>());
    // The event loaded again with one class only.
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    // The open window shows class 2, which this shorter list no longer has.
    world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名"), QStringLiteral("M21A")});
    world.line.RaiseStartListArrival(QStringList{Header});
    world.journal({});
    world.line.RaiseNetworkConnect();
    // Makes sure the reload took effect, so that the closed window below is due to the missing
    // class.
    ASSERT_EQ(mainData().ClassCount(mdcAll), 1);
    EXPECT_TRUE(windows<frmClassInfo>().isEmpty());

    facade.ShowClassInfo(1);
    ASSERT_TRUE(onlyWindow<frmClassInfo>());
    // Class 1 still exists here, so it is the lost line alone that closes the window.
    world.drop();
    EXPECT_TRUE(windows<frmClassInfo>().isEmpty());
}
