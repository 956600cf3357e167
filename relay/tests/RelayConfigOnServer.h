#pragma once

#include <relay/VezuvuRelayConfig/basRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmRelayConfig.h>

#include <system/error/clsVezuvuErrorSystem.h>
#include <tests/support/EventFileText.h>
#include <tests/support/SampleEventServerTest.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QStringList>

#include <memory>

// The lines of a journal the server wrote.
inline QStringList journal(const QString& path)
{
    return readEventFileText(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The relay configuration program on the real server serving a copy of the
// relay test event. Error windows are recorded by title in m_shown.
class RelayConfigOnServer : public SampleEventServerTest {
protected:
    void TearDown() override
    {
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts the program on the server and waits until its main window shows.
    bool startProgram()
    {
        basRelayConfig::Options options;
        options.lockFolder = m_locks.path();
        options.nameFolder = m_names.path();
        m_program = std::make_unique<basRelayConfig>(options);
        if (!m_program->Main({QStringLiteral("127.0.0.1")})) {
            ADD_FAILURE() << "the program did not start";
            return false;
        }
        m_program->client()->ErrorSystem()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            m_shown << window->windowTitle();
            delete window;
        });
        return ServerProcess::waitFor([this] { return m_program->mainForm()->picMain()->isVisible(); });
    }

    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_names;
    std::unique_ptr<basRelayConfig> m_program;
    QStringList m_shown;
};
