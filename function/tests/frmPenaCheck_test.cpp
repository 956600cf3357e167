/*
 * Checks the window that sets how far the penalty check has got, expressed as a goal number or as
 * the disk that ended at it. The fixture builds a journal of fifty timed goals and three disks,
 * joins, and opens the window through the facade. The goal and disk boxes update each other, the
 * label shows the time belonging to the goal number, and OK sends that time, not the number, as
 * one record.
 */
#include "WiredFacade.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <function/edit/frmPenaCheck.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

// Goal numbers 1 to 50 timed every 48 seconds from 10:00:00 (goal 38 at
// 10:29:36, goal 39 at 10:30:24); disk 1 ended at goal 20, disks 2 and 3 at
// goal 38.
class PenaCheckWindow : public WiredFacade {
protected:
    // Goal n is timed (n - 1) * 48 seconds after 10:00:00, so goal 25 comes 24 * 48 = 1152 seconds
    // later, at 10:19:12. The extra records go last, after the goals and disks they refer to.
    void joinWith(const QStringList& extra)
    {
        QStringList records;
        for (int n = 1; n <= 50; ++n)
            records << QStringLiteral("ゴール,%1,12,%2")
                           .arg(n)
                           .arg(CbasGeneral::FormatTime(TimeValue::fromHms(10, 0, 0) + TimeValue::fromSeconds((n - 1) * 48),
                                                        QStringLiteral("hh:nn:ss")));
        records << QStringLiteral("GSYS読込,1,20") << QStringLiteral("GSYS読込,2,38") << QStringLiteral("GSYS読込,3,38");
        join({QStringLiteral("クラス名"), QStringLiteral("M21A")},
             {QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前"), QStringLiteral("12,M21A,10:00:00,0,山田")},
             records + extra);
    }
    frmPenaCheck* openWindow()
    {
        facade.ShowSetPenaCheckStatus(-1, -1);
        return onlyWindow<frmPenaCheck>();
    }
    QString text(frmPenaCheck* window, const char* name) { return child<QLineEdit>(window, name)->text(); }
    QString info(frmPenaCheck* window) { return child<QLabel>(window, "lblInfo")->text(); }
};

} // namespace

// 10:30:00 falls between goal 38 and goal 39, so 38 is taken. The label then shows the time of
// that goal, 10:29:36, not the stored time.
TEST_F(PenaCheckWindow, OpensOnTheGoalNumberOfThePenaltyCheckTime)
{
    joinWith({QStringLiteral("ペナチェック,10:30:00")});
    frmPenaCheck* window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ペナチェック状況"));
    EXPECT_EQ(text(window, "txtCCnum"), QStringLiteral("38")) << "the highest timed at or before the time";
    EXPECT_EQ(text(window, "txtGsysFD"), QStringLiteral("2")) << "the first disk that ended there";
    EXPECT_EQ(info(window), QStringLiteral("ゴール時刻 10:29:36 までペナチェック済"));
}

TEST_F(PenaCheckWindow, OpensEmptyWithoutAPenaltyCheckTimeOrADisk)
{
    joinWith({});
    frmPenaCheck* window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(text(window, "txtCCnum"), QString());
    EXPECT_EQ(text(window, "txtGsysFD"), QString());
    EXPECT_EQ(info(window), QString());
    // Closed first, because asking for the window while it is open just moves the existing one and
    // would not look up the new time.
    window->close();

    world.live(QStringLiteral("ペナチェック,10:20:00")); // goal 26 at 10:20:00, no disk ends there
    window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(text(window, "txtCCnum"), QStringLiteral("26"));
    EXPECT_EQ(text(window, "txtGsysFD"), QString());
}

TEST_F(PenaCheckWindow, TheBoxesFollowEachOther)
{
    joinWith({QStringLiteral("ペナチェック,10:30:00")});
    frmPenaCheck* window = openWindow();
    ASSERT_TRUE(window);
    auto* goal = child<QLineEdit>(window, "txtCCnum");
    auto* disk = child<QLineEdit>(window, "txtGsysFD");

    // A typed goal number empties the disk box, but a disk that fills the goal box must keep its
    // own text. The table below checks both boxes for that reason.
    goal->setText(QStringLiteral("25"));
    EXPECT_EQ(info(window), QStringLiteral("ゴール時刻 10:19:12 までペナチェック済"));
    EXPECT_EQ(disk->text(), QString()) << "a typed goal number belongs to no disk";
    goal->setText(QStringLiteral("2001"));
    EXPECT_EQ(info(window), QString());

    struct Row {
        const char* name;
        QString disk;
        QString goal;
    };
    // A disk in range without data gives goal 0, whereas a number out of range or a text that is
    // no number empties the goal box.
    const Row rows[] = {
        {"disk 1", "1", "20"}, {"a disk without data", "5", "0"}, {"past the last disk", "101", ""},
        {"no number", "x", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        disk->setText(row.disk);
        EXPECT_EQ(goal->text(), row.goal);
        EXPECT_EQ(disk->text(), row.disk);
    }

    auto* left = child<QLabel>(window, "lblLeft");
    auto* right = child<QLabel>(window, "lblRight");
    // Three clicks to the left go 3, 2, 1, empty. A further one changes nothing, and a click to
    // the right from empty starts again at 1.
    disk->setText(QStringLiteral("3"));
    QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_EQ(disk->text(), QStringLiteral("2"));
    EXPECT_EQ(goal->text(), QStringLiteral("38"));
    QTest::mouseClick(left, Qt::LeftButton);
    QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_EQ(disk->text(), QString()) << "below 1 the disk box empties";
    EXPECT_EQ(goal->text(), QString());
    QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_EQ(disk->text(), QString());
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_EQ(disk->text(), QStringLiteral("1"));
    EXPECT_EQ(goal->text(), QStringLiteral("20"));
}

// A goal number without a time sends 00:00:00, whether it is empty, zero, out of range or, like
// 60, beyond the fifty goals timed.
TEST_F(PenaCheckWindow, ApplySendsTheGoalTimeOfTheGoalNumber)
{
    joinWith({});
    struct Row {
        const char* name;
        QString goal;
        QString time;
    };
    const Row rows[] = {
        {"goal 25", "25", "10:19:12"}, {"goal 0", "0", "00:00:00"},   {"past the last goal", "2001", "00:00:00"},
        {"empty", "", "00:00:00"},     {"goal 60, no time", "60", "00:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for each case, so that the comparison sees the one message of this case.
        world.fake->sent.clear();
        frmPenaCheck* window = openWindow();
        ASSERT_TRUE(window);
        child<QLineEdit>(window, "txtCCnum")->setText(row.goal);
        child<QAbstractButton>(window, "cmdOK")->click();
        EXPECT_EQ(sent(), QStringList{QStringLiteral("-1>ChangeData:2;ペナチェック,") + row.time})
            << "no operation-log line";
        EXPECT_TRUE(windows<frmPenaCheck>().isEmpty());
    }
}

TEST_F(PenaCheckWindow, PlacedWhereAskedOrCentred)
{
    joinWith({});
    // The arguments are top, then left, in twips, so 1500 and 3000 end up as y and x.
    facade.ShowSetPenaCheckStatus(1500, 3000);
    frmPenaCheck* window = onlyWindow<frmPenaCheck>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->pos(), QPoint(basCommonGeneral::TwipsToPixels(3000), basCommonGeneral::TwipsToPixels(1500)));

    // -1 as the top centres the window both ways, and the 3000 given for the left is ignored.
    facade.ShowSetPenaCheckStatus(-1, 3000);
    ASSERT_EQ(windows<frmPenaCheck>().size(), 1) << "one window, moved";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->pos(), QPoint(screen.x() + (screen.width() - window->width()) / 2,
                                    screen.y() + (screen.height() - window->height()) / 2));

    // Losing the line closes the window without sending anything.
    world.drop();
    EXPECT_TRUE(windows<frmPenaCheck>().isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}
