#include <console/basMain.h>
#include <console/frmMain.h>
#include <console/frmSelectMode.h>

#include <console/screen/clsMainGridControl.h>
#include <console/screen/clsPanelControl.h>
#include <console/screen/clsShortCutControl.h>
#include <console/screen/frmMenu.h>
#include <console/startup/frmStartUp.h>
#include <function/grids/VezuvuGridTypeConst.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/SourceTree.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The console serving the sample event, at both screen densities: its
// panels and every kind of list its main area shows.
class ConsoleWindowsFit : public ::testing::TestWithParam<int> {
protected:
    ~ConsoleWindowsFit() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    bool start()
    {
        const QDir sample(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT)));
        for (const QString& name : sample.entryList(QDir::Files))
            if (!QFile::copy(sample.filePath(name), m_event.file(name)))
                return false;
        basMain::Options options;
        options.lockFolder = m_locks.path();
        options.programFolder = m_programFolder.path();
        options.port = ServerProcess::freePort();
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        m_program = std::make_unique<basMain>(options);
        if (!m_program->Main({QStringLiteral("-s"), m_event.path()}))
            return false;
        m_program->errorSystem()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        return ServerProcess::waitFor(
            [this] { return m_program->network()->Connected() && !m_program->startUpWindow()->isVisible(); });
    }
    frmMain& window() { return *m_program->mainForm(); }
    // What lies under other parts on purpose: the grids' title bars under
    // their titles, the splitter bars across each other, the control bar
    // reaching a pixel under the side panels, the shortcut buttons' faces,
    // shadows and click areas over each other.
    static QStringList underlays()
    {
        QStringList names{QStringLiteral("picControlBar")};
        for (int i = 0; i < 4; ++i)
            names << QStringLiteral("shpGridTitle_%1").arg(i);
        for (int i = 0; i < 2; ++i)
            names << QStringLiteral("imgSplitter_%1").arg(i);
        for (int i = 0; i < 6; ++i)
            names << QStringLiteral("shpButtonShadow_%1").arg(i) << QStringLiteral("shpButton_%1").arg(i)
                  << QStringLiteral("imgButton_%1").arg(i);
        return names;
    }
    // The control bar reaches 15 twips past the main area on either side by
    // design; with no panel on the right that is past the client area's
    // edge, which cuts it off.
    QString faults()
    {
        QStringList found = WindowFit::Faults(window(), underlays());
        found.removeIf([](const QString& fault) {
            return fault.startsWith(QStringLiteral("picControlBar ")) && fault.contains(QStringLiteral("lies outside client"));
        });
        return found.join(u'\n');
    }
    // The popup's background shape under everything, each row's click area
    // under its face, shadow and texts.
    static QStringList menuUnderlays()
    {
        QStringList names{QStringLiteral("Shape1")};
        for (int i = 0; i < 10; ++i)
            names << QStringLiteral("imgButton_%1").arg(i) << QStringLiteral("shpBUttonShadow_%1").arg(i);
        return names;
    }

    ConfigDirScope m_config;
    WindowFit::ScreenDpi m_screen{GetParam()};
    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_programFolder;
    TestFiles::TempFolder m_event;
    std::unique_ptr<basMain> m_program;
};

INSTANTIATE_TEST_SUITE_P(Dpi, ConsoleWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(ConsoleWindowsFit, ThePanelsAndEveryListShowTheirTextsWhole)
{
    ASSERT_TRUE(start());
    window().showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(window().infoPanel()->isVisible());
    clsMainGridControl& grid = *window().gridControl();
    for (const int type : {VEZUVU_GRID_CLASS, VEZUVU_GRID_HISTORY, VEZUVU_GRID_STARTLIST, VEZUVU_GRID_OPENLIST,
                           VEZUVU_GRID_RESULT, VEZUVU_GRID_ABSENT, VEZUVU_GRID_NORETURN, VEZUVU_GRID_REPORT,
                           VEZUVU_GRID_NETWORK}) {
        SCOPED_TRACE(clsMainGridControl::TypeComboText(type).toStdString());
        grid.setMainGridType(type);
        QApplication::processEvents();
        EXPECT_EQ(faults().toStdString(), "");
    }

    // Each shortcut button's popup of functions.
    frmMenu* menu = window().shortCutControl()->menu();
    for (int button = 0; button < 6; ++button) {
        SCOPED_TRACE(button);
        const int code = window().shortCutControl()->buttonCode(button);
        const bool group = code > 0 && code < ShortCutTable::FirstCommandCode;
        QTest::mouseClick(window().shortCutButton(button), Qt::LeftButton);
        EXPECT_EQ(menu->isVisible(), group) << "a group's button opens its popup, a command's none: code " << code;
        if (menu->isVisible()) {
            EXPECT_EQ(WindowFit::Faults(*menu, menuUnderlays()).join(u'\n').toStdString(), "");
        }
        menu->hide();
    }
    // The information panel docked on the left instead.
    window().panelControl()->setLeftPanel(2);
    QApplication::processEvents();
    EXPECT_EQ(faults().toStdString(), "");
}

// The class list docked top left was laid out to show its columns up to
// 方式 whole in the room its bar gives it; the font in use widens them,
// and the pane grows with them instead of hiding any behind a scroll bar.
// Judged by where the grid's own header puts each column.
TEST_P(ConsoleWindowsFit, TheDockedClassListShowsTheColumnsItWasLaidOutFor)
{
    ASSERT_TRUE(start());
    window().showNormal();
    // The design's 1280 x 800 screen, at the density under test.
    window().resize(1280 * GetParam() / 96, 800 * GetParam() / 96);
    QApplication::processEvents();
    const auto* view = window().findChild<QTableView*>(QStringLiteral("grdMain_0"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    ASSERT_EQ(view->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("ラスト"));
    ASSERT_EQ(view->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("方式"));
    EXPECT_EQ(WindowFit::ColumnFaults(*view, 9).join(u'\n').toStdString(), "");
    EXPECT_EQ(faults().toStdString(), "");
}

TEST_P(ConsoleWindowsFit, TheModeChoice)
{
    frmSelectMode mode;
    mode.show();
    EXPECT_EQ(WindowFit::Faults(mode).join(u'\n').toStdString(), "");
}

} // namespace
