/*
 * Drives the whole tool through basEmitMain and checks the window's buttons, menu actions and
 * reader windows. With the fake line a test decides itself when the handshake is finished; the
 * end-to-end test connects to a server process instead and has to wait for results. In both cases
 * the reader's serial port is a pseudo-terminal, and the finished signal is only counted, so the
 * window can still be examined after it has closed.
 */
#include "basEmitMain.h"
#include "frmEmitMain.h"

#include <devices/functionstart/basCommonFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/timing/frmEcard250.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The tool's parts with their one-copy lock in the test's folder; `finished`
// counts the ends of the program.
class EmitToolTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The program goes first, then the deletions still pending are delivered at once, so that
        // no window is left over for the next test or outlives the fixture's folders and terminal.
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool start(const QStringList& arguments, bool fakeLine)
    {
        // The reader a mode opens reads a unit nobody writes to.
        clsVezuvuConfigSystem config;
        // Two entries lead the reader to the pseudo-terminal: 250_COMPORT selects port 5, and COM5
        // under SERIAL gives that port's device path.
        config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM5"), m_device.slavePath());
        config.setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QStringLiteral("5"));
        basEmitMain::Options options;
        options.lockFolder = m_locks.path();
        // The factory gets the address of m_line because the line is made only during the start;
        // the pointer is of use to a test after start() has returned.
        if (fakeLine)
            options.networkEnd = FakeMainLine::factory(&m_line);
        m_program = std::make_unique<basEmitMain>(options);
        // Connected before Main, so that an end during the start would be counted too.
        QObject::connect(m_program.get(), &basEmitMain::finished, [this] { ++m_finished; });
        if (!m_program->Main(arguments))
            return false;
        // Deletes an error window instead of showing it, so that a test is not held up by one.
        m_program->client()->ErrorSystem()->setWindowPresenter([](QWidget* w, bool, QWidget*) { delete w; });
        return true;
    }
    frmEmitMain* window() const { return m_program->mainForm(); }
    bool modeButtons() const { return window()->normalButton()->isEnabled() && window()->preRunButton()->isEnabled(); }
    // Needed beside modeButtons(), whose false result would also fit one button still being
    // enabled; a false result here proves that both are off.
    bool anyModeButton() const { return window()->normalButton()->isEnabled() || window()->preRunButton()->isEnabled(); }
    void unload() { m_program->client()->EventSystem()->RaisePrivateEvent(QStringLiteral("EMIT_250"), QStringLiteral("UNLOAD")); }

    ConfigDirScope m_config;
    PseudoTerminal m_device;
    TestFiles::TempFolder m_locks;
    FakeMainLine* m_line = nullptr;
    std::unique_ptr<basEmitMain> m_program;
    int m_finished = 0;
};

TEST_F(EmitToolTest, WithoutASwitchItOffersBothModesAndStaysOpen)
{
    ASSERT_TRUE(start({QStringLiteral("my-pc")}, true));
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("my-pc")});
    EXPECT_EQ(m_program->client()->NetworkSystem()->ProgramName(), QStringLiteral("Emit250"));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Ｅカード２５０ユニット読込ツール"));
    clsVezuvuStandardFunction* facade = m_program->function()->StandardFunction();
    ASSERT_TRUE(facade);
    // 95 is 64 + 16 + 8 + 4 + 2 + 1: six bits, as many as the objects handed over.
    EXPECT_EQ(facade->SetMask(), 95) << "main window and the five system objects";
    EXPECT_FALSE(anyModeButton());
    // Neither action is enabled yet, because the window has received neither a connect nor a
    // disconnect event.
    EXPECT_FALSE(window()->connectAction()->isEnabled());
    EXPECT_FALSE(window()->disconnectAction()->isEnabled());

    m_line->finishHandshake();
    EXPECT_TRUE(modeButtons());
    EXPECT_FALSE(window()->connectAction()->isEnabled());
    EXPECT_TRUE(window()->disconnectAction()->isEnabled());
    window()->normalButton()->click();
    EXPECT_FALSE(anyModeButton()) << "one reader at a time";
    auto* reader = window()->findChild<frmEcard250*>();
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->PreRunMode());
    // With the connection unchanged, only the private event can enable the buttons again, so this
    // also shows that closing the reader raises it.
    reader->close();
    EXPECT_TRUE(modeButtons());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(m_finished, 0);

    window()->disconnectAction()->trigger();
    EXPECT_FALSE(anyModeButton());
    EXPECT_TRUE(window()->connectAction()->isEnabled());

    // The first program is disconnected but still holds the lock in the same folder. The copy's
    // Main therefore returns before it makes a window, which is why mainForm() is null.
    basEmitMain::Options options;
    options.lockFolder = m_locks.path();
    basEmitMain copy(options);
    EXPECT_FALSE(copy.Main({}));
    EXPECT_EQ(copy.mainForm(), nullptr);
}

TEST_F(EmitToolTest, WithASwitchAnUnloadWhileDisconnectedStillEndsTheTool)
{
    ASSERT_TRUE(start({QStringLiteral("-n"), QStringLiteral("pc1")}, true));
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("pc1")});
    EXPECT_FALSE(window()->findChild<frmEcard250*>()) << "no reader before the connection";
    // The handshake was never finished, so the handler skips the buttons but still closes the
    // window, and finished is counted once.
    unload();
    EXPECT_FALSE(anyModeButton());
    EXPECT_EQ(m_finished, 1);
}

// The tool on the real server with the sample event; the reader's unit is a
// pseudo-terminal nobody writes to.
class EmitToolEndToEnd : public EmitToolTest {
protected:
    void SetUp() override
    {
        // The sample event is copied before the server starts, so that it is in place from the
        // beginning. A failed ASSERT in SetUp keeps the test body from running.
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }

    ServerProcess m_server;
};

TEST_F(EmitToolEndToEnd, SlashPOpensThePreRunReaderOnceConnectedAndEndsWithIt)
{
    ASSERT_TRUE(start({QStringLiteral("/P"), QStringLiteral("127.0.0.1")}, false));
    frmEcard250* reader = nullptr;
    // The connection and the reader come at their own time, so the condition is polled. The ASSERT
    // stops the test before a null reader could be used below.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        reader = window()->findChild<frmEcard250*>();
        return reader && reader->isVisible();
    }));
    EXPECT_TRUE(reader->PreRunMode());
    EXPECT_TRUE(reader->ReadMode());
    EXPECT_TRUE(m_program->client()->NetworkObject()->Connected());
    EXPECT_FALSE(anyModeButton());
    EXPECT_EQ(m_finished, 0);

    reader->close();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_finished == 1; }));
    EXPECT_FALSE(window()->isVisible());
}

// The tool and its reader windows at both screen densities.
class EmitToolFit : public WindowFit::AtParamDpi, public EmitToolTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, EmitToolFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(EmitToolFit, EveryTextShowsWhole)
{
    ASSERT_TRUE(start({QStringLiteral("my-pc")}, true));
    window()->show();
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "") << "off the line";
    m_line->finishHandshake();
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "") << "on the line";
    for (QPushButton* mode : {window()->normalButton(), window()->preRunButton()}) {
        // The second round can click only because closing the first reader has enabled the buttons
        // again.
        mode->click();
        auto* reader = window()->findChild<frmEcard250*>();
        ASSERT_TRUE(reader);
        EXPECT_EQ(WindowFit::Faults(*reader).join(u'\n').toStdString(), "") << mode->text().toStdString();
        reader->close();
        // Delivers deletions still pending after the close, so that findChild in the next round
        // does not return the reader already closed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
