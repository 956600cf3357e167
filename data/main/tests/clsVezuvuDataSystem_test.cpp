/*
 * Runs a whole data system against a real network system with a fake connection underneath, and
 * checks the model it builds and the events it passes on. Lines raised on the network side go
 * through the model into counts, ranks and statuses, while a receiver logs the announcements in
 * order. Class list, start list, same-day slots and change lines come in that order, then the
 * connect event. Later tests cover reset, disconnect, a line that drops halfway and either side
 * being destroyed first.
 */
#include "ChangeTestSupport.h"

#include <data/main/clsOpenDatabase.h>
#include <tests/support/SourceTree.h>

#include <QRegularExpression>

namespace {

// A data system wired to a real network system whose line is a fake: the
// test raises the line's events the way the client end raises them on
// arrival, and sees every event the data system passes on.
class DataSystem : public ::testing::Test {
protected:
    DataSystem()
    {
        // The presenter gets each window and deletes it at once, so no dialog can stop the run.
        errors.setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        // The line owns the network end; fake is a plain pointer to it, valid while the line keeps
        // that end.
        line.setNetworkEndFactory([this](VezuvuNetworkConst, clsVezuvuNetworkSystem&) {
            auto network = std::make_unique<FakeNetwork>();
            network->connected = false;
            fake = network.get();
            return network;
        });
        // The factory has to be set by now, because the tests use fake as soon as the fixture is
        // built.
        line.NetworkMode(VEZUVU_CLIENT_MODE);
        dataSystem.setNetworkSystem(&line);
        dataSystem.setErrorSystemObject(&errors);
        receiver = dataSystem.NewReceiver("Program");
        using R = clsMainDataEventReceiver;
        QObject::connect(receiver.get(), &R::MainDataStatusChange,
                         [this](const QString& item, const QString& value) { events << item + u'=' + value; });
        QObject::connect(receiver.get(), &R::ExtraChangeDataArrival,
                         [this](const QString& key, const QString& value) { events << "extra " + key + u'|' + value; });
        QObject::connect(receiver.get(), &R::MainDataRefresh, [this] { events << "refresh"; });
        QObject::connect(receiver.get(), &R::NetworkConnect, [this] { events << "connect"; });
        QObject::connect(receiver.get(), &R::NetworkDisconnect, [this] { events << "disconnect"; });
        QObject::connect(receiver.get(), &R::NetworkConstructionChange, [this] { events << "construction"; });
    }
    // The handlers capture this, so the receiver is released before the members they write to are
    // gone.
    ~DataSystem() override { receiver->Release(); }

    // What a client receives when it joins, in the order the server sends it.
    void join()
    {
        line.RaiseStatusChange("リセット", "");
        line.RaiseClassListArrival(QStringList{"クラス名,ポスト数", "M21,12", "W21,10", ""});
        line.RaiseStartListArrival(QStringList{"ＩＤ,クラス,スタート時間,Ｅカード番号,名前",
                                               "1001,M21,10:00:00,5001,山田", "1002,M21,10:02:00,5002,鈴木",
                                               "1003,W21,10:01:00,5003,佐藤", ""});
        line.RaiseOpenDataArrival(QStringList{"ＩＤ,クラス,スタート時間,Ｅカード番号", "3001,W21,12:00:00,0"});
        // The header that names the columns comes after the same-day entry it describes, and the
        // entry must still be read: runner 3001 ends with card 801.
        line.RaiseChangeDataArrival(QStringList{"Version,1", "自動計時データ,1001,,0:45:00,10:45:00",
                                                "自動計時データ,1002,,0:44:00,10:46:00", "欠席,1003",
                                                "オープン参加リスト,3001,W21,12:00:00,801,新人,しんじん,クラブ",
                                                "オープン参加ヘッダー,ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属"},
                                    0);
        // The flag goes first, because the data system looks at the state of the line while it
        // handles the connect event.
        fake->connected = true;
        line.RaiseNetworkConnect();
    }

    clsMainData& model() { return dataSystem.MainDataObject(); }
    clsVezuvuDataSystemPrivate& internals() { return *clsMainDataPrivate::get(model()).dataSystem(); }

    // Members are destroyed from the bottom up, so the data system goes before the line and the
    // error system it points to. Keep this order.
    clsVezuvuErrorSystem errors;
    clsVezuvuNetworkSystem line;
    FakeNetwork* fake = nullptr;
    clsVezuvuDataSystem dataSystem;
    std::shared_ptr<clsMainDataEventReceiver> receiver;
    QStringList events;
};

TEST_F(DataSystem, StatusByKey)
{
    struct Row {
        QString key;
        QString expected;
    };
    // The system's own receiver counts as one, so the fixture's Program makes two. Keys are
    // case-sensitive: name finds nothing where Name does.
    const Row rows[] = {
        {"Name", "VezuvuData"},
        {"イベントハンドラ数", "2"},
        {"イベントハンドラ名", "VezuvuData,Program"},
        {"FileVersion", "0"},
        {"name", ""},
        {"Unknown", ""},
        {"", ""},
    };
    line.RaiseChangeDataArrival(QStringList{"Version,0"}, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(dataSystem.GetStatus(row.key, "ignored"), row.expected);
    }
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d{2}\\.\\d{4}$").match(dataSystem.GetStatus("Version")).hasMatch())
        << dataSystem.GetStatus("Version").toStdString();

    line.RaiseChangeDataArrival(QStringList{"Version,1"}, 0);
    EXPECT_EQ(dataSystem.GetStatus("FileVersion"), "1");

    auto a = dataSystem.NewReceiver("A");
    auto b = dataSystem.NewReceiver("B");
    EXPECT_EQ(dataSystem.GetStatus("イベントハンドラ数"), "4");
    EXPECT_EQ(dataSystem.GetStatus("イベントハンドラ名"), "VezuvuData,Program,A,B");
    // Release takes the receiver off the list, here from 4 back to 2, even though a and b still
    // hold their pointers.
    a->Release();
    b->Release();
    EXPECT_EQ(dataSystem.GetStatus("イベントハンドラ数"), "2");
}

TEST_F(DataSystem, JoiningClientBuildsTheEventFromWhatTheLineBrings)
{
    join();
    // The loads, the sort and then connect and refresh come in this order, so a program hears of
    // the connection once the model is complete.
    EXPECT_EQ(events, QStringList({"リセット=", "クラスデータ読込=0%", "クラスデータ読込=100%", "スタートリスト読込=0%",
                                   "スタートリスト読込=100%", "オープンデータ読込=0%", "オープンデータ読込=100%",
                                   "セーブデータ読込=0%", "セーブデータ読込=0%", "セーブデータ読込=40%",
                                   "セーブデータ読込=80%", "セーブデータ読込=100%", "データソート=0%", "データソート=100%", "connect",
                                   "refresh"}))
        << "no goal events for the journal replayed at log-in";
    EXPECT_EQ(model().ClassCount(), 2);
    EXPECT_EQ(model().RunnerCount(mdrAll), 4);
    // The record decides the order: 1002 finished a minute later than 1001 but took 0:44:00
    // against 0:45:00.
    EXPECT_EQ(model().RunnerData(1002)->Rank(), 1);
    EXPECT_EQ(model().RunnerData(1001)->Rank(), 2);
    EXPECT_EQ(model().RunnerData(1003)->Status(), rdsDNS);
    EXPECT_EQ(model().RunnerData(3001)->ResultMatrix().KsenResult(), "") << "the slot was taken on the day";
    EXPECT_EQ(model().RunnerData(3001)->EcardNum(), 801);
    EXPECT_EQ(dataSystem.OpenDataObject().Count(), 1);
    EXPECT_EQ(dataSystem.GetStatus("FileVersion"), "1");

    // A card read once connected: the announcements wait for the sort, which
    // finds the runner back and, as nobody of the class is out, placed.
    events.clear();
    // Start 12:00:00 and record 0:30:00 agree with the goal 12:30:00. The only other W21 runner,
    // 1003, is absent, so the place is settled at once.
    line.RaiseChangeDataArrival(QStringList{"自動計時データ,3001,,0:30:00,12:30:00"}, 3);
    EXPECT_EQ(events, QStringList({"セーブデータ読込=0%", "セーブデータ読込=100%", "データソート=0%", "自動計時変更=3001",
                                   "ゴール=3001", "確定=3001", "データソート=100%", "refresh"}));
}

TEST_F(DataSystem, SampleEventLoadsWithoutAComplaint)
{
    // ASSERT macros need a function that returns void, so a failed read is recorded here and
    // handed on as an empty optional.
    auto lines = [](const char* name) {
        const auto read = CbasGeneral::ReadTextLines(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT "/")) + name, true);
        EXPECT_TRUE(read.ok() && read.value().has_value()) << name;
        return read.ok() ? read.value() : std::nullopt;
    };
    line.RaiseStatusChange("リセット", "");
    line.RaiseClassListArrival(lines("Class.dat"));
    line.RaiseStartListArrival(lines("Startlist.dat"));
    line.RaiseOpenDataArrival(lines("Open.dat"));
    line.RaiseChangeDataArrival(lines("Change.dat"), 0);
    fake->connected = true;
    line.RaiseNetworkConnect();

    EXPECT_EQ(errors.ErrorCheck(), VEZUVU_ERROR_NONE);
    EXPECT_EQ(model().ClassCount(), 12);
    EXPECT_EQ(model().StartLaneCount(), 12);
    EXPECT_EQ(model().ClassData("M21A")->PunchType(), "ＥＭＩＴ");
    EXPECT_EQ(model().RunnerCount(mdrAll), 315);
    // 300 entered beforehand plus the 15 same-day slots make the 315 above.
    EXPECT_EQ(model().RunnerCount(mdrPreEntry), 300);
    EXPECT_EQ(model().RunnerCount(mdrGenuinOpenEntry), 4) << "four slots were taken on the day";
    EXPECT_EQ(model().RunnerCount(mdrReturn), 52);
    EXPECT_EQ(dataSystem.OpenDataObject().Count(), 15);
    EXPECT_EQ(model().TaikaiName(), "サンプル大会");
    qint32 winners = 0;
    // Classes are numbered from 1. Runners sharing first place would each count, so the check
    // below asks for at least 12.
    for (int c = 1; c <= model().ClassCount(); ++c)
        for (const auto& r : model().ClassData(c)->ResultOrder())
            winners += r->Rank() == 1 ? 1 : 0;
    EXPECT_GE(winners, 12) << "every class has its winner";
    EXPECT_TRUE(events.endsWith("refresh"));
}

TEST_F(DataSystem, DisconnectEmptiesTheSameModel)
{
    join();
    const clsMainData* before = &model();
    events.clear();
    fake->connected = false;
    line.RaiseNetworkDisconnect();
    EXPECT_EQ(events, QStringList({"disconnect"}));
    // Programs may hold a reference to the model, so it has to be emptied in place, not replaced.
    EXPECT_EQ(&dataSystem.MainDataObject(), before);
    EXPECT_EQ(model().ClassCount(), 0);
    EXPECT_EQ(model().RunnerCount(mdrAll), 0);
    EXPECT_EQ(model().StartLaneCount(), 0);
    EXPECT_EQ(dataSystem.OpenDataObject().Count(), 0);
    EXPECT_EQ(dataSystem.OpenDataObject().DatabaseHeaderString(),
              "ＩＤ,クラス,名前,ふりがな,年齢,所属,スタート時間,Ｅカード番号");
    EXPECT_FALSE(internals().lineConnected());
}

TEST_F(DataSystem, ResetEmptiesTheModelAndForgetsHeldSameDayLines)
{
    join();
    // An entry for 3002 arrives just before the reset; no slot with that ID was sent in join().
    line.RaiseChangeDataArrival(QStringList{"オープン参加リスト,3002,W21,12:01:00,802,待つ,まつ,クラブ"}, 2);
    events.clear();
    line.RaiseStatusChange("リセット", "");
    EXPECT_EQ(events, QStringList({"リセット="}));
    EXPECT_EQ(model().RunnerCount(mdrAll), 0);
    EXPECT_EQ(dataSystem.OpenDataObject().Count(), 0);
    EXPECT_FALSE(internals().lineConnected());

    // The class and the header are now both present, so a line left over from before the reset
    // would become runner 3002 here.
    line.RaiseClassListArrival(QStringList{"クラス名", "W21"});
    line.RaiseChangeDataArrival(
        QStringList{"オープン参加ヘッダー,ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属"}, 2);
    EXPECT_TRUE(model().IsEmptyID(3002)) << "a line held before the reset belongs to the event that was dropped";
    EXPECT_FALSE(events.contains("refresh")) << "no refresh until the line connects again";
}

TEST_F(DataSystem, ConfirmationTimeFromTheServerResorts)
{
    join();
    clsMainDataPrivate::get(model()).SetRefreshType("リアルタイム,00:00:30,00:01:00");
    events.clear();
    // Two inputs that must do nothing: a time that cannot be read, and a key the data system does
    // not act on.
    line.RaiseStatusChange("KakuteiTime", "abc");
    line.RaiseStatusChange("他の項目", "12:00:00");
    EXPECT_EQ(events, QStringList());

    // A readable time sorts the model again, and both the server's time and the one in force take
    // its value.
    line.RaiseStatusChange("KakuteiTime", "12:34:56");
    EXPECT_EQ(events, QStringList({"データソート=0%", "データソート=100%", "refresh"}));
    EXPECT_EQ(clsMainDataPrivate::get(model()).ServerKakuteiTime(), hms(12, 34, 56));
    EXPECT_EQ(model().KakuteiTime(), hms(12, 34, 56));
}

TEST_F(DataSystem, ConnectionEventsArePassedOn)
{
    fake->connected = true;
    line.RaiseNetworkConnect();
    line.RaiseNetworkConstructionChange();
    EXPECT_EQ(events, QStringList({"connect", "refresh", "construction"}));
    EXPECT_TRUE(internals().lineConnected());
}

TEST_F(DataSystem, LineThatDropsDuringTheConnectEventIsNotAnnounced)
{
    fake->connected = true;
    // A handler of the data system's own receiver list takes the line down.
    auto dropper = dataSystem.NewReceiver("dropper");
    // Releasing and renewing the receiver puts it behind dropper in the list, so dropper takes the
    // line down first. Program must then hear neither connect nor refresh.
    receiver->Release();
    receiver = dataSystem.NewReceiver("Program");
    QObject::connect(receiver.get(), &clsMainDataEventReceiver::NetworkConnect, [this] { events << "connect"; });
    QObject::connect(receiver.get(), &clsMainDataEventReceiver::MainDataRefresh, [this] { events << "refresh"; });
    QObject::connect(dropper.get(), &clsMainDataEventReceiver::NetworkConnect, [this] { fake->connected = false; });
    line.RaiseNetworkConnect();
    EXPECT_EQ(events, QStringList());
    dropper->Release();
}

TEST(DataSystemLifetime, EitherSideMayGoFirst)
{
    clsVezuvuNetworkSystem line;
    {
        clsVezuvuDataSystem dataSystem;
        dataSystem.setNetworkSystem(&line);
        EXPECT_EQ(line.GetStatus("イベントハンドラ数"), "1");
    }
    // The destroyed data system has left the line's list, so the two events below have no dead
    // object to reach.
    EXPECT_EQ(line.GetStatus("イベントハンドラ数"), "0");
    line.RaiseClassListArrival(QStringList{"クラス名", "M21"});
    line.RaiseNetworkDisconnect();

    clsVezuvuDataSystem dataSystem;
    {
        clsVezuvuNetworkSystem shortLived;
        dataSystem.setNetworkSystem(&shortLived);
        dataSystem.setNetworkSystem(&line);
        EXPECT_EQ(shortLived.GetStatus("イベントハンドラ数"), "0") << "moving the subscription leaves the old line";
        // Moved away and back, so the subscription is on shortLived when that line is destroyed.
        dataSystem.setNetworkSystem(&shortLived);
    }
    // The data system must have lost its pointer when the line went, and has to keep answering
    // without one.
    EXPECT_EQ(clsMainDataPrivate::get(dataSystem.MainDataObject()).dataSystem()->network(), nullptr);
    EXPECT_EQ(dataSystem.GetStatus("Name"), "VezuvuData");
}

} // namespace
