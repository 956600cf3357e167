#pragma once

#include "BenchClient.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/timing/clsEcardControl.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QStringList>

#include <memory>
#include <optional>

// A client station with the e-card control on a fake main line, for the
// benchmarks that time the e-card windows' models. The event arrives
// through join, as the server sends it at log-in.
struct BenchEcardStation : BenchClient {
    BenchEcardStation()
    {
        networkEvents = line.NewReceiver(QStringLiteral("bench"));
        dataEvents = data.NewReceiver(QStringLiteral("bench"));
        control = std::make_unique<clsEcardControl>(*networkEvents, *dataEvents, data.MainDataObject(), &errors,
                                                    nullptr);
    }
    ~BenchEcardStation()
    {
        control.reset();
        networkEvents->Release();
        dataEvents->Release();
    }

    std::shared_ptr<clsNetworkEventReceiver> networkEvents;
    std::shared_ptr<clsMainDataEventReceiver> dataEvents;
    std::unique_ptr<clsEcardControl> control;
};
