#include "FakeConsoleFunction.h"

#include <console/frmMain.h>

#include <console/screen/clsPanelControl.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/WindowFit.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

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
