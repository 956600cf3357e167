/*
 * Checks the exact text a screen control sends and the events it raises, against a fake screen on
 * a loopback port. The fixture tests record the events, connect, and compare the commands the
 * screen received with literal messages. The event-order test builds a new world for each row,
 * because password and port have to be in place before the control connects. Waits come first and
 * settle() follows, so that a surplus message or event has time to show up before the lists are
 * compared.
 */
#include "ScreenWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a control sends by itself after an accepted login, in this order. The HTML list is asked
// for twice, which is why its reply event is expected twice as well.
const QStringList Requests{QStringLiteral("RequestContentsList:"), QStringLiteral("RequestHtmlList:"),
                           QStringLiteral("RequestHtmlList:")};

class ScreenControlLine : public ::testing::Test {
protected:
    // Recording starts before any connection attempt, so the first event raised is already caught.
    void SetUp() override { ScreenWorld::record(control, events); }
    // Connects and waits until the screen has answered both list requests.
    void connectToScreen()
    {
        control.Connect(QStringLiteral("127.0.0.1"));
        // The second HtmlList event answers the last of the three requests. When this wait ends
        // the screen has received them all, and commands() can be compared or cleared without
        // waiting again.
        ASSERT_TRUE(waitUntil([&] { return events.count(QStringLiteral("HtmlList(Top.htm)")) == 2; }))
            << events.join(u' ').toStdString();
    }

    // Declared before control, which is given a pointer to world.config: members are built in this
    // order and destroyed in reverse, so the configuration outlives the control.
    ScreenWorld world;
    clsScreenControl control{&world.config};
    QStringList events;
};

TEST_F(ScreenControlLine, EveryCommandGoesOutAsOneExactMessage)
{
    connectToScreen();
    ASSERT_EQ(world.screen.commands(), Requests);
    world.screen.clearCommands();

    using Action = std::function<void(clsScreenControl&)>;
    // messages holds everything the action must send, in order. In the caption rows the last two
    // arguments choose the final field: true, true gives Emergency, true, false gives High and
    // false, false gives Normal. The two flags before the times are sent after them, so (true,
    // false, 15, 5) goes out as 15,5,True,False.
    struct Row {
        const char* name;
        Action action;
        QStringList messages;
    } rows[] = {
        {"start", [](auto& c) { c.StartScreen(); }, {"Start:"}},
        {"stop", [](auto& c) { c.StopScreen(); }, {"Stop:"}},
        {"suspend", [](auto& c) { c.SuspendScreen(); }, {"Suspend:"}},
        {"skip", [](auto& c) { c.SkipScreen(); }, {"Skip:"}},
        {"change", [](auto& c) { c.ChangeScreen(); }, {"Change:"}},
        {"end", [](auto& c) { c.EndScreen(); }, {"End:"}},
        {"start list always class-wise", [](auto& c) { c.ShowStartList(QStringLiteral("M21A,W21A"), false); },
         {"Next:StartList,High,,Endless,M21A W21A,Heat", "Change:"}},
        {"start list of all classes", [](auto& c) { c.ShowStartList(QString(), true); },
         {"Next:StartList,High,,Endless,,Heat", "Change:"}},
        {"result of all classes", [](auto& c) { c.ShowResult(QString()); },
         {"Next:Result,High,,Endless,", "Change:"}},
        {"result beside a page", [](auto& c) { c.ShowResultWithHtml(QStringLiteral("M21A,H21"), QStringLiteral("Top.htm")); },
         {"Next:ResultWithHtml,High,,Endless,M21A H21,Top.htm", "Change:"}},
        {"pictures", [](auto& c) { c.ShowPicture(QStringLiteral("Menu1.txt")); },
         {"Next:Picture,High,,Endless,Menu1.txt", "Change:"}},
        {"caption, times before flags, emergency",
         [](auto& c) { c.AddTelop(QStringLiteral("速報"), 255, true, false, 15, 5, true, true); },
         {"Telop:速報,255,15,5,True,False,Emergency"}},
        {"caption high", [](auto& c) { c.AddTelop(QStringLiteral("a"), 0, false, true, 10, 5, true, false); },
         {"Telop:a,0,10,5,False,True,High"}},
        {"caption normal", [](auto& c) { c.AddTelop(QStringLiteral("b"), 16777215, false, false, 5, 2, false, false); },
         {"Telop:b,16777215,5,2,False,False,Normal"}},
        {"clock caption", [](auto& c) { c.SetClockTelop(QStringLiteral("10:00 スタート"), 16777215); },
         {"Info:10:00 スタート,16777215"}},
        {"clock caption cleared", [](auto& c) { c.ClearClockTelop(); }, {"Info:"}},
        {"menu of two items",
         [](auto& c) {
             // Each added item becomes text closed by a semicolon, and MenuSend puts them all
             // behind one "Menu:". The comma in M21A,W21A turns into a space, since a comma
             // separates the fields of an item.
             c.MenuInit();
             c.MenuAddResult(QStringLiteral("M21A,W21A"));
             c.MenuAddPicture(QStringLiteral("Menu1.txt"));
             c.MenuSend();
         },
         {"Menu:Result,Normal,Repeat,,M21A W21A;Picture,Normal,Repeat,,Menu1.txt;", "Change:"}},
        {"menu start lists by class and by lane",
         [](auto& c) {
             // The flag decides the last field: true writes Heat, false leaves the field empty but
             // keeps its comma. The "empty menu" row that follows calls no MenuInit, so its bare
             // "Menu:" also shows that a send empties the menu.
             c.MenuInit();
             c.MenuAddStartList(QStringLiteral("M21A"), true);
             c.MenuAddStartList(QStringLiteral("1"), false);
             c.MenuSend();
         },
         {"Menu:StartList,Normal,Repeat,,M21A,Heat;StartList,Normal,Repeat,,1,;", "Change:"}},
        {"empty menu", [](auto& c) { c.MenuSend(); }, {"Menu:", "Change:"}},
        {"a runner cannot add a command",
         [](auto& c) { c.AddTelop(QStringLiteral("x|End:"), 255, false, false, 5, 2, false, false); },
         {"Telop:x｜End:,255,5,2,False,False,Normal"}},
        {"a comma or semicolon cannot shift a field",
         [](auto& c) { c.SetClockTelop(QStringLiteral("a,b;c"), 255); }, {"Info:a，b；c,255"}},
        {"file names cleaned",
         [](auto& c) { c.ShowResultWithHtml(QStringLiteral("M21A;X|"), QStringLiteral("a,b.htm")); },
         {"Next:ResultWithHtml,High,,Endless,M21A；X｜,a，b.htm", "Change:"}},
        {"menu items cleaned",
         [](auto& c) {
             // A plain semicolon would end the item after "p"; the full-width one keeps p；q.txt
             // together as one field.
             c.MenuInit();
             c.MenuAddPicture(QStringLiteral("p;q.txt"));
             c.MenuSend();
         },
         {"Menu:Picture,Normal,Repeat,,p；q.txt;", "Change:"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The screen's list grows from row to row, so a row compares only what lies beyond this
        // offset. A row that sends two messages moves the next offset on by two.
        const qsizetype from = world.screen.commands().size();
        row.action(control);
        ASSERT_TRUE(world.screen.waitForCommands(from + row.messages.size()));
        settle();
        EXPECT_EQ(world.screen.commands().mid(from), row.messages);
    }
}

TEST_F(ScreenControlLine, NothingIsSentWhileDisconnectedButTheMenuIsKept)
{
    control.MenuInit();
    control.MenuAddResult(QStringLiteral("M21A"));
    // Without a connection nothing goes out and the menu text stays, whereas a send over a live
    // connection clears it.
    control.MenuSend();
    control.StartScreen();
    control.ShowResult(QString());
    control.AddTelop(QStringLiteral("a"), 255, false, false, 5, 2, false, false);
    control.SetClockTelop(QStringLiteral("a"), 255);
    control.DisConnect();
    settle();
    EXPECT_EQ(world.screen.connectionCount(), 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(control.menuText(), QStringLiteral("Result,Normal,Repeat,,M21A;"));

    connectToScreen();
    // There is no MenuInit here, so the picture is appended to the result item kept from before
    // the connection.
    control.MenuAddPicture(QStringLiteral("P.txt"));
    control.MenuSend();
    // Five is the three list requests plus Menu and Change.
    ASSERT_TRUE(world.screen.waitForCommands(5));
    QStringList expected = Requests;
    expected << "Menu:Result,Normal,Repeat,,M21A;Picture,Normal,Repeat,,P.txt;" << "Change:";
    EXPECT_EQ(world.screen.commands(), expected);
    EXPECT_TRUE(control.menuText().isEmpty());

    // After the operator disconnects, commands are dropped again.
    control.DisConnect();
    // The commands below are to be tried after the disconnection has been reported, so the test
    // waits for the event first.
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("DisConnect")); }));
    control.StartScreen();
    control.ClearClockTelop();
    settle();
    EXPECT_EQ(world.screen.commands(), expected);
}

TEST(ScreenControlEvents, ComeInOrder)
{
    struct Row {
        const char* name;
        QString screenPassword;
        QString settingPassword;
        bool deadPort;
        QStringList events;
        // The login as the screen recorded it: the password setting, an empty field, then False.
        // The setting "hall" gives "hall,,False" and no setting gives ",,False". A refused login
        // is recorded too.
        QString login;
    } rows[] = {
        {"accepted login", {}, {}, false,
         {"Connect", "ContentsList(Menu1.txt,Menu2.txt)", "HtmlList(Top.htm)", "HtmlList(Top.htm)"}, ",,False"},
        {"login carries the setting", "hall", "hall", false,
         {"Connect", "ContentsList(Menu1.txt,Menu2.txt)", "HtmlList(Top.htm)", "HtmlList(Top.htm)"}, "hall,,False"},
        {"refused login", "other", {}, false, {"CannnotConnect", "DisConnect"}, ",,False"},
        {"refused login with the setting", "other", "hall", false, {"CannnotConnect", "DisConnect"}, "hall,,False"},
        {"nobody listens", {}, {}, true, {"CannnotConnect", "DisConnect"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScreenWorld world;
        world.screen.password = row.screenPassword;
        world.config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PASSWORD_SUB_1"), row.settingPassword);
        // Replaces the port stored by the ScreenWorld constructor, before the control is built.
        // The fake screen still listens on its own port, so its list of logins has to stay empty
        // in this row.
        if (row.deadPort)
            world.config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"),
                                  QString::number(ScreenWorld::deadPort()));
        clsScreenControl control(&world.config);
        QStringList lines;
        ScreenWorld::record(control, lines);
        control.Connect(QStringLiteral("127.0.0.1"));
        // Using >= lets the wait end even when too many events came; the exact comparison after
        // settle() then reports the surplus.
        ASSERT_TRUE(waitUntil([&] { return lines.size() >= row.events.size(); })) << lines.join(u' ').toStdString();
        settle();
        EXPECT_EQ(lines, row.events);
        EXPECT_EQ(control.Connected(), row.events.first() == u"Connect");
        EXPECT_EQ(world.screen.logins(), row.deadPort ? QStringList() : QStringList{row.login});
        if (control.Connected()) {
            EXPECT_EQ(control.HostValue(), QStringLiteral("127.0.0.1"));
        }
    }
}

TEST_F(ScreenControlLine, ConnectWhileConnectedKeepsTheConnection)
{
    connectToScreen();
    // The name differs from the first one on purpose: had the second call been accepted,
    // HostValue() would have changed.
    control.Connect(QStringLiteral("localhost"));
    settle();
    EXPECT_TRUE(control.Connected());
    EXPECT_EQ(control.HostValue(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(world.screen.connectionCount(), 1);
}

} // namespace
