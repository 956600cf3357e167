/*
 * Runs the commentary program against a real server process and checks that a finish sent from a
 * station reaches the rank chart. The test picks a runner still out from the loaded data, sets the
 * program's clock so that this runner stands just above the leader, and opens the chart for the
 * class. It then sends the finish record and waits until the drawn picture has one finished card
 * more. Results are read from the recorded drawing commands.
 */
#include "BroadcastProgramTest.h"
#include "RankChartWorld.h"

#include <broadcast/VezuvuBroadcast/basBroadcastMain.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastEstimate.h>
#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/network/frmNetworkClient.h>

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// The commentary program on the real server with the sample event; a
// station sends the records a card read makes.
class RankChartEndToEnd : public BroadcastProgramTest {
protected:
    // A finished card is recognised by its shadow, a black filled rectangle 3300 twips wide. Cards
    // still out have only an outlined shadow, so they are not counted.
    static int finishedCards(const RecordedPicture& picture)
    {
        int cards = 0;
        for (const auto& command : picture.commands())
            cards += command.kind == RecordedPicture::Kind::FillRect && command.width == 3300
                && command.color == QColor(0, 0, 0);
        return cards;
    }
    // Matches a whole text command, so a time drawn as part of a longer text does not count.
    static bool drew(const RecordedPicture& picture, const QString& text)
    {
        for (const auto& command : picture.commands())
            if (command.kind == RecordedPicture::Kind::Text && command.text == text)
                return true;
        return false;
    }
};

TEST_F(RankChartEndToEnd, ACardReadAddsItsCardAndMovesTheMarks)
{
    // The time source captures this variable by reference, so changing it later moves the
    // program's time.
    QDateTime clock(QDate(2026, 11, 15), QTime(10, 0, 0));
    ProgramClock::setSystemTimeSource([&clock] { return clock; });
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // Bounds generous enough for a loaded machine running sanitized builds.
    constexpr int DeadlineMs = 30000;
    ASSERT_TRUE(ServerProcess::waitFor([&] { return joined(); }, DeadlineMs)) << window().StatusText().toStdString();

    // A runner still out in a class that has a valid result.
    const clsRunnerData* runner = nullptr;
    TimeValue lead;
    // Takes the first runner who is out with a known start, in a class whose best result counts.
    // The result order is read from 1, and its first entry may be a disqualification when nobody
    // has a valid result.
    for (const auto& each : data().Runners()) {
        if (each->Status() != rdsNoRet || each->StartTime().isZero())
            continue;
        const auto classData = data().ClassData(each->ClassName());
        if (!classData || classData->ResultOrder().count() == 0 || classData->ResultOrder().item(1)->Disquarify())
            continue;
        runner = each.get();
        lead = classData->ResultOrder().item(1)->RecordTime();
        break;
    }
    ASSERT_NE(runner, nullptr);
    // Keeps the times below positive after a minute is taken off.
    ASSERT_GT(lead, minutes(10));
    const qint32 id = runner->ID();
    const QString className = runner->ClassName();
    const QString name = CbasGeneral::RemoveSpaces(runner->Namae());
    const TimeValue start = runner->StartTime();

    // A minute inside the leader's time: placed above the leader.
    const TimeValue running = lead - minutes(1);
    // With a start at 10:00:00 and a lead of 50:00 the clock shows 10:49:00. Only the time of day
    // changes; the date stays.
    clock.setTime(QTime(0, 0).addMSecs(int((start + running).milliseconds())));
    window().findChild<QAction*>("mnuVisualResult")->trigger();
    auto* view = qobject_cast<frmBroadcastEstimate*>(window().Views().last());
    ASSERT_NE(view, nullptr);
    auto* list = view->findChild<QComboBox*>("cboClass");
    const int entry = list->findText(className);
    ASSERT_GE(entry, 0);
    list->setCurrentIndex(entry);
    // Setting the index does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it.
    emit list->activated(entry);
    const int before = finishedCards(view->Picture());
    ASSERT_GT(before, 0);
    EXPECT_TRUE(drew(view->Picture(), CbasGeneral::FormatTime(running, QStringLiteral("h:nn:ss"))));
    const QStringList marksBefore = chartMarks(view->Picture()).lines;
    EXPECT_FALSE(marksBefore.isEmpty());

    // The card is read: the runner beats the leader by half a minute.
    const TimeValue record = lead - TimeValue::fromSeconds(30);
    ASSERT_NO_FATAL_FAILURE(joinStation());
    // The finish time lies 30 seconds after the program's clock, which stays where it was.
    sendFromStation(QStringLiteral("自動計時データ,%1,,%2,%3")
                        .arg(id)
                        .arg(RankChartWorld::clock(record))
                        .arg(RankChartWorld::clock(start + record)));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return finishedCards(view->Picture()) == before + 1; }, DeadlineMs));
    // The clock has not moved, so a card still out would show this same time.
    EXPECT_FALSE(drew(view->Picture(), CbasGeneral::FormatTime(running, QStringLiteral("h:nn:ss"))))
        << "no longer out";
    bool leads = false;
    // The first card's name is drawn at y 390, so the name must stand at that height and not just
    // somewhere in the picture.
    for (const auto& command : view->Picture().commands())
        leads |= command.kind == RecordedPicture::Kind::Text && command.text == name && command.y == 390;
    EXPECT_TRUE(leads) << "the new leader's card at the head";
    EXPECT_NE(chartMarks(view->Picture()).lines, marksBefore);
}

} // namespace
