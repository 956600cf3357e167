/*
 * Drives a relay system through the events of the network and data systems and checks what reaches
 * the model and which refreshes are raised. Option data builds classes, teams and club members
 * section by section. Relay records then change the teams and leave a CONFIG owed, which goes out
 * at the end of the batch, ahead of the DATA that follows the main data refresh. Other cases cover
 * Init, a disconnection, objects exchanged after Init and a model that outlives its system.
 */
#include "RelayTestSupport.h"

#include <QCoreApplication>

namespace {

using RelaySystem = RelayFixture;

// An Option.dat as the server cuts it into sections; the teams come before
// their classes, and a section of another program sits between them.
const QStringList OptionDat{
    "#RELAY_TEAM",
    "コード,クラス,チーム,1走,2走",
    "7,M21,Team A,101,102",
    "8,M21,Team B,201,202",
    "#INTERMEDIATE",
    "クラス,走者数",
    "M35,9",
    "#RELAY_CLASS",
    "クラス,走者数,スタート時刻",
    "M21,2,10:00:00",
    "#CLUB_MEMBER",
    "クラブ,氏名",
    "ABC,山田",
};

TEST_F(RelaySystem, TheModelComesWithInitAndStartsEmpty)
{
    clsVezuvuRelaySystem fresh;
    EXPECT_EQ(fresh.RelayDataObject(), nullptr);
    fresh.Init();
    const auto model = fresh.RelayDataObject();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->RelayClassCount(), 0);
    EXPECT_EQ(model->RelayTeams().count(), 0);
    EXPECT_EQ(model->TeamOptionList().count(), 0);
    EXPECT_EQ(model->ClassOptionList().count(), 0);
    EXPECT_EQ(model->ClubMemberOptions().count(), 0);
    fresh.Init();
    // The first model is still held here, so the second cannot reuse its address and the
    // comparison really shows a new object. Whoever keeps a model across Init has to fetch it
    // again.
    EXPECT_NE(fresh.RelayDataObject(), model);
}

TEST_F(RelaySystem, ReceiversAreTakenUnderTheProgramsName)
{
    EXPECT_TRUE(dataSystemPrivate().receiverHostNames().contains(QCoreApplication::applicationName()));
}

TEST_F(RelaySystem, OptionDataSectionsBuildTheModel)
{
    networkSystem.RaiseOptionDataArrival(OptionDat);

    // RELAY_TEAM made M21 on the fly; the class section then filled it in.
    ASSERT_EQ(relay().RelayClassCount(), 1);
    EXPECT_EQ(relay().RelayClass("M21")->RunnerCount(), 2);
    EXPECT_EQ(relay().RelayClass("M21")->StartTime(), hms(10, 0, 0));
    EXPECT_EQ(relay().RelayClass("M21")->TeamCount(), 2);
    // The INTERMEDIATE section has the same column headings as a class section, so the section
    // name alone must keep its M35 out of the model.
    EXPECT_FALSE(relay().IsRelayClassExists("M35"));
    EXPECT_EQ(relay().SearchTeamFromID(202)->RelayTeamName(), "Team B");
    EXPECT_EQ(relay().ClubMemberOptions().count(), 1);
    // Loading sections raises nothing: the next DATA shows them.
    EXPECT_TRUE(refreshes.isEmpty());
}

TEST_F(RelaySystem, RelayRecordsRaiseConfigAtTheEndOfTheirBatchBeforeData)
{
    networkSystem.RaiseOptionDataArrival(OptionDat);
    addRunnerWith(101, hms(0, 30, 0));

    relayRecord("チームオプション,7,資格,オープン");
    // Another keyword in the middle of the batch must neither send the CONFIG early nor drop it;
    // the same goes for the loading status "50%" below.
    dataSystemPrivate().RaiseExtraChangeDataArrival("欠席", "101");
    EXPECT_TRUE(refreshes.isEmpty());
    dataSystemPrivate().RaiseMainDataStatusChange("セーブデータ読込", "50%");
    EXPECT_TRUE(refreshes.isEmpty());
    endOfBatch();
    mainDataRefresh();

    EXPECT_EQ(refreshes, (QStringList{"CONFIG", "DATA"}));
    EXPECT_FALSE(relay().RelayTeams().item("7")->IsQualified());
    // Runner 101 has 0:30:00 and runner 102 is not in the main data, so the team counts one leg.
    EXPECT_EQ(relay().RelayTeams().item("7")->TeamResult(), "0:30:00");

    // A batch without relay records, and one whose record ends with a note,
    // raise no CONFIG.
    refreshes.clear();
    endOfBatch();
    // OptionDat has no team 99, so this record finds nothing to change.
    relayRecord("チームオプション,99,資格,オープン");
    endOfBatch();
    mainDataRefresh();
    EXPECT_EQ(refreshes, QStringList{"DATA"});
}

TEST_F(RelaySystem, ADisconnectionEmptiesTheModelButKeepsAConfigOwed)
{
    networkSystem.RaiseOptionDataArrival(OptionDat);
    relayRecord("ＩＤ変更,7,301,302");
    const auto heldTeam = relay().RelayTeams().item("7");

    networkSystem.RaiseNetworkDisconnect();

    EXPECT_EQ(relay().RelayClassCount(), 0);
    EXPECT_EQ(relay().RelayTeams().count(), 0);
    EXPECT_EQ(relay().SearchTeamFromID(301), nullptr);
    EXPECT_EQ(relay().ClubMemberOptions().count(), 0);
    // The team taken before the disconnection keeps the runner ID the record gave it, although the
    // model no longer lists the team.
    EXPECT_EQ(heldTeam->RunnerID(1), 301);

    // The next connection fills the model again and replays the journal.
    networkSystem.RaiseOptionDataArrival(OptionDat);
    relayRecord("ＩＤ変更,7,301,302");
    endOfBatch();
    // Two records asked for a CONFIG, one before the disconnection and one in the replay, yet a
    // single one is raised: what is owed is remembered as a yes or no, not counted.
    EXPECT_EQ(refreshes, QStringList{"CONFIG"});
    EXPECT_EQ(relay().SearchTeamFromID(301)->RelayTeamCode(), "7");
}

TEST_F(RelaySystem, OtherKeywordsAndSectionsChangeNothing)
{
    networkSystem.RaiseOptionDataArrival(QStringList{"#INTERMEDIATE", "クラス,走者数", "M21,3"});
    dataSystemPrivate().RaiseExtraChangeDataArrival("リレー２", "ウムスタート設定,M21,1,11:00,11:10");
    endOfBatch();
    EXPECT_EQ(relay().RelayClassCount(), 0);
    EXPECT_TRUE(refreshes.isEmpty());
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(RelaySystem, ObjectsSetAfterInitServeTheModel)
{
    relaySystem.setErrorSystemObject(nullptr);
    // The second row repeats code 1, but without an error system the duplicate passes silently.
    // Team 1 stays in the model, so the single row loaded below is a duplicate in its turn and
    // gives exactly one message.
    model().LoadRelayTeamSection(section({"コード,クラス", "1,M21", "1,M21"}));
    EXPECT_TRUE(errors.isEmpty());

    relaySystem.setErrorSystemObject(&errorSystem);
    model().LoadRelayTeamSection(section({"コード,クラス", "1,M21"}));
    EXPECT_EQ(errors, QStringList{"チームコード 1 が重複しています。Option.datを修正してください。"});
}

TEST_F(RelaySystem, AModelOutlivingItsSystemStopsListening)
{
    std::shared_ptr<clsRelayData> kept;
    {
        clsVezuvuRelaySystem other;
        other.setDataSystemObject(&dataSystem);
        other.setNetworkSystemObject(&networkSystem);
        other.Init();
        kept = other.RelayDataObject();
    }
    // The kept model still follows the events it was bound to.
    networkSystem.RaiseOptionDataArrival(OptionDat);
    EXPECT_EQ(kept->RelayTeams().count(), 2);
    // The fixture has a model of its own on the same data system, so the check compares the count
    // before and after instead of expecting a fixed number.
    const int receivers = dataSystemPrivate().receiverCount();
    kept.reset();
    EXPECT_EQ(dataSystemPrivate().receiverCount(), receivers - 1);
    // Raised once more after the model is gone: a connection left behind would now call into a
    // destroyed object.
    networkSystem.RaiseOptionDataArrival(OptionDat);
}

TEST_F(RelaySystem, OnlyAWindowIsKeptAsTheMainForm)
{
    QObject notAWindow;
    relaySystem.setMainFormObject(&notAWindow);
    // An object that is no widget is ignored. It leaves the main form null here, and further down
    // it does not displace the window already set.
    EXPECT_EQ(model().references()->mainForm.data(), nullptr);
    QWidget window;
    relaySystem.setMainFormObject(&window);
    EXPECT_EQ(model().references()->mainForm.data(), &window);
    relaySystem.setMainFormObject(&notAWindow);
    EXPECT_EQ(model().references()->mainForm.data(), &window);
}

} // namespace
