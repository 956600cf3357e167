#pragma once

#include <common/Cp932.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A client program on the real server with the sample event, its facade
// wired in the order the programs wire it, before the connection.
class FacadeOnServer : public ::testing::Test {
protected:
    explicit FacadeOnServer(QString programName) : m_programName(std::move(programName)) {}

    void SetUp() override
    {
        m_server.copySampleEvent();
        prepareEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
        m_client = std::make_unique<clsVezuvuClientSystem>();
        m_client->setProgramName(m_programName);
        m_client->setMainDataType(VEZUVU_MAINDATA);
        m_client->ErrorSystemObject()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        m_facade = std::make_unique<clsVezuvuStandardFunction>();
        m_facade->MainFormObject(QVariant::fromValue<QObject*>(&m_mainForm));
        m_facade->ConfigSystemObject(m_client->ConfigSystemObject());
        m_facade->DataSystemObject(m_client->DataSystemObject());
        m_facade->ErrorSystemObject(m_client->ErrorSystemObject());
        m_facade->EventSystemObject(m_client->EventSystemObject());
        m_facade->NetworkSystemObject(m_client->NetworkSystemObject());
        m_dataEvents = m_client->DataSystemObject()->NewReceiver(m_programName);
        QObject::connect(m_dataEvents.get(), &clsMainDataEventReceiver::NetworkConnect, [this] { ++m_connects; });
    }
    void TearDown() override
    {
        if (m_dataEvents)
            m_dataEvents->Release();
        if (m_client)
            m_client->Disconnect();
        m_facade.reset();
        m_client.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramClock::resetOffset();
    }
    // Changes the copied event before the server reads it.
    virtual void prepareEvent() {}
    bool join()
    {
        m_client->Connect(QStringLiteral("127.0.0.1"), false);
        return ServerProcess::waitFor([&] { return m_client->NetworkObject()->Connected() && m_connects > 0; });
    }
    const clsMainData& mainData() { return m_client->DataSystemObject()->MainDataObject(); }
    // The first runner still out in the forest, with a start time to count
    // a finish from.
    const clsRunnerData* runnerOut()
    {
        for (const auto& runner : mainData().Runners())
            if (runner->Status() == rdsNoRet && runner->StartTime().roundedSeconds() > 0)
                return runner.get();
        return nullptr;
    }
    // A file of the event folder as text: the journal is UTF-16 with its
    // mark, the logs code page 932.
    static QString readAll(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xFF\xFE"))
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                      (bytes.size() - 2) / 2);
        return Cp932::decode(bytes);
    }

    const QString m_programName;
    ConfigDirScope m_config;
    ServerProcess m_server;
    QWidget m_mainForm;
    std::unique_ptr<clsVezuvuClientSystem> m_client;
    std::unique_ptr<clsVezuvuStandardFunction> m_facade;
    std::shared_ptr<clsMainDataEventReceiver> m_dataEvents;
    int m_connects = 0;
};
