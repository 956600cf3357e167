#pragma once

#include <system/event/clsVezuvuEventSystem.h>
#include <system/message/MessageBoard.h>
#include <system/message/clsVezuvuMessageSystem.h>
#include <system/message/frmMessage.h>
#include <system/message/frmNewMessage.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <platform/clock/ProgramClock.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

// A station "Pc2" on a connected fake line, with a main window, an event
// system whose private events are recorded, and the message system wired to
// them. Messages arrive as the line would raise them.
class MessageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 5, 3), QTime(9, 5, 30)); });
        m_line = FakeMainLine::install(m_network);
        m_line->connected = true;
        m_main.show();
        m_receiver = m_events.NewReceiver(QStringLiteral("test"));
        QObject::connect(m_receiver.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) { m_private << key + u'=' + value; });
        m_messages = std::make_unique<clsVezuvuMessageSystem>();
        m_messages->setNetworkSystemObject(&m_network);
        m_messages->setEventSystemObject(&m_events);
        m_messages->setMainFormObject(&m_main);
    }
    void TearDown() override
    {
        m_messages.reset();
        settle();
        ProgramClock::setSystemTimeSource({});
    }

    void arrive(const QString& body) { m_network.RaiseMessageArrival(body); }
    // Lets closed windows go.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmNewMessage* popup() const { return MessageBoard::instance().popup(); }
    frmMessage* window() const { return MessageBoard::instance().messageWindow(); }
    qsizetype openPopups() const { return m_main.findChildren<frmNewMessage*>().size(); }
    qsizetype openWindows() const { return m_main.findChildren<frmMessage*>().size(); }
    static QString popupText(frmNewMessage* popup)
    {
        return popup ? popup->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText()
                     : QStringLiteral("<no pop-up>");
    }
    static QTableView* grid(frmMessage* window)
    {
        return window ? window->findChild<QTableView*>(QStringLiteral("grdMessage")) : nullptr;
    }
    // The cells of a grid row joined by "|".
    static QString row(frmMessage* window, int row)
    {
        QTableView* view = grid(window);
        if (!view)
            return QStringLiteral("<no window>");
        QStringList cells;
        for (int column = 0; column < view->model()->columnCount(); ++column)
            cells << view->model()->index(row, column).data().toString();
        return cells.join(u'|');
    }

    clsVezuvuNetworkSystem m_network;
    FakeMainLine* m_line = nullptr;
    clsVezuvuEventSystem m_events;
    std::shared_ptr<clsPrivateEventReceiver> m_receiver;
    QStringList m_private;
    QWidget m_main;
    std::unique_ptr<clsVezuvuMessageSystem> m_messages;
};
