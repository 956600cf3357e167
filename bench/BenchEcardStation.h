#pragma once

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
struct BenchEcardStation {
    BenchEcardStation()
    {
        fake = FakeMainLine::install(line);
        data.setNetworkSystem(&line);
        data.setErrorSystemObject(&errors);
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
        data.setNetworkSystem(nullptr);
    }

    void join(const QStringList& classes, const QStringList& start, const QStringList& courses,
              const std::optional<QStringList>& spare, const QStringList& journal)
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseClassListArrival(classes);
        line.RaiseStartListArrival(start);
        line.RaiseEmitDataArrival(courses);
        if (spare)
            line.RaiseSpareCardDataArrival(*spare);
        line.RaiseChangeDataArrival(journal, 0);
        fake->connected = true;
        line.RaiseNetworkConnect();
    }

    clsVezuvuErrorSystem errors;
    clsVezuvuNetworkSystem line;
    FakeMainLine* fake = nullptr;
    clsVezuvuDataSystem data;
    std::shared_ptr<clsNetworkEventReceiver> networkEvents;
    std::shared_ptr<clsMainDataEventReceiver> dataEvents;
    std::unique_ptr<clsEcardControl> control;
};
