#include <common/Cp932.h>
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

// 安定モード as the start menu starts it, on an event whose start list was
// saved as UTF-8 and is refused, under a window manager that brings every
// new window to the front: once the console the server starts has joined
// and shows, the refusal is the window in front, not behind the console
// with the event showing no runners.
TEST(StableStartWindows, ARefusedStartListStaysInFrontOfTheConsoleTheServerStarts)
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
    // The start list as a spreadsheet's "CSV UTF-8" saves it.
    const QString list = server.file(QStringLiteral("Startlist.dat"));
    TestFiles::writeBytes(list, Cp932::decode(TestFiles::readBytes(list)).toUtf8());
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
