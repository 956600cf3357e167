/*
 * Exercises private events from registration to release: delivery order, status queries, receiver
 * lifetime, and which of several event systems a receiver joins. Each listener writes what it
 * hears into one shared list, so comparing that list checks both who heard an event and in what
 * order. Delivery is finished when RaisePrivateEvent returns, so the results are read straight
 * after it, without waiting.
 */
#include <system/event/clsVezuvuEventSystem.h>

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString Count = QStringLiteral("イベントハンドラ数");
const QString Names = QStringLiteral("イベントハンドラ名");

// Records what every listener heard, as "host:key=value".
class PrivateEvents : public ::testing::Test {
protected:
    std::shared_ptr<clsPrivateEventReceiver> listen(clsVezuvuEventSystem& system, const QString& host)
    {
        auto receiver = system.NewReceiver(host);
        // The host name is captured by copy because the parameter is only a reference and the
        // signal comes after this function has returned.
        QObject::connect(receiver.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this, host](const QString& key, const QString& value) { m_heard << host + ':' + key + '=' + value; });
        return receiver;
    }

    QStringList m_heard;
};

TEST_F(PrivateEvents, ReachEveryReceiverInOrderOfRegistration)
{
    clsVezuvuEventSystem events;
    auto a = listen(events, QStringLiteral("A"));
    auto b = listen(events, QStringLiteral("B"));
    auto c = listen(events, QStringLiteral("C"));

    events.RaisePrivateEvent(QStringLiteral("メッセージ"), QStringLiteral("UNLOAD"));
    events.RaisePrivateEvent(QStringLiteral("K"), QString());
    // All three hear the first event before any hears the second, and an empty value is still
    // delivered, recorded as "A:K=".
    EXPECT_EQ(m_heard, QStringList({QStringLiteral("A:メッセージ=UNLOAD"), QStringLiteral("B:メッセージ=UNLOAD"),
                                    QStringLiteral("C:メッセージ=UNLOAD"), QStringLiteral("A:K="), QStringLiteral("B:K="),
                                    QStringLiteral("C:K=")}));
}

TEST_F(PrivateEvents, ReleasedReceiversHearNothingAndNumbersAreNotReused)
{
    clsVezuvuEventSystem events;
    EXPECT_EQ(events.GetStatus(Names), QString());
    EXPECT_EQ(events.GetStatus(Count), QStringLiteral("0"));
    auto a = listen(events, QStringLiteral("A"));
    auto b = listen(events, QStringLiteral("B"));
    auto c = listen(events, QStringLiteral("C"));
    EXPECT_EQ(b->number(), 2);

    b->Release();
    // A second release must change nothing: the count below stays 2 and does not drop to 1.
    b->Release();
    EXPECT_EQ(events.GetStatus(Count), QStringLiteral("2"));
    EXPECT_EQ(events.GetStatus(Names, QStringLiteral("ignored")), QStringLiteral("A,C"));
    EXPECT_EQ(events.GetStatus(QStringLiteral("other")), QString());

    auto d = listen(events, QStringLiteral("D"));
    // Two receivers are left and number 2 is free, yet the new one gets 4, the number after the
    // highest given so far.
    EXPECT_EQ(d->number(), 4);
    events.RaisePrivateEvent(QStringLiteral("K"), QStringLiteral("V"));
    EXPECT_EQ(m_heard, QStringList({QStringLiteral("A:K=V"), QStringLiteral("C:K=V"), QStringLiteral("D:K=V")}));
}

TEST_F(PrivateEvents, AReceiverItsHostDroppedKeepsHearingUntilReleased)
{
    clsVezuvuEventSystem events;
    // The returned pointer is a temporary and only a weak one is kept, so from here the event
    // system's list alone keeps the receiver alive.
    std::weak_ptr<clsPrivateEventReceiver> dropped = listen(events, QStringLiteral("A"));
    events.RaisePrivateEvent(QStringLiteral("K"), QStringLiteral("1"));
    EXPECT_EQ(m_heard, QStringList({QStringLiteral("A:K=1")}));

    ASSERT_FALSE(dropped.expired());
    // The locked pointer holds the receiver until the statement ends; with the list's reference
    // gone too, it is then destroyed, as the next check shows.
    dropped.lock()->Release();
    EXPECT_TRUE(dropped.expired());
    events.RaisePrivateEvent(QStringLiteral("K"), QStringLiteral("2"));
    EXPECT_EQ(m_heard.size(), 1);
}

TEST_F(PrivateEvents, ReceiversRegisterWithTheEventSystemCreatedLast)
{
    clsVezuvuEventSystem first;
    auto a = listen(first, QStringLiteral("A"));
    {
        clsVezuvuEventSystem second;
        // The first system is asked, but the second was created later, so the receiver goes into
        // the second's list.
        auto b = listen(first, QStringLiteral("B"));
        EXPECT_EQ(first.GetStatus(Names), QStringLiteral("A"));
        EXPECT_EQ(second.GetStatus(Names), QStringLiteral("B"));
        // Numbers are counted per event system, so this is 1 although the first system has already
        // given out a 1.
        EXPECT_EQ(b->number(), 1);

        // Both hold a receiver number 1: releasing the older one must not
        // take the newer one from the list it never joined.
        a->Release();
        EXPECT_EQ(first.GetStatus(Count), QStringLiteral("0"));
        EXPECT_EQ(second.GetStatus(Names), QStringLiteral("B"));

        second.RaisePrivateEvent(QStringLiteral("K"), QStringLiteral("V"));
        EXPECT_EQ(m_heard, QStringList({QStringLiteral("B:K=V")}));
        b->Release();
    }
    // With the newest gone, a receiver joins the instance that is asked.
    auto c = listen(first, QStringLiteral("C"));
    EXPECT_EQ(first.GetStatus(Names), QStringLiteral("C"));
}

TEST_F(PrivateEvents, ReleaseAfterTheEventSystemIsGoneIsHarmless)
{
    // Declared outside the block so that the receiver outlives the event system it registered
    // with.
    std::shared_ptr<clsPrivateEventReceiver> receiver;
    {
        clsVezuvuEventSystem events;
        receiver = listen(events, QStringLiteral("A"));
    }
    receiver->Release();
    receiver->Release();
    EXPECT_FALSE(receiver->isRegistered());
}

TEST_F(PrivateEvents, AHandlerCanRaiseAndReleaseDuringADelivery)
{
    clsVezuvuEventSystem events;
    auto a = listen(events, QStringLiteral("A"));
    auto b = listen(events, QStringLiteral("B"));
    // This handler is connected after the recording one and slots run in connection order, so A's
    // event is recorded before B is released.
    QObject::connect(a.get(), &clsPrivateEventReceiver::PrivateEvent, [&](const QString& key, const QString&) {
        if (key == QStringLiteral("first")) {
            b->Release();
            // The nested raise calls this same handler again, and the test on the key stops it
            // from recursing. B is already released, so it hears neither event.
            events.RaisePrivateEvent(QStringLiteral("second"), QString());
        }
    });
    events.RaisePrivateEvent(QStringLiteral("first"), QString());
    EXPECT_EQ(m_heard, QStringList({QStringLiteral("A:first="), QStringLiteral("A:second=")}));
}

} // namespace
