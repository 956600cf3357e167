/*
 * Tests the two clock windows that the facade opens as children of a main form: one sets the
 * program's clock by hand, the other asks the server for the time. The fixture replaces the
 * process-wide time source and clock setter with its own functions, so exact times can be
 * compared, and puts them back after each test. The tests open a window through the facade, find
 * it among the main form's children, work its controls by object name, then check the program
 * clock or the texts recorded by the fake connection.
 */
#include "EcardWorld.h"

#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/facade/frmClockWindows.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace {

// A wired facade whose computer clock stands still at 09:00:00 and may not
// be set.
class ClockWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 11, 15), QTime(9, 0, 0)); });
        // The lambda reads the member at each call, so a test could change the answer midway;
        // false means the computer clock refuses to be set, leaving only the program's own offset
        // to move.
        ProgramClock::setSystemClockSetter([this](const QDateTime&) { return systemClockSettable; });
        ProgramClock::resetOffset();
        world.wire(facade, mainForm, config);
    }
    void TearDown() override
    {
        // These hooks are static and the setter holds this fixture's pointer, so they must be
        // cleared before the fixture is destroyed.
        ProgramClock::resetOffset();
        ProgramClock::setSystemTimeSource({});
        ProgramClock::setSystemClockSetter({});
    }
    // Gives null when no child has both this type and this object name.
    template <typename T>
    T* child(QWidget* window, const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    bool systemClockSettable = false;
    // Members are built in this order and destroyed in reverse, so the directory scope outlives
    // the config, and the main form outlives the facade.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

} // namespace

TEST_F(ClockWindows, SetClockMovesOnlyThisProgramsClockAndSaysSo)
{
    facade.ShowSetClock(); // without a connection
    ASSERT_EQ(mainForm.findChildren<frmSetClock*>().size(), 1);
    frmSetClock* window = mainForm.findChildren<frmSetClock*>().constFirst();
    auto* text = child<QLineEdit>(window, "Text1");
    auto* apply = child<QPushButton>(window, "Command1");
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), QStringLiteral("09:00:00"));

    struct Row {
        const char* name;
        QString typed;
        bool enabled;
    };
    // The order matters: the last row's text stays in the box and is what the click below applies.
    const Row rows[] = {
        {"empty", "", false},
        {"not a time", "abc", false},
        {"a time", "12:34:56", true},
        {"a date and time", "2026/11/16 12:34:56", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        text->setText(row.typed);
        EXPECT_EQ(apply->isEnabled(), row.enabled);
    }

    apply->click();
    // Typed 2026/11/16 12:34:56 against a source fixed at 2026/11/15 09:00:00: the time is taken,
    // the day stays the 15th, an offset of 3:34:56.
    EXPECT_EQ(ProgramClock::now(), QDateTime(QDate(2026, 11, 15), QTime(12, 34, 56)))
        << "the typed date changes nothing";
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), QStringLiteral("12:34:56"));
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_FALSE(apply->isEnabled());
    auto* note = child<QLabel>(window, "lblNote");
    EXPECT_FALSE(note->isHidden());
    // The kept difference holds for every program of the computer.
    EXPECT_EQ(note->text(),
              QStringLiteral("パソコンの時計は変更できないため、このパソコンで動くプログラムの時計を合わせました"));
    EXPECT_TRUE(window->isVisible()) << "the window stays open";

    // Enter in the box applies the time as the button does.
    text->setText(QStringLiteral("13:00:00"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(ProgramClock::now().time(), QTime(13, 0, 0));
    EXPECT_TRUE(text->text().isEmpty());
    // Enter in an empty box changes nothing.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(ProgramClock::now().time(), QTime(13, 0, 0));
}

TEST_F(ClockWindows, SetClockOpensCentredOnTheScreen)
{
    facade.ShowSetClock();
    frmSetClock* window = mainForm.findChild<frmSetClock*>();
    ASSERT_NE(window, nullptr);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPoint centre = screen->availableGeometry().center();
    const QPoint windowCentre = window->geometry().center();
    // A window of even size has no middle pixel: a pixel or two either way.
    EXPECT_LE(std::abs(windowCentre.x() - centre.x()), 2);
    EXPECT_LE(std::abs(windowCentre.y() - centre.y()), 2)
        << windowCentre.x() << "," << windowCentre.y() << " against " << centre.x() << "," << centre.y();
}

TEST_F(ClockWindows, SyncClockAsksTheServerThenLogsAndCloses)
{
    facade.ShowSyncClock();
    EXPECT_TRUE(mainForm.findChildren<frmSyncClock*>().isEmpty()) << "not while the line is down";
    // The fake's state is set before the event is raised, so handlers that look at it find the
    // line up.
    world.fake->connected = true;
    world.line.RaiseNetworkConnect();
    facade.ShowSyncClock();
    // A second request while the window is open must not create another one.
    facade.ShowSyncClock();
    ASSERT_EQ(mainForm.findChildren<frmSyncClock*>().size(), 1);
    QPointer<frmSyncClock> window = mainForm.findChildren<frmSyncClock*>().constFirst();
    child<QPushButton>(window, "Command1")->click();
    const QStringList sent = world.fake->sentTexts();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0), QStringLiteral("-1>SyncClock:"));
    EXPECT_TRUE(sent.at(1).contains(QStringLiteral("【時計同期】")));
    // No event loop runs here, so the deferred deletion has to be delivered by hand before the
    // QPointer can turn null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    facade.ShowSyncClock();
    window = mainForm.findChildren<frmSyncClock*>().constFirst();
    world.drop();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closes when the line drops";
    // Still the two texts from the earlier click: reopening the window and losing the line sent
    // nothing.
    EXPECT_EQ(world.fake->sentTexts().size(), 2);
}
