/*
 * Sets up what the history tests share: a network system in client mode whose end is a fake line
 * with fixed stations, a receiver on it, an event system whose private events are collected as
 * text, and a fixed clock. objects() hands these to the class under test. A test then raises
 * network events on m_system and reads the effects from the histories and from m_raised.
 */
#pragma once

#include <system/event/clsVezuvuEventSystem.h>
#include <system/history/HistoryObjects.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

// A client table with addresses and programs: position 0 is the server's
// entry (slot -1), the others the slots.
class TableLine : public FakeMainLine {
public:
    QStringList addresses{QStringLiteral("192.168.0.1"), QString(), QStringLiteral("192.168.0.2"),
                          QStringLiteral("192.168.0.3")};
    QStringList programs{QStringLiteral("ServerCore"), QString(), QStringLiteral("Broadcast"),
                         QStringLiteral("EcardReader")};

    // A negative index, such as the server's -1, reads position 0. An index past the end gives an
    // empty string, because value() returns a default there instead of failing.
    QString ClientIP(qint32 clientIndex) const override { return addresses.value(clientIndex < 0 ? 0 : clientIndex); }
    QString ClientProgram(qint32 clientIndex) const override
    {
        return programs.value(clientIndex < 0 ? 0 : clientIndex);
    }
};

// A station's line on a fake end, its private events recorded as
// "KEY=VALUE", and a clock that stands at 2026/10/03 09:15:12.
class HistoryFixture : public ::testing::Test {
protected:
    HistoryFixture()
    {
        // The factory is in place before the mode is set, so that the end made is a TableLine.
        // Ownership passes to the caller of the factory; m_line only borrows the object.
        m_system.setNetworkEndFactory([this](VezuvuNetworkConst, clsVezuvuNetworkSystem&) {
            auto end = std::make_unique<TableLine>();
            m_line = end.get();
            return std::unique_ptr<clsNetwork>(std::move(end));
        });
        m_system.NetworkMode(VEZUVU_CLIENT_MODE);
        m_receiver = m_system.NewReceiver(QStringLiteral("test"));
        m_private = m_events.NewReceiver(QStringLiteral("test"));
        // The receiver is also the context of the connection, so the lambda, which holds this, is
        // dropped together with the receiver.
        QObject::connect(m_private.get(), &clsPrivateEventReceiver::PrivateEvent, m_private.get(),
                         [this](const QString& key, const QString& value) { m_raised << key + u'=' + value; });
    }
    ~HistoryFixture() override
    {
        // Both receivers are released while the systems that made them still exist; the members
        // are destroyed only after this body.
        m_private->Release();
        m_receiver->Release();
    }

    HistoryObjects objects()
    {
        HistoryObjects made;
        made.network = m_line;
        made.networkReceiver = m_receiver.get();
        made.eventSystem = &m_events;
        // The time is read from m_time at each call. The lambda holds this, so the objects made
        // here must not be used after the fixture is gone.
        made.clock = [this] { return m_time; };
        return made;
    }

    // As the line does when the handshake has ended and when it drops.
    void connectLine()
    {
        // The flag changes before the event is raised, so a handler that asks the line finds the
        // new state.
        m_line->connected = true;
        m_system.RaiseNetworkConnect();
    }
    void dropLine()
    {
        m_line->connected = false;
        m_system.RaiseNetworkDisconnect();
    }

    static QString stamped(const QString& rest) { return QStringLiteral("2026/10/03 09:15:12,") + rest; }

    clsVezuvuEventSystem m_events;
    clsVezuvuNetworkSystem m_system;
    TableLine* m_line = nullptr;
    std::shared_ptr<clsNetworkEventReceiver> m_receiver;
    std::shared_ptr<clsPrivateEventReceiver> m_private;
    QStringList m_raised;
    QDateTime m_time{QDate(2026, 10, 3), QTime(9, 15, 12)};
};
