/*
 * Checks the system status text twice: as a plain function over made-up sources, and in the window
 * the facade shows. In the first test, lookup functions answer by key and the complete text is
 * compared. In the second, real components are wired up and the window is opened, closed and
 * opened again. The text is gathered when a window loads, so an open window does not follow later
 * changes.
 */
#include "EcardWorld.h"

#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/facade/frmSystemStatus.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace {

// The table is captured by copy, so the returned function outlives the argument. A key that is not
// in it yields an empty string.
std::function<QString(const QString&)> answers(QHash<QString, QString> table)
{
    return [table](const QString& key) { return table.value(key); };
}

} // namespace

TEST(SystemStatusText, ListsLibrariesAndReceivers)
{
    SystemStatusSources sources;
    // The names come as one comma-separated text and are printed one to a line; a name that occurs
    // twice is printed twice.
    sources.network = answers({{"Name", "VezuvuNetwork"},
                               {"Version", "2.03.0045"},
                               {"イベントハンドラ数", "2"},
                               {"イベントハンドラ名", "VezuvuConsole,VezuvuConsole"}});
    // With a count of 0 and no name list, the section consists of its heading line alone.
    sources.data = answers({{"Name", "VezuvuData"}, {"Version", "1.00.0000"}, {"イベントハンドラ数", "0"}});
    sources.events = answers({{"イベントハンドラ数", "1"}, {"イベントハンドラ名", "VezuvuConsole"}});
    // The function library's version arrives as the numbers 2, 3 and 45 and is padded to
    // "2.03.0045"; the other versions are printed as their sources give them.
    const QString text = SystemStatusText(sources, QStringLiteral("VezuvuFunction"), 2, 3, 45);
    EXPECT_EQ(text, QStringLiteral("ネットワークコンポーネント\r\n"
                                   "    VezuvuNetwork  Ver.2.03.0045\r\n"
                                   "\r\n"
                                   "メインデータコンポーネント\r\n"
                                   "    VezuvuData  Ver.1.00.0000\r\n"
                                   "\r\n"
                                   "Vezuvu標準関数ライブラリ\r\n"
                                   "    VezuvuFunction  Ver.2.03.0045\r\n"
                                   "\r\n"
                                   "ネットワークイベントハンドラ数    2\r\n"
                                   "    VezuvuConsole\r\n"
                                   "    VezuvuConsole\r\n"
                                   "\r\n"
                                   "メインデータイベントハンドラ数    0\r\n"
                                   "\r\n"
                                   "プライベートイベントハンドラ数    1\r\n"
                                   "    VezuvuConsole\r\n"));
}

namespace {

class StatusWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.wire(facade, mainForm, config);
    }
    QList<frmSystemStatus*> windows() const { return mainForm.findChildren<frmSystemStatus*>(); }

    // Declared before the configuration so that it is set up first and destroyed after it.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

} // namespace

TEST_F(StatusWindow, OneWindowShownWhileTheLineIsDownAndLoadedAfreshAfterAClose)
{
    ASSERT_FALSE(world.fake->connected);
    facade.ShowVezuvuStatus();
    // The second call must reuse the window that is already open, not add another.
    facade.ShowVezuvuStatus();
    ASSERT_EQ(windows().size(), 1);
    QPointer<frmSystemStatus> first = windows().constFirst();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("計センシステム情報"));
    EXPECT_TRUE(first->text().contains(QStringLiteral("    VezuvuFunction  Ver.")));
    EXPECT_TRUE(first->text().contains(QStringLiteral("    VezuvuNetwork  Ver.")));

    // A receiver registered meanwhile shows only in a window loaded afresh.
    auto late = world.events.NewReceiver(QStringLiteral("LateHost"));
    // The receiver is already registered, yet the open window keeps the text it loaded.
    EXPECT_FALSE(first->text().contains(QStringLiteral("LateHost")));
    first->close();
    // Closing only schedules the deletion; it has to run here before the QPointer can turn null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    facade.ShowVezuvuStatus();
    ASSERT_EQ(windows().size(), 1);
    EXPECT_TRUE(windows().constFirst()->text().contains(QStringLiteral("LateHost")));
    // Released last, because the reopened window must still find the receiver registered when it
    // loads.
    late->Release();
}
