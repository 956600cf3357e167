#include "FakeConsoleFunction.h"

#include <console/basMain.h>
#include <console/frmMain.h>

#include <console/screen/clsPanelControl.h>
#include <console/startup/frmStartUp.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ScreenSize.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

QRect onScreen(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The docked panels and the main area cover the client area exactly: each
// inside it, none over another, their areas adding up to its own.
void expectPanelsTile(const frmMain& window)
{
    const QWidget* client = window.centralWidget();
    ASSERT_TRUE(client);
    const QWidget* parts[] = {window.shortCutPanel(), window.infoPanel(), window.controlBar(), window.mainArea()};
    qint64 covered = 0;
    for (const QWidget* part : parts) {
        if (part->isHidden())
            continue;
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_TRUE(client->rect().contains(part->geometry()))
            << "client " << text(client->rect()) << ", part " << text(part->geometry());
        for (const QWidget* other : parts) {
            if (other == part || other->isHidden())
                continue;
            EXPECT_FALSE(part->geometry().intersects(other->geometry()))
                << "over " << other->objectName().toStdString();
        }
        covered += qint64(part->width()) * part->height();
    }
    EXPECT_EQ(covered, qint64(client->width()) * client->height()) << "the parts do not cover the client area";
}

// The client console as an operator starts it on a laptop's or an old
// desktop's screen, joined to the real server of the sample event.
class frmMainFrame : public ::testing::TestWithParam<QSize> {
protected:
    ~frmMainFrame() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    bool start()
    {
        m_server = std::make_unique<ServerProcess>();
        m_server->copySampleEvent();
        if (!m_server->start()) {
            ADD_FAILURE() << m_server->why().toStdString();
            return false;
        }
        basMain::Options options;
        options.lockFolder = m_locks.path();
        options.programFolder = m_programFolder.path();
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        m_program = std::make_unique<basMain>(options);
        if (!m_program->Main({QStringLiteral("-c"), QStringLiteral("127.0.0.1")}))
            return false;
        m_program->errorSystem()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        return ServerProcess::waitFor(
            [this] { return m_program->network()->Connected() && !m_program->startUpWindow()->isVisible(); });
    }
    frmMain& window() { return *m_program->mainForm(); }
    QLabel* statusLabel(const char* name) { return window().statusBar()->findChild<QLabel*>(QLatin1String(name)); }

    ConfigDirScope m_config;
    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_programFolder;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<basMain> m_program;
};

const QSize Screens[] = {QSize(1024, 768), QSize(1366, 768)};

INSTANTIATE_TEST_SUITE_P(Screens, frmMainFrame, ::testing::ValuesIn(Screens), ScreenSize::ParamName);

TEST_P(frmMainFrame, TheWholeFrameAndTheStatusLineStandOnTheScreen)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    ASSERT_TRUE(start());
    const QScreen* screen = window().screen();
    const QRect area = screen->availableGeometry();
    ASSERT_NE(window().frameGeometry(), window().geometry()) << "the window has a frame";
    EXPECT_TRUE(area.contains(window().frameGeometry()))
        << "frame " << text(window().frameGeometry()) << " on the work area " << text(area);
    EXPECT_EQ(window().frameGeometry(), area) << "the frame fills the work area";
    EXPECT_FALSE(window().isMaximized());
    // The foot and the status line's role and server, where the operator
    // looks for them, without maximising.
    EXPECT_TRUE(screen->geometry().contains(onScreen(*window().statusBar())))
        << "the foot at " << text(onScreen(*window().statusBar()));
    for (const char* name : {"lblRole", "lblComputer"}) {
        SCOPED_TRACE(name);
        const QLabel* label = statusLabel(name);
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(screen->geometry().contains(onScreen(*label))) << text(onScreen(*label));
    }
    EXPECT_EQ(statusLabel("lblRole")->text(), QStringLiteral("クライアント"));
    EXPECT_TRUE(statusLabel("lblComputer")->text().startsWith(QStringLiteral("接続先： ")));
    expectPanelsTile(window());
}

TEST_P(frmMainFrame, TheOperatorsPlaceAndSizeAndMaximisingAreKept)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    ASSERT_TRUE(start());
    // Sizes that fall between whole twips at this density.
    const QRect chosen(37, 23, 801, 577);
    window().move(chosen.topLeft());
    window().resize(chosen.size());
    ASSERT_TRUE(ScreenSize::Settled(window()));
    // Minimised and shown again, as from the task bar.
    window().showMinimized();
    ASSERT_TRUE(ScreenSize::Settled(window()));
    window().showNormal();
    ASSERT_TRUE(ScreenSize::Settled(window()));
    EXPECT_EQ(window().frameGeometry().topLeft(), chosen.topLeft());
    EXPECT_EQ(window().size(), chosen.size());
    expectPanelsTile(window());

    window().showMaximized();
    ASSERT_TRUE(ScreenSize::Settled(window()));
    window().hide();
    window().show();
    ASSERT_TRUE(ScreenSize::Settled(window()));
    EXPECT_TRUE(window().isMaximized());
    EXPECT_EQ(window().frameGeometry(), window().screen()->availableGeometry());
    expectPanelsTile(window());
}

// The main window on the line, at each screen density, where a pixel is a
// whole number of twips or not.
class frmMainPanelsTiling : public WindowFit::AtParamDpi, public ::testing::TestWithParam<int> {
protected:
    void load()
    {
        m_function.connected = true;
        frmMain::Objects objects;
        objects.function = &m_function;
        objects.config = &m_config;
        objects.events = &m_events;
        objects.error = &m_error;
        objects.connected = [this] { return m_function.connected; };
        m_window.Load(objects);
        m_window.show();
        QCoreApplication::processEvents();
    }

    ConfigDirScope m_dir;
    clsVezuvuConfigSystem m_config;
    clsVezuvuEventSystem m_events;
    clsVezuvuErrorSystem m_error;
    FakeConsoleFunction m_function;
    frmMain m_window;
};

INSTANTIATE_TEST_SUITE_P(Dpi, frmMainPanelsTiling, ::testing::ValuesIn(WindowFit::Dpis), WindowFit::DpiName);

TEST_P(frmMainPanelsTiling, EveryArrangementTilesTheClientAreaAtEverySize)
{
    load();
    struct Row {
        const char* name;
        int left;
        int right;
        int top;
        int bottom;
    };
    const Row rows[] = {
        {"the first start", 1, 1, 0, 1},
        {"information left, control bar on top", 2, 0, 1, 0},
        {"shortcuts left, information right, control bar on top", 1, 1, 1, 0},
        {"information left, control bar below", 2, 0, 0, 1},
        {"no panels", 0, 0, 0, 0},
    };
    clsPanelControl& panels = *m_window.panelControl();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        panels.setLeftPanel(row.left);
        panels.setRightPanel(row.right);
        panels.setTopPanel(row.top);
        panels.setBottomPanel(row.bottom);
        for (int k = 0; k < 4; ++k) {
            const QSize size(1000 + k, 700 + k);
            SCOPED_TRACE(text(QRect(QPoint(0, 0), size)));
            m_window.resize(size);
            QCoreApplication::processEvents();
            expectPanelsTile(m_window);
        }
    }
}

} // namespace
