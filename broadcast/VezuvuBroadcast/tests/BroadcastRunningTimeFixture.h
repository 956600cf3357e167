#pragma once

#include "BroadcastViewInput.h"
#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/frmBroadcastView.h>
#include <platform/clock/ProgramClock.h>

#include <QDateTime>

#include <gtest/gtest.h>

// The views that count running times, over an event of the test's own on a
// fake main line, with the program's clock in the test's hand and the runner
// information window recorded.
class BroadcastRunningTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramClock::setSystemTimeSource([this] { return QDateTime(QDate(2026, 5, 3), now); });
        context.mainData = &world.mainData();
        context.dataEvent = world.dataEvents.get();
        context.errors = &world.errors;
        context.showRunnerInformation = [this](qint32 id) { shown << id; };
    }
    void TearDown() override
    {
        ProgramClock::setSystemTimeSource({});
        settle();
    }

    BroadcastWorld world;
    BroadcastViewContext context;
    QTime now{10, 0, 0};
    QList<qint32> shown;
};
