#pragma once

#include "RelayEventFiles.h"

#include <relay/VezuvuRelayMonitor/basRelayMonitor.h>
#include <relay/VezuvuRelayMonitor/frmRelayMonitor.h>

#include <data/relay/basRelay.h>
#include <server/clientstart/basCommonClient.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/TestFiles.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// The relay monitor started as it starts, on a fake main line that serves
// the relay test event. The runner information calls are recorded.
class RelayMonitorWorld {
public:
    ~RelayMonitorWorld()
    {
        program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool start(const QStringList& arguments = {QStringLiteral("server")})
    {
        basRelayMonitor::Options options;
        options.lockFolder = locks.path();
        options.networkEnd = FakeMainLine::factory(&line);
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        options.showRunnerInformation = [this](qint32 id) { runnerInformation << id; };
        program = std::make_unique<basRelayMonitor>(options);
        return program->Main(arguments);
    }

    // The server's answer to the join: the event's files, then the end of
    // the handshake; optionLines stand in for Option.dat.
    void join(const QStringList& optionLines = RelayEventFiles::lines("Option.dat"))
    {
        RelayEventFiles::join(*program->client()->NetworkSystem(), *line, optionLines);
    }
    // Change records made at some station, relayed live by the server.
    void live(const QStringList& records)
    {
        program->client()->NetworkSystem()->RaiseChangeDataArrival(records, 3);
    }
    void relayRefresh(const QString& value = RelayRefreshData.toString())
    {
        program->client()->EventSystem()->RaisePrivateEvent(RelayRefreshEvent.toString(), value);
    }
    void disconnect() { line->DisConnect(); }

    frmRelayMonitor* window() const { return program->mainForm(); }

    ConfigDirScope config;
    TestFiles::TempFolder locks;
    FakeMainLine* line = nullptr;
    std::unique_ptr<basRelayMonitor> program;
    QList<qint32> runnerInformation;
};
