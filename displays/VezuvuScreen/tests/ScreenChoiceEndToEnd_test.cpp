#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QListWidget>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The road from a running live screen to the console's screen choice
// (ツール → 電光速報制御ツール): the real server, the screen program on its
// main line, and a console client with its function library.
class ScreenChoiceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"), QString::number(freePort()));
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }
    void TearDown() override
    {
        if (m_console)
            m_console->Disconnect();
        m_facade.reset();
        m_console.reset();
        if (m_screen.state() != QProcess::NotRunning) {
            m_screen.kill();
            m_screen.waitForFinished(10000);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The live screen program itself, started beside the tests as an
    // operator starts it, on the server's address.
    bool startScreen()
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VezuvuScreen"));
        if (!QFileInfo::exists(program))
            return false;
        m_screen.setProgram(program);
        m_screen.setArguments({QStringLiteral("127.0.0.1")});
        m_screen.setWorkingDirectory(m_contents.path());
        m_screen.start();
        return m_screen.waitForStarted(30000);
    }

    // The console as it joins in client mode: every data kind of the line.
    bool startConsole()
    {
        m_console = std::make_unique<clsVezuvuClientSystem>();
        m_console->setProgramName(QStringLiteral("Client"));
        m_console->setMainDataType(61440);
        m_console->setProgramType(QStringLiteral("<HISTORY>"));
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

    // The screen introduces itself on the line by its computer's name.
    static QString screenName() { return MainLine::properCase(QSysInfo::machineHostName()); }

    QStringList offeredScreens()
    {
        m_facade->ShowScreenController(QString());
        QListWidget* list = m_mainForm.findChild<QListWidget*>(QStringLiteral("lstScreen"));
        QStringList names;
        for (int i = 0; list && i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    ConfigDirScope m_configDir;
    clsVezuvuConfigSystem config;
    ServerProcess m_server;
    QTemporaryDir m_contents;
    QProcess m_screen;
    QWidget m_mainForm;
    std::unique_ptr<clsVezuvuClientSystem> m_console;
    std::unique_ptr<clsVezuvuStandardFunction> m_facade;
};

TEST_F(ScreenChoiceEndToEnd, AScreenThatJoinsAfterTheConsoleIsOffered)
{
    ASSERT_TRUE(startConsole());
    EXPECT_TRUE(offeredScreens().isEmpty());
    ASSERT_TRUE(startScreen());
    const QString name = screenName();
    EXPECT_TRUE(ServerProcess::waitFor([&] { return offeredScreens() == QStringList{name}; }))
        << offeredScreens().join(u',').toStdString();
}

TEST_F(ScreenChoiceEndToEnd, AScreenThatWasRunningBeforeTheConsoleIsOffered)
{
    ASSERT_TRUE(startScreen());
    ASSERT_TRUE(startConsole());
    EXPECT_TRUE(ServerProcess::waitFor([&] { return offeredScreens() == QStringList{screenName()}; }))
        << offeredScreens().join(u',').toStdString();
}

} // namespace
