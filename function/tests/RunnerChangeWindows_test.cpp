/*
 * Checks what the runner edit windows show, lock, send and refuse, with the network and the
 * server's locks faked. Server records are fed in by raising line events or through world.live,
 * the windows are worked by object name, and the messages they send are read back from the fake as
 * text. The fake relays nothing by itself: a window's change reaches the station's data when the
 * test plays the relay. Closing and deleting a window can be left to the event loop, so tests
 * settle it before they look for open windows or the last message.
 */
#include "EcardWorld.h"
#include "FakeLocks.h"
#include "MessageBoxAnswers.h"

#include <data/main/clsRunnerData.h>
#include <function/edit/frmAbsent.h>
#include <function/edit/frmChangeClass.h>
#include <function/edit/frmChangeEntry.h>
#include <function/edit/frmChangeID.h>
#include <function/edit/frmDeleteID.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A connected station (machine 2 of "Server", "", "Pc2", "Pc3") holding a
// small event, its facade wired, the server's locks faked. Runner 16 is
// absent and 17 has a result; OPEN uses no e-cards.
class RunnerChangeWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The facade and data are wired before the events are raised, so the lists have a
        // receiver. Classes come before the runners that name them, and the journal follows
        // because it refers to runners 16 and 17.
        world.wire(facade, mainForm, config);
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,パンチ方式"), QStringLiteral("M21A,Ｅカード"),
                                          QStringLiteral("W21A,Ｅカード"), QStringLiteral("OPEN,手書き")});
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("12,M21A,10:00:00,501,山田 太郎,やまだ たろう,30,東京ＯＬＣ"),
            QStringLiteral("13,M21A,10:01:00,502,佐藤 花子,さとう はなこ,25,大阪ＯＬＣ"),
            QStringLiteral("14,W21A,10:02:00,503,鈴木 一郎,すずき いちろう,40,京都ＯＬ"),
            QStringLiteral("15,OPEN,10:03:00,0,高橋 翼,たかはし つばさ,20,神戸"),
            QStringLiteral("16,W21A,10:04:00,504,伊藤 光,いとう ひかる,33,奈良"),
            QStringLiteral("17,W21A,10:05:00,505,渡辺 健,わたなべ けん,28,神戸"),
        });
        world.journal({QStringLiteral("欠席,16"), QStringLiteral("計セン記録変更,17,DNF,*")});
        // The flag is set before the event, so a handler that asks for the state during the event
        // finds the line connected.
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
    }
    // Pending closes and deletions are run while the world, the locks and the facade they may
    // touch still exist.
    void TearDown() override { settle(); }

    // Runs what the windows left for the event loop: a close held back
    // while a handler waited, the deletion of a closed window.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Settles first, so a window that has closed is not found, then returns the newest of type W
    // or null. Asked for the base RunnerChangeWindow it finds any of the edit windows, which is
    // how the tests show that none is left.
    template <typename W>
    W* window()
    {
        settle();
        const auto all = mainForm.findChildren<W*>();
        return all.isEmpty() ? nullptr : all.constLast();
    }
    template <typename T = QWidget>
    static T* child(QWidget* window, const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    static void type(QWidget* window, const char* box, const QString& text)
    {
        auto* edit = child<QLineEdit>(window, box);
        edit->clear();
        edit->insert(text);
    }
    static void click(QWidget* window, const char* button)
    {
        // A disabled button ignores click, so a test can press it to show that nothing is sent.
        child<QPushButton>(window, button)->click();
    }
    static QString info(QWidget* window, const char* label = "lblInfo")
    {
        return child<QLabel>(window, label)->text();
    }
    // The change and log messages sent, without the lock traffic; a stock's
    // closing ";" is not part of its records.
    QStringList sentRecords(qsizetype from = 0) const
    {
        // Callers pass the number of messages sent before they act, to see just what the action
        // added. One closing ";" is cut: a text ending in "欠席,13;欠席,12;" keeps the separator
        // between its records and loses the last one.
        QStringList texts;
        for (const QString& text : world.fake->sentTexts().mid(from))
            if (text.startsWith(QStringLiteral("-1>ChangeData:")) || text.startsWith(QStringLiteral("-1>OperationLog:")))
                texts << (text.endsWith(u';') ? text.chopped(1) : text);
        return texts;
    }
    QStringList lockTraffic() const
    {
        QStringList texts = world.fake->asked;
        for (const QString& text : world.fake->sentTexts())
            if (!text.startsWith(QStringLiteral("-1>ChangeData:")) && !text.startsWith(QStringLiteral("-1>OperationLog:")))
                texts << text;
        return texts;
    }
    // The pointer is not checked, so the ID must be one the event holds.
    const clsRunnerData& runner(qint32 id) { return *world.mainData().RunnerData(id); }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    // The world comes before the locks, which are built on its fake network, and before mainForm,
    // so windows that mainForm still owns are destroyed while the world exists.
    EcardWorld world;
    FakeLocks locks{*world.fake};
    MessageBoxAnswers boxes;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

// The summary the windows show for runner 12: the class filled to 8 columns, the start, three
// blanks, then name and club filled to 16 columns each. A full-width character counts as two, so
// 山田 太郎 takes 9 columns and 7 blanks follow.
const QString Yamada = QStringLiteral("M21A    10:00:00   山田 太郎       東京ＯＬＣ      ");

} // namespace

TEST_F(RunnerChangeWindows, TheRunnerCheckOfEachWindow)
{
    // Machine 3 is Pc3, whose name appears in the refusal. Runner 14 is locked under this
    // station's own number, which the check lets through.
    locks.lockBy(13, 3);
    locks.lockBy(14, 2); // another program of this machine
    struct Row {
        const char* name;
        QString typed;
        QString entryInfo;  // the frame's check, as the entry window shows it
        QString absentInfo; // the absentee window's own check
        bool editable;
    };
    // The typed text is read as a number: full-width １２ and 12.5 both give runner 12, while 1a
    // gives no number and no message. Absence and a result stop the absentee window but not the
    // entry window.
    const Row rows[] = {
        {"no such runner", "99", "そのＩＤは存在しません", "-", false},
        {"free", "12", Yamada, Yamada, true},
        {"full-width digits", QStringLiteral("１２"), Yamada, Yamada, true},
        {"a half rounds to even", "12.5", Yamada, Yamada, true},
        {"locked by another machine", "13", "そのＩＤはPc3によりロックされています",
         "そのＩＤはPc3によりロックされています", false},
        {"locked by this machine", "14", QStringLiteral("W21A    10:02:00   鈴木 一郎       京都ＯＬ        "),
         QStringLiteral("W21A    10:02:00   鈴木 一郎       京都ＯＬ        "), true},
        {"absent already", "16", QStringLiteral("W21A    10:04:00   伊藤 光         奈良            "),
         "すでに欠席になっています", true},
        {"with a result", "17", QStringLiteral("W21A    10:05:00   渡辺 健         神戸            "),
         "記録が存在します 確認してください", true},
        {"not a number", "1a", "", "", false},
    };
    // Opened without a runner, the window keeps its ID box editable, so one window can serve all
    // rows.
    facade.ShowRunnerEntryEdit(0);
    auto* entry = window<frmChangeEntry>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(child<QLineEdit>(entry, "txtID")->isEnabled()) << "an ID 0 opens with an empty, editable box";
    facade.ShowAbsentInput();
    auto* absent = window<frmAbsent>();
    ASSERT_NE(absent, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        type(entry, "txtID", row.typed);
        EXPECT_EQ(info(entry), row.entryInfo);
        EXPECT_EQ(child<QPushButton>(entry, "cmdOK")->isEnabled(), row.editable);
        EXPECT_EQ(child(entry, "picData")->isVisibleTo(entry), row.editable);
        type(absent, "txtID", row.typed);
        EXPECT_EQ(info(absent), row.absentInfo);
        // Add needs an editable runner without a remark of the absentee window's own. Runner 16 is
        // editable, but the two texts differ, so Add stays off; for 1a both texts are empty, yet
        // the row is not editable.
        EXPECT_EQ(child<QPushButton>(absent, "cmdAdd")->isEnabled(), row.absentInfo == row.entryInfo && row.editable);
    }
}

TEST_F(RunnerChangeWindows, OpenedOnALockedRunnerOnlyCancelIsLeft)
{
    locks.lockBy(13, 3);
    facade.ShowDeleteID(13);
    auto* w = window<frmDeleteID>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QLineEdit>(w, "txtID")->text(), "13");
    // A window opened for a given runner fixes its ID, so the user cannot move on to an unlocked
    // one.
    EXPECT_FALSE(child<QLineEdit>(w, "txtID")->isEnabled());
    EXPECT_EQ(info(w), QStringLiteral("そのＩＤはPc3によりロックされています"));
    EXPECT_FALSE(child<QPushButton>(w, "cmdOK")->isEnabled());
    // The button is disabled, so this press must have no effect.
    click(w, "cmdOK");
    EXPECT_TRUE(sentRecords().isEmpty());
}

TEST_F(RunnerChangeWindows, TheNewIDMustBeFreeAndNotReserved)
{
    locks.lockBy(20, 3);
    locks.lockBy(21, 2);
    struct Row {
        const char* name;
        QString typed;
        QString verdict;
        bool enabled;
    };
    // The pairs 9959/9960 and 9999/10000 pin both edges of the reserved range. Blanks are dropped
    // before the check, so " 12 " is refused as 12, and the runner's own present ID counts as
    // taken. Text that is no number gives no verdict but still keeps OK disabled.
    const Row rows[] = {
        {"first reserved", "9960", "9960は使用できません", false},
        {"last reserved", "9999", "9999は使用できません", false},
        {"zero", "0", "0は使用できません", false},
        {"negative", "-5", "-5は使用できません", false},
        {"too large", "1000000", "1000000は使用できません", false},
        {"blanks around a taken ID", " 12 ", "12はすでに参加者がいます", false},
        {"taken", "13", "13はすでに参加者がいます", false},
        {"below the reserved", "9959", "", true},
        {"above the reserved", "10000", "", true},
        {"locked elsewhere", "20", "20はロックされています", false},
        {"locked by this machine", "21", "", true},
        {"not a number", "x1", "", false},
    };
    facade.ShowRunnerIDEdit(12);
    auto* change = window<frmChangeID>();
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(child<QLineEdit>(change, "txtID")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(change, "txtID")->text(), "12");
    EXPECT_EQ(info(change), Yamada);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        type(change, "txtNewID", row.typed);
        EXPECT_EQ(info(change, "lblNewInfo"), row.verdict);
        EXPECT_EQ(child<QPushButton>(change, "cmdOK")->isEnabled(), row.enabled);
    }
}

TEST_F(RunnerChangeWindows, WhatEachWindowSends)
{
    struct Row {
        const char* name;
        std::function<void()> act;
        QStringList sent;
    };
    // The rows share one station and run in order, and nothing is relayed between them. So runner
    // 12 is still 山田 太郎 after the first row has sent a new name, and runner 13 is still there for
    // the last row after its deletion was sent.
    const Row rows[] = {
        {"entry correction, start typed as 930",
         [&] {
             facade.ShowRunnerEntryEdit(12);
             auto* w = window<frmChangeEntry>();
             // Three digits are read as hours and minutes: 930 is sent as 09:30:00.
             type(w, "txtStart", "930");
             type(w, "txtNamae", "山田 次郎");
             type(w, "txtAge", "31");
             click(w, "cmdOK");
         },
         {"-1>ChangeData:2;エントリー変更,12,09:30:00,山田 次郎,やまだ たろう,31,東京ＯＬＣ",
          "-1>OperationLog:2;12,【申込事項変更】 (12) 09:30:00 山田 次郎"}},
        {"class without e-cards sends card 0",
         [&] {
             facade.ShowRunnerClassEdit(12);
             auto* w = window<frmChangeClass>();
             EXPECT_EQ(child<QComboBox>(w, "cboClass")->currentText(), "M21A");
             EXPECT_EQ(child<QLineEdit>(w, "txtEcard")->text(), "501");
             // Index 2 is OPEN, the third class of the list. It uses no e-cards, so the box is
             // hidden and 0 is sent although the box held 501.
             child<QComboBox>(w, "cboClass")->setCurrentIndex(2);
             EXPECT_FALSE(child<QLineEdit>(w, "txtEcard")->isVisibleTo(w));
             click(w, "cmdOK");
         },
         {"-1>ChangeData:2;クラス・Ｅカード変更,12,OPEN,0",
          "-1>OperationLog:2;12,【クラス・Ｅカード変更】 (12) 山田 太郎 OPEN 0"}},
        {"same class, new card",
         [&] {
             facade.ShowRunnerClassEdit(13);
             auto* w = window<frmChangeClass>();
             // Going to OPEN and back hides and shows the card box. Its 502 must survive this,
             // since hiding must not clear the text.
             child<QComboBox>(w, "cboClass")->setCurrentIndex(2);
             child<QComboBox>(w, "cboClass")->setCurrentIndex(0);
             EXPECT_TRUE(child<QLineEdit>(w, "txtEcard")->isVisibleTo(w)) << "shown again with its text";
             EXPECT_EQ(child<QLineEdit>(w, "txtEcard")->text(), "502");
             type(w, "txtEcard", "777");
             click(w, "cmdOK");
         },
         {"-1>ChangeData:2;クラス・Ｅカード変更,13,M21A,777",
          "-1>OperationLog:2;13,【クラス・Ｅカード変更】 (13) 佐藤 花子 M21A 777"}},
        {"ID change logs first, under the new ID",
         [&] {
             facade.ShowRunnerIDEdit(12);
             auto* w = window<frmChangeID>();
             type(w, "txtNewID", "30");
             // The log names the runner by the new ID, 30, and leaves before the change record,
             // the reverse of the entry and class windows.
             click(w, "cmdOK");
         },
         {"-1>OperationLog:2;30,【ＩＤ変更】 (12)→(30) 山田 太郎", "-1>ChangeData:2;ID変更,12,30"}},
        {"deletion logs first, with an empty relative",
         [&] {
             facade.ShowDeleteID(13);
             click(window<frmDeleteID>(), "cmdOK");
         },
         {"-1>OperationLog:2;,【ＩＤ削除】 (13) 佐藤 花子", "-1>ChangeData:2;ID削除,13"}},
        {"absentees: records first, list order kept",
         [&] {
             facade.ShowAbsentInput();
             auto* w = window<frmAbsent>();
             // 13 is added before 12, so sorting by ID would show. Both records travel in one
             // message, joined by ";", and so do both log lines.
             type(w, "txtID", "13");
             click(w, "cmdAdd");
             type(w, "txtID", "12");
             click(w, "cmdAdd");
             EXPECT_EQ(w->ListedIDs(), (QList<qint32>{13, 12}));
             click(w, "cmdOKclose");
         },
         {"-1>ChangeData:2;欠席,13;欠席,12",
          "-1>OperationLog:2;13,【欠席】 (13) 佐藤 花子;12,【欠席】 (12) 山田 太郎"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Counted before the action, so the messages of earlier rows stay out of the comparison.
        const qsizetype from = world.fake->sent.size();
        row.act();
        EXPECT_EQ(sentRecords(from), row.sent);
        EXPECT_EQ(window<RunnerChangeWindow>(), nullptr) << "closed after its commit";
        // Looking for the window above has settled the event loop, so the release has gone out by
        // now. value gives an empty text if nothing was sent, which fails the check instead of
        // reading out of range.
        EXPECT_TRUE(world.fake->sentTexts().value(world.fake->sent.size() - 1).startsWith(QStringLiteral("-1>ReleaseHandle:")))
            << "the close releases the handle, and the locks with it";
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
    }
}

TEST_F(RunnerChangeWindows, TheEntryWindowReadsTheStartAsATimeOfDay)
{
    facade.ShowRunnerEntryEdit(12);
    QPointer<frmChangeEntry> w = window<frmChangeEntry>();
    EXPECT_EQ(child<QLineEdit>(w, "txtStart")->text(), "10:00:00");
    // A bad time is found when OK is pressed, not while it is typed.
    type(w, "txtStart", "noon");
    click(w, "cmdOK");
    EXPECT_EQ(boxes.shown, QStringList{"申込事項修正|スタート時間が正しくありません"});
    EXPECT_EQ(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_TRUE(sentRecords().isEmpty());
    EXPECT_FALSE(locks.locked(12)) << "refused before the lock";
    // Looking for the window also runs a pending close, so a window about to go would be noticed
    // here.
    ASSERT_NE(window<frmChangeEntry>(), nullptr);
    EXPECT_TRUE(w->isVisible());

    // Full-width digits work as well: １０３０ becomes 10:30:00. The refused attempt sent nothing, so
    // this record is the first.
    type(w, "txtStart", "１０３０");
    click(w, "cmdOK");
    EXPECT_EQ(sentRecords().value(0), "-1>ChangeData:2;エントリー変更,12,10:30:00,山田 太郎,やまだ たろう,30,東京ＯＬＣ");
}

TEST_F(RunnerChangeWindows, TheStartShiftNotice)
{
    // The last field is the class's shift in minutes. The sign picks the wording: with 10 the time
    // to type is 10 minutes earlier than the real one, with -10 it is 10 minutes later.
    world.live(QStringLiteral("クラス情報,M21A,,,,,,,10"));
    world.live(QStringLiteral("クラス情報,W21A,,,,,,,-10"));
    const QString first = QStringLiteral("スタート時刻シフトが設定がされています。スタート時刻は実際の時刻よりも 0:10:00");
    struct Row {
        const char* name;
        qint32 id;
        QString notice;
    } const rows[] = {
        {"shift forward", 12, first + QStringLiteral(" 早い時刻を入力して下さい。")},
        {"shift back", 14, first + QStringLiteral(" 遅い時刻を入力して下さい。")},
        {"no shift", 15, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        facade.ShowRunnerEntryEdit(row.id);
        auto* w = window<frmChangeEntry>();
        EXPECT_EQ(info(w, "lblBottom"), row.notice);
        // Closed here and deleted when the next round looks for its window, so the newest one
        // found is the right one.
        w->close();
    }
    facade.ShowRunnerEntryEdit(12);
    auto* w = window<frmChangeEntry>();
    // The box and the summary differ on purpose: 10:00:00 is what gets stored, and 10:00:00 plus
    // the shift of 10 minutes gives 10:10:00. Filling the box with the shifted time would add the
    // shift again at each commit.
    EXPECT_EQ(child<QLineEdit>(w, "txtStart")->text(), "10:00:00") << "the box holds the start list's time";
    EXPECT_TRUE(info(w).startsWith(QStringLiteral("M21A    10:10:00"))) << "the summary the shifted start";
}

TEST_F(RunnerChangeWindows, ASubstitutesNameNeverReplacesTheEntry)
{
    // After this record the runner's current name is the substitute's, while the entry keeps its
    // own.
    world.live(QStringLiteral("代走,12,True,代理 走者,代走クラブ"));
    ASSERT_EQ(runner(12).Namae(), QStringLiteral("代理 走者"));
    facade.ShowRunnerEntryEdit(12);
    auto* w = window<frmChangeEntry>();
    EXPECT_EQ(child<QLineEdit>(w, "txtNamae")->text(), QStringLiteral("山田 太郎"));
    EXPECT_EQ(child<QLineEdit>(w, "txtFurigana")->text(), QStringLiteral("やまだ たろう"));
    EXPECT_EQ(child<QLineEdit>(w, "txtAge")->text(), QStringLiteral("30"));
    EXPECT_EQ(child<QLineEdit>(w, "txtShozoku")->text(), QStringLiteral("東京ＯＬＣ"));
    // A commit sends the whole entry, not just the changed box. A box filled with the current name
    // would therefore write the substitute into the entry when only the start is corrected.
    type(w, "txtStart", "10:05:00");
    click(w, "cmdOK");
    EXPECT_EQ(sentRecords().value(0), "-1>ChangeData:2;エントリー変更,12,10:05:00,山田 太郎,やまだ たろう,30,東京ＯＬＣ");
}

TEST_F(RunnerChangeWindows, ALaterCommitDoesNotUndoAnotherStationsChange)
{
    // Both windows are filled from the same state, so each holds 山田 太郎 and age 30 before either
    // commits.
    facade.ShowRunnerEntryEdit(12);
    QPointer<frmChangeEntry> first = window<frmChangeEntry>();
    facade.ShowRunnerEntryEdit(12);
    QPointer<frmChangeEntry> second = window<frmChangeEntry>();
    ASSERT_NE(first, second);

    type(first, "txtNamae", "山田 次郎");
    click(first, "cmdOK");
    // One change record and one log line.
    ASSERT_EQ(sentRecords().size(), 2);
    // The server's relay of the first window's record.
    world.live(QStringLiteral("エントリー変更,12,10:00:00,山田 次郎,やまだ たろう,30,東京ＯＬＣ"));
    settle();
    EXPECT_TRUE(first.isNull());

    type(second, "txtAge", "45");
    // The second window still shows the old name, and a commit sends every field. Letting it
    // through would turn 山田 次郎 back into 山田 太郎.
    click(second, "cmdOK");
    EXPECT_EQ(sentRecords().size(), 2) << "nothing of the stale window went out";
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.constFirst().contains(QStringLiteral("他の端末で"))) << boxes.shown.constFirst().toStdString();
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(child<QLineEdit>(second, "txtNamae")->text(), QStringLiteral("山田 次郎")) << "refilled";
    // The refill takes the current data for every box, so the typed 45 is lost and has to be
    // entered again.
    EXPECT_EQ(child<QLineEdit>(second, "txtAge")->text(), QStringLiteral("30"));
    EXPECT_FALSE(locks.locked(12)) << "unlocked, so the next commit can lock again";

    type(second, "txtAge", "45");
    click(second, "cmdOK");
    // Index 2 is the first message after the two of the first window. It carries the new name
    // together with the new age.
    EXPECT_EQ(sentRecords().value(2), "-1>ChangeData:2;エントリー変更,12,10:00:00,山田 次郎,やまだ たろう,45,東京ＯＬＣ");
}

TEST_F(RunnerChangeWindows, TheClassWindowRefusesAStaleClass)
{
    facade.ShowRunnerClassEdit(12);
    QPointer<frmChangeClass> w = window<frmChangeClass>();
    // The record changes class and card under the open window. Sending its old M21A with card 999
    // would undo the move to W21A, so the window takes over W21A and 888 and drops the typed 999.
    world.live(QStringLiteral("クラス・Ｅカード変更,12,W21A,888"));
    type(w, "txtEcard", "999");
    click(w, "cmdOK");
    EXPECT_TRUE(sentRecords().isEmpty());
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(child<QComboBox>(w, "cboClass")->currentText(), "W21A");
    EXPECT_EQ(child<QLineEdit>(w, "txtEcard")->text(), "888");
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(RunnerChangeWindows, WithoutAHandle)
{
    // The server gives out no lock handle, so no window can lock a runner.
    locks.noHandle = true;
    facade.ShowRunnerClassEdit(12);
    facade.ShowRunnerIDEdit(12);
    facade.ShowDeleteID(12);
    facade.ShowAbsentInput();
    EXPECT_EQ(window<RunnerChangeWindow>(), nullptr) << "these close at once";
    // One error per window, reported through the error system and not in a message box.
    ASSERT_EQ(world.shownErrors.size(), 4);
    for (const QString& shown : std::as_const(world.shownErrors))
        EXPECT_TRUE(shown.contains(QStringLiteral("使用できません")));

    facade.ShowRunnerEntryEdit(12);
    auto* entry = window<frmChangeEntry>();
    ASSERT_NE(entry, nullptr) << "the entry window stays, unusable";
    EXPECT_EQ(info(entry, "lblCaution"), QStringLiteral("変更できません"));
    EXPECT_FALSE(child(entry, "txtID")->isVisibleTo(entry));
    EXPECT_FALSE(child(entry, "picData")->isVisibleTo(entry));
    EXPECT_FALSE(child<QPushButton>(entry, "cmdOK")->isEnabled());
    entry->close();
    // There was no handle, so closing the window must not release one.
    EXPECT_FALSE(world.fake->sentTexts().join(u' ').contains(QStringLiteral("ReleaseHandle")));
}

TEST_F(RunnerChangeWindows, ClosingWithoutCommitSendsOnlyTheRelease)
{
    facade.ShowRunnerEntryEdit(12);
    click(window<frmChangeEntry>(), "cmdCancel");
    EXPECT_EQ(window<frmChangeEntry>(), nullptr);
    // Nothing but the release goes out, and the handle takes the runner's lock with it if there
    // was one.
    EXPECT_EQ(world.fake->sentTexts(), QStringList{"-1>ReleaseHandle:7|"});
    // Counting plain widgets also catches a leftover child that is not an edit window.
    EXPECT_EQ(mainForm.findChildren<QWidget*>().size(), 0);
}

TEST_F(RunnerChangeWindows, TheLineDropClosesEveryWindowWithoutSending)
{
    facade.ShowRunnerEntryEdit(12);
    facade.ShowRunnerIDEdit(13);
    facade.ShowAbsentInput();
    // The absentee window gets an unsaved line, since Cancel would ask about it. A dropped line
    // must close it without that question.
    auto* absent = window<frmAbsent>();
    type(absent, "txtID", "12");
    click(absent, "cmdAdd");
    // Counted after the locks were taken, so even a release sent during the drop would show.
    const qsizetype from = world.fake->sent.size();
    world.drop();
    EXPECT_EQ(window<RunnerChangeWindow>(), nullptr);
    EXPECT_TRUE(boxes.shown.isEmpty()) << "nothing is asked";
    EXPECT_EQ(world.fake->sent.size(), from) << "nothing is sent on a dropped line";
}

TEST_F(RunnerChangeWindows, TheAbsenteeList)
{
    facade.ShowAbsentInput();
    QPointer<frmAbsent> w = window<frmAbsent>();
    auto* list = child<QListWidget>(w, "lstAbsent");
    // A new list has one row, the one for a new entry. Runners are put in above it, so the count
    // is their number plus one.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("新規入力"));
    type(w, "txtID", "12");
    // Return in the ID box does the same as the Add button.
    QTest::keyClick(child(w, "txtID"), Qt::Key_Return);
    ASSERT_EQ(list->count(), 2);
    // The line shows the ID with three digits, while the box filled from a picked line shows four,
    // 0012.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("【欠席】 (012) M21A    10:00:00   山田 太郎       "));
    EXPECT_EQ(child<QLineEdit>(w, "txtID")->text(), "") << "ready for the next ID";
    EXPECT_TRUE(locks.locked(12));

    type(w, "txtID", "12");
    // The window's own handle already holds 12, and the lock is refused even to the same handle.
    // That keeps an ID from being listed twice.
    click(w, "cmdAdd");
    EXPECT_EQ(boxes.shown, QStringList{"|ＩＤをロックできませんでした"}) << "the same ID twice";
    EXPECT_EQ(list->count(), 2);

    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(child<QLineEdit>(w, "txtID")->text(), "0012");
    EXPECT_EQ(child<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("変更"));
    EXPECT_TRUE(child<QPushButton>(w, "cmdDelete")->isEnabled());
    type(w, "txtID", "13");
    // Typing disables Delete, but the line is still the one being changed: the next press replaces
    // 12 by 13 and moves the lock along.
    EXPECT_FALSE(child<QPushButton>(w, "cmdDelete")->isEnabled()) << "typing leaves the line";
    click(w, "cmdAdd");
    EXPECT_EQ(w->ListedIDs(), QList<qint32>{13});
    EXPECT_FALSE(locks.locked(12));
    EXPECT_TRUE(locks.locked(13));

    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    click(w, "cmdDelete");
    EXPECT_TRUE(w->ListedIDs().isEmpty());
    EXPECT_FALSE(locks.locked(13));

    type(w, "txtID", "14");
    click(w, "cmdAdd");
    // Three answers are possible when the list is not empty. Cancel goes back to the window with
    // its lines and locks, and Yes commits as OK does; No is left to the tests with real locks.
    boxes.answers = {QMessageBox::Cancel};
    click(w, "cmdCancel");
    ASSERT_FALSE(w.isNull()) << "Cancel keeps the list";
    EXPECT_EQ(boxes.shown.constLast(), QStringLiteral("欠席者入力|データを登録しますか？"));
    EXPECT_TRUE(locks.locked(14));
    boxes.answers = {QMessageBox::Yes};
    click(w, "cmdCancel");
    EXPECT_EQ(sentRecords(), (QStringList{"-1>ChangeData:2;欠席,14", "-1>OperationLog:2;14,【欠席】 (14) 鈴木 一郎"}));
    // This also settles the close, so the lock is gone when it is checked next.
    EXPECT_EQ(window<frmAbsent>(), nullptr);
    EXPECT_FALSE(locks.locked(14));

    facade.ShowAbsentInput();
    // The new window holds the new-entry row alone, so nothing of the committed list is carried
    // over.
    EXPECT_EQ(child<QListWidget>(window<frmAbsent>(), "lstAbsent")->count(), 1) << "loaded afresh";
}
