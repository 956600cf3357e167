#include "GridWorld.h"

#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/publishing/clsTelopServer.h>
#include <function/publishing/screencontrol/clsScreenControl.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeScreen.h>

#include <gtest/gtest.h>

#include <QWidget>

namespace {

const QString Screen = QStringLiteral("<SCREEN>");
const QString Here = QStringLiteral("127.0.0.1");

// The caption server of a facade on the small graded event, with a fake
// screen on the sub-line port; the test says which main-line clients are
// screens before it switches the service on.
class TelopServerWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.listen();
        config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"), QString::number(screen.port()));
        world.wire(facade, mainForm, config);
        clients(QStringList(101, QString()), QStringList(101, QString()));
    }
    // Client names and program types by index, the server's at 0.
    void clients(const QStringList& names, const QStringList& types)
    {
        world.fake->names = names;
        world.fake->programTypes = types;
    }
    void screenAt(qint32 index, const QString& type = Screen)
    {
        const int at = index < 0 ? 0 : index;
        world.fake->names[at] = Here;
        world.fake->programTypes[at] = type;
    }
    clsTelopServer* server()
    {
        return qobject_cast<clsTelopServer*>(facade.references().telopService.object());
    }
    QList<int> filledSlots()
    {
        QList<int> filled;
        for (int slot = 0; slot < clsTelopServer::SlotCount; ++slot)
            if (server()->control(slot))
                filled << slot;
        return filled;
    }
    // Both ends agree that count controls are logged in.
    bool loggedIn(int count)
    {
        return waitUntil([&] {
            int connected = 0;
            for (int slot = 0; slot < clsTelopServer::SlotCount; ++slot)
                if (server() && server()->control(slot) && server()->control(slot)->Connected())
                    ++connected;
            return screen.loggedInCount() == count && connected == count;
        });
    }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    FakeScreen screen;
    GridWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

TEST_F(TelopServerWorld, CaptionsFollowItemStatusAndRank)
{
    screenAt(-1);
    facade.TelopService(true);
    ASSERT_TRUE(facade.TelopService());
    ASSERT_TRUE(loggedIn(1));
    ASSERT_TRUE(screen.waitForCommands(3));
    screen.clearCommands();
    // A runner of rank 4; the class's ranks move, and their captions go
    // out before the marker.
    world.live(QStringLiteral("自動計時データ,104,,0:40:00,10:40:00"));
    server()->control(0)->ClearClockTelop();
    ASSERT_TRUE(waitUntil([&] { return screen.commands().contains(QStringLiteral("Info:")); }));
    screen.clearCommands();

    struct Row {
        const char* name;
        QString item;
        QString id;
        QString caption; // empty: nothing is sent
    } rows[] = {
        {"finish at rank 2", "ゴール", "201", "Telop:【ゴール】 伊藤 花子 W21 2位    50'00\",16777215,10,5,False,False,High"},
        {"finish of a rank-fixed runner", "ゴール", "301", {}},
        {"confirmed rank-fixed", "確定", "301.4", "Telop:【確定】 小林 健 M35 2位    50'01\",16777215,10,5,False,False,High"},
        {"confirmed, status still returned", "確定", "201", "Telop:【ゴール】 伊藤 花子 W21 2位    50'00\",16777215,10,5,False,False,High"},
        {"confirmed disqualified", "確定", "105", "Telop:【確定】 田中 五郎 M21     DNQ   ,16777215,5,2,False,False,Normal"},
        {"finish at rank 4, already rank-fixed", "ゴール", "104", {}},
        {"confirmed at rank 4", "確定", "104", "Telop:【確定】 高橋 四郎 M21 4位    40'00\",16777215,5,2,False,False,Normal"},
        {"no rank", "ゴール", "203", "Telop:【ゴール】 中村 葵 W21           ,16777215,5,2,False,False,Normal"},
        {"other item", "自動計時変更", "201", {}},
        {"unknown runner", "ゴール", "999", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype from = screen.commands().size();
        emit facade.references().dataEvent->MainDataStatusChange(row.item, row.id);
        // A marker behind it: whatever the caption sent is in before it.
        server()->control(0)->ClearClockTelop();
        QStringList expected;
        if (!row.caption.isEmpty())
            expected << row.caption;
        expected << QStringLiteral("Info:");
        ASSERT_TRUE(screen.waitForCommands(from + expected.size()));
        EXPECT_EQ(screen.commands().mid(from), expected);
    }
}

TEST_F(TelopServerWorld, SlotsFollowTheMainLine)
{
    screenAt(-1);
    screenAt(7);
    screenAt(3, QStringLiteral("<screen>"));
    world.fake->names[5] = QStringLiteral("Pc5");
    facade.TelopService(true);
    EXPECT_EQ(filledSlots(), (QList<int>{0, 7}));
    ASSERT_TRUE(loggedIn(2));

    // A disconnect empties every slot, and captions go nowhere.
    world.drop();
    EXPECT_TRUE(filledSlots().isEmpty());
    ASSERT_TRUE(loggedIn(0));

    // The next connect fills them again.
    world.fake->connected = true;
    world.line.RaiseNetworkConnect();
    EXPECT_EQ(filledSlots(), (QList<int>{0, 7}));
    ASSERT_TRUE(loggedIn(2));

    // A screen that joins later gets a control at the next change of the
    // client list; one that stands keeps its own; one that left goes.
    clsScreenControl* standing = server()->control(0);
    ASSERT_TRUE(standing->Connected());
    screenAt(9);
    world.fake->names[7].clear();
    world.fake->programTypes[7].clear();
    world.line.RaiseNetworkConstructionChange();
    EXPECT_EQ(filledSlots(), (QList<int>{0, 9}));
    EXPECT_EQ(server()->control(0), standing);
    ASSERT_TRUE(loggedIn(2));
    EXPECT_EQ(screen.connectionCount(), 5);

    // A screen index that is no screen any more is emptied too.
    world.fake->programTypes[9] = QStringLiteral("<CONSOLE>");
    world.line.RaiseNetworkConstructionChange();
    EXPECT_EQ(filledSlots(), QList<int>{0});

    facade.TelopService(false);
    EXPECT_FALSE(facade.TelopService());
    EXPECT_EQ(server(), nullptr);
}

TEST_F(TelopServerWorld, NetworkLogKeysStillFillAndEmptySlots)
{
    facade.TelopService(true);
    EXPECT_TRUE(filledSlots().isEmpty());
    screenAt(4);
    struct Row {
        const char* name;
        QString key;
        QString value;
        QList<int> filled;
    } rows[] = {
        {"a screen joins", "NETWORKLOG_CONNECT", "4", {4}},
        {"a station that is no screen", "NETWORKLOG_CONNECT", "2", {4}},
        {"no slot for the index", "NETWORKLOG_CONNECT", "101", {4}},
        {"other keys", "NETWORKLOG_OTHER", "4", {4}},
        {"the server's slot", "NETWORKLOG_DISCONNECT", "-1", {4}},
        {"the screen leaves", "NETWORKLOG_DISCONNECT", "4", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.events.RaisePrivateEvent(row.key, row.value);
        EXPECT_EQ(filledSlots(), row.filled);
    }
}

} // namespace
