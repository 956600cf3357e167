#include "LaunchTestFolder.h"

#include <launcher/frmCalender.h>
#include <launcher/frmEditUnit.h>
#include <launcher/frmNewFolder.h>
#include <launcher/frmReadingUnit.h>
#include <launcher/frmSelectFolder.h>

#include <tests/support/WindowFit.h>

#include <QApplication>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace LauncherWindowsFitTests {

namespace {

// The launcher's dialogs besides its menu (its own test checks that one),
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

INSTANTIATE_TEST_SUITE_P(Dpi, LauncherWindowsFit, ::testing::ValuesIn(WindowFit::Dpis));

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
