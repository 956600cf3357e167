/*
 * Checks how a data system passes events on to its receivers, and how long a receiver stays
 * registered. Programs connect to the signals of a receiver, while the private side of the system
 * raises events on the registered receivers in the order they were made. Registration goes to the
 * system created last, whichever system was asked.
 */
#include "DataTestSupport.h"

namespace {

// Gets from the public system to its private side by way of the main data object, which knows its
// owner.
clsVezuvuDataSystemPrivate& privateOf(clsVezuvuDataSystem& system)
{
    return *clsMainDataPrivate::get(system.MainDataObject()).dataSystem();
}

TEST(MainDataEventReceiver, ReceiversHearEveryEventInCreationOrderUntilReleased)
{
    clsVezuvuDataSystem system;
    clsVezuvuDataSystemPrivate& d = privateOf(system);
    auto a = system.NewReceiver("A");
    auto b = system.NewReceiver("B");
    // The system has a receiver of its own, which comes first and is included in the counts below.
    EXPECT_EQ(d.receiverHostNames(), QStringList({"VezuvuData", "A", "B"}));

    QStringList seen;
    for (const auto& r : {a, b}) {
        const QString host = r->hostName();
        // seen is captured by reference to share one log; host is copied because the slots outlive
        // this pass of the loop.
        auto note = [&seen, host](const QString& what) { seen << host + ":" + what; };
        QObject::connect(r.get(), &clsMainDataEventReceiver::MainDataStatusChange,
                         [note](const QString& item, const QString& value) { note(item + value); });
        QObject::connect(r.get(), &clsMainDataEventReceiver::ExtraChangeDataArrival,
                         [note](const QString& key, const QString& value) { note(key + value); });
        QObject::connect(r.get(), &clsMainDataEventReceiver::MainDataRefresh, [note] { note("refresh"); });
        QObject::connect(r.get(), &clsMainDataEventReceiver::NetworkConnect, [note] { note("connect"); });
        QObject::connect(r.get(), &clsMainDataEventReceiver::NetworkDisconnect, [note] { note("disconnect"); });
        QObject::connect(r.get(), &clsMainDataEventReceiver::NetworkConstructionChange,
                         [note] { note("construction"); });
    }
    d.RaiseMainDataStatusChange("データソート", "0%");
    d.RaiseExtraChangeDataArrival("リレー", "x");
    // The function runs to its end for one receiver before the next one gets its turn, so A hears
    // all four events before B hears the first.
    d.raise([](clsMainDataEventReceiverPrivate& r) {
        r.RaiseMainDataRefresh();
        r.RaiseNetworkConnect();
        r.RaiseNetworkDisconnect();
        r.RaiseNetworkConstructionChange();
    });
    EXPECT_EQ(seen, QStringList({"A:データソート0%", "B:データソート0%", "A:リレーx", "B:リレーx", "A:refresh",
                                 "A:connect", "A:disconnect", "A:construction", "B:refresh", "B:connect",
                                 "B:disconnect", "B:construction"}));

    a->Release();
    // A second Release must not remove anybody else: the system's own receiver and B remain.
    a->Release();
    EXPECT_EQ(d.receiverCount(), 2);
    seen.clear();
    d.RaiseMainDataStatusChange("リセット", "");
    EXPECT_EQ(seen, QStringList({"B:リセット"}));
}

TEST(MainDataEventReceiver, ReceiversRegisterWithTheDataSystemMadeLast)
{
    // Held by pointer so that the test can end this system before the receiver r.
    auto first = std::make_unique<clsVezuvuDataSystem>();
    std::shared_ptr<clsMainDataEventReceiver> kept;
    {
        clsVezuvuDataSystem second;
        auto r = first->NewReceiver("asked the first");
        EXPECT_EQ(privateOf(second).receiverHostNames(), QStringList({"VezuvuData", "asked the first"}));
        EXPECT_EQ(privateOf(*first).receiverCount(), 1);
        // Kept beyond the block to release it when its system no longer exists.
        kept = second.NewReceiver("outlives its system");
    }
    kept->Release();
    // With the second system gone, registration falls back to the first one.
    auto r = first->NewReceiver("after the second is gone");
    EXPECT_EQ(privateOf(*first).receiverHostNames(), QStringList({"VezuvuData", "after the second is gone"}));
    EXPECT_EQ(r->number(), 2);
    first.reset();
    r->Release();
}

} // namespace
