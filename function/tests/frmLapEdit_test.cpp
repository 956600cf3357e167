/*
 * Feeds classes, runners and recorded laps through a fake line, opens the lap editor for one
 * runner at a time and checks what it shows, accepts and sends. A runner with n controls has n + 1
 * legs, hence n + 1 boxes. A leg holds a time or one of two marks, shown as "↓" and "n/a" and sent
 * as -1 and -2. The marks add nothing to the sum, and the difference is the runner's record minus
 * that sum.
 */
#include "EcardWorld.h"
#include "MessageBoxAnswers.h"

#include <function/edit/frmLapEdit.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Classes of 0, 3 (with and without e-cards), 30 and 31 controls; runner 2
// has a record of 0:45:10 and laps of every kind, runner 6 a "DNF".
class frmLapEditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The world is wired first, so that the facade is connected when the data arrives. Classes
        // come before the runners that name them, and runners before the journal lines that refer
        // to their IDs. connected is set before the connect event is raised, so whatever runs on
        // that event already finds the line up.
        world.wire(facade, mainForm, config);
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(QStringList{
            QStringLiteral("クラス名,ポスト数,パンチ方式"), QStringLiteral("M0,0,手書き"), QStringLiteral("M3,3,手書き"),
            QStringLiteral("E3,3,Ｅカード"), QStringLiteral("M30,30,手書き"), QStringLiteral("M31,31,手書き")});
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("1,M0,10:00:00,0,一,,0,"), QStringLiteral("2,M3,10:00:00,0,山田 太郎,,0,東京"),
            QStringLiteral("3,E3,10:00:00,503,三,,0,"), QStringLiteral("4,M30,10:00:00,0,四,,0,"),
            QStringLiteral("5,M31,10:00:00,0,五,,0,"), QStringLiteral("6,M3,10:00:00,0,六,,0,")});
        world.journal({QStringLiteral("計セン記録変更,2,0:45:10,"), QStringLiteral("ラップ,2,0:10:00,-1,-2,0:20:00"),
                       QStringLiteral("計セン記録変更,6,DNF,")});
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
    }
    void TearDown() override
    {
        // Lap editors are top-level windows and are not deleted along with mainForm, so they are
        // removed here. topLevelWidgets() returns its list by value, which lets the loop delete
        // windows while it runs.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmLapEdit*>(w))
                delete w;
    }
    // Flushes pending deletions before searching, so a window closed in an earlier round is not
    // met again. Matching by runner and visibility matters because several editors can exist at
    // once. Returns null when no window opened.
    frmLapEdit* open(qint32 id)
    {
        facade.ShowRunnerLapEdit(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<frmLapEdit*>(w); window && window->runnerID() == id && window->isVisible())
                return window;
        return nullptr;
    }
    static QLineEdit* lap(frmLapEdit* w, int i) { return w->findChild<QLineEdit*>(QStringLiteral("txtLap%1").arg(i)); }
    static QString text(frmLapEdit* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    // Asks isVisibleTo(w), which tells whether a box would show inside its window regardless of
    // whether the window itself is on screen.
    static int shownBoxes(frmLapEdit* w)
    {
        int shown = 0;
        for (int i = 1; i <= frmLapEdit::MaxLegs; ++i)
            shown += lap(w, i)->isVisibleTo(w) ? 1 : 0;
        return shown;
    }
    // Sends the focus-out event straight to the box, so that its tidying of the text runs even if
    // the box never had the keyboard focus.
    static void leave(QLineEdit* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }
    // Picks the data changes out of the sent texts, since opening and connecting may send others.
    QStringList changes() const
    {
        QStringList texts;
        for (const QString& text : world.fake->sentTexts())
            if (text.startsWith(QStringLiteral("-1>ChangeData:")))
                texts << text;
        return texts;
    }

    // Members are built in this order and destroyed in reverse, so the configuration directory is
    // there before config and outlives it.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    MessageBoxAnswers boxes;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

} // namespace

TEST_F(frmLapEditWindow, FillFollowsTheControlCount)
{
    const struct {
        const char* name;
        qint32 id;
        int boxes;
        QString caution; // empty: hidden
        bool ok;
    } rows[] = {
        {"no controls", 1, 0, "先にクラス情報でコントロール数を設定して下さい", false},
        {"three controls", 2, 4, "", true},
        {"e-card class", 3, 4, "※電子パンチ使用クラス", true},
        {"thirty controls", 4, 31, "", true},
        {"thirty-one controls", 5, 0, "コントロール数が多すぎるため手動設定できません", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        frmLapEdit* w = open(r.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shownBoxes(w), r.boxes);
        auto* caution = w->findChild<QLabel*>(QStringLiteral("lblCaution"));
        EXPECT_EQ(caution->isVisibleTo(w) ? caution->text() : QString(), r.caution);
        EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled(), r.ok);
        EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("cmdSkip"))->isEnabled(), r.ok);
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtLapSum"))->isVisibleTo(w), r.ok);
        w->close();
    }
    EXPECT_EQ(open(99), nullptr) << "no runner, no window";

    frmLapEdit* w = open(2);
    // The first leg leads from the start sign to control 1 and the last from control 3 to the
    // finish sign, so the four labels number only three controls.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblLap1"))->text(), QStringLiteral("△→１"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblLap4"))->text(), QStringLiteral("３→◎"));
    EXPECT_EQ((QStringList{lap(w, 1)->text(), lap(w, 2)->text(), lap(w, 3)->text(), lap(w, 4)->text()}),
              (QStringList{"0:10:00", "↓", "n/a", "0:20:00"}));
    // The two marks are left out: 0:10:00 + 0:20:00 = 0:30:00, and the record 0:45:10 less 0:30:00
    // leaves 0:15:10.
    EXPECT_EQ(text(w, "txtLapSum"), QStringLiteral("0:30:00"));
    EXPECT_EQ(text(w, "txtLapSa"), QStringLiteral("0:15:10"));
}

TEST_F(frmLapEditWindow, TheDifferenceKeepsItsSign)
{
    const auto at = [](int h, int m, int s) { return TimeValue::fromHms(h, m, s); };
    const struct {
        const char* name;
        QString record;
        TimeValue sum;
        QString shown;
    } rows[] = {
        {"two seconds over", "0:45:10", at(0, 45, 12), "-0:00:02"},
        {"one second over", "0:45:10", at(0, 45, 11), "-0:00:01"},
        {"even", "0:45:10", at(0, 45, 10), "0:00:00"},
        {"under", "0:45:10", at(0, 40, 0), "0:05:10"},
        {"a result code", "DNF", at(0, 45, 10), ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(LapSumDifference(r.record, r.sum), r.shown);
    }
    frmLapEdit* w = open(6);
    EXPECT_EQ(text(w, "txtLapSa"), QString()) << "DNF";
}

TEST_F(frmLapEditWindow, TypingMarkingAndSending)
{
    frmLapEdit* w = open(2);
    // Digits fill up from the right, so "123" is 1 minute 23 seconds. Text that is no time is
    // emptied on leaving the box.
    lap(w, 1)->setText(QStringLiteral("123"));
    leave(lap(w, 1));
    EXPECT_EQ(lap(w, 1)->text(), QStringLiteral("00:01:23"));
    lap(w, 4)->setText(QStringLiteral("abc"));
    leave(lap(w, 4));
    EXPECT_EQ(lap(w, 4)->text(), QString());

    // S and N are commands here, not text: they write a mark into the box, and S is seen to move
    // the focus on to the next one. Enter in the last box leads to the OK button.
    QTest::keyClick(lap(w, 3), Qt::Key_S);
    EXPECT_EQ(lap(w, 3)->text(), QStringLiteral("↓"));
    EXPECT_EQ(w->focusWidget(), lap(w, 4));
    QTest::keyClick(lap(w, 2), Qt::Key_N);
    EXPECT_EQ(lap(w, 2)->text(), QStringLiteral("n/a"));
    QTest::keyClick(lap(w, 4), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget()->objectName(), QStringLiteral("cmdOK"));

    // Box 4 is still empty after "abc", so OK must refuse. The QPointer shows later whether the
    // window was really deleted.
    QPointer<frmLapEdit> open4(w);
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("ラップ編集|空欄が存在します")});
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_TRUE(w->isVisible());

    lap(w, 4)->setText(QStringLiteral("2000"));
    leave(lap(w, 4));
    // 0:01:23 + 0:20:00 = 0:21:23; boxes 2 and 3 hold marks and do not count.
    EXPECT_EQ(text(w, "txtLapSum"), QStringLiteral("0:21:23"));
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // Queued events are delivered first. Deferred deletions need the second call, which names
    // their type, because no event loop is running here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(changes(), QStringList{QStringLiteral("-1>ChangeData:2;ラップ,2,00:01:23,-2,-1,00:20:00")});
    EXPECT_TRUE(open4.isNull());
}
