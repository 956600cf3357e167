#include "PanelTiling.h"

#include <console/basMain.h>
#include <console/frmMain.h>

#include <console/startup/frmStartUp.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <common/ConfigStore.h>
#include <common/print/PrinterCatalogue.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/SavedPdfNotice.h>
#include <tests/support/ScreenSize.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

QRect onScreen(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// The client console as an operator starts it on a laptop's or an old
// desktop's screen, joined to the real server of the sample event, under a
// window manager that answers the window's first size a pixel off, as at a
// fractional desktop scale, before it tells the frame.
class frmMainFrame : public ::testing::TestWithParam<ScreenSize::Screen> {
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
        return ServerProcess::waitFor([this] {
            return m_program->network()->Connected() && !m_program->startUpWindow()->isVisible() &&
                   m_manager.framed(window());
        }) && ScreenSize::Settled(window());
    }
    frmMain& window() { return *m_program->mainForm(); }
    QLabel* statusLabel(const char* name) { return window().statusBar()->findChild<QLabel*>(QLatin1String(name)); }

    ScreenSize::WindowManager m_manager{[](const QRect& asked, const QRect&) { return asked.adjusted(0, 0, 0, 1); }};
    ConfigDirScope m_config;
    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_programFolder;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<basMain> m_program;
};

const ScreenSize::Screen Screens[] = {
    {QSize(1024, 768)}, {QSize(1366, 768)}, {QSize(1366, 768), 150}, {QSize(1280, 800), 150}};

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
        << "frame " << RectText(window().frameGeometry()) << " on the work area " << RectText(area);
    EXPECT_EQ(window().frameGeometry(), area) << "the frame fills the work area";
    EXPECT_FALSE(window().isMaximized());
    // The foot and the status line's role and server, where the operator
    // looks for them, without maximising.
    EXPECT_TRUE(screen->geometry().contains(onScreen(*window().statusBar())))
        << "the foot at " << RectText(onScreen(*window().statusBar()));
    for (const char* name : {"lblRole", "lblComputer"}) {
        SCOPED_TRACE(name);
        const QLabel* label = statusLabel(name);
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(screen->geometry().contains(onScreen(*label))) << RectText(onScreen(*label));
    }
    EXPECT_EQ(statusLabel("lblRole")->text(), QStringLiteral("クライアント"));
    EXPECT_TRUE(statusLabel("lblComputer")->text().startsWith(QStringLiteral("接続先： ")));
    ExpectPanelsTile(window());
}

TEST_P(frmMainFrame, TheOperatorsPlaceAndSizeAndMaximisingAreKept)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    ASSERT_TRUE(start());
    // A place and an odd size of the operator's own.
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
    ExpectPanelsTile(window());

    window().showMaximized();
    ASSERT_TRUE(ScreenSize::Settled(window()));
    window().hide();
    window().show();
    ASSERT_TRUE(ScreenSize::Settled(window()));
    EXPECT_TRUE(window().isMaximized());
    EXPECT_TRUE(ScreenSize::FillsMaximised(window().frameGeometry(), window().screen()->availableGeometry()));
    ExpectPanelsTile(window());
}

// The client console on the screens operators have, told of a PDF file
// saved in a folder of every length a path may have.
class frmMainNotice : public frmMainFrame {};

INSTANTIATE_TEST_SUITE_P(Screens, frmMainNotice, ::testing::ValuesIn(SavedPdfNotice::Screens), ScreenSize::ParamName);

TEST_P(frmMainNotice, ANoticeOfAnyLengthLeavesTheWindowAsTheOperatorGaveIt)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    ASSERT_TRUE(start());
    SavedPdfNotice::ExpectEveryNoticeKeepsTheWindow(window());
}

// The organiser prints the result flash to "PDF ファイル", into the folder
// of an event the wizard made, on an old desktop's screen.
class frmMainSavesPdf : public frmMainFrame {};

INSTANTIATE_TEST_SUITE_P(Screens, frmMainSavesPdf, ::testing::Values(ScreenSize::Screen{QSize(1024, 768)}),
                         ScreenSize::ParamName);

TEST_P(frmMainSavesPdf, TheResultFlashSavedAsPdfLeavesTheWindowWhole)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    TestFiles::TempFolder events;
    const QString folder = QDir(events.path()).filePath(QStringLiteral("２０２６年度関東オリエンテーリング大会"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder the organiser chose for PDF files the first time.
    ASSERT_TRUE(ConfigStore::writeValue(FilePrinterCatalogue::FolderKey, FilePrinterCatalogue::FolderValue, folder));
    ASSERT_TRUE(start());
    const int width = window().width();

    QAction* entry = window().menuEntry(QStringLiteral("ファイル(&F)/印刷(&P)/成績速報"));
    ASSERT_TRUE(entry);
    entry->trigger();
    QWidget* dialog = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && shown->windowTitle() == QStringLiteral("成績速報印刷"))
            dialog = shown;
    ASSERT_TRUE(dialog);
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("cboPrinter"));
    ASSERT_TRUE(printers);
    printers->setCurrentIndex(printers->findText(QStringLiteral("PDF ファイル")));
    ASSERT_EQ(printers->currentText(), QStringLiteral("PDF ファイル"));
    dialog->findChild<QPushButton*>(QStringLiteral("cmdOutput"))->click();

    const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    SavedPdfNotice::Settle(window());
    SavedPdfNotice::ExpectKept(window(), width, "while the notice shows");
    SavedPdfNotice::ExpectNoticeShown(window(), QDir(folder).filePath(files.first()));
    ExpectPanelsTile(window());
    SavedPdfNotice::TimeRunsOut(*window().statusBar());
    SavedPdfNotice::Settle(window());
    SavedPdfNotice::ExpectKept(window(), width, "after the notice has gone");
    ExpectPanelsTile(window());
}

} // namespace
