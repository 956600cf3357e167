#include "LaunchTestFolder.h"

#include <launcher/frmCalender.h>
#include <launcher/frmClassSetting.h>
#include <launcher/frmEditUnit.h>
#include <launcher/frmNewFolder.h>
#include <launcher/frmReadingUnit.h>
#include <launcher/frmSelectFolder.h>

#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace LauncherWindowsFitTests {

namespace {

// The launcher's windows besides its menu (its own test checks that one),
// at both screen densities.
class LauncherWindowsFit : public ::testing::TestWithParam<int> {
protected:
    ~LauncherWindowsFit() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static QString faults(QWidget& window)
    {
        window.show();
        return WindowFit::Faults(window).join(u'\n');
    }

    WindowFit::ScreenDpi m_screen{GetParam()};
    LaunchTestFolder m_folder;
};

INSTANTIATE_TEST_SUITE_P(Dpi, LauncherWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(LauncherWindowsFit, TheClassSettingOnAnEvent)
{
    TestFiles::TempFolder dir;
    TestFiles::writeBytes(dir.file("Class.dat"),
                          TestFiles::cp932(QStringLiteral("クラス名,コース番号,ポスト数,方式,距離,登距離\r\n"
                                                          "M21A,2,10,,4.5,200\r\n"
                                                          "W21A,3,7,,1.0,50\r\n")));
    TestFiles::writeBytes(dir.file("Control.dat"),
                          TestFiles::cp932(QStringLiteral("**:2\r\n00:0\r\n01:31\r\n99:100\r\n\r\n**:3\r\n00:-1\r\n01:41\r\n\r\n")));
    QPointer<frmClassSetting> window = new frmClassSetting;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->DataSet(dir.path());
    EXPECT_EQ(faults(*window).toStdString(), "");
    delete window.data();
}

TEST_P(LauncherWindowsFit, TheSmallDialogs)
{
    frmCalender calendar;
    EXPECT_EQ(faults(calendar).toStdString(), "");
    QWidget owner;
    frmEditUnit editor(&owner);
    EXPECT_EQ(faults(editor).toStdString(), "");
    frmReadingUnit learning;
    EXPECT_EQ(faults(learning).toStdString(), "");
}

TEST_P(LauncherWindowsFit, TheFolderChoices)
{
    m_folder.makeEvent(QStringLiteral("Data/Race1"));
    m_folder.configure(QStringLiteral("./Data/Race1/"));
    frmSelectFolder choice(&m_folder.window());
    EXPECT_EQ(faults(choice).toStdString(), "");
    frmNewFolder wizard(&m_folder.window(), QDate(2026, 12, 14));
    EXPECT_EQ(faults(wizard).toStdString(), "");
}

} // namespace

} // namespace LauncherWindowsFitTests
