#pragma once

#include <broadcast/VezuvuBroadcast/basBroadcastMain.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <data/main/clsMainData.h>
#include <platform/clock/ProgramClock.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/frmNetworkClient.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/SampleEventServerTest.h>

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

// The commentary program on the real server with a copy of the sample event,
// and a station that sends the records a card read makes. The program and the
// station end before the server does, and the clock goes back to the system's.
class BroadcastProgramTest : public SampleEventServerTest {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_NO_FATAL_FAILURE(changeEvent());
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }
    // Changes the copy of the sample event before the server starts on it.
    virtual void changeEvent() {}
    void TearDown() override
    {
        m_program.reset();
        m_station.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramClock::setSystemTimeSource({});
    }
    frmBroadcast& window() { return *m_program->MainForm(); }
    const clsMainData& data() { return *m_program->Client()->MainDataObject(); }
    // The status text already reads "connected" when the data sort ends,
    // before the data's connect event; only that event enables the view
    // menu, and a view opened before it would be restarted by it.
    bool joined()
    {
        const QMenu* views = window().findChild<QMenu*>(QStringLiteral("mnuNewWindow"));
        return views && views->isEnabled() && window().StatusText().startsWith(QStringLiteral("サーバに接続中"))
            && data().ClassCount() > 0;
    }

    // Starts the program against the server on this machine, as the command
    // line names it. A refusal fails the test; the error windows it shows are
    // kept in m_errors (their message, or their title when they have none).
    void startProgram()
    {
        basBroadcastMain::Options options;
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        m_program = std::make_unique<basBroadcastMain>(options);
        ASSERT_TRUE(m_program->Main({QStringLiteral("127.0.0.1")}));
        m_program->Client()->ErrorSystem()->setWindowPresenter([this](QWidget* shown, bool, QWidget*) {
            auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_errors << (text ? text->toPlainText() : shown->windowTitle());
            delete shown;
        });
    }

    // A station joins the server as a client of the main data.
    void joinStation()
    {
        m_station = std::make_unique<LoopbackClient>(m_server.port(), VEZUVU_MAINDATA, QStringLiteral("Station"));
        ASSERT_TRUE(m_station->join());
    }
    // Sends records (joined by ';') as the station's change of the data.
    void sendFromStation(const QString& records)
    {
        m_station->client().SendData(
            -1, QStringLiteral("ChangeData:%1;%2").arg(m_station->client().MyClientIndex()).arg(records));
    }

    QStringList m_errors;
    std::unique_ptr<LoopbackClient> m_station;
    std::unique_ptr<basBroadcastMain> m_program;
};
