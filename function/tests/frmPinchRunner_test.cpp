/*
 * Tests the window that declares substitute runners. An ID brings up the runner's details and own
 * club; Add locks the ID and puts a declaration in the list, and OK sends the pending declarations
 * together with their log lines. A declaration holds its lock until it is deleted, moved to
 * another ID or sent. The shared result-editing fixture supplies the runners, the locks and the
 * helpers for typing and clicking.
 */
#include "ResultEditWorld.h"

#include <function/edit/NameSearchHolder.h>
#include <function/edit/frmNameSearch.h>
#include <function/edit/frmPinchRunner.h>

#include <QTest>

namespace {

class frmPinchRunnerWindow : public ResultEditWorld {
protected:
    frmPinchRunner* open()
    {
        facade.ShowInputPinchRunner();
        return window<frmPinchRunner>();
    }
    // The ID has to come first: typing it fills in the runner's own club, which would overwrite a
    // club typed earlier. An empty club therefore clears that default.
    static void declare(frmPinchRunner* w, const QString& id, const QString& name, const QString& club)
    {
        type(w, "txtID", id);
        type(w, "txtPinchRunner", name);
        type(w, "txtShozoku", club);
        click(w, "cmdAdd");
    }
    // A real click in the middle of the line, so the window reacts as it does to a user;
    // visualItemRect() is in the coordinates of the viewport.
    static void selectLine(QWidget* w, int row)
    {
        auto* list = child<QListWidget>(w, "lstData");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

} // namespace

TEST_F(frmPinchRunnerWindow, DeclarationsAndWhatOKSends)
{
    frmPinchRunner* w = open();
    ASSERT_NE(w, nullptr);
    type(w, "txtID", "22");
    EXPECT_EQ(label(w), QStringLiteral("M21A    10:01:00   佐藤 花子       大阪ＯＬＣ      "));
    EXPECT_EQ(text(w, "txtData"), "佐藤 花子");
    EXPECT_EQ(text(w, "txtShozoku"), "大阪ＯＬＣ") << "the runner's own club by default";
    declare(w, "22", "  代理 太郎 ", " 代理ＣＬ  ");
    declare(w, "21", "代理 次郎", "");
    // A name of blanks alone adds nothing, so the line for a new entry stays last in the list.
    declare(w, "23", " ", "x");
    EXPECT_EQ(lines(w), (QStringList{QStringLiteral("【代走申告】 (022) 佐藤 花子 → 代理 太郎 (代理ＣＬ)"),
                                     QStringLiteral("【代走申告】 (021) 山田 太郎 → 代理 次郎"), QStringLiteral("新規入力")}))
        << "blanks trimmed; no club, no brackets; no name, no declaration";
    // Marks where the messages of OK begin. They keep the order of declaration, 22 before 21, and
    // the ID goes out as 22 although the list shows 022.
    const qsizetype from = sentCount();
    click(w, "cmdOKclose");
    EXPECT_EQ(sentRecords(from),
              (QStringList{"-1>ChangeData:2;代走,22,True,代理 太郎,代理ＣＬ;代走,21,True,代理 次郎,",
                           "-1>OperationLog:2;22,【代走】 (22) 代理 太郎,代理ＣＬ;21,【代走】 (21) 代理 次郎,"}));
    EXPECT_EQ(window<frmPinchRunner>(), nullptr);
    EXPECT_FALSE(locks.locked(22));
}

// The Add button follows the check at once, so a refused ID never gets as far as a lock request.
// Text that is no number disables the button without an explanation.
TEST_F(frmPinchRunnerWindow, TheIDCheck)
{
    locks.lockBy(23, 3);
    struct Row {
        const char* name;
        QString typed;
        QString info;
        bool addable;
    };
    const Row rows[] = {
        {"no such runner", "99", "そのＩＤは存在しません", false},
        {"already a substitute", "25", "すでに代走申告済です", false},
        {"locked by another machine", "23", "そのＩＤはPc3によりロックされています", false},
        {"not a number", "x", "", false},
        {"free", "21", QStringLiteral("M21A    10:00:00   山田 太郎       東京ＯＬＣ      "), true},
    };
    frmPinchRunner* w = open();
    ASSERT_NE(w, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        type(w, "txtID", row.typed);
        EXPECT_EQ(label(w), row.info);
        EXPECT_EQ(child<QPushButton>(w, "cmdAdd")->isEnabled(), row.addable);
    }
}

TEST_F(frmPinchRunnerWindow, LocksFollowTheDeclarations)
{
    frmPinchRunner* w = open();
    ASSERT_NE(w, nullptr);
    declare(w, "21", "代理 一", "");
    declare(w, "22", "代理 二", "");
    // The first declaration already holds the lock on 21, so this one is refused. The three lines
    // are two declarations and the line for a new entry.
    declare(w, "21", "代理 三", "");
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("|ＩＤをロックできませんでした")}) << "one ID pending once";
    EXPECT_EQ(lines(w).size(), 3);

    selectLine(w, 0);
    EXPECT_EQ(text(w, "txtID"), "21");
    EXPECT_EQ(text(w, "txtPinchRunner"), "代理 一");
    click(w, "cmdDelete");
    EXPECT_FALSE(locks.locked(21)) << "delete unlocks its ID";
    EXPECT_TRUE(locks.locked(22)) << "and no other";
    EXPECT_EQ(w->Declarations().size(), 1);

    // A line for a new ID: the new one locked, the old one free.
    selectLine(w, 0);
    type(w, "txtID", "23");
    type(w, "txtPinchRunner", "代理 四");
    click(w, "cmdAdd");
    EXPECT_TRUE(locks.locked(23));
    EXPECT_FALSE(locks.locked(22));
    EXPECT_EQ(lines(w).value(0), QStringLiteral("【代走申告】 (023) 鈴木 一郎 → 代理 四 (京都ＯＬ)"));

    // The line drops: nothing sent, nothing asked.
    const qsizetype from = sentCount();
    boxes.shown.clear();
    world.drop();
    settle();
    EXPECT_EQ(window<frmPinchRunner>(), nullptr);
    EXPECT_TRUE(sentRecords(from).isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(frmPinchRunnerWindow, NamesFromTheSearchAreCleaned)
{
    frmPinchRunner* w = open();
    ASSERT_NE(w, nullptr);
    type(w, "txtID", "21");
    auto* name = child<QLineEdit>(w, "txtPinchRunner");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Down, Qt::ControlModifier);
    auto* search = w->findChild<NameSearchHolder*>();
    ASSERT_NE(search, nullptr);
    ASSERT_NE(search->current(), nullptr) << "Ctrl+Down opens the name search";
    // The comma becomes a full-width one because a plain comma separates the fields of the record
    // sent.
    emit search->current()->Selected(QStringLiteral("代理,太郎"), QString());
    EXPECT_EQ(text(w, "txtPinchRunner"), QStringLiteral("代理，太郎"));
    EXPECT_EQ(text(w, "txtShozoku"), QStringLiteral("東京ＯＬＣ")) << "no club chosen keeps the box";
    // The signal was emitted by hand, without pressing OK, so the search dialog is still open and
    // the test removes it.
    delete search->current();
}
