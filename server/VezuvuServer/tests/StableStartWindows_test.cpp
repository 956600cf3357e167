#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>
#include <tests/support/VirtualDisplay.h>
#include <tests/support/XWindowManager.h>

#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString ErrorTitle = QStringLiteral("エラー");
const QString ConsoleTitle = QStringLiteral("クライアント - Vezuvu for Windows");
// The console's start-up window, gone once it has joined the server.
const QString ConsoleStartUpTitle = QStringLiteral("Vezuvu for Windows");

// 安定モード as the start menu starts it, on an event whose journal's last
// write was cut short and is mended, under a window manager that brings
// every new window to the front: once the console the server starts has
// joined and shows, the notice is the window in front, not behind the
// console.
TEST(StableStartWindows, AFileNoticeStaysInFrontOfTheConsoleTheServerStarts)
{
    VirtualDisplay display;
    if (display.display().isEmpty())
        GTEST_SKIP() << "no X display: " << display.why().toStdString();
    XWindowManager manager(display.display());
    if (!manager.manages())
        GTEST_SKIP() << manager.why().toStdString();
    ConfigDirScope config;
    ServerProcess server;
    server.copySampleEvent();
    // A journal whose last record was being written when the power went.
    const QString journal = server.file(QStringLiteral("Change.dat"));
    TestFiles::writeBytes(journal, TestFiles::readBytes(journal) + TestFiles::utf16WithMark(QStringLiteral("メモ,途中")).mid(2));
    server.setDisplay(display.display());
    server.setOptions({QStringLiteral("-a"), QStringLiteral("-m")});
    ASSERT_TRUE(server.start()) << server.why().toStdString();

    // The windows are read again only when the manager has seen them change:
    // a machine running other tests beside this one leaves the display server
    // little time, and reading it every few milliseconds took that from the
    // console's start-up.
    QStringList shown;
    quint64 seen = 0;
    const bool up = ServerProcess::waitFor(
        [&] {
            const quint64 changes = manager.changes();
            if (changes == seen)
                return false;
            seen = changes;
            shown = XWindowManager::shownTitles(display.display());
            return shown.contains(ErrorTitle) && shown.contains(ConsoleTitle) && !shown.contains(ConsoleStartUpTitle);
        },
        90000);
    ASSERT_TRUE(up) << "in sight: " << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.value(0), ErrorTitle) << "in sight, the front first: " << shown.join(u'|').toStdString();
}

} // namespace
