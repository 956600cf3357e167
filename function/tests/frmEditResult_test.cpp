/*
 * Checks the window in which results, references and substitutes are changed. A runner is chosen
 * by ID, edited, and added to a list of pending entries; OK then sends the entries as one
 * ChangeData and one OperationLog command. A pending entry holds the lock on its runner until it
 * is sent, deleted, moved to another ID or dropped at closing. The tests work the widgets by name
 * and compare list lines, sent records, message boxes and locks.
 */
#include "ResultEditWorld.h"

#include <function/edit/frmEditResult.h>

#include <QTest>

#include <functional>

namespace {

const QString Caption = QStringLiteral("記録変更");

class frmEditResultWindow : public ResultEditWorld {
protected:
    frmEditResult* open()
    {
        facade.ShowResultEdit();
        return window<frmEditResult>();
    }
    // Typing the ID is not enough: the button does the lookup and fills or refuses the edit area.
    static void choose(frmEditResult* w, const QString& id)
    {
        type(w, "txtID", id);
        click(w, "cmdIDCheck");
    }
    // Clicks at the middle of the item in viewport coordinates, so the selection takes the same
    // path as a user's click.
    static void selectLine(QWidget* w, int row)
    {
        auto* list = child<QListWidget>(w, "lstData");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

} // namespace

TEST_F(frmEditResultWindow, EachEntrysLineAndRecords)
{
    using Act = std::function<void(frmEditResult*)>;
    struct Row {
        const char* name;
        qint32 id;
        Act act;
        QString line;
        QStringList sent;
    };
    // OK sends the command even when no record came out of the entries, and then no OperationLog
    // follows.
    const QString empty = QStringLiteral("-1>ChangeData:2");
    // The list pads the ID to three digits and fills up the name, while the operation log has the
    // bare (22).
    const QString sato = QStringLiteral("(022) M21A    佐藤 花子       ");
    const QString takahashi = QStringLiteral("(024) W21A    高橋 翼         ");
    // A substitute's list line names who runs.
    const QString ito = QStringLiteral("(025) W21A    代理 走者       ");
    // The result record is ID, value, addition, where * keeps a field and an empty one erases it:
    // 24,*,+5 changes the addition alone, and 24,,* removes the time. The list shows +5 as
    // +00:05:00 but the record carries it as typed. An entry that amounts to no change, such as +1
    // for runner 28, still gets a list line but no record.
    const Row rows[] = {
        {"a value", 22, [](frmEditResult* w) { type(w, "txtResult", "0:50:00"); }, sato + "[記録変更] 0:50:00 ",
         {"-1>ChangeData:2;計セン記録変更,22,0:50:00,*", "-1>OperationLog:2;22,【計セン記録変更】 (22) 佐藤 花子 [記録]0:50:00 "}},
        {"full-width DNS", 22, [](frmEditResult* w) { type(w, "txtResult", QStringLiteral("ＤＮＳ")); },
         sato + "[記録変更] DNS ",
         {"-1>ChangeData:2;計セン記録変更,22,DNS,*", "-1>OperationLog:2;22,【計セン記録変更】 (22) 佐藤 花子 [記録]DNS "}},
        {"a time value emptied", 24,
         [](frmEditResult* w) {
             // Makes sure that there is a stored time to erase; with an empty box the row would
             // not test an erasure.
             EXPECT_EQ(text(w, "txtResult"), "00:50:00");
             type(w, "txtResult", "");
         },
         takahashi + "[記録変更取消] ",
         {"-1>ChangeData:2;計セン記録変更,24,,*", "-1>OperationLog:2;24,【計セン記録変更】 (24) 高橋 翼 [記録] "}},
        {"only the addition: the goal time is kept", 24, [](frmEditResult* w) { type(w, "txtChikoku", "+5"); },
         takahashi + "[記録加算] +00:05:00",
         {"-1>ChangeData:2;計セン記録変更,24,*,+5", "-1>OperationLog:2;24,【計セン記録変更】 (24) 高橋 翼  [加算]+5"}},
        {"the same addition written otherwise", 28, [](frmEditResult* w) { type(w, "txtChikoku", "+1"); },
         QStringLiteral("(028) M21A    小林 誠         "), {empty}},
        {"代走 without a substitute name is a reference", 22, [](frmEditResult* w) { click(w, "chkPinchRunner"); },
         sato + "[参考記録] ", {"-1>ChangeData:2;参考記録,22,True", "-1>OperationLog:2;22,【参考記録】 (22) 佐藤 花子"}},
        {"a substitute declared", 22,
         [](frmEditResult* w) {
             // With the box checked and no name the entry would become a reference, as in the row
             // before. The blanks around the name do not reach the record.
             click(w, "chkPinchRunner");
             type(w, "txtPinchRunner", " 代理 太郎 ");
             type(w, "txtShozoku", "代理ＣＬ");
         },
         sato + "[代走] 代理 太郎 (代理ＣＬ)",
         {"-1>ChangeData:2;代走,22,True,代理 太郎,代理ＣＬ", "-1>OperationLog:2;22,【代走】 (22) 佐藤 花子 → 代理 太郎 代理ＣＬ"}},
        {"a substitute's club changed", 25,
         [](frmEditResult* w) {
             // Runner 25 already has a substitute. Only the club is edited, yet the record repeats
             // the name with it.
             EXPECT_TRUE(child<QCheckBox>(w, "chkPinchRunner")->isChecked());
             EXPECT_EQ(text(w, "txtPinchRunner"), "代理 走者");
             type(w, "txtShozoku", "新ＣＬ");
         },
         ito + "[代走] 代理 走者 (新ＣＬ)",
         {"-1>ChangeData:2;代走,25,True,代理 走者,新ＣＬ", "-1>OperationLog:2;25,【代走】 (25) 代理 走者 → 代理 走者 新ＣＬ"}},
        {"a substitute kept while its value changes", 25, [](frmEditResult* w) { type(w, "txtResult", "DNF"); },
         ito + "[記録変更] DNF ",
         {"-1>ChangeData:2;計セン記録変更,25,DNF,*", "-1>OperationLog:2;25,【計セン記録変更】 (25) 代理 走者 [記録]DNF "}},
        {"a substitute's name emptied erases nothing", 25, [](frmEditResult* w) { type(w, "txtPinchRunner", ""); }, ito,
         {empty}},
        {"a substitute taken back", 25, [](frmEditResult* w) { click(w, "chkPinchRunner"); }, ito + "[代走取消] ",
         {"-1>ChangeData:2;代走,25,False,,", "-1>OperationLog:2;25,【代走取消】 (25) 代理 走者"}},
        {"a reference taken back", 26, [](frmEditResult* w) { click(w, "chkReferResult"); },
         QStringLiteral("(026) M21A    渡辺 健         [参考記録取消] "),
         {"-1>ChangeData:2;参考記録,26,False", "-1>OperationLog:2;26,【参考記録取消】 (26) 渡辺 健"}},
    };
    // Runners 22, 24 and 25 come up in several rows, so the expected texts count on the stored
    // data being unchanged by what earlier rows sent.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frmEditResult* w = open();
        ASSERT_NE(w, nullptr);
        choose(w, QString::number(row.id));
        // The actions below use the widgets of this area, which appears once a runner is chosen.
        ASSERT_TRUE(child<QWidget>(w, "picData")->isVisibleTo(w));
        row.act(w);
        click(w, "cmdAdd");
        // The new entry goes in front of the 新規入力 line, which stays last.
        EXPECT_EQ(lines(w), (QStringList{row.line, QStringLiteral("新規入力")}));
        EXPECT_TRUE(locks.locked(row.id));
        // Counted after adding, so the comparison covers only what OK sends.
        const qsizetype from = sentCount();
        click(w, "cmdOKclose");
        EXPECT_EQ(sentRecords(from), row.sent);
        EXPECT_EQ(window<frmEditResult>(), nullptr);
        EXPECT_FALSE(locks.locked(row.id));
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
    }
}

TEST_F(frmEditResultWindow, ChoosingARunner)
{
    // Machine 3 holds runner 23, which is where the Pc3 of the message comes from.
    locks.lockBy(23, 3);
    struct Row {
        const char* name;
        QString typed;
        QString info;
        bool chosen;
    };
    // The accepted ID comes last because the steps after the loop need a chosen runner. Its
    // full-width digits are read as 21.
    const Row rows[] = {
        {"no such runner", "99", "そのＩＤは存在しません", false},
        {"not a number", "2x", "", false},
        {"locked by another machine", "23", "そのＩＤはPc3によりロックされています", false},
        {"free", QStringLiteral("２１"), QStringLiteral("M21A    山田 太郎       東京ＯＬＣ      "), true},
    };
    frmEditResult* w = open();
    ASSERT_NE(w, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        choose(w, row.typed);
        EXPECT_EQ(label(w), row.info);
        EXPECT_EQ(child<QWidget>(w, "picData")->isVisibleTo(w), row.chosen);
        EXPECT_EQ(child<QPushButton>(w, "cmdAdd")->isEnabled(), row.chosen);
    }
    click(w, "cmdAdd");
    // The one line is 新規入力 itself, so a list without entries has size 1.
    EXPECT_EQ(lines(w).size(), 1) << "追加 without an edit does nothing";
    // The x makes the time invalid: a box appears and no entry is added.
    type(w, "txtResult", "1:2x:00");
    click(w, "cmdAdd");
    EXPECT_EQ(boxes.shown, QStringList{Caption + QStringLiteral("|記録が不正です。確認してください。")});
    EXPECT_EQ(lines(w).size(), 1);
}

TEST_F(frmEditResultWindow, LocksFollowTheEntries)
{
    frmEditResult* w = open();
    ASSERT_NE(w, nullptr);
    choose(w, "21");
    type(w, "txtResult", "DNF");
    click(w, "cmdAdd");
    // The pending entry already holds the lock on 21, so the second entry is refused when it is
    // added, not when the ID is chosen.
    choose(w, "21");
    type(w, "txtResult", "DNS");
    click(w, "cmdAdd");
    EXPECT_EQ(boxes.shown, QStringList{Caption + QStringLiteral("|ＩＤをロックできませんでした")}) << "one ID pending once";
    EXPECT_EQ(lines(w).size(), 2);

    // The entry's ID changed: the new ID locked, the old one free.
    selectLine(w, 0);
    // Selecting an entry turns the add button into a change button and loads the entry's ID.
    EXPECT_EQ(child<QPushButton>(w, "cmdAdd")->text(), "変更");
    EXPECT_EQ(text(w, "txtID"), "21");
    choose(w, "22");
    type(w, "txtResult", "DNF");
    click(w, "cmdAdd");
    EXPECT_EQ(lines(w).value(0), QStringLiteral("(022) M21A    佐藤 花子       [記録変更] DNF "));
    // The entry was replaced in its place; nothing was added.
    EXPECT_EQ(lines(w).size(), 2);
    EXPECT_TRUE(locks.locked(22));
    EXPECT_FALSE(locks.locked(21));

    EXPECT_EQ(child<QPushButton>(w, "cmdAdd")->text(), "変更") << "the changed entry stays selected";
    // Row 1 is 新規入力 here. Selecting it leaves the change mode, so the next click adds an entry
    // instead of overwriting the one for 22.
    selectLine(w, 1);
    choose(w, "23");
    type(w, "txtResult", "0:41:00");
    click(w, "cmdAdd");
    // The list is now 22, 23 and 新規入力, so row 0 is the entry for 22.
    selectLine(w, 0);
    click(w, "cmdDelete");
    EXPECT_FALSE(locks.locked(22)) << "delete unlocks its ID";
    EXPECT_TRUE(locks.locked(23)) << "and no other";
    EXPECT_EQ(lines(w), (QStringList{QStringLiteral("(023) W21A    鈴木 一郎       [記録変更] 0:41:00 "),
                                     QStringLiteral("新規入力")}));

    // Closing with an entry pending asks; No drops it.
    boxes.shown.clear();
    // The answer must be scripted before close(), which asks its question at once.
    boxes.answers = {QMessageBox::No};
    const qsizetype from = sentCount();
    w->close();
    EXPECT_EQ(boxes.shown, QStringList{Caption + QStringLiteral("|データを登録しますか？")});
    EXPECT_TRUE(sentRecords(from).isEmpty());
    EXPECT_EQ(window<frmEditResult>(), nullptr);
    // Dropping the entry frees its lock just as sending it does.
    EXPECT_FALSE(locks.locked(23));
}

TEST_F(frmEditResultWindow, OKSendsEveryEntryInListOrder)
{
    frmEditResult* w = open();
    ASSERT_NE(w, nullptr);
    // 23 is entered before 21, so the order sent can be told from an order by ID.
    choose(w, "23");
    type(w, "txtResult", "");
    click(w, "cmdAdd");
    choose(w, "21");
    click(w, "chkReferResult");
    click(w, "cmdAdd");
    const qsizetype from = sentCount();
    click(w, "cmdOKclose");
    // Both entries share one command of each kind, joined by ';' with none at the end. The value
    // of 23 was emptied, hence the empty field before the *.
    EXPECT_EQ(sentRecords(from),
              (QStringList{"-1>ChangeData:2;計セン記録変更,23,,*;参考記録,21,True",
                           "-1>OperationLog:2;23,【計セン記録変更】 (23) 鈴木 一郎 [記録] ;21,【参考記録】 (21) 山田 太郎"}));
}

TEST_F(frmEditResultWindow, WithoutAHandleTheWindowCloses)
{
    // With no handle to be had, the window is gone again after settling, and the reason appears
    // among the world's errors.
    locks.noHandle = true;
    facade.ShowResultEdit();
    settle();
    EXPECT_EQ(window<frmEditResult>(), nullptr);
    EXPECT_EQ(world.shownErrors, QStringList{QStringLiteral("・ データ変更ハンドルを取得できませんでした\n")});
}
