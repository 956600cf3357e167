/*
 * Checks the client object that creates the network, data, event, configuration and error objects
 * and hands them out. A host text is followed through trimming, the login dialog and the password
 * from the environment to the fake line, and from there through the period in which errors are
 * collected. That period starts with Connect and ends when the handshake finishes or the line is
 * lost. Shown messages land in m_errors, one entry for each message shown, so its size tells a
 * held error from a shown one.
 */
#include "ClientFixture.h"

#include <data/main/clsMainData.h>
#include <data/main/clsOpenDatabase.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/MainLineMessage.h>

#include <tests/support/TestFiles.h>

#include <QLineEdit>

namespace {

using namespace ClientTest;
using clsVezuvuClientSystemTest = ClientFixture;

TEST_F(clsVezuvuClientSystemTest, TheMaskStartsFromMainSameDayEntryAndNetworkData)
{
    // The masks are merged bit by bit into the base of 45056. Bit 1 is not part of it and gives
    // 45057, the message mask brings in 16384 and gives 61440, and 0 or a mask already contained
    // in the base changes nothing.
    struct Case {
        const char* name;
        std::vector<qint32> masks;
        qint32 expected;
    } const cases[] = {
        {"the program's own mask is added", {VEZUVU_MESSAGEDATA}, 61440},
        {"a mask only grows", {VEZUVU_MESSAGEDATA, VEZUVU_MAINDATA}, 61440},
        {"nothing of its own", {0}, 45056},
        {"main data alone", {VEZUVU_MAINDATA}, 45056},
        {"a bit outside the base", {1}, 45057},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a client of its own: a mask once merged stays, so a shared client would
        // carry the bits of one case into the next.
        clsVezuvuClientSystem client(FakeMainLine::factory(&m_line));
        // A program that never sets a mask still asks for main, same-day
        // entry and network data, under the default name.
        EXPECT_EQ(client.NetworkSystemObject()->MainDataType(), 45056);
        EXPECT_EQ(client.NetworkSystemObject()->ProgramName(), "ClientTool");
        // The masks go in one after the other. In the second case the main data mask follows the
        // message mask and the result is still 61440, so a later call must not replace an earlier
        // one.
        for (qint32 mask : c.masks)
            client.setMainDataType(mask);
        EXPECT_EQ(client.NetworkSystemObject()->MainDataType(), c.expected);
    }
}

TEST_F(clsVezuvuClientSystemTest, CreatesAndWiresTheObjectsOfAClient)
{
    clsVezuvuNetworkSystem* network = m_client->NetworkSystemObject();
    ASSERT_NE(network, nullptr);
    // Both ways to the line must end at the same object, and that object is the fake one supplied
    // through the factory.
    EXPECT_EQ(m_client->NetworkObject(), network->NetworkObject());
    EXPECT_EQ(m_client->NetworkObject(), m_line);
    EXPECT_FALSE(m_line->IsNetworkServer());
    ASSERT_NE(m_client->DataSystemObject(), nullptr);
    // Addresses are compared, so the client has to hand out the data system's own objects and not
    // copies of them.
    EXPECT_EQ(m_client->MainDataObject(), &m_client->DataSystemObject()->MainDataObject());
    EXPECT_EQ(m_client->OpenDataObject(), &m_client->DataSystemObject()->OpenDataObject());
    EXPECT_NE(m_client->EventSystemObject(), nullptr);
    EXPECT_NE(m_client->ConfigSystemObject(), nullptr);
    EXPECT_NE(m_client->ErrorSystemObject(), nullptr);

    // The wait windows hear the library's receivers before the flow's error
    // check runs.
    EXPECT_EQ(m_client->DataSystemObject()->GetStatus(QStringLiteral("イベントハンドラ名")),
              QStringLiteral("VezuvuData,VezuvuClient,clsStandardNetwork"));
    EXPECT_TRUE(network->GetStatus(QStringLiteral("イベントハンドラ名")).contains(QStringLiteral("VezuvuClient")));
    // The line reads its port from the configuration and writes the default.
    EXPECT_EQ(m_client->ConfigSystemObject()->Value(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN")),
              QStringLiteral("1001"));
}

TEST_F(clsVezuvuClientSystemTest, NamesAndTypesReachTheLine)
{
    clsVezuvuNetworkSystem* network = m_client->NetworkSystemObject();
    EXPECT_EQ(network->ProgramName(), QStringLiteral("ClientTool"));
    // The network object exists by now, so each setter has to pass its value on to it; values
    // picked up just at creation would come too late.
    m_client->setProgramName(QStringLiteral("VezuvuEcardReader"));
    m_client->setProgramType(QStringLiteral("<READER>"));
    m_client->setStockDataType(QStringLiteral("EMIT"));
    EXPECT_EQ(network->ProgramName(), QStringLiteral("VezuvuEcardReader"));
    EXPECT_EQ(network->ProgramType(), QStringLiteral("<READER>"));
    EXPECT_EQ(network->StockDataType(), QStringLiteral("EMIT"));
}

TEST_F(clsVezuvuClientSystemTest, EveryInstanceReturnsTheObjectsOfTheOneMadeLast)
{
    FakeMainLine* secondLine = nullptr;
    auto second = std::make_unique<clsVezuvuClientSystem>(FakeMainLine::factory(&secondLine));
    // m_client was made first and still answers with the line of the second client: the objects
    // belong to the latest instance, not to the one that is asked.
    EXPECT_EQ(m_client->NetworkObject(), secondLine);
    EXPECT_EQ(m_client->DataSystemObject(), second->DataSystemObject());
    // The older client has to go first here, because the test is about its destructor leaving the
    // newer client's objects in place.
    m_client.reset();
    EXPECT_EQ(second->NetworkObject(), secondLine) << "an older instance going leaves them";
    second.reset();
}

TEST_F(clsVezuvuClientSystemTest, ABlankHostOpensTheLoginDialogOnly)
{
    // A text of blanks counts as no host, just like an empty one.
    m_client->Connect(QStringLiteral("   "));
    frmLogin* login = loginWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->parentWidget(), &m_main) << "owned by the main window";
    EXPECT_TRUE(m_line->connects.isEmpty());
    EXPECT_TRUE(waitWindows().isEmpty());

    // Cancelling connects nothing and shows nothing.
    click(login, "Command2");
    settle();
    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_TRUE(m_line->connects.isEmpty());
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(clsVezuvuClientSystemTest, AHostConnectsAtOnceBehindAWaitWindowWithoutOwner)
{
    // Blanks around the text are cut off before it reaches the line, while the password behind the
    // comma stays: "  srv01,pw  " becomes "srv01,pw".
    m_client->Connect(QStringLiteral("  srv01,pw  "));
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("srv01,pw")});
    ASSERT_EQ(waitWindows().size(), 1);
    frmWait* wait = waitWindows().first();
    EXPECT_EQ(wait->parentWidget(), nullptr);
    EXPECT_EQ(labelText(wait, "Label1"), QStringLiteral("ネットワークに接続中"));
    EXPECT_EQ(loginWindow(), nullptr);
}

TEST_F(clsVezuvuClientSystemTest, TheWaitCaptionBecomesTheHeadline)
{
    // The third argument takes the place of the default headline "ネットワークに接続中".
    m_client->Connect(QStringLiteral("srv01"), true, QStringLiteral("リザルトボード起動中"));
    ASSERT_EQ(waitWindows().size(), 1);
    EXPECT_EQ(labelText(waitWindows().first(), "Label1"), QStringLiteral("リザルトボード起動中"));
}

TEST_F(clsVezuvuClientSystemTest, WithoutAWaitWindowErrorsAreStillCollectedUntilTheEventHasLoaded)
{
    // The false turns off the wait window and nothing else; holding errors must not depend on a
    // window being there.
    m_client->Connect(QStringLiteral("srv01,pw"), false);
    EXPECT_TRUE(waitWindows().isEmpty());
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("private trouble"));
    EXPECT_TRUE(m_errors.isEmpty()) << "held while the event loads";

    m_line->finishHandshake();
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("・ private trouble\n")});
}

TEST_F(clsVezuvuClientSystemTest, ErrorsOfTheLoadAreShownTogetherAndTheClientStaysConnected)
{
    m_client->Connect(QStringLiteral("srv01"));
    // One error carries a number and one does not; both have to join the same batch, in the order
    // they were raised.
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("セーブデータ読込中にエラーが発生しました"),
                                              VEZUVU_ERROR_MAINDATA);
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("second"));
    EXPECT_TRUE(m_errors.isEmpty());

    m_line->finishHandshake();
    settle();
    // A single entry with two lines, so two errors lead to one message.
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("・ セーブデータ読込中にエラーが発生しました\n・ second\n")});
    EXPECT_TRUE(m_line->Connected());
    EXPECT_EQ(m_line->disconnects, 0);
    EXPECT_TRUE(waitWindows().isEmpty());

    // Collecting has ended: the next private error shows at once.
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("later"));
    EXPECT_EQ(m_errors.size(), 2);
}

TEST_F(clsVezuvuClientSystemTest, ALoadWithoutErrorsShowsNothingAndClosesTheWaitWindow)
{
    m_client->Connect(QStringLiteral("srv01"));
    m_line->finishHandshake();
    settle();
    // With nothing collected, the end of the load must not bring up an empty message.
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_TRUE(m_line->Connected());
    EXPECT_TRUE(waitWindows().isEmpty());
}

TEST_F(clsVezuvuClientSystemTest, ALostLineShowsWhatWasCollectedAndEndsCollecting)
{
    m_client->Connect(QStringLiteral("srv01"));
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("while loading"));
    // No handshake comes after this, so the lost line itself has to release the batch; otherwise
    // the errors would stay held.
    m_line->dropLine();
    settle();
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("・ while loading\n")});
    EXPECT_TRUE(waitWindows().isEmpty());
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("later"));
    EXPECT_EQ(m_errors.size(), 2);
}

TEST_F(clsVezuvuClientSystemTest, AHandedOverPasswordJoinsAHostGivenWithoutOne)
{
    // The environment belongs to the whole process, so the value is put back at the end. qgetenv
    // returns an empty array for an unset variable and for an empty one, which is why the second
    // flag is kept.
    const QByteArray old = qgetenv("VEZUVU_PASSWORD");
    const bool had = qEnvironmentVariableIsSet("VEZUVU_PASSWORD");
    qputenv("VEZUVU_PASSWORD", "handed");
    // No handshake finishes between these calls, so the three hosts are recorded as connects and
    // not as reconnects. The first gets the password added, the second keeps the one it came with.
    m_client->Connect(QStringLiteral("srv01"), false);
    m_client->Connect(QStringLiteral("srv01,typed"), false);
    qunsetenv("VEZUVU_PASSWORD");
    // The variable is gone by now and must be looked up anew for each call: the host goes out as
    // plain "srv02", without a comma at its end.
    m_client->Connect(QStringLiteral("srv02"), false);
    if (had)
        qputenv("VEZUVU_PASSWORD", old);
    EXPECT_EQ(m_line->connects, (QStringList{QStringLiteral("srv01,handed"), QStringLiteral("srv01,typed"),
                                             QStringLiteral("srv02")}));
}

TEST_F(clsVezuvuClientSystemTest, DisconnectDropsTheLine)
{
    // The line is brought up first, so that there is something to drop.
    m_line->finishHandshake();
    m_client->Disconnect();
    EXPECT_EQ(m_line->disconnects, 1);
}

TEST_F(clsVezuvuClientSystemTest, TheMainWindowOwnsTheErrorWindows)
{
    // No Connect went before, so nothing is being collected and the window comes up at once.
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("x"));
    ASSERT_EQ(m_errorWindows.size(), 1);
    EXPECT_EQ(m_errorWindows.first()->parentWidget(), &m_main);
}

TEST_F(clsVezuvuClientSystemTest, AFailedSettingWriteIsReported)
{
    TestFiles::TempFolder folder;
    // A plain file stands where the store expects its folder, so the write below cannot succeed.
    const QString blocked = folder.file(QStringLiteral("not-a-folder"));
    TestFiles::writeBytes(blocked, "x");
    m_config.point(blocked);
    m_client->ConfigSystemObject()->setValue(QStringLiteral("NETWORK"), QStringLiteral("SERVERNAME"), QStringLiteral("a"));
    ASSERT_EQ(m_errors.size(), 1);
    // The message names the setting that was lost, with section and item joined by an underscore.
    EXPECT_TRUE(m_errors.first().contains(QStringLiteral("NETWORK_SERVERNAME")));
}

} // namespace
