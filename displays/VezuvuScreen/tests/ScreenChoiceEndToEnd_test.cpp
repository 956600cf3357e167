/*
 * Checks that a running screen is offered in the console's choice list, whichever of the two was
 * started first. A server and a screen process run beside a console client built inside the test,
 * whose function library is given the client's own system objects. The names are read from the
 * controller's list widget and polled, because news of a screen reaches the console over the
 * network, some time after the start.
 */
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ScreenProcess.h>
#include <tests/support/ServerProcess.h>

#include <QApplication>
#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The road from a running live screen to the console's screen choice
// (ツール → 電光速報制御ツール): the real server, the screen program on its
// main line, and a console client with its function library.
class ScreenChoiceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }
    void TearDown() override
    {
        if (m_console)
            m_console->Disconnect();
        // The facade was handed the client's system objects, so it goes before the client that
        // supplied them.
        m_facade.reset();
        m_console.reset();
        // Objects released with deleteLater are destroyed only when their deferred delete events
        // are delivered; no event loop is running here, so they are sent by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The console as it joins in client mode: every data kind of the line.
    bool startConsole()
    {
        m_console = std::make_unique<clsVezuvuClientSystem>();
        m_console->setProgramName(QStringLiteral("Client"));
        m_console->setMainDataType(61440);
        m_console->setProgramType(QStringLiteral("<HISTORY>"));
        // Deletes a window instead of showing it, so that a message cannot leave the test waiting
        // for an answer.
        m_console->ErrorSystemObject()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        m_facade = std::make_unique<clsVezuvuStandardFunction>();
        m_facade->MainFormObject(QVariant::fromValue<QObject*>(&m_mainForm));
        m_facade->ConfigSystemObject(m_console->ConfigSystemObject());
        m_facade->DataSystemObject(m_console->DataSystemObject());
        m_facade->ErrorSystemObject(m_console->ErrorSystemObject());
        m_facade->EventSystemObject(m_console->EventSystemObject());
        m_facade->NetworkSystemObject(m_console->NetworkSystemObject());
        m_console->Connect(QStringLiteral("127.0.0.1"), false);
        return ServerProcess::waitFor([this] { return m_console->NetworkObject()->Connected(); });
    }

    // Asks for the controller again on each call, so that polling can see a new name. Without a
    // list widget under the main form the result is simply empty.
    QStringList offeredScreens()
    {
        m_facade->ShowScreenController(QString());
        QListWidget* list = m_mainForm.findChild<QListWidget*>(QStringLiteral("lstScreen"));
        QStringList names;
        for (int i = 0; list && i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    // Members are destroyed in reverse order, so the screen goes before the server and the
    // configuration folder's scope ends last.
    ConfigDirScope m_configDir;
    ServerProcess m_server;
    ScreenProcess m_screen;
    QWidget m_mainForm;
    std::unique_ptr<clsVezuvuClientSystem> m_console;
    std::unique_ptr<clsVezuvuStandardFunction> m_facade;
};

TEST_F(ScreenChoiceEndToEnd, AScreenThatJoinsAfterTheConsoleIsOffered)
{
    ASSERT_TRUE(startConsole());
    EXPECT_TRUE(offeredScreens().isEmpty());
    ASSERT_TRUE(m_screen.start());
    const QString name = ScreenProcess::name();
    EXPECT_TRUE(ServerProcess::waitFor([&] { return offeredScreens() == QStringList{name}; }))
        << offeredScreens().join(u',').toStdString();
}

TEST_F(ScreenChoiceEndToEnd, AScreenThatWasRunningBeforeTheConsoleIsOffered)
{
    ASSERT_TRUE(m_screen.start());
    ASSERT_TRUE(startConsole());
    EXPECT_TRUE(ServerProcess::waitFor([&] { return offeredScreens() == QStringList{ScreenProcess::name()}; }))
        << offeredScreens().join(u',').toStdString();
}

} // namespace
