#include <common/Cp932.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/facade/frmClockWindows.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return Cp932::decode(file.readAll());
}

// A client program on the real server with the sample event, its facade
// wired in the order the programs wire it, before the connection.
class FacadeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
        m_client = std::make_unique<clsVezuvuClientSystem>();
        m_client->setProgramName(QStringLiteral("FacadeTest"));
        m_client->setMainDataType(VEZUVU_MAINDATA);
        m_client->ErrorSystemObject()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        m_facade = std::make_unique<clsVezuvuStandardFunction>();
        m_facade->MainFormObject(QVariant::fromValue<QObject*>(&m_mainForm));
        m_facade->ConfigSystemObject(m_client->ConfigSystemObject());
        m_facade->DataSystemObject(m_client->DataSystemObject());
        m_facade->ErrorSystemObject(m_client->ErrorSystemObject());
        m_facade->EventSystemObject(m_client->EventSystemObject());
        m_facade->NetworkSystemObject(m_client->NetworkSystemObject());
        m_traffic = m_client->NetworkSystemObject()->NewReceiver(QStringLiteral("FacadeTest"));
        QObject::connect(m_traffic.get(), &clsNetworkEventReceiver::NetworkCommandReceived,
                         [this](qint32, const QString& type, const QString&) { m_received << type; });
        m_dataEvents = m_client->DataSystemObject()->NewReceiver(QStringLiteral("FacadeTest"));
        QObject::connect(m_dataEvents.get(), &clsMainDataEventReceiver::NetworkConnect, [this] { ++m_connects; });
    }
    void TearDown() override
    {
        if (m_traffic)
            m_traffic->Release();
        if (m_dataEvents)
            m_dataEvents->Release();
        if (m_client)
            m_client->Disconnect();
        m_facade.reset();
        m_client.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramClock::resetOffset();
    }
    bool join()
    {
        m_client->Connect(QStringLiteral("127.0.0.1"), false);
        return ServerProcess::waitFor([&] { return m_client->NetworkObject()->Connected() && m_connects > 0; });
    }

    ConfigDirScope m_config;
    ServerProcess m_server;
    QWidget m_mainForm;
    std::unique_ptr<clsVezuvuClientSystem> m_client;
    std::unique_ptr<clsVezuvuStandardFunction> m_facade;
    std::shared_ptr<clsNetworkEventReceiver> m_traffic;
    std::shared_ptr<clsMainDataEventReceiver> m_dataEvents;
    QStringList m_received;
    int m_connects = 0;
};

} // namespace

TEST_F(FacadeEndToEnd, SearchesTheSampleEventAndSynchronisesTheClocks)
{
    ASSERT_TRUE(join());
    EXPECT_EQ(m_facade->references().hostValue, QStringLiteral("127.0.0.1"));

    // 池田 太郎 is stored with the reading "いけだ　たろう".
    EXPECT_TRUE(m_facade->SearchRunner(QStringLiteral("いけだたろう")).split(u',').contains(QStringLiteral("1001")));
    EXPECT_EQ(m_facade->SearchRunner(QStringLiteral("１００１")), QStringLiteral("1001"));

    m_facade->ShowSyncClock();
    const auto windows = m_mainForm.findChildren<frmSyncClock*>();
    ASSERT_EQ(windows.size(), 1);
    windows.constFirst()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(ServerProcess::waitFor([&] { return m_received.contains(QStringLiteral("SyncClock")); }))
        << m_received.join(u' ').toStdString();
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file(QStringLiteral("Operation.log"))).contains(QStringLiteral("【時計同期】"));
    }));
}
