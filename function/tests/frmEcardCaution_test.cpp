/*
 * Drives the window of e-card cautions and spare cards through the facade, against a simulated
 * world that records what is sent. The fixture has the window open and the list of sent records
 * emptied before a test body begins. A test presses a button or double-clicks a cell, then
 * compares the sent text with takeSent(). Sending changes nothing on screen by itself: the tests
 * hand the record back through world.live() before they expect a new mark or caption. Input boxes
 * and questions are answered by a scripted Prompter, which also keeps what was asked.
 */
#include "EcardWindowWorld.h"

#include <timing/EcardCautionModels.h>
#include <timing/frmEcardCaution.h>
#include <timing/frmRegnlyData.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString Caption = QStringLiteral("Ｅカード注意情報");
// The text ends at the last bar because the preset input follows it: a card without a user asks
// exactly this, while card 900003 with user 5 asks Ask + '5'.
const QString Ask = QStringLiteral("input:予備Ｅカード設定|使用者のＩＤを入力してください|");
const QString Sure =
    QStringLiteral("question:Ｅカード注意情報|使用者ＩＤ設定を取り消しますがよろしいですか？|No");

// The records of the read of spare card 900001 or 900003 re-scored for
// runner 1 (M21A, start 10:00:00, card 501): a clean run.
const QString ForRunner1 = QStringLiteral("Ｅカードログ,1,REGNLY,26/11/15 10:30:00, Card No. (501), (2011,Week 7), 0, "
                                          "00:00:00, 31, 00:05:00, 32, 00:10:00, 33, 00:15:00, 250, 00:32:00;"
                                          "自動計時データ,1,,00:00:00,00:00:00;"
                                          "ラップ,1,00:03:00,00:05:00,00:05:00,00:00:00;");

class CautionWindow : public ::testing::Test {
protected:
    // A failed ASSERT here is fatal, so gtest skips the test body and the null pointers below are
    // not used.
    void SetUp() override
    {
        w.facade.ShowEcardCaution();
        const auto windows = w.mainForm.findChildren<frmEcardCaution*>();
        ASSERT_EQ(windows.size(), 1);
        window = windows.constFirst();
        lateness = window->findChild<QTableView*>(QStringLiteral("grdChikoku"));
        spare = window->findChild<QTableView*>(QStringLiteral("grdYobi"));
        ASSERT_TRUE(lateness && spare);
        // Drops whatever opening the window sent, so that the first takeSent() of a test returns
        // the records of its own actions alone.
        w.takeSent();
    }

    QStringList rowTexts(const QAbstractItemModel* model, int row) const
    {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->index(row, c).data().toString();
        return texts;
    }
    // Needs both the red colour and the bold font, and looks at column 0 alone. A cell without a
    // colour yields an invalid QColor, which does not equal red.
    bool red(const QAbstractItemModel* model, int row) const
    {
        const QModelIndex cell = model->index(row, 0);
        return cell.data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0)
               && cell.data(Qt::FontRole).value<QFont>().bold();
    }
    // Emits the signal itself instead of simulating the mouse, so the cell need not be scrolled
    // into view. The current index is set first, as a real double-click would have done.
    void doubleClick(QTableView* view, int row, int column)
    {
        const QModelIndex cell = view->model()->index(row, column);
        view->setCurrentIndex(cell);
        emit view->doubleClicked(cell);
    }
    // Gives null for an unknown name, and the callers click the result unchecked.
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Declared first and so destroyed last, after the pointers to the window that lives under its
    // main form.
    EcardWindowWorld w;
    // A QPointer turns null when the window is deleted, which the test of the dropped line relies
    // on. The two view pointers below are plain ones and dangle after that.
    QPointer<frmEcardCaution> window;
    QTableView* lateness = nullptr;
    QTableView* spare = nullptr;
};

} // namespace

TEST_F(CautionWindow, ListsTheCautionsAndTheSpareCards)
{
    EXPECT_TRUE(w.world.raised.contains(QStringLiteral("SHOW_ECARD_CAUTION=")));
    EXPECT_EQ(window->windowTitle(), Caption);
    EXPECT_TRUE(window->isVisible());
    // In Warning mode the testers log a broken model rule without failing the test. They stay
    // attached to the models until the test ends.
    QAbstractItemModelTester lateTester(lateness->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester spareTester(spare->model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    const QAbstractItemModel* late = lateness->model();
    ASSERT_EQ(late->rowCount(), 4) << "runners 1 to 4, in the order of the runners";
    EXPECT_EQ(late->headerData(9, Qt::Horizontal).toString(), QStringLiteral("差"));
    struct Row {
        int row;
        QStringList cells; // columns 0, 1, 4, 5, 6, 7, 8, 9
        bool red;
    };
    // The last cell is column 8 minus column 7: 10:05:00 less 10:03:00 gives 2:00. Runner 3 has
    // 記録異常 in both places instead of a time and a difference. Runners 1 and 4 both have あり, but
    // only the unconfirmed one is red.
    const Row rows[] = {
        {0, {"501", "1", "", "あり", "未確認", "10:00:00", "10:01:00", "1:00"}, true},
        {1, {"502", "2", "+00:02:00", "", "", "10:01:00", "10:01:00", "0:00"}, false},
        {2, {"503", "3", "", "", "", "00:00:00", "記録異常", "記録異常"}, false},
        {3, {"504", "4", "", "あり", "済", "10:03:00", "10:05:00", "2:00"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        const QStringList all = rowTexts(late, row.row);
        // Column 4 is trimmed, so padding there does not matter, while the other cells must match
        // exactly. The outer parentheses keep the commas of the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((QStringList{all[0], all[1], all[4].trimmed(), all[5], all[6], all[7], all[8], all[9]}), row.cells);
        EXPECT_EQ(red(late, row.row), row.red);
    }
    EXPECT_EQ(late->index(0, 2).data().toString().trimmed(), QStringLiteral("M21A"));
    EXPECT_EQ(late->index(0, 3).data().toString().trimmed(), QStringLiteral("山田 太郎"));
    // The mask leaves the horizontal flag alone, so a vertical alignment in the same value does
    // not disturb the comparison.
    EXPECT_EQ(late->index(0, 9).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

    const QAbstractItemModel* cards = spare->model();
    ASSERT_EQ(cards->rowCount(), 4);
    EXPECT_TRUE(spare->isVisible());
    EXPECT_EQ(rowTexts(cards, 0).mid(0, 3), (QStringList{"900001", "はい", ""}));
    EXPECT_TRUE(red(cards, 0)) << "read, no user";
    EXPECT_EQ(rowTexts(cards, 1).mid(0, 3), (QStringList{"900002", "いいえ", ""}));
    EXPECT_FALSE(red(cards, 1));
    const QStringList used = rowTexts(cards, 2);
    EXPECT_EQ(used.mid(0, 3), (QStringList{"900003", "はい", "5"}));
    EXPECT_EQ(used[3].trimmed(), QStringLiteral("高橋 翼"));
    EXPECT_EQ(used[4].trimmed(), QStringLiteral("40'00\""));
    EXPECT_EQ(used[5], QStringLiteral("いいえ"));
    EXPECT_EQ(used[6].trimmed(), QStringLiteral("<505>"));
    // Column 7 carries the stored read unchanged; a double-click there opens this same text in the
    // log window.
    EXPECT_EQ(used[7], EcardWindowWorld::spareRead(900003));
    EXPECT_FALSE(red(cards, 2));
}

TEST_F(CautionWindow, ConfirmsEveryUnconfirmedCaseAndSwitchesTheMarks)
{
    // Of the four rows only runner 1 is unconfirmed, as runner 4 is 済 already, so one record goes
    // out.
    button("Command2")->click();
    EXPECT_EQ(w.takeSent(), QStringList{"-1>ChangeData:2;異常データ確認,1,True;"});
    // Plays the record back as an arrival. Without it the row would still count as unconfirmed,
    // and the second click below would send it again.
    w.world.live(QStringLiteral("異常データ確認,1,True"));
    EXPECT_EQ(lateness->model()->index(0, 6).data().toString(), QStringLiteral("済"));
    EXPECT_FALSE(red(lateness->model(), 0));
    button("Command2")->click();
    EXPECT_TRUE(w.takeSent().isEmpty()) << "no unconfirmed row: nothing is sent";

    EXPECT_EQ(button("Command3")->text(), QStringLiteral("？マークを表示しない"));
    // The caption names what the next click does, and the value sent is the opposite of the
    // present state: True first, then False once the True has come back.
    button("Command3")->click();
    EXPECT_EQ(w.takeSent(), QStringList{"-1>ChangeData:2;Ｅカード異常情報無視,True"});
    EXPECT_EQ(button("Command3")->text(), QStringLiteral("？マークを表示しない")) << "until the record comes back";
    w.world.live(QStringLiteral("Ｅカード異常情報無視,True"));
    EXPECT_EQ(button("Command3")->text(), QStringLiteral("？マークを表示する"));
    button("Command3")->click();
    EXPECT_EQ(w.takeSent(), QStringList{"-1>ChangeData:2;Ｅカード異常情報無視,False"});
}

// All rows work on one window, and no sent record is played back. The grid therefore stays as it
// was opened, and card 900003 still has user 5 in each row that uses it.
TEST_F(CautionWindow, SpareCardDoubleClicks)
{
    struct Row {
        const char* name;
        int row;
        int column;
        QList<Prompter::Answer> answers;
        QStringList asked;
        QStringList sent;
    };
    const QString user = QStringLiteral("-1>ChangeData:2;Ｅカード予備使用者,%1,%2;");
    // The re-scored log follows the user record when a normal read goes to runner 1. It is absent
    // for a card without a read, for the abnormal read of 900004, for runner 6 and when the user
    // is cleared, which is sent as user 0. An empty or cancelled input leads to the second
    // question only where there is a user to remove.
    const Row rows[] = {
        {"set the user of a read card: an OK read sends an empty result field", 0, 2, {Prompter::typed(QStringLiteral("1"))},
         {Ask}, {user.arg(900001).arg(1) + ForRunner1}},
        {"set a user typed with trailing text", 0, 0, {Prompter::typed(QStringLiteral("1 山田"))}, {Ask},
         {user.arg(900001).arg(1) + ForRunner1}},
        {"set: an ID of no runner", 0, 2, {Prompter::typed(QStringLiteral("77"))}, {Ask}, {}},
        {"set: cancelled", 0, 2, {Prompter::cancelled()}, {Ask}, {}},
        {"set the user of a card without read", 1, 2, {Prompter::typed(QStringLiteral("1"))}, {Ask}, {user.arg(900002).arg(1)}},
        {"set a user without a card of their own", 0, 2, {Prompter::typed(QStringLiteral("6"))}, {Ask}, {user.arg(900001).arg(6)}},
        {"set the user of an abnormal read", 3, 2, {Prompter::typed(QStringLiteral("1"))}, {Ask}, {user.arg(900004).arg(1)}},
        {"change the user", 2, 2, {Prompter::typed(QStringLiteral("1"))}, {Ask + u'5'}, {user.arg(900003).arg(1) + ForRunner1}},
        {"change to the same ID", 2, 2, {Prompter::typed(QStringLiteral("5"))}, {Ask + u'5'}, {}},
        {"clear the user and confirm: the user record alone", 2, 2,
         {Prompter::typed(QString()), Prompter::pressed(QMessageBox::Yes)}, {Ask + u'5', Sure}, {user.arg(900003).arg(0)}},
        {"cancel the input and decline", 2, 2, {Prompter::cancelled(), Prompter::pressed(QMessageBox::No)},
         {Ask + u'5', Sure}, {}},
        {"the log column of a card without read", 1, 7, {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One prompter per row, scripted with the row's answers.
        Prompter p;
        // The default case passes the first two answers, so a row with three would need a case of
        // its own.
        switch (row.answers.size()) {
        case 0: break;
        case 1: p.expect({row.answers[0]}); break;
        default: p.expect({row.answers[0], row.answers[1]}); break;
        }
        doubleClick(spare, row.row, row.column);
        EXPECT_EQ(p.asked, row.asked);
        // An answer left over means that a prompt expected by the row never came.
        EXPECT_EQ(p.left(), 0);
        EXPECT_EQ(w.takeSent(), row.sent);
        EXPECT_TRUE(window->findChildren<frmRegnlyData*>().isEmpty());
    }
}

TEST_F(CautionWindow, DoubleClicksTakeTheRowBeforeThePromptAndOpenTheLog)
{
    // A refresh while the input box is open rebuilds the grid under it: the
    // card and user taken at the double-click still count.
    Prompter p;
    // The function given with the answer runs while the input box is open, so both arrivals reach
    // the grid between the double-click and the answer.
    p.expect({Prompter::typed(QStringLiteral("1"),
                              [this] {
                                  w.world.live(QStringLiteral("Ｅカード予備使用者,900002,6"));
                                  w.world.live(QStringLiteral("異常データ確認,1,True"));
                              })});
    doubleClick(spare, 2, 2);
    EXPECT_EQ(w.takeSent(),
              QStringList{QStringLiteral("-1>ChangeData:2;Ｅカード予備使用者,900003,1;") + ForRunner1});
    // Shows that the refresh did reach the grid during the prompt; otherwise the check above would
    // prove nothing.
    EXPECT_EQ(spare->model()->index(1, 2).data().toString(), QStringLiteral("6"));

    // The Prompter has no answer left at this point: column 7 opens the log without asking.
    doubleClick(spare, 0, 7);
    const auto logs = window->findChildren<frmRegnlyData*>();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs.constFirst()->isVisible());
    EXPECT_EQ(logs.constFirst()->windowTitle(), QStringLiteral("Ｅカード読み取りログ"));
    EXPECT_EQ(logs.constFirst()->text(), EcardWindowWorld::spareRead(900001));
    EXPECT_TRUE(w.takeSent().isEmpty());
}

TEST_F(CautionWindow, ClosesWhenTheLineDropsAndLoadsAgain)
{
    w.world.drop();
    // No event loop runs in the test, so deletions requested with deleteLater() must be flushed by
    // hand before the pointer can be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    w.facade.ShowEcardCaution();
    EXPECT_TRUE(w.mainForm.findChildren<frmEcardCaution*>().isEmpty()) << "not while the line is down";
}
