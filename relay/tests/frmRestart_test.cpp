/*
 * Drives the restart window through its buttons and cells and compares what it shows and sends
 * with fixed texts. A world object sets the clock, starts the program on a fake line, relays
 * records into it and opens the window from the menu. One path goes from Search through the found
 * list to Execute, which checks the found pairs again. The other goes from cell edits, Delay or
 * Replace to Apply and ends when the relayed records put the window back in step. The tests relay
 * the changed records themselves, in place of a server.
 */
#include "RelayConfigWorld.h"

#include <relay/VezuvuRelayConfig/frmRestart.h>

#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <platform/clock/ProgramClock.h>
#include <tests/support/KeyTyping.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The station's clock stands at a set time of the event day.
class StationClock {
public:
    explicit StationClock(QTime time) { set(time); }
    // The time source is shared by the whole program, so an empty one goes in when the clock ends.
    // With two clocks alive, as in the table tests, the one destroyed first also clears the time
    // the other had set.
    ~StationClock() { ProgramClock::setSystemTimeSource({}); }
    void set(QTime time)
    {
        // The time is captured by value, because the lambda is called long after set() has
        // returned.
        ProgramClock::setSystemTimeSource([time] { return QDateTime(QDate(2026, 12, 14), time); });
    }
};

// The relay configuration program on the fake line with the relay test
// event (MR legs 2 and 3: ban 11:20, restart 11:30; WR leg 2: ban 11:25,
// restart 11:35) and its restart window opened from the menu.
class frmRestartWorld {
public:
    // Returns false instead of asserting, since gtest's ASSERT macros need a void function;
    // callers wrap the call in ASSERT_TRUE.
    bool open(const QStringList& recordsBefore = {})
    {
        if (!world.start())
            return false;
        world.join();
        // These records go in after the join, when the event is there to change, and before the
        // window opens, so that its first load already shows them.
        for (const QString& record : recordsBefore)
            world.live(record);
        world.window()->mnuRestart()->trigger();
        form = world.window()->findChild<frmRestart*>();
        if (!form)
            return false;
        // Message boxes are collected as texts, so no modal box stops the test.
        form->setMessageBox([this](QWidget*, const QString& text) { boxes << text; });
        // Drops what starting and joining put on the line, so that sent() holds just what the
        // window sends.
        world.line->sent.clear();
        return true;
    }

    EditableMatrix& grid() { return *form->grdRestart(); }
    QStringList row(int r)
    {
        // Records and fields count from 1. The four fields are class, leg, ban time and restart
        // time.
        QStringList texts;
        for (int f = 1; f <= 4; ++f)
            texts << grid().MatrixValue(r, f);
        return texts;
    }
    // Types into a time cell as a user does and leaves it.
    void typeCell(int r, int f, const QString& text)
    {
        // Selecting the cell puts its text into the grid's one editor, which is found by its
        // object name.
        grid().ChangeSelection(r, f);
        auto* edit = grid().findChild<QLineEdit*>(QStringLiteral("txtEdit"));
        edit->selectAll();
        // Typing an empty text presses no key, so the old text has to be deleted here for a cell
        // to end up empty.
        edit->del();
        typeText(edit, text);
        // Moving to the other time cell of the same row makes the grid store the text; field 4
        // steps to 3, and field 3 to 4.
        grid().ChangeSelection(r, f == 4 ? 3 : 4);
    }
    QStringList found() const
    {
        QStringList texts;
        // Each found pair reads team:previous>next@restart, so 101:1101>1102@11:30:00 means that
        // 1102 of team 101 restarts at 11:30 in place of a hand-over from 1101.
        for (const auto& entry : form->FoundList())
            texts << QStringLiteral("%1:%2>%3@%4").arg(entry.teamCode).arg(entry.previousID).arg(entry.nextID).arg(entry.restartText);
        return texts;
    }
    QStringList sent() const
    {
        QStringList texts;
        for (const auto& [target, text] : world.line->sent)
            texts << text;
        return texts;
    }
    // "in step" or "edited", as the buttons and the caution show it.
    QString state() const
    {
        // All five controls must agree. isHidden() reads the label's own flag, so the answer does
        // not depend on whether its parents are on screen. A combination that fits neither state
        // gives "mixed", which matches no expectation.
        const bool edited = form->cmdChange()->isEnabled() && form->cmdReset()->isEnabled()
                            && !form->lblCaution()->isHidden() && !form->cmdSearch()->isEnabled()
                            && !form->cmdExecute()->isEnabled();
        const bool inStep = !form->cmdChange()->isEnabled() && !form->cmdReset()->isEnabled()
                            && form->lblCaution()->isHidden() && form->cmdSearch()->isEnabled()
                            && form->cmdExecute()->isEnabled();
        return edited ? "edited" : inStep ? "in step" : "mixed";
    }

    // Declared first, so the time is set before the program starts and is cleared after the
    // program is gone.
    StationClock clock{QTime(12, 0)};
    RelayConfigWorld world;
    // The window belongs to the main window; the pointer turns null if it is deleted.
    QPointer<frmRestart> form;
    QStringList boxes;
};

// Tests that need a fresh program for each table row build their own frmRestartWorld and leave the
// fixture's one unopened.
class frmRestartTest : public ::testing::Test {
protected:
    frmRestartWorld w;
};

// The order is that of the grid: leg by leg, and within a leg team by team. Three MR teams with
// two restart legs and two WR teams with one give 3 x 2 + 2 = 8 pairs.
const QStringList AllFound = {"101:1101>1102@11:30:00", "102:1201>1202@11:30:00", "103:1301>1302@11:30:00",
                              "101:1102>1103@11:30:00", "102:1202>1203@11:30:00", "103:1302>1303@11:30:00",
                              "201:2101>2102@11:35:00", "202:2201>2202@11:35:00"};

// The record relayed first leaves the ban of WR leg 2 empty and sets its restart to 9:05:00, which
// covers the fallback checked on row 3.
TEST_F(frmRestartTest, OpensWithEveryLegFromTheSecondAndInStep)
{
    ASSERT_TRUE(w.open({"リレー,ウムスタート設定,WR,2,,9:05:00"}));
    EXPECT_EQ(w.form->windowTitle(), "リスタート処理");
    EXPECT_EQ(w.form->parentWidget(), w.world.window());
    ASSERT_EQ(w.grid().RecordCount(), 3);
    EXPECT_EQ(w.row(1), (QStringList{"MR", "2", "11:20:00", "11:30:00"}));
    EXPECT_EQ(w.row(2), (QStringList{"MR", "3", "11:20:00", "11:30:00"}));
    // A leg without a ban of its own shows its restart time as the ban.
    EXPECT_EQ(w.row(3), (QStringList{"WR", "2", "9:05:00", "9:05:00"}));
    EXPECT_EQ(w.grid().FieldFormat(3)->FieldName(), "タッチ禁止");
    EXPECT_EQ(w.state(), "in step");
    EXPECT_TRUE(w.form->cmdSearch()->isDefault());
    EXPECT_EQ(w.form->lstSearch()->count(), 0);

    // Execute before any search sends nothing.
    w.form->cmdExecute()->click();
    EXPECT_TRUE(w.sent().isEmpty());
}

// Each row changes the records or the clock and then looks at one pair, 1101 to 1102, whose ban is
// 11:20. The pair is found when the ban has passed and 1101 has neither a goal time up to the ban
// nor another result that rules it out.
TEST_F(frmRestartTest, SearchFindsTheTeamsWhosePreviousRunnerHadNotHandedOver)
{
    struct Row {
        const char* name;
        QStringList records;
        QTime now;
        bool found101;
        QString report;
    };
    // Both comparisons are strict. A goal at 11:25 is later than the ban and is found, one at
    // 11:20 is not; a clock at 11:20 does not count as past the ban either. A leg with neither
    // time is skipped silently, while a ban without a restart, or a runner that can't be looked
    // up, is reported.
    const Row rows[] = {
        {"no result", {}, QTime(12, 0), true, ""},
        {"goal after the ban", {"手動計時データ,1101,,1:25:00,11:25:00"}, QTime(12, 0), true, ""},
        {"goal at the ban", {"手動計時データ,1101,,1:20:00,11:20:00"}, QTime(12, 0), false, ""},
        {"goal before the ban", {"手動計時データ,1101,,1:10:00,11:10:00"}, QTime(12, 0), false, ""},
        {"a result and goal time 0", {"欠席,1101"}, QTime(12, 0), false, ""},
        {"hand-over link cut", {"次走者ＩＤ,1101,0"}, QTime(12, 0), false, ""},
        {"ban in the future", {}, QTime(11, 19, 59), false, ""},
        {"ban at the present time", {}, QTime(11, 20), false, ""},
        {"no ban and no restart", {"リレー,ウムスタート設定,MR,2,,"}, QTime(12, 0), false, ""},
        {"no restart", {"リレー,ウムスタート設定,MR,2,11:20:00,"}, QTime(12, 0), false,
         "MR 2走：リスタート時刻が設定されていないため、該当者を検索しませんでした。"},
        {"a leg runner missing", {"リレー,ＩＤ変更,101,9999,1102,1103"}, QTime(12, 0), false,
         "MR 2走 チーム101 青組：1走または2走の走者がデータにないため、判定できません。"},
        {"next runner ID 0", {"リレー,ＩＤ変更,101,1101,0,1103"}, QTime(12, 0), false,
         "MR 2走 チーム101 青組：1走または2走の走者がデータにないため、判定できません。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Relayed records change the loaded event for good, so each row gets a program of its own.
        frmRestartWorld each;
        each.clock.set(row.now);
        ASSERT_TRUE(each.open(row.records));
        each.form->cmdSearch()->click();
        const QStringList found = each.found();
        EXPECT_EQ(found.contains("101:1101>1102@11:30:00"), row.found101) << found.join(u' ').toStdString();
        // The list box and the list that Execute works from must stay the same length.
        EXPECT_EQ(each.form->lstSearch()->count(), int(found.size()));
        // A row without a report demands that no line at all is shown. The other rows look for
        // their line among those shown, so further legs may report too: with next runner ID 0, leg
        // 3 lacks its previous runner as well.
        if (row.report.isEmpty())
            EXPECT_TRUE(each.world.shownLines.isEmpty()) << each.world.shownLines.join(u'\n').toStdString();
        else
            EXPECT_TRUE(each.world.shownLines.contains(row.report)) << each.world.shownLines.join(u'\n').toStdString();
        // Searching is local; nothing goes out before Execute.
        EXPECT_TRUE(each.sent().isEmpty());
    }
}

// All eight pairs travel in a single data message, followed by a single log message, so a full
// restart costs two sends.
TEST_F(frmRestartTest, ExecuteRestartsTheFoundRunnersAsOneMessageAndOneLog)
{
    ASSERT_TRUE(w.open());
    w.form->cmdSearch()->click();
    EXPECT_EQ(w.found(), AllFound);
    ASSERT_EQ(w.form->lstSearch()->count(), 8);
    EXPECT_EQ(w.form->lstSearch()->item(0)->text(), "1102 青木 二郎 MR 青組 2走");
    EXPECT_EQ(w.form->lstSearch()->item(7)->text(), "2202 黒田 愛 WR 黒組 2走");
    // After a search that found someone the focus is on Execute, ready for the next step.
    EXPECT_EQ(w.form->focusWidget(), w.form->cmdExecute());

    w.form->cmdExecute()->click();
    const QStringList sent = w.sent();
    ASSERT_EQ(sent.size(), 2);
    // Each pair gives two records: the previous runner's next ID becomes 0, which cuts the
    // hand-over, and the next runner gets the restart time as start time. The cut also keeps the
    // pair out of a later search.
    EXPECT_TRUE(sent[0].startsWith("ChangeData:2;次走者ＩＤ,1101,0;スタート時刻変更,1102,11:30:00;"
                                   "次走者ＩＤ,1201,0;スタート時刻変更,1202,11:30:00;"))
        << sent[0].toStdString();
    EXPECT_EQ(sent[0].count("次走者ＩＤ"), 8);
    // Log entries are split by semicolons, and each starts with the ID of the restarted runner.
    EXPECT_TRUE(sent[1].startsWith("OperationLog:2;1102,【リスタート処理】 (1102) 青木 二郎 11:30:00;"
                                   "1202,【リスタート処理】 (1202) 赤井 翔太 11:30:00;"))
        << sent[1].toStdString();
    EXPECT_EQ(sent[1].count("【リスタート処理】"), 8);
    // The list is emptied once sent, so a second click has nothing left to send.
    EXPECT_TRUE(w.found().isEmpty());
    EXPECT_EQ(w.form->lstSearch()->count(), 0);
}

TEST_F(frmRestartTest, ExecuteLeavesOutWhoHandedOverSinceTheSearch)
{
    ASSERT_TRUE(w.open());
    w.form->cmdSearch()->click();
    // The full list is needed here, because the counts below are taken from its eight pairs.
    ASSERT_EQ(w.found(), AllFound);
    // A card read late: 1101 finished before the ban; 1203 left the start list.
    w.world.live("手動計時データ,1101,,1:15:00,11:15:00");
    w.world.live("ID削除,1203");
    w.form->cmdExecute()->click();
    const QStringList sent = w.sent();
    ASSERT_EQ(sent.size(), 2);
    // The test is for 1101 as previous runner. 1102 still appears in the message, since the pair
    // 1102 to 1103 is unaffected.
    EXPECT_FALSE(sent[0].contains("次走者ＩＤ,1101,")) << sent[0].toStdString();
    EXPECT_FALSE(sent[0].contains("1203")) << sent[0].toStdString();
    // Two of the eight pairs drop out, 1101 to 1102 and 1202 to 1203, which leaves six.
    EXPECT_EQ(sent[0].count("次走者ＩＤ"), 6);
    EXPECT_EQ(w.world.shownLines,
              (QStringList{"チーム101 (1102)：検索の後に引き継ぎまたは走者が変わったため、リスタートしませんでした。",
                           "チーム102 (1203)：検索の後に引き継ぎまたは走者が変わったため、リスタートしませんでした。"}));
}

TEST_F(frmRestartTest, ExecuteWhileTheLineIsDownKeepsTheFoundList)
{
    ASSERT_TRUE(w.open());
    w.form->cmdSearch()->click();
    w.world.line->dropLine();
    w.form->cmdExecute()->click();
    EXPECT_TRUE(w.sent().isEmpty());
    EXPECT_EQ(w.found(), AllFound);
    EXPECT_EQ(w.world.shownLines,
              QStringList{"サーバに接続していないため、リスタート処理を実行できません。接続してからもう一度実行してください。"});
    // The found list outlives the second join, so Execute works without a new search. What the
    // join itself sent is cleared first, to leave the two messages of Execute.
    w.world.line->connected = true;
    w.world.join();
    w.world.line->sent.clear();
    w.form->cmdExecute()->click();
    EXPECT_EQ(w.sent().size(), 2) << w.world.line->sentTexts().join(u'\n').toStdString();
}

TEST_F(frmRestartTest, ApplySendsTheChangedRowsOnly)
{
    // Row 3 shows 11:35:00 as its ban although the record has none. That difference between cell
    // and record must not count as an edit when Apply collects its rows.
    ASSERT_TRUE(w.open({"リレー,ウムスタート設定,WR,2,,11:35:00"}));
    ASSERT_EQ(w.row(3), (QStringList{"WR", "2", "11:35:00", "11:35:00"}));
    // Typed digits are turned into a clock text when the cell is left: 1140 becomes 11:40:00.
    w.typeCell(2, 4, "1140");
    EXPECT_EQ(w.row(2), (QStringList{"MR", "3", "11:20:00", "11:40:00"}));
    EXPECT_EQ(w.state(), "edited");
    w.form->cmdChange()->click();
    // A record carries both times of its leg, so the untouched ban 11:20:00 is sent along with the
    // new restart.
    EXPECT_EQ(w.sent(), (QStringList{"ChangeData:2;リレー,ウムスタート設定,MR,3,11:20:00,11:40:00;",
                                     "OperationLog:2;,【リスタート設定】 MR3走 [タッチ禁止]11:20:00 [リスタート]11:40:00;"}));
    // Applying keeps the state until the records come back.
    EXPECT_EQ(w.state(), "edited");
    // Stands in for the server's relay of the change; this is what ends the edited state.
    w.world.live("リレー,ウムスタート設定,MR,3,11:20:00,11:40:00");
    EXPECT_EQ(w.state(), "in step");
    EXPECT_EQ(w.row(2), (QStringList{"MR", "3", "11:20:00", "11:40:00"}));
}

TEST_F(frmRestartTest, ApplyRefusesTheWholeBatchForOneBadRow)
{
    struct Row {
        const char* name;
        int record;
        int field;
        QString text;
        QString message;
        // The cell that must be selected after the refusal. For a wrong order that is the ban,
        // even where the restart was typed.
        int selectedField;
    };
    // WR leg 2 starts with ban 11:25 and restart 11:35. A ban of 11:40 is later than that restart,
    // and an emptied restart counts as earlier than the ban left beside it.
    const Row rows[] = {
        {"restart before the ban", 3, 3, "1140", "タッチ禁止時刻がリスタート時刻よりも遅くなっています。", 3},
        {"a restart that is no time", 3, 4, "abc",
         "時刻として読めない値が入力されています。「hh:nn:ss」の形で入力してください。", 4},
        {"a ban that is no time", 3, 3, "12:7x",
         "時刻として読めない値が入力されています。「hh:nn:ss」の形で入力してください。", 3},
        {"a ban without a restart", 3, 4, "", "タッチ禁止時刻がリスタート時刻よりも遅くなっています。", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frmRestartWorld each;
        ASSERT_TRUE(each.open());
        // A good change on an earlier row goes nowhere either.
        each.typeCell(1, 4, "11:45");
        // typeCell ends on the other time cell, so in the first three rows the field checked below
        // is right only if Apply moved the selection back.
        each.typeCell(row.record, row.field, row.text);
        each.form->cmdChange()->click();
        EXPECT_TRUE(each.sent().isEmpty()) << each.sent().join(u'\n').toStdString();
        EXPECT_EQ(each.boxes, QStringList{row.message});
        EXPECT_EQ(each.grid().RecordIndex(), row.record);
        EXPECT_EQ(each.grid().FieldIndex(), row.selectedField);
        EXPECT_EQ(each.state(), "edited");
    }

    // Equal times are accepted; both cells cleared mean no times.
    frmRestartWorld equal;
    ASSERT_TRUE(equal.open());
    // The ban now equals the restart, 11:35, which is the limit still accepted.
    equal.typeCell(3, 3, "11:35");
    equal.typeCell(1, 3, "");
    equal.typeCell(1, 4, "");
    equal.form->cmdChange()->click();
    EXPECT_TRUE(equal.boxes.isEmpty());
    // Rows go out in grid order, not in the order of typing: WR was typed first but follows MR. MR
    // leg 3 lies between them, is unchanged and is left out.
    EXPECT_EQ(equal.sent(), (QStringList{"ChangeData:2;リレー,ウムスタート設定,MR,2,,;リレー,ウムスタート設定,WR,2,11:35:00,11:35:00;",
                                         "OperationLog:2;,【リスタート設定】 MR2走 [タッチ禁止] [リスタート];"
                                         ",【リスタート設定】 WR2走 [タッチ禁止]11:35:00 [リスタート]11:35:00;"}));
}

TEST_F(frmRestartTest, ApplyWhileTheLineIsDownKeepsTheEdits)
{
    ASSERT_TRUE(w.open());
    w.typeCell(1, 4, "11:45");
    w.world.line->dropLine();
    w.form->cmdChange()->click();
    EXPECT_TRUE(w.sent().isEmpty());
    EXPECT_EQ(w.world.shownLines,
              QStringList{"サーバに接続していないため、リスタート設定を適用できません。接続してからもう一度実行してください。"});
    // The edit and the edited state stay, so Apply can be pressed again once the line is back.
    EXPECT_EQ(w.row(1), (QStringList{"MR", "2", "11:20:00", "11:45:00"}));
    EXPECT_EQ(w.state(), "edited");
}

// The delay is read as minutes, rounded to a whole number and added to each filled time cell. When
// one result is not allowed, no cell changes.
TEST_F(frmRestartTest, DelayMovesEveryTimeOrNothing)
{
    struct Row {
        const char* name;
        QString delay;
        QStringList mr2;
        QString message;
    };
    const QStringList unchanged{"MR", "2", "11:20:00", "11:30:00"};
    // The halves go to the even neighbour: 2.5 becomes 2 and gives 11:22, 3.5 becomes 4 and gives
    // 11:24, 0.5 becomes 0 and moves nothing. The earliest time, 11:20, is 680 minutes after
    // midnight, so -681 would put it one minute before 0:00. A unit after the number, as in -60分,
    // is allowed.
    const Row rows[] = {
        {"twenty minutes", "20", {"MR", "2", "11:40:00", "11:50:00"}, ""},
        {"back an hour", "-60分", {"MR", "2", "10:20:00", "10:30:00"}, ""},
        {"a half rounds to even", "2.5", {"MR", "2", "11:22:00", "11:32:00"}, ""},
        {"another half rounds to even", "3.5", {"MR", "2", "11:24:00", "11:34:00"}, ""},
        {"zero", "0", unchanged, ""},
        {"a half of a minute is zero", "0.5", unchanged, ""},
        {"not a number", "abc", unchanged, ""},
        {"beyond 16 bits", "32768", unchanged, "遅らせる時間は-32768分から32767分の範囲で入力してください。"},
        {"before midnight", "-681", unchanged, "0:00:00より前になる時刻があるため、時刻を変更できません。"},
    };
    ASSERT_TRUE(w.open());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Loads the stored times again, so that each delay starts from 11:20 and 11:30.
        w.form->LoadRestartSettings();
        w.boxes.clear();
        w.form->txtDelay()->setText(row.delay);
        w.form->cmdDelay()->click();
        EXPECT_EQ(w.row(1), row.mr2);
        const bool moved = row.mr2 != unchanged;
        EXPECT_EQ(w.state(), moved ? "edited" : "in step");
        // The delay box is emptied after a move and otherwise keeps its text for correction.
        EXPECT_EQ(w.form->txtDelay()->text(), moved ? QString() : row.delay);
        EXPECT_EQ(w.boxes, row.message.isEmpty() ? QStringList() : QStringList{row.message});
    }
    EXPECT_TRUE(w.sent().isEmpty());

    // Past midnight a time wraps; empty cells stay empty.
    w.world.live("リレー,ウムスタート設定,MR,3,,");
    // Typed after the relayed record, because a config refresh drops edits.
    w.typeCell(1, 3, "2350");
    w.typeCell(1, 4, "23:55");
    w.form->txtDelay()->setText("20");
    w.form->cmdDelay()->click();
    // 23:50 and 23:55 plus 20 minutes run past 24:00 and come out as 00:10 and 00:15. Going back
    // below 0:00 is refused instead.
    EXPECT_EQ(w.row(1), (QStringList{"MR", "2", "00:10:00", "00:15:00"}));
    EXPECT_EQ(w.row(2), (QStringList{"MR", "3", "", ""}));
    EXPECT_EQ(w.row(3), (QStringList{"WR", "2", "11:45:00", "11:55:00"}));
}

TEST_F(frmRestartTest, ReplaceNormalisesTheNewTimeAndReplacesExactTexts)
{
    struct Row {
        const char* name;
        QString to;
        QString normalised;
        bool replaced;
    };
    // Digits are read from the right in pairs once there are more than two: 930 is 9 and 30, 93015
    // is 9, 30 and 15. A lone 9 is an hour.
    const Row rows[] = {
        {"hours", "9", "09:00:00", true},
        {"hours and minutes", "930", "09:30:00", true},
        {"five digits", "93015", "09:30:15", true},
        {"six digits", "123015", "12:30:15", true},
        {"a clock text", "9:5", "09:05:00", true},
        {"no time", "abc", "abc", false},
    };
    ASSERT_TRUE(w.open());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w.form->LoadRestartSettings();
        // Picking a time cell picks the time to replace.
        w.grid().ChangeSelection(2, 4);
        EXPECT_EQ(w.form->txtFrom()->text(), "11:30:00");
        w.form->txtTo()->setText(row.to);
        w.form->cmdReplace()->click();
        if (row.replaced) {
            EXPECT_EQ(w.row(1), (QStringList{"MR", "2", "11:20:00", row.normalised}));
            EXPECT_EQ(w.row(2), (QStringList{"MR", "3", "11:20:00", row.normalised}));
            // WR has 11:35:00, not the 11:30:00 in txtFrom, and so stays as it is.
            EXPECT_EQ(w.row(3), (QStringList{"WR", "2", "11:25:00", "11:35:00"}));
            // The two texts joined are empty only if both boxes were cleared.
            EXPECT_EQ(w.form->txtFrom()->text() + w.form->txtTo()->text(), "");
            EXPECT_EQ(w.state(), "edited");
        } else {
            EXPECT_EQ(w.row(1), (QStringList{"MR", "2", "11:20:00", "11:30:00"}));
            EXPECT_EQ(w.form->txtTo()->text(), row.normalised);
            EXPECT_EQ(w.state(), "in step");
        }
    }

    // An empty "from" fills every empty time cell.
    w.world.live("リレー,ウムスタート設定,MR,3,,");
    // The last table row replaced nothing, so the boxes are set afresh here.
    w.form->txtFrom()->clear();
    w.form->txtTo()->setText("12");
    w.form->cmdReplace()->click();
    EXPECT_EQ(w.row(1), (QStringList{"MR", "2", "11:20:00", "11:30:00"}));
    EXPECT_EQ(w.row(2), (QStringList{"MR", "3", "12:00:00", "12:00:00"}));
}

TEST_F(frmRestartTest, AConfigRefreshFromAnyStationDropsTheEdits)
{
    ASSERT_TRUE(w.open());
    w.typeCell(1, 4, "11:45");
    ASSERT_EQ(w.state(), "edited");
    // The record concerns WR, yet the edit on MR leg 2 is lost too: the refresh loads the whole
    // grid again.
    w.world.live("リレー,ウムスタート設定,WR,2,11:26:00,11:36:00");
    EXPECT_EQ(w.state(), "in step");
    EXPECT_EQ(w.row(1), (QStringList{"MR", "2", "11:20:00", "11:30:00"}));
    EXPECT_EQ(w.row(3), (QStringList{"WR", "2", "11:26:00", "11:36:00"}));

    // "リセット" drops them as well, and a search made before is gone.
    w.form->cmdSearch()->click();
    ASSERT_FALSE(w.found().isEmpty());
    w.typeCell(1, 4, "11:45");
    w.form->cmdReset()->click();
    EXPECT_EQ(w.state(), "in step");
    EXPECT_TRUE(w.found().isEmpty());
    EXPECT_EQ(w.form->lstSearch()->count(), 0);
    w.form->cmdExecute()->click();
    EXPECT_TRUE(w.sent().isEmpty());
}

TEST_F(frmRestartTest, TheDefaultButtonFollowsTheFocus)
{
    ASSERT_TRUE(w.open());
    // Focus moves take effect only in an active window, so the test waits for activation before it
    // sets any focus.
    QApplication::setActiveWindow(w.form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form));
    ASSERT_EQ(QApplication::activeWindow(), w.form.data());
    w.form->txtDelay()->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w.form->txtDelay());
    EXPECT_TRUE(w.form->cmdDelay()->isDefault());
    EXPECT_FALSE(w.form->cmdSearch()->isDefault());
    w.form->txtTo()->setFocus();
    EXPECT_TRUE(w.form->cmdReplace()->isDefault());
    EXPECT_FALSE(w.form->cmdDelay()->isDefault());
    w.grid().setFocus();
    // Inside the grid none of the three buttons is the default, so Enter in a time cell presses
    // none of them.
    w.grid().ChangeSelection(1, 3);
    EXPECT_FALSE(w.form->cmdReplace()->isDefault());
    EXPECT_FALSE(w.form->cmdSearch()->isDefault());
    EXPECT_FALSE(w.form->cmdDelay()->isDefault());
}

// The window at both screen densities.
class frmRestartFit : public WindowFit::AtParamDpi, public frmRestartTest, public ::testing::WithParamInterface<int> {};

// Runs the test below once for each value in WindowFit::Dpis.
INSTANTIATE_TEST_SUITE_P(Dpi, frmRestartFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmRestartFit, EveryTextOfTheWindowShowsWhole)
{
    ASSERT_TRUE(w.open({"リレー,ウムスタート設定,WR,2,,9:05:00"}));
    // The faults are joined into one text, so a failure prints them all at once.
    EXPECT_EQ(WindowFit::Faults(*w.form).join(u'\n').toStdString(), "");
}

} // namespace
