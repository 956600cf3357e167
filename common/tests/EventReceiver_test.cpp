/*
 * Checks how a ReceiverList numbers, keeps and delivers to its receivers, through a receiver that
 * hands each fired string to a callback. The tests create receivers from the list, then raise
 * events or release receivers and compare what was seen.
 */
#include <common/EventReceiver.h>

#include <gtest/gtest.h>

namespace {

class TestReceiver : public EventReceiver {
public:
    std::function<void(const QString&)> onEvent;
    void fire(const QString& v)
    {
        // Calling an empty std::function throws, so a receiver without a callback ignores the
        // event.
        if (onEvent)
            onEvent(v);
    }
};

TEST(ReceiverList, DeliversInRegistrationOrderAndNeverReusesNumbers)
{
    ReceiverList<TestReceiver> list;
    QStringList seen;
    auto a = list.create("A");
    auto b = list.create("B");
    auto c = list.create("C");
    for (auto* r : {a.get(), b.get(), c.get()})
        r->onEvent = [&seen, r](const QString& v) { seen << r->hostName() + v; };
    list.raise([](TestReceiver& r) { r.fire("1"); });
    EXPECT_EQ(seen, QStringList({"A1", "B1", "C1"}));

    b->Release();
    // A second release changes nothing: the count stays 2.
    b->Release();
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.hostNames(), QStringList({"A", "C"}));
    EXPECT_FALSE(b->isRegistered());
    auto d = list.create("D");
    // The fourth receiver created gets 4 although only two remain, so B's release frees no number.
    EXPECT_EQ(d->number(), 4);
}

TEST(ReceiverList, KeepsReceiversTheHostDroppedUntilReleased)
{
    ReceiverList<TestReceiver> list;
    int calls = 0;
    {
        auto r = list.create("dropped");
        r->onEvent = [&calls](const QString&) { ++calls; };
    }
    // The host's only pointer is gone, so the list's own reference must keep the receiver alive.
    list.raise([](TestReceiver& r) { r.fire(""); });
    EXPECT_EQ(calls, 1);
}

TEST(ReceiverList, ChangesDuringADeliveryTakeEffectAfterwards)
{
    ReceiverList<TestReceiver> list;
    QStringList seen;
    auto a = list.create("A");
    auto b = list.create("B");
    std::shared_ptr<TestReceiver> late;
    a->onEvent = [&](const QString&) {
        seen << "A";
        // B, next in turn, is already skipped in this raise, while "late" first hears the next
        // one.
        b->Release();
        late = list.create("late");
        late->onEvent = [&](const QString&) { seen << "late"; };
    };
    b->onEvent = [&](const QString&) { seen << "B"; };
    list.raise([](TestReceiver& r) { r.fire(""); });
    EXPECT_EQ(seen, QStringList({"A"}));
    seen.clear();
    // Without a new callback the second raise would release and create again.
    a->onEvent = [&](const QString&) { seen << "A"; };
    list.raise([](TestReceiver& r) { r.fire(""); });
    EXPECT_EQ(seen, QStringList({"A", "late"}));
}

TEST(ReceiverList, ReleaseAfterTheSourceIsGoneIsHarmless)
{
    std::shared_ptr<TestReceiver> r;
    {
        ReceiverList<TestReceiver> list;
        r = list.create("x");
    }
    // r outlives the list, so Release must work without it.
    r->Release();
    EXPECT_FALSE(r->isRegistered());
}

} // namespace
