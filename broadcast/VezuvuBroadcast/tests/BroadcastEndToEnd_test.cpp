/*
 * Drives the commentary program against a real server through one whole cycle: join, finish, loss
 * of the server and reconnection. A result view gets a class, a station sends the finish of one of
 * its runners, and the view must list it. The layout saved at that point has to outlast the lost
 * connection and bring the view back after the login. The steps build on one another, so their
 * order matters.
 */
#include "BroadcastProgramTest.h"

#include <broadcast/VezuvuBroadcast/BroadcastResultRows.h>
#include <broadcast/VezuvuBroadcast/basBroadcastMain.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastResult.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/client/frmLogin.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/frmNetworkClient.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Scans every widget of the application for a visible login dialog; the result is null when there
// is none, so the caller has to check it.
frmLogin* loginWindow()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* login = qobject_cast<frmLogin*>(widget); login && login->isVisible())
            return login;
    return nullptr;
}

// The commentary program on the real server with the sample event, and a
// station that sends the records a finish makes.
class BroadcastEndToEnd : public BroadcastProgramTest {};

TEST_F(BroadcastEndToEnd, AFinishReachesTheListAndAReconnectionBringsTheLayoutBack)
{
    // The time source reads this local by reference, so setting it later moves the program's clock
    // too.
    QDateTime clock(QDate(2026, 11, 15), QTime(10, 46, 0));
    ProgramClock::setSystemTimeSource([&clock] { return clock; });
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(ServerProcess::waitFor([&] { return joined(); })) << window().StatusText().toStdString();

    // A class with a runner still out.
    qint32 id = 0;
    QString className;
    for (const auto& runner : data().Runners()) {
        // The start time must be set because the finish sent below is calculated from it.
        if (runner->Result().isEmpty() && runner->Status() == rdsNoRet && !runner->StartTime().isZero()) {
            id = runner->ID();
            className = runner->ClassName();
            break;
        }
    }
    ASSERT_NE(id, 0);
    window().findChild<QAction*>("mnuResult")->trigger();
    auto* view = static_cast<frmBroadcastResult*>(window().Views().last());
    auto* list = view->findChild<QComboBox*>("cboClass");
    const int entry = list->findText(className);
    ASSERT_GE(entry, 0);
    list->setCurrentIndex(entry);
    // Selecting by code does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it.
    emit list->activated(entry);
    ASSERT_TRUE(view->GridShown());
    EXPECT_FALSE(view->Rows().rowMap.values().contains(id));

    const TimeValue start = data().RunnerData(id)->StartTime();
    const TimeValue goal = start + TimeValue::fromHms(0, 45, 7);
    // The clock moves to one minute after the finish before the record is sent, so the row is
    // built inside its highlighting time.
    clock.setTime(QTime(0, 0).addMSecs(int(goal.milliseconds())).addSecs(60));
    ASSERT_NO_FATAL_FAILURE(joinStation());
    sendFromStation(QStringLiteral("自動計時データ,%1,,0:45:07,%2")
                        .arg(id)
                        .arg(QTime(0, 0).addMSecs(int(goal.milliseconds())).toString("h:mm:ss")));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return view->Rows().rowMap.values().contains(id); }));
    // Row numbers in rowMap count from 1, since row 0 is the header, while the rows list starts at
    // 0.
    const int row = view->Rows().rowMap.key(id);
    const auto& cells = view->Rows().rows[row - 1];
    EXPECT_EQ(cells.cells[BroadcastResultRows::Record], "0:45:07");
    EXPECT_FALSE(cells.cells[BroadcastResultRows::Rank].isEmpty()) << "ranked";
    EXPECT_EQ(cells.background, QColor(255, 221, 255)) << "finished a minute ago";

    // The layout as the timer saves it.
    window().SaveWindowPositions();
    const QString saved = clsVezuvuConfigSystem().Value("BROADCAST", "POSITION");
    EXPECT_TRUE(saved.startsWith("frmBroadcastResult,")) << saved.toStdString();

    // The server goes: the views close, the layout stays.
    m_station.reset();
    m_server.kill();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return window().StatusText() == "ネットワークに接続していません"; }));
    // Delivers pending deleteLater requests now, so that no closed view still waits for its
    // deletion when the list is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window().Views().isEmpty());
    // Saving with no view open must leave the stored text alone, or the reconnection would find
    // nothing to restore.
    window().SaveWindowPositions();
    EXPECT_EQ(clsVezuvuConfigSystem().Value("BROADCAST", "POSITION"), saved);

    // Back up; "接続" opens the login dialog, and the host it hands over
    // joins.
    // The start is known by the server's note in its log, which still tells
    // of the first start.
    QFile::remove(m_server.file(QStringLiteral("Network.log")));
    ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    // The server comes back on a port of the test's choosing; a real one
    // keeps its configured port.
    m_program->Client()->NetworkSystem()->setPort(m_server.port());
    // From here on the list holds only errors of the reconnection, which the wait below prints if
    // it fails.
    m_errors.clear();
    window().findChild<QAction*>("mnuConnect")->trigger();
    frmLogin* login = loginWindow();
    ASSERT_NE(login, nullptr) << "接続 asks for the server";
    login->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(login->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    // Being joined is not enough: the wait also needs the restored view, which the next lines take
    // from the list.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return joined() && !window().Views().isEmpty(); }))
        << window().StatusText().toStdString() << " " << m_errors.join(u'|').toStdString();
    ASSERT_EQ(window().Views().size(), 1);
    auto* again = static_cast<frmBroadcastResult*>(window().Views().first());
    // The layout text holds a kind and a place only, so the restored view starts without a class.
    EXPECT_EQ(again->findChild<QComboBox*>("cboClass")->currentIndex(), -1) << "nothing chosen";
    EXPECT_FALSE(again->GridShown());
    QTest::mouseClick(again->findChild<QToolButton*>("cmdSave"), Qt::LeftButton);
    QTest::mouseClick(again->findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr) << "print and save inert";
    window().SaveWindowPositions();
    EXPECT_EQ(clsVezuvuConfigSystem().Value("BROADCAST", "POSITION"), saved) << "at its place";
}

} // namespace
