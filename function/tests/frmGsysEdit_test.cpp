/*
 * Drives the goal entry grid as an operator would, typing into its single editor line and pressing
 * keys and buttons, then checks the cells, the message boxes and the texts that reach the fake
 * server. The first Enter on a row asks for a lock on its goal number, and the row stays marked
 * until it is applied, restored with Escape or given up on closing. Lock and unlock traffic is
 * therefore checked together with the cell contents. A closed window is deleted later through a
 * posted event, so the tests flush DeferredDelete before they look whether it is gone.
 */
#include "GsysWorld.h"

#include <data/text/basCommonData.h>
#include <function/timing/frmGsysEdit.h>
#include <tests/support/WindowFit.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using Col = GsysEditModel::Column;

// Pads the ID to four digits and the check number to two, so 123 becomes "0123-39". The check
// number comes from the program's own GsysCheckSum; the tests that spell out "0123-39" are the
// ones that pin the sum itself.
QString checked(qint32 id)
{
    return QStringLiteral("%1-%2").arg(id, 4, 10, QChar(u'0')).arg(basCommonData::GsysCheckSum(id), 2, 10, QChar(u'0'));
}

// Holds the open window and shortcuts to its grid and editor. The window is a QPointer and turns
// null once deleted, but grid and edit are plain pointers that are valid only while the window
// lives, so call open() again after a close before using the helpers.
class GsysEdit : public GsysWorld {
protected:
    void TearDown() override
    {
        // A test may leave marked rows behind, which make the window ask before it closes. Yes
        // discards them, and the flush then deletes the window while the fixture's members still
        // exist.
        if (window) {
            answers = {QMessageBox::Yes};
            window->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Entries stored at goal numbers 1 to count, one second apart from 10:00:00.
    void stored(int count, qint32 id = 123)
    {
        // The seconds are goal % 60 so that they stay within 00 to 59: goal 59 gets 10:00:59 and
        // goal 60 gets 10:00:00 again. The entries share one ID, and a count of 0 raises no
        // arrival.
        QStringList records;
        for (int goal = 1; goal <= count; ++goal)
            records << QStringLiteral("GSYSデータ,%1,10:00:%2,%3").arg(goal).arg(goal % 60, 2, 10, QChar(u'0')).arg(id);
        if (!records.isEmpty())
            world.line.RaiseChangeDataArrival(records, 3);
    }
    // Goes through the facade as the program does and finds the window as a child of the main
    // form. Returns false when no window came up or a widget is missing, so tests assert it before
    // touching grid or edit.
    bool open()
    {
        facade.ShowGsysEdit();
        window = mainForm.findChild<frmGsysEdit*>();
        if (!window)
            return false;
        grid = window->findChild<QTableView*>(QStringLiteral("grdGsys"));
        edit = window->findChild<QLineEdit*>(QStringLiteral("txtEdit"));
        return grid && edit;
    }
    // Goal numbers start at 1 and model rows at 0, so row 0 is goal 1; go() makes the opposite
    // shift.
    int goal() const { return grid->currentIndex().row() + 1; }
    int column() const { return grid->currentIndex().column(); }
    QString cell(int goalNum, int col) const { return window->model().text(goalNum, col); }
    void go(int goalNum, int col) { grid->setCurrentIndex(window->model().index(goalNum - 1, col)); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(edit, k, modifiers); }
    // Replaces whatever the editor holds and confirms it with Enter. To leave an entry
    // unconfirmed, call edit->setText() alone.
    void type(const QString& text)
    {
        edit->setText(text);
        key(Qt::Key_Return);
    }
    QStringList unlocks() const { return sent().filter(QRegularExpression(QStringLiteral("^UnlockGoalNum:"))); }
    void click(const char* name) { window->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

    QPointer<frmGsysEdit> window;
    QTableView* grid = nullptr;
    QLineEdit* edit = nullptr;
};

} // namespace

// The same, once on each screen density.
class GsysEditAtDpi : public GsysEdit, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Dpi, GsysEditAtDpi, ::testing::ValuesIn(WindowFit::Dpis), WindowFit::DpiName);

// The grid and the three buttons below it show whole, however large the
// screen's font.
TEST_P(GsysEditAtDpi, TheWindowShowsTheGridAndItsButtons)
{
    // The density has to be in force before the window is built, so this comes ahead of open().
    WindowFit::ScreenDpi screen(GetParam());
    ASSERT_TRUE(open());
    // The faults are joined into one text, so a failure prints each of them on its own line
    // instead of just a count.
    EXPECT_EQ(WindowFit::Faults(*window).join(u'\n').toStdString(), "");
    for (const char* name : {"cmdOK", "cmdForce", "cmdCancel"})
        EXPECT_TRUE(window->findChild<QPushButton*>(QString::fromLatin1(name))->isVisible()) << name;
    // Closed here and not left to TearDown: screen is destroyed when the test body ends, which is
    // before TearDown runs, so the window would otherwise outlive the density it was laid out for.
    answers = {QMessageBox::Yes};
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
}

TEST_F(GsysEdit, OpensOnTheFirstEmptyGoalNumberWithThreeFilledRowsAbove)
{
    struct Row {
        const char* name;
        int filled;
        int current;
        // The goal number at the top of the visible part, or -1 to skip the check.
        int top;
    };
    // The current row is the first empty one, with three filled rows kept above it where there are
    // that many: with ten filled, goal 11 is current and 11 - 3 = 8 is at the top. With all 2000
    // filled there is no empty row and the last one becomes current.
    const Row rows[] = {
        {"none filled", 0, 1, 1},
        {"three filled", 3, 4, 1},
        {"ten filled", 10, 11, 8},
        {"all filled", 2000, 2000, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        stored(row.filled); // each row fills more than the one before
        ASSERT_TRUE(open());
        // Checks the model against Qt's rules for item models as long as it lives, and reports
        // breaches as warnings in the log, not as test failures.
        QAbstractItemModelTester tester(&window->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(goal(), row.current);
        EXPECT_EQ(column(), int(Col::ColID));
        if (row.top > 0) {
            EXPECT_EQ(window->topGoal(), row.top);
        }
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), cell(row.current, Col::ColID));
        if (row.filled > 0) {
            // Goal 1 keeps ID 123 and 10:00:01 in each round, because stored() writes the same
            // values again for the numbers it already filled.
            EXPECT_EQ(cell(1, Col::ColID), QStringLiteral("0123-39"));
            EXPECT_EQ(cell(1, Col::ColTime), QStringLiteral("10:00:01"));
            EXPECT_EQ(cell(1, Col::ColRunner), QStringLiteral("  佐藤花子 (M21A)"));
        }
        EXPECT_EQ(cell(2000, Col::ColNo), QStringLiteral("2000"));
        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
    }
}

// One row is edited again and again under a single lock. An accepted ID moves on to the time
// column with an empty editor; a refused one stays in the ID column with the typed text selected,
// so the next keystroke replaces it.
TEST_F(GsysEdit, TakesAnIdOnlyWithItsCheckNumber)
{
    ASSERT_TRUE(open());
    struct Row {
        const char* name;
        QString typed;
        QString message; // "" when taken
        QString idCell;
        QString runner;
    };
    // The hyphen may be missing or be a blank, but four digits and the two check digits are
    // needed: "12339" is refused although 123 and 39 belong together. A correct check number is
    // not enough either, since 9959 passes it and fails for want of a runner, while 9980 is taken
    // as a dummy without one.
    const Row rows[] = {
        {"with a hyphen", "0123-39", "", "0123-39", " 佐藤花子 (M21A)"},
        {"six digits", "012339", "", "0123-39", " 佐藤花子 (M21A)"},
        {"a blank between", "0123 39", "", "0123-39", " 佐藤花子 (M21A)"},
        {"a substitute runs", checked(124), "", checked(124), " 鈴木一郎 → 代理人 (M21A)"},
        {"a dummy of the goal", checked(9980), "", checked(9980), "  Dummy by Goal"},
        {"wrong check number", "0123-38", "ＩＤが間違っています", "", ""},
        {"five characters", "12339", "ＩＤが間違っています", "", ""},
        {"letters", "abcd-39", "ＩＤが間違っています", "", ""},
        {"no runner, outside the dummies", checked(9959), "そのＩＤには参加者はいません", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        go(1, Col::ColID);
        boxes.clear();
        type(row.typed);
        EXPECT_EQ(boxes, row.message.isEmpty() ? QStringList() : QStringList{row.message});
        EXPECT_EQ(cell(1, Col::ColMark), GsysEditModel::Mark) << "locked on the first Enter";
        EXPECT_EQ(cell(1, Col::ColID), row.idCell);
        EXPECT_EQ(cell(1, Col::ColRunner), row.runner);
        if (row.message.isEmpty()) {
            EXPECT_EQ(column(), int(Col::ColTime));
            EXPECT_EQ(edit->text(), QString());
            // Empties the row for the next round. Without this the refused IDs further down would
            // find the last accepted ID in the cell where an empty one is expected.
            window->model().clearRow(1);
        } else {
            EXPECT_EQ(column(), int(Col::ColID));
            EXPECT_EQ(edit->selectedText(), row.typed);
        }
    }
    // Nine entries were typed into goal 1, refused ones included, yet the lock was requested once
    // and is still held: neither a refusal nor clearRow() gives it back.
    EXPECT_EQ(locks.held.keys(), QList<qint32>{1});
    EXPECT_EQ(world.fake->asked.filter(QStringLiteral("LockGoalNum;")).size(), 1);
}

TEST_F(GsysEdit, ShiftEnterCompletesTheCheckNumberWithoutLocking)
{
    ASSERT_TRUE(open());
    // Opening the window may already have asked the server something, so the count is compared
    // with this starting value and not with zero.
    const qsizetype asked = world.fake->asked.size();
    edit->setText(QStringLiteral("0123"));
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("0123-39"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0123-39"));
    EXPECT_EQ(world.fake->asked.size(), asked);
    EXPECT_TRUE(cell(1, Col::ColMark).isEmpty());
    EXPECT_TRUE(cell(1, Col::ColID).isEmpty());
    // Three digits are not completed: the text stays as typed. The keypad's Enter arrives as a
    // different key with its own modifier, so it is sent here as well.
    edit->setText(QStringLiteral("123"));
    key(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
}

// Six digits are taken as hours, minutes and seconds, and an accepted time leads to the ID column
// of the next goal number. No ID is needed first. A time may equal the one above but not precede
// it.
TEST_F(GsysEdit, TakesGoalTimesInFinishOrder)
{
    ASSERT_TRUE(open());
    go(1, Col::ColTime);
    type(QStringLiteral("120000"));
    EXPECT_EQ(cell(1, Col::ColTime), QStringLiteral("12:00:00"));
    EXPECT_EQ(goal(), 2);
    EXPECT_EQ(column(), int(Col::ColID));

    struct Row {
        const char* name;
        QString typed;
        QString stored; // "" when refused
    };
    // The row above holds 12:00:00, so 11:59:59 is one second too early. The accepted time has to
    // come last: once stored, it would stay in row 2 and break the empty cell expected after a
    // refusal.
    const Row rows[] = {
        {"one second earlier than above", "115959", ""},
        {"four characters", "1200", ""},
        {"not a time", "12:00:0x", ""},
        {"no such hour", "250000", ""},
        {"equal to the row above", "12:00:00", "12:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        go(2, Col::ColTime);
        boxes.clear();
        type(row.typed);
        EXPECT_EQ(cell(2, Col::ColTime), row.stored);
        if (row.stored.isEmpty()) {
            EXPECT_EQ(boxes, QStringList{QStringLiteral("ゴール時間が間違っています")});
            EXPECT_EQ(goal(), 2);
            EXPECT_EQ(edit->selectedText(), row.typed);
        } else {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(goal(), 3);
        }
    }

    // There is no goal 2001 to move to, so the cursor goes back to the ID column of the same row
    // and the editor stays on screen.
    go(2000, Col::ColTime);
    type(QStringLiteral("130000"));
    EXPECT_EQ(cell(2000, Col::ColTime), QStringLiteral("13:00:00"));
    EXPECT_EQ(goal(), 2000);
    EXPECT_EQ(column(), int(Col::ColID));
    EXPECT_TRUE(edit->isVisible());
}

TEST_F(GsysEdit, AppliesMarkedRowsInOneMessageAndUnlocksThem)
{
    ASSERT_TRUE(open());
    // With no row marked, the message still goes out and carries just its closing record. Applied
    // rows are placed in front of that record, as the later check shows.
    click("cmdForce");
    EXPECT_EQ(changeMessages(), QStringList{QStringLiteral("ChangeData:2;GSYS有効範囲")});

    // Drops the message just sent, so that the checks below see only what the marked rows cause.
    world.fake->sent.clear();
    type(QStringLiteral("0123-39"));
    type(QStringLiteral("120000"));
    // The refused ID "1" still locks and marks goal 3. This gives a marked row without values,
    // which must be unlocked later but must not appear in the message.
    go(3, Col::ColID);
    type(QStringLiteral("1")); // marked, but nothing kept in the row
    boxes.clear();
    EXPECT_EQ(locks.held.keys(), (QList<qint32>{1, 3}));

    // The editor now differs from its cell, which counts as an unconfirmed entry: cmdOK refuses,
    // sends nothing and leaves the window open.
    edit->setText(QStringLiteral("0200"));
    click("cmdOK");
    EXPECT_EQ(boxes, QStringList{QStringLiteral("編集中のデータをEnterキーで確定させてください")});
    EXPECT_TRUE(changeMessages().isEmpty());
    ASSERT_TRUE(window);

    // Putting the cell's own text back into the editor removes the difference, so the next button
    // press goes through without another Enter.
    edit->setText(cell(goal(), column()));
    click("cmdForce");
    EXPECT_EQ(changeMessages(), QStringList{QStringLiteral("ChangeData:2;ゴール,1,0123,12:00:00;GSYS有効範囲")});
    const qint32 handle = window->lockHandle();
    // Both locks are given back, goal 3 included although it added no record to the message.
    EXPECT_EQ(unlocks(), (QStringList{QStringLiteral("UnlockGoalNum:%1,1").arg(handle),
                                      QStringLiteral("UnlockGoalNum:%1,3").arg(handle)}));
    EXPECT_TRUE(locks.held.isEmpty());
    EXPECT_FALSE(window->model().anyMarked());
    EXPECT_EQ(cell(1, Col::ColID), QStringLiteral("0123-39")) << "applied values stay";
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());

    // The server echoes the records; the model has the runner's goal time.
    world.live(QStringLiteral("ゴール,1,0123,12:00:00"));
    // The closing record is echoed too, after the goal record, in the order in which the message
    // carried them.
    world.live(QStringLiteral("GSYS有効範囲"));
    EXPECT_EQ(world.mainData().RunnerData(123)->ResultMatrix().ManualGoalTime(), TimeValue::fromHms(12, 0, 0));
}

// Escape brings back what the server's data holds for the goal number, not the text before the
// last keystroke: the ID 124, its time and its runner return together.
TEST_F(GsysEdit, EscapeRestoresTheStoredRowAndUnlocksIt)
{
    stored(1, 124);
    ASSERT_TRUE(open());
    go(1, Col::ColID);
    type(checked(123));
    EXPECT_EQ(cell(1, Col::ColRunner), QStringLiteral(" 佐藤花子 (M21A)"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(cell(1, Col::ColMark).isEmpty());
    EXPECT_EQ(cell(1, Col::ColID), checked(124));
    EXPECT_EQ(cell(1, Col::ColTime), QStringLiteral("10:00:01"));
    EXPECT_EQ(cell(1, Col::ColRunner), QStringLiteral("  鈴木一郎 → 代理人 (M21A)"));
    // Accepting the ID had moved the cursor to the time column, so the restored time is what the
    // editor shows, not the ID.
    EXPECT_EQ(edit->text(), QStringLiteral("10:00:01")) << "the editor shows the restored cell";
    EXPECT_EQ(unlocks().size(), 1);
    EXPECT_TRUE(locks.held.isEmpty());

    // Goal 2 has no stored entry, so restoring it means emptying it.
    go(2, Col::ColID);
    type(checked(200));
    key(Qt::Key_Escape);
    EXPECT_TRUE(cell(2, Col::ColID).isEmpty());
    EXPECT_TRUE(cell(2, Col::ColRunner).isEmpty());

    const qsizetype asked = world.fake->asked.size();
    key(Qt::Key_Escape);
    EXPECT_EQ(world.fake->asked.size(), asked) << "an unmarked row does nothing";
}

TEST_F(GsysEdit, TheClosePromptDecidesWhatHappensToMarkedRows)
{
    struct Row {
        const char* name;
        QMessageBox::StandardButton answer;
        bool closed;
        QStringList messages;
    };
    // The question is whether to discard the edits, so Yes closes without sending, No sends them
    // first and then closes, and Cancel keeps the window. The lock handle is released exactly when
    // the window closes.
    const Row rows[] = {
        {"Yes discards", QMessageBox::Yes, true, {}},
        {"No sends", QMessageBox::No, true, {QStringLiteral("ChangeData:2;ゴール,1,0123,12:00:00;GSYS有効範囲")}},
        {"Cancel stays", QMessageBox::Cancel, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open());
        // Read while the window exists, since the release is checked after it may have been
        // deleted.
        const qint32 handle = window->lockHandle();
        type(QStringLiteral("0123-39"));
        type(QStringLiteral("120000"));
        world.fake->sent.clear();
        boxes.clear();
        answers = {row.answer};
        click("cmdCancel");
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("編集中のデータを破棄しますか？")});
        EXPECT_EQ(changeMessages(), row.messages);
        EXPECT_EQ(!window, row.closed);
        EXPECT_EQ(sent().contains(QStringLiteral("ReleaseHandle:%1").arg(handle)), row.closed);
        // Only Cancel gets here with a window. It is closed with Yes, so that the locks are gone
        // and the next open() starts afresh.
        if (window) {
            answers = {QMessageBox::Yes};
            window->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(locks.held.isEmpty());
    }
}

// The typed ID is valid, so the refused lock alone keeps it out: the row is neither marked nor
// filled and the cursor does not move on.
TEST_F(GsysEdit, AGoalNumberLockedElsewhereIsNotEdited)
{
    locks.held.insert(1, FakeGoalLocks::OtherHandle);
    ASSERT_TRUE(open());
    type(QStringLiteral("0123-39"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("他の端末で編集中です")});
    EXPECT_TRUE(cell(1, Col::ColMark).isEmpty());
    EXPECT_TRUE(cell(1, Col::ColID).isEmpty());
    EXPECT_EQ(column(), int(Col::ColID));
}

TEST_F(GsysEdit, WithoutALockHandleTheWindowIsNotUsable)
{
    // The window needs a handle before it can lock goal numbers. When none is granted it is gone
    // after the flush, and the operator gets one error through shownErrors, not a message box.
    locks.grantHandles = false;
    facade.ShowGsysEdit();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainForm.findChild<frmGsysEdit*>(), nullptr);
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(QStringLiteral("使用できません")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(GsysEdit, ADroppedLineClosesTheWindowWithoutAsking)
{
    ASSERT_TRUE(open());
    // Leaves a marked row, which would bring up the closing question in an ordinary close. On a
    // lost line the window goes without it, and no unlock or release is sent.
    type(QStringLiteral("0123-39"));
    world.fake->sent.clear();
    world.drop();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(sent().isEmpty()) << "nothing is sent on a dead line";
}

// duringRequest runs while the window is still waiting for the answer to its lock request, so each
// case puts an event into the middle of one key press.
TEST_F(GsysEdit, KeysWaitForTheLockAndAWindowClosedMeanwhileIsLeftAlone)
{
    ASSERT_TRUE(open());
    edit->setText(QStringLiteral("0123-39"));
    // A second Enter while the lock is asked for is not a second request.
    locks.duringRequest = [this] { key(Qt::Key_Return); };
    key(Qt::Key_Return);
    EXPECT_EQ(world.fake->asked.filter(QStringLiteral("LockStatusGoalNum;")).size(), 1);
    EXPECT_EQ(column(), int(Col::ColTime));

    // The line drops while the next lock is asked for.
    go(2, Col::ColID);
    // The entry is valid, but the window is closing by the time the request returns. The key
    // handler must then stop quietly: no message box, and the deletion goes ahead in the flush
    // below.
    edit->setText(QStringLiteral("0123-39"));
    locks.duringRequest = [this] { world.drop(); };
    key(Qt::Key_Return);
    EXPECT_TRUE(boxes.isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}
