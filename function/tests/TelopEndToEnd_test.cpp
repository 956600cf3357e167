#include "FacadeOnServer.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/FakeScreen.h>
#include <tests/support/RawLineClient.h>

#include <gtest/gtest.h>

namespace {

// The console's caption service on a client of the real server: a live
// display screen joins the main line after it, and a finish sent by another
// station reaches that screen as a caption.
class TelopEndToEnd : public FacadeOnServer {
protected:
    TelopEndToEnd() : FacadeOnServer(QStringLiteral("TelopEndToEndTest")) {}
};

} // namespace

TEST_F(TelopEndToEnd, AFinishReachesAScreenThatJoinedLater)
{
    FakeScreen screen;
    ASSERT_TRUE(screen.listen());
    m_client->ConfigSystemObject()->setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"),
                                             QString::number(screen.port()));
    ASSERT_TRUE(join());
    m_facade->TelopService(true);
    ASSERT_TRUE(m_facade->TelopService());

    RawLineClient display;
    ASSERT_TRUE(display.connectTo(m_server.port()));
    ASSERT_TRUE(display.join(4096, QStringLiteral("VezuvuScreen"), QString(), QStringLiteral("<SCREEN>"),
                             QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return screen.commands().size() >= 3; }))
        << "the caption server logs in to the screen that joined";
    ASSERT_EQ(screen.loggedInCount(), 1);

    const clsRunnerData* runner = runnerOut();
    ASSERT_NE(runner, nullptr) << "the sample event has runners out";
    const qint32 id = runner->ID();
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    // A long time, so that the rank is not fixed at once and the finish
    // itself is announced.
    const QString goal = CbasGeneral::FormatTime(runner->StartTime() + TimeValue::fromSeconds(2 * 3600 + 59 * 60),
                                                 QStringLiteral("hh:nn:ss"));
    station.send(QStringLiteral("ChangeData:") + QString::number(station.machineNum())
                 + QStringLiteral(";自動計時データ,%1,,2:59:00,%2;").arg(id).arg(goal));

    QString caption;
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        for (const QString& command : screen.commands())
            if (caption.isEmpty() && command.startsWith(QStringLiteral("Telop:【ゴール】")))
                caption = command;
        return !caption.isEmpty();
    }));
    const QString head = QStringLiteral("Telop:【ゴール】 ") + runner->Namae() + u' ' + runner->ClassName() + u' ';
    EXPECT_TRUE(caption.startsWith(head)) << caption.toStdString();
    ASSERT_GT(runner->Rank(), 0);
    EXPECT_TRUE(caption.contains(QString::number(runner->Rank()) + QStringLiteral("位 ")));
    EXPECT_TRUE(caption.contains(QStringLiteral("2:59'00\",16777215,"))) << caption.toStdString();
    const bool podium = runner->Rank() <= 3;
    EXPECT_TRUE(caption.endsWith(podium ? QStringLiteral(",16777215,10,5,False,False,High")
                                        : QStringLiteral(",16777215,5,2,False,False,Normal")))
        << caption.toStdString();
}
