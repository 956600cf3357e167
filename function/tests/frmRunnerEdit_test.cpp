/*
 * Checks the window that edits one runner's result, substitute, reference mark and lateness
 * confirmation. A test opens it by runner ID through the facade, works the controls, presses
 * cmdOKclose and compares the records sent, the questions asked and the runner's lock. Records are
 * counted from a mark taken with sentCount(), so earlier traffic does not disturb a comparison.
 * Answers to question boxes have to be queued before the action that raises the box. Marking a
 * runner absent directly from the facade and filling the substitute from the name search are
 * covered as well.
 */
#include "ResultEditWorld.h"

#include <function/edit/NameSearchHolder.h>
#include <function/edit/frmNameSearch.h>
#include <function/edit/frmRunnerEdit.h>

#include <QTest>

#include <functional>

namespace {

class frmRunnerEditWindow : public ResultEditWorld {
protected:
    // Returns whatever window of this type is present after the call, so the callers assert that
    // it is not null.
    frmRunnerEdit* open(qint32 id)
    {
        facade.ShowRunnerEdit(id);
        return window<frmRunnerEdit>();
    }
};

// The recorded boxes read "caption|text", so this goes in front of each expected question.
const QString Caption = QStringLiteral("記録変更");

} // namespace

TEST_F(frmRunnerEditWindow, WhatOKSends)
{
    using Act = std::function<void(frmRunnerEdit*)>;
    // One row is one complete use of the window: act runs between opening and OK, answers are
    // queued beforehand, and sent and asked are compared afterwards as whole lists, so an extra
    // record or question fails the row.
    struct Row {
        const char* name;
        qint32 id;
        Act act;
        QStringList sent;
        QStringList asked = {};
        QList<QMessageBox::StandardButton> answers = {};
    };
    // OK without a change still sends the change message, just with no record after the head and
    // no log message behind it.
    const QString empty = QStringLiteral("-1>ChangeData:2");
    // In "計セン記録変更" a "*" marks a value left alone and an empty field clears it: "22,0:50:00,*"
    // changes the result only, "21,*,+00:02:00" the addition only, and "23,,*" takes DNS back.
    // Here the change goes out before the log, the other way round from the event property window.
    // Sending does not alter the loaded runners, so 22 can serve several rows and has no result in
    // each.
    const Row rows[] = {
        {"value only", 22, [](frmRunnerEdit* w) { type(w, "txtResult", "0:50:00"); },
         {"-1>ChangeData:2;計セン記録変更,22,0:50:00,*", "-1>OperationLog:2;22,【計セン記録変更】 (22) 佐藤 花子 [記録]0:50:00 "}},
        {"addition only", 21, [](frmRunnerEdit* w) { type(w, "txtChikoku", "+00:02:00"); },
         {"-1>ChangeData:2;計セン記録変更,21,*,+00:02:00",
          "-1>OperationLog:2;21,【計セン記録変更】 (21) 山田 太郎  [加算]+00:02:00"}},
        {"full-width DNS goes half-width", 22, [](frmRunnerEdit* w) { type(w, "txtResult", QStringLiteral("ＤＮＳ")); },
         {"-1>ChangeData:2;計セン記録変更,22,DNS,*", "-1>OperationLog:2;22,【計セン記録変更】 (22) 佐藤 花子 [記録]DNS "}},
        {"the same value retyped full-width is no change", 23,
         [](frmRunnerEdit* w) { type(w, "txtResult", QStringLiteral("ＤＮＳ")); }, {empty}},
        {"欠席 without a result asks nothing", 22, [](frmRunnerEdit* w) { click(w, "cmbAbsent"); },
         {"-1>ChangeData:2;計セン記録変更,22,DNS,*", "-1>OperationLog:2;22,【計セン記録変更】 (22) 佐藤 花子 [記録]DNS "}},
        {"欠席 takes DNS back", 23, [](frmRunnerEdit* w) { click(w, "cmbAbsent"); },
         {"-1>ChangeData:2;計セン記録変更,23,,*", "-1>OperationLog:2;23,【計セン記録変更】 (23) 鈴木 一郎 [記録] "}},
        {"欠席 over a result, confirmed", 21, [](frmRunnerEdit* w) { click(w, "cmbAbsent"); },
         {"-1>ChangeData:2;計セン記録変更,21,DNS,*", "-1>OperationLog:2;21,【計セン記録変更】 (21) 山田 太郎 [記録]DNS "},
         {Caption + QStringLiteral("|記録が存在します。欠席にしますか？")},
         {QMessageBox::Yes}},
        {"欠席 over a result, declined", 21, [](frmRunnerEdit* w) { click(w, "cmbAbsent"); }, {empty},
         {Caption + QStringLiteral("|記録が存在します。欠席にしますか？")},
         {QMessageBox::No}},
        {"ペナ取消 takes the record", 21, [](frmRunnerEdit* w) { click(w, "cmdEcardPenaCancel"); },
         {"-1>ChangeData:2;計セン記録変更,21,0:45:00,*", "-1>OperationLog:2;21,【計セン記録変更】 (21) 山田 太郎 [記録]0:45:00 "}},
        {"substitute declared", 22,
         [](frmRunnerEdit* w) {
             // Declaring a substitute moves the registered name to txtData6 and forces the
             // reference mark on. The mark is disabled meanwhile, so it cannot be taken off while
             // the substitute stands.
             click(w, "chkPinchRunner");
             EXPECT_EQ(text(w, "txtData6"), "佐藤 花子");
             EXPECT_TRUE(child<QCheckBox>(w, "chkReferResult")->isChecked());
             EXPECT_FALSE(child<QCheckBox>(w, "chkReferResult")->isEnabled());
             type(w, "txtPinchRunner", "代理 太郎");
             type(w, "txtShozoku", "代理ＣＬ");
         },
         {"-1>ChangeData:2;代走,22,True,代理 太郎,代理ＣＬ", "-1>OperationLog:2;22,【代走】 (22) 佐藤 花子 → 代理 太郎 代理ＣＬ"}},
        {"substitute's club changed", 25, [](frmRunnerEdit* w) { type(w, "txtShozoku", "新ＣＬ"); },
         {"-1>ChangeData:2;代走,25,True,代理 走者,新ＣＬ", "-1>OperationLog:2;25,【代走】 (25) 代理 走者 → 代理 走者 新ＣＬ"}},
        {"substitute unchanged", 25, [](frmRunnerEdit*) {}, {empty}},
        {"substitute's name emptied is never sent", 25, [](frmRunnerEdit* w) { type(w, "txtPinchRunner", " "); }, {empty}},
        {"substitute removed", 25,
         [](frmRunnerEdit* w) {
             // Removing the substitute also drops the reference mark that came with it, and the
             // record carries False with empty name and club. The log names the substitute who is
             // removed.
             click(w, "chkPinchRunner");
             EXPECT_FALSE(child<QCheckBox>(w, "chkReferResult")->isChecked());
         },
         {"-1>ChangeData:2;代走,25,False,,", "-1>OperationLog:2;25,【代走取消】 (25) 代理 走者"}},
        {"reference on", 21,
         [](frmRunnerEdit* w) {
             click(w, "chkReferResult");
             EXPECT_FALSE(child<QCheckBox>(w, "chkPinchRunner")->isEnabled()) << "a reference by hand excludes a substitute";
         },
         {"-1>ChangeData:2;参考記録,21,True", "-1>OperationLog:2;21,【参考記録】 (21) 山田 太郎"}},
        {"reference off", 26, [](frmRunnerEdit* w) { click(w, "chkReferResult"); },
         {"-1>ChangeData:2;参考記録,26,False", "-1>OperationLog:2;26,【参考記録取消】 (26) 渡辺 健"}},
        {"a substitute on a reference record clears it silently", 26,
         [](frmRunnerEdit* w) {
             // The order matters: a reference mark set by hand disables the substitute box, as the
             // row "reference on" shows, so it is cleared first. Both changes then travel in one
             // message, separated by a semicolon, but just the substitute is logged. The club 横浜
             // is not typed here; it comes from the form.
             click(w, "chkReferResult");
             click(w, "chkPinchRunner");
             type(w, "txtPinchRunner", "代理 次郎");
         },
         {"-1>ChangeData:2;代走,26,True,代理 次郎,横浜;参考記録,26,False",
          "-1>OperationLog:2;26,【代走】 (26) 渡辺 健 → 代理 次郎 横浜"}},
        {"lateness confirmed where it shows", 27,
         [](frmRunnerEdit* w) {
             // isVisibleTo(w) asks whether the box would show if the window did, so the answer
             // does not depend on the window itself being on screen.
             EXPECT_TRUE(child<QCheckBox>(w, "chkChikokuKakunin")->isVisibleTo(w));
             EXPECT_TRUE(child<QLabel>(w, "lblChikokuKakunin")->isVisibleTo(w));
             click(w, "chkChikokuKakunin");
         },
         {"-1>ChangeData:2;異常データ確認,27,True", "-1>OperationLog:2;27,【Ｅカード異常確認】 (27) 中村 学"}},
        {"lateness confirmed under an addition, hidden", 28,
         [](frmRunnerEdit* w) {
             // Nothing is clicked in this row. The hidden box is already checked when the window
             // opens, and OK alone sends the confirmation.
             EXPECT_FALSE(child<QCheckBox>(w, "chkChikokuKakunin")->isVisibleTo(w));
             EXPECT_TRUE(child<QCheckBox>(w, "chkChikokuKakunin")->isChecked());
         },
         {"-1>ChangeData:2;異常データ確認,28,True", "-1>OperationLog:2;28,【Ｅカード異常確認】 (28) 小林 誠"}},
        {"a goal time stays a goal time while the addition changes", 24,
         [](frmRunnerEdit* w) {
             // The shown text differs from the stored goal time, yet an untouched box must go out
             // as "*". Sending the shown 00:50:00 would replace the goal time with a record.
             EXPECT_EQ(text(w, "txtResult"), "00:50:00") << "shown as the record it gives";
             type(w, "txtChikoku", "+00:01:00");
         },
         {"-1>ChangeData:2;計セン記録変更,24,*,+00:01:00",
          "-1>OperationLog:2;24,【計セン記録変更】 (24) 高橋 翼  [加算]+00:01:00"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes.shown.clear();
        // Queued before the window opens, since act may raise the question at once and the answer
        // has to be there by then.
        boxes.answers = row.answers;
        // Marks where this row's records begin; what earlier rows sent stays in the list.
        const qsizetype from = sentCount();
        frmRunnerEdit* w = open(row.id);
        ASSERT_NE(w, nullptr);
        row.act(w);
        click(w, "cmdOKclose");
        EXPECT_EQ(sentRecords(from), row.sent);
        EXPECT_EQ(boxes.shown, row.asked);
        EXPECT_EQ(window<frmRunnerEdit>(), nullptr) << "closed by OK";
        EXPECT_FALSE(locks.locked(row.id)) << "the close releases the lock";
    }
}

TEST_F(frmRunnerEditWindow, ATimeValueThatDoesNotReadIsRefused)
{
    frmRunnerEdit* w = open(22);
    ASSERT_NE(w, nullptr);
    const qsizetype from = sentCount();
    // A value with a ':' has to read as a time, and "2x" is no number of minutes. The refusal
    // comes before anything is sent, so not even the empty change message goes out.
    type(w, "txtResult", "1:2x:00");
    click(w, "cmdOKclose");
    EXPECT_EQ(boxes.shown, QStringList{Caption + QStringLiteral("|記録が不正です。確認してください。")});
    EXPECT_TRUE(sentRecords(from).isEmpty());
    EXPECT_EQ(window<frmRunnerEdit>(), w) << "stays open";
    type(w, "txtResult", "DNF");
    click(w, "cmdOKclose");
    // value(0) yields an empty string for an empty list, so a missing record fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(sentRecords(from).value(0), "-1>ChangeData:2;計セン記録変更,22,DNF,*") << "no ':' is not tested";
}

TEST_F(frmRunnerEditWindow, TheFillAndThePreview)
{
    frmRunnerEdit* w = open(21);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(label(w), QStringLiteral("M21A    (021)  山田 太郎       東京ＯＬＣ      "));
    EXPECT_EQ(text(w, "txtData2"), "0:45:00");
    EXPECT_EQ(text(w, "txtData3"), "10:45:00");
    EXPECT_EQ(text(w, "txtData4"), "0:45:00");
    EXPECT_EQ(text(w, "txtData5"), "10:00:00");
    // The box for a corrected result starts empty although the runner has a record of 0:45:00,
    // which the fields above show.
    EXPECT_EQ(text(w, "txtResult"), "");
    // txtData4 follows the typing: first the typed result, 00:50:00, then result plus addition, 50
    // minutes and 1 minute making 00:51:00.
    type(w, "txtResult", "0:50:00");
    EXPECT_EQ(text(w, "txtData4"), "00:50:00");
    type(w, "txtChikoku", "+00:01:00");
    EXPECT_EQ(text(w, "txtData4"), "00:51:00");
    EXPECT_EQ(runner(21).Result(), "00:45:00") << "the preview changes nothing";
    type(w, "txtResult", "a,b;c");
    EXPECT_EQ(text(w, "txtResult"), "abc") << "the key filter drops separators";
}

TEST_F(frmRunnerEditWindow, ALockedRunnerCannotBeChanged)
{
    // Locked by another holder before the window opens. The window still comes up, but with its
    // data hidden and OK disabled.
    locks.lockBy(21, 3);
    frmRunnerEdit* w = open(21);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(label(w, "lblCaution"), "変更できません");
    EXPECT_FALSE(child<QWidget>(w, "picData")->isVisibleTo(w));
    EXPECT_FALSE(child<QPushButton>(w, "cmdOKclose")->isEnabled());
    const qsizetype from = sentCount();
    facade.ShowRunnerEdit(99);
    EXPECT_EQ(window<frmRunnerEdit>(), w) << "an ID without a runner shows nothing";
    EXPECT_TRUE(sentRecords(from).isEmpty());
}

// RunnerAbsent sends without anyone pressing OK. It differs from the 欠席 button in the window: a
// runner who is already DNS stays so, where the button would take DNS back, and a declined
// question sends nothing, not even the empty change message.
TEST_F(frmRunnerEditWindow, MarkingAbsent)
{
    struct Row {
        const char* name;
        qint32 id;
        QStringList sent;
        QStringList asked;
        QStringList errors;
    };
    const Row rows[] = {
        {"no result: DNS without asking",
         22,
         {"-1>ChangeData:2;計セン記録変更,22,DNS,*", "-1>OperationLog:2;22,【計セン記録変更】 (22) 佐藤 花子 [記録]DNS "},
         {},
         {}},
        {"already DNS: nothing", 23, {}, {}, {}},
        {"a result: asked, declined", 21, {}, {Caption + QStringLiteral("|記録が存在します。欠席にしますか？")}, {}},
        {"locked elsewhere: told", 26, {}, {}, {QStringLiteral("・ 変更できません\n")}},
    };
    locks.lockBy(26, 3);
    // One answer is enough, as just the row for runner 21 raises a question.
    boxes.answers = {QMessageBox::No};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes.shown.clear();
        world.shownErrors.clear();
        const qsizetype from = sentCount();
        facade.RunnerAbsent(row.id);
        settle();
        EXPECT_EQ(sentRecords(from), row.sent);
        EXPECT_EQ(boxes.shown, row.asked);
        EXPECT_EQ(world.shownErrors, row.errors);
        // Left out for the row with an error, because that lock belongs to the other holder and
        // has to remain.
        if (row.errors.isEmpty()) {
            EXPECT_FALSE(locks.locked(row.id)) << "the window went and released its lock";
        }
    }
}

TEST_F(frmRunnerEditWindow, TheNameSearchFillsTheSubstituteCleaned)
{
    frmRunnerEdit* w = open(22);
    ASSERT_NE(w, nullptr);
    click(w, "chkPinchRunner");
    auto* name = child<QLineEdit>(w, "txtPinchRunner");
    QTest::keyClick(name, Qt::Key_Down, Qt::ControlModifier);
    // The holder is a child of the edit window, and its current() is null until a search is open,
    // so both are asserted before the signal is emitted.
    auto* search = w->findChild<NameSearchHolder*>();
    ASSERT_NE(search, nullptr);
    ASSERT_NE(search->current(), nullptr) << "Ctrl+Down opens the name search";
    // Emitting the signal takes the place of picking a name in the search window. Both texts
    // contain a separator that would split the record if it went out unchanged.
    emit search->current()->Selected(QStringLiteral("代理;太郎"), QStringLiteral("代理,ＣＬ"));
    // Text from the search keeps its separators in full-width form, unlike txtResult, where the
    // key filter drops them.
    EXPECT_EQ(text(w, "txtPinchRunner"), QStringLiteral("代理；太郎"));
    EXPECT_EQ(text(w, "txtShozoku"), QStringLiteral("代理，ＣＬ"));
    const qsizetype from = sentCount();
    click(w, "cmdOKclose");
    // With the separators replaced, the record still has its five fields: kind, ID, True, name and
    // club.
    EXPECT_EQ(sentRecords(from).value(0), QStringLiteral("-1>ChangeData:2;代走,22,True,代理；太郎,代理，ＣＬ"));
}
