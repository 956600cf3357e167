#pragma once

#include <relay/VezuvuRelayMonitor/basRelayMonitor.h>

#include <common/Cp932.h>
#include <tests/support/SampleEventServerTest.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The monitor's parts in the test process on the real server serving a copy
// of the relay test event. A fixture that needs the event changed rewrites
// its Option.dat in its own SetUp before starting the server.
class RelayMonitorOnServer : public SampleEventServerTest {
protected:
    void TearDown() override
    {
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts the monitor on the server's loopback address; false when it
    // did not start.
    bool startProgram()
    {
        basRelayMonitor::Options options;
        options.lockFolder = m_locks.path();
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        m_program = std::make_unique<basRelayMonitor>(options);
        return m_program->Main({QStringLiteral("127.0.0.1")});
    }

    // Rewrites the copied event's Option.dat (code page 932) through edit;
    // false when the file cannot be read or written, or edit refuses.
    bool rewriteOption(const std::function<bool(QString& text)>& edit)
    {
        QFile option(m_server.file(QStringLiteral("Option.dat")));
        if (!option.open(QIODevice::ReadOnly))
            return false;
        QString text = Cp932::decode(option.readAll());
        option.close();
        if (!edit(text))
            return false;
        if (!option.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        option.write(Cp932::encode(text));
        return true;
    }

    TestFiles::TempFolder m_locks;
    std::unique_ptr<basRelayMonitor> m_program;
};
