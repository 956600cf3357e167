#include "StationWorld.h"

#include "clsEcardDataListener.h"
#include "clsEcardIDSelector.h"
#include "clsEcardRegister.h"

#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsRunnerData.h>
#include <function/grids/clsLapAnalyzer.h>
#include <system/send/clsNetworkSend.h>

#include <common/CbasGeneral.h>
#include <tests/support/SourceTree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// A read of card 500 whose clock started at 10:00:00 and that punched the
// whole course of course 1.
const QString CleanRead = QStringLiteral(
    "26/11/15 10:40:00, Card No. (500), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 32, 00:20:00, 250, 00:40:00");

// A station that knows course 1 and the holders of card 500.
struct ChoiceWorld {
    ChoiceWorld()
    {
        world.classes({"M21A,1"});
        world.line.RaiseEmitDataArrival(QStringList{"**:1", "01:31", "02:32"});
    }
    StationWorld world;
    clsEcardDataListener listener{{world.networkEvents.get(), world.dataEvents.get(), &world.mainData(),
                                   &world.errors, &world.events}};
    clsEcardIDSelector selector{world.mainData(), listener};
};

// Rows "ID,start" of holders of card 500; the IDs in absent are marked
// absent. The ID chosen, 0 for none.
qint32 choose(const QStringList& holders, const QStringList& absent = {})
{
    ChoiceWorld station;
    StationWorld& world = station.world;
    QStringList rows;
    for (const QString& holder : holders)
        rows << holder.section(u',', 0, 0) + ",M21A," + holder.section(u',', 1, 1) + ",500";
    world.startList(rows);
    QStringList records;
    for (const QString& id : absent)
        records << "欠席," + id;
    world.journal(records);
    for (const QString& id : absent)
        EXPECT_EQ(world.mainData().RunnerData(id.toInt())->Result(), "DNS");
    clsEcardTagData tag;
    tag.SetRegnlyFormat(CleanRead);
    std::shared_ptr<clsRunnerData> chosen;
    station.selector.SelectByEcardDatabase(tag, chosen);
    return chosen ? chosen->ID() : 0;
}

TEST(EcardRunnerChoice, ChoosesTheHolderWhoseStartFitsTheRead)
{
    struct Row {
        const char* name;
        QStringList holders;
        QStringList absent;
        qint32 chosen;
    };
    const QList<Row> rows{
        {"single holder marked DNS", {"1001,10:00:00"}, {"1001"}, 1001},
        {"single holder without start", {"1001,"}, {}, 1001},
        {"no start scores 150, 20 minutes before scores 20", {"1001,", "1002,09:40:00"}, {}, 1002},
        {"both starts more than 5 hours away", {"1001,04:00:00", "1002,16:00:00"}, {}, 0},
        {"equal scores keep the earlier", {"1001,09:50:00", "1002,10:10:00"}, {}, 1001},
        {"DNS among several is never chosen", {"1001,10:00:00", "1002,06:00:00"}, {"1001"}, 1002},
        {"no holder", {}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(choose(row.holders, row.absent), row.chosen);
    }
}

// Course 4 finishes on unit 200 after a lift-up start, course 5 on unit 200
// after a start unit, course 6 on the reading unit; class Z has no settings.
class EcardRegisterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.classes({"PL,4", "PN,5", "NL,6", "Z,7"});
        world.line.RaiseEmitDataArrival(QStringList{"**:4", "01:31", "02:32", "03:33", "99:200", "",
                                                    "**:5", "00:-1", "01:31", "02:32", "03:33", "99:200", "",
                                                    "**:6", "01:31", "02:32", "03:33"});
    }

    StationWorld world;
    clsEcardDataListener listener{{world.networkEvents.get(), world.dataEvents.get(), &world.mainData(),
                                   &world.errors, &world.events}};
    clsEcardRegister registrar{world.fake, listener};
};

// Activated at 10:00:00; positions 1 and 2 at 10:05:00 and 10:12:30,
// position 3 missing, the finish unit at 10:20:00, the reading unit at
// 10:22:00.
const QString FinishRead = QStringLiteral(
    "26/11/15 10:22:00, Card No. (600), (2019,Week 12), 0, 00:00:00, 31, 00:05:00, 32, 00:12:30, 200, 00:20:00, "
    "250, 00:22:00");
// The same course without the finish unit.
const QString NoFinishRead = QStringLiteral(
    "26/11/15 10:22:00, Card No. (600), (2019,Week 12), 0, 00:00:00, 31, 00:05:00, 32, 00:12:30, 33, 00:15:00, "
    "250, 00:22:00");

TEST_F(EcardRegisterTest, TimingAndLapsFollowTheClassSettings)
{
    struct Row {
        const char* name;
        QString className;
        QString start;
        QString read;
        QString timing; // after the ID
        QString laps;   // after the ID
        QString nextStart;
    };
    const QList<Row> rows{
        {"finish unit, lift-up, finish punched", "PL", "10:01:00", FinishRead, "DNF,00:20:00,10:20:00",
         "0:05:00,0:07:30,-2,0:07:30", "10:21:00"},
        {"finish unit, lift-up, finish missing", "PL", "10:01:00", NoFinishRead, "DNQ,00:00:00,00:00:00",
         "0:05:00,0:07:30,0:02:30,-2", "10:22:00"},
        {"finish unit, start unit, with start", "PN", "10:01:00", FinishRead, "DNF,,10:20:00",
         "10:05:00,10:12:30,-2,10:20:00", "10:20:00"},
        {"finish unit, start unit, no start", "PN", "", FinishRead, "DNF,,10:20:00", "10:05:00,10:12:30,-2,10:20:00",
         "10:22:00"},
        {"reading unit only", "NL", "10:01:00", NoFinishRead, "OK,,", "10:05:00,10:12:30,10:15:00,-2", "10:22:00"},
        {"class without settings", "Z", "10:01:00", FinishRead, "SETTING ERROR,,", "-2", "00:00:00"},
    };
    qint32 id = 3000;
    QStringList startRows;
    QStringList links;
    for (const Row& row : rows) {
        ++id;
        startRows << QStringLiteral("%1,%2,%3,600").arg(id).arg(row.className, row.start)
                  << QStringLiteral("%1,%2,,0").arg(id + 100).arg(row.className);
        links << QStringLiteral("次走者ＩＤ,%1,%2").arg(id).arg(id + 100);
    }
    world.startList(startRows);
    world.journal(links);

    id = 3000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ++id;
        auto runner = world.mainData().RunnerData(id);
        clsEcardPenaChecker checker(listener);
        checker.TagData.SetRegnlyFormat(row.read);
        checker.Execute(runner->ClassIndex());
        checker.ErrorCheck();
        clsNetworkSend sender(world.fake);
        registrar.SendReaderLog(checker.TagData, &sender);
        registrar.SendNormalData(checker, *runner, &sender);
        const QString ids = QString::number(id) + u',';
        EXPECT_EQ(sender.ChangeStock(), "Ｅカードリーダー,ログ," + row.read + ";Ｅカードログ," + ids + "REGNLY," + row.read + ";自動計時データ," + ids
                                             + row.timing + ";ラップ," + ids + row.laps + ";");
        EXPECT_EQ(CbasGeneral::FormatTime(world.mainData().RunnerData(id + 100)->StartTime(), "hh:nn:ss"),
                  row.nextStart);
    }
    EXPECT_TRUE(world.fake->sent.isEmpty()) << "a sender given keeps the records";
}

TEST_F(EcardRegisterTest, WithoutASenderEachCallSendsAtOnce)
{
    world.startList({"4001,PL,10:00:00,600"});
    auto runner = world.mainData().RunnerData(4001);
    clsEcardPenaChecker checker(listener);
    checker.TagData.SetRegnlyFormat(FinishRead);
    checker.Execute(runner->ClassIndex());
    registrar.SendReaderLog(checker.TagData, nullptr);
    registrar.SendNormalData(checker, *runner, nullptr);
    const QStringList sent = world.fake->sentTexts();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains("Ｅカードリーダー,ログ," + FinishRead)) << sent[0].toStdString();
    EXPECT_TRUE(sent[1].contains("Ｅカードログ,4001,REGNLY," + FinishRead + ";自動計時データ,4001,DNF,00:20:00,"
                                 "10:20:00;ラップ,4001,0:05:00,0:07:30,-2,0:07:30;"))
        << sent[1].toStdString();
}

// The relay example that "./run relay" opens: a card read at the finish
// gives the leg its finish time, and the next leg's runner starts then.
TEST(EcardRelayExample, ACardReadAtTheFinishGivesTheLegsFinishTime)
{
    auto exampleLines = [](const char* file) {
        const auto read = CbasGeneral::ReadTextLines(
            SourceTree::path(QStringLiteral("examples/relay-event/")) + QString::fromUtf8(file), true);
        return read && read.value() ? *read.value() : QStringList();
    };
    StationWorld world;
    clsEcardDataListener listener{{world.networkEvents.get(), world.dataEvents.get(), &world.mainData(),
                                   &world.errors, &world.events}};
    world.line.RaiseClassListArrival(exampleLines("Class.dat"));
    world.line.RaiseStartListArrival(exampleLines("Startlist.dat"));
    world.line.RaiseEmitDataArrival(exampleLines("Control.dat"));
    ASSERT_TRUE(world.errorsShown().isEmpty()) << world.errorsShown().join(u'\n').toStdString();

    // 青木 一郎 (card 301101) runs MR's first leg from 10:00:00 and punches
    // its course, the finish at 10:42:10 and the reading unit after it.
    clsEcardTagData read;
    read.SetRegnlyFormat(QStringLiteral(
        "26/11/15 10:43:00, Card No. (301101), (2019,Week 12), 0, 00:00:00, 101, 00:06:00, 115, 00:13:20, "
        "132, 00:20:05, 147, 00:28:40, 160, 00:35:00, 178, 00:40:30, 100, 00:42:10, 250, 00:43:00"));
    ASSERT_TRUE(read.IsValid());
    clsEcardIDSelector selector(world.mainData(), listener);
    std::shared_ptr<clsRunnerData> runner;
    selector.SelectByEcardDatabase(read, runner);
    ASSERT_TRUE(runner);
    ASSERT_EQ(runner->ID(), 1101);
    clsEcardPenaChecker checker(listener);
    checker.TagData = read;
    checker.Execute(runner->ClassIndex());
    checker.ErrorCheck();
    EXPECT_EQ(checker.PenaCheckResult, QStringLiteral("OK"));

    clsEcardRegister registrar(world.fake, listener);
    clsNetworkSend sender(world.fake);
    registrar.SendNormalData(checker, *runner, &sender);
    EXPECT_TRUE(sender.ChangeStock().contains(QStringLiteral("自動計時データ,1101,OK,,10:42:10;")))
        << sender.ChangeStock().toStdString();
    EXPECT_EQ(CbasGeneral::FormatTime(world.mainData().RunnerData(1102)->StartTime(), "hh:nn:ss"), "10:42:10");
}

// Cards of class PL (controls 31, 32 and 33, the finish unit, a lift-up
// start) read at the station, whose laps are legs timed from the last punch:
// runner 5 misses control 2 and keeps his "P1", runner 6 misses control 3
// and the organiser gives him his time. Their records, applied as the
// server relays them, and the lap analysis of the class against what the
// punch times alone say: the lap over a missed control keeps its time and
// gets no leg rank, no rate and no time lost; the others' laps are ranked
// among the laps taken over that leg alone.
TEST_F(EcardRegisterTest, TheLapOverAMissedControlIsNotMeasured)
{
    constexpr int Runners = 6;
    constexpr int Legs = 4;
    constexpr int Unit[Legs + 1] = {0, 31, 32, 33, 200};
    constexpr int Missed[Runners + 1] = {0, 0, 0, 0, 0, 2, 3};
    constexpr int Accepted = 6;
    const auto clock = [](int seconds) {
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600, 2, 10, QChar(u'0'))
            .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
            .arg(seconds % 60, 2, 10, QChar(u'0'));
    };
    // The elapsed time at each control punched, the finish as leg 4.
    const auto punches = [&](int r) {
        constexpr int Base[Legs + 1] = {0, 300, 240, 360, 180};
        std::array<std::optional<int>, Legs + 1> at{};
        at[0] = 0;
        int elapsed = 0;
        for (int k = 1; k <= Legs; ++k) {
            elapsed += Base[k] + (r * 37 + k * 53) % 61 - 20;
            if (k != Missed[r])
                at[size_t(k)] = elapsed;
        }
        return at;
    };
    const auto lapOf = [&](int r, int k) {
        const auto at = punches(r);
        int from = k - 1;
        while (!at[size_t(from)])
            --from;
        return *at[size_t(k)] - *at[size_t(from)];
    };
    const auto alone = [&](int r, int k) { return punches(r)[size_t(k)] && punches(r)[size_t(k - 1)]; };

    // The class list of an event gives each class its control count too.
    world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,ポスト数,コース番号"), QStringLiteral("PL,3,4"),
                                                 QStringLiteral("PN,3,5"), QStringLiteral("NL,3,6"),
                                                 QStringLiteral("Z,0,7")});
    QStringList starts;
    for (int r = 1; r <= Runners; ++r)
        starts << QStringLiteral("%1,PL,10:00:00,%2").arg(5000 + r).arg(700 + r);
    world.startList(starts);
    for (int r = 1; r <= Runners; ++r) {
        const auto at = punches(r);
        const int read = *at[Legs] + 90;
        QString text = QStringLiteral("26/11/15 %1, Card No. (%2), (2019,Week 12), 0, 00:00:00")
                           .arg(clock(10 * 3600 + read))
                           .arg(700 + r);
        for (int k = 1; k <= Legs; ++k)
            if (at[size_t(k)])
                text += QStringLiteral(", %1, %2").arg(Unit[k]).arg(clock(*at[size_t(k)]));
        text += QStringLiteral(", 250, %1").arg(clock(read));
        auto runner = world.mainData().RunnerData(5000 + r);
        clsEcardPenaChecker checker(listener);
        checker.TagData.SetRegnlyFormat(text);
        checker.Execute(runner->ClassIndex());
        checker.ErrorCheck();
        clsNetworkSend sender(world.fake);
        registrar.SendNormalData(checker, *runner, &sender);
        for (const QString& record : sender.ChangeStock().split(u';', Qt::SkipEmptyParts))
            world.live(record);
    }
    world.live(QStringLiteral("計セン記録変更,%1,%2,*").arg(5000 + Accepted).arg(clock(*punches(Accepted)[Legs])));
    ASSERT_LE(world.mainData().RunnerData(5005)->Rank(), 0) << "runner 5 keeps his P1";
    ASSERT_GT(world.mainData().RunnerData(5000 + Accepted)->Rank(), 0) << "the organiser gave runner 6 his time";

    clsLapAnalyzer analyzer(world.mainData());
    analyzer.Analyze(world.mainData().RunnerData(5001)->ClassIndex());
    ASSERT_EQ(analyzer.RunnerCount(), Runners);
    for (int r = 1; r <= Runners; ++r) {
        SCOPED_TRACE(r);
        const auto analysed = analyzer.AnalyzedData(5000 + r);
        for (int k = 1; k <= Legs; ++k) {
            SCOPED_TRACE(k);
            if (!punches(r)[size_t(k)])
                continue;
            EXPECT_EQ(analysed->LapTime(k).roundedSeconds(), lapOf(r, k));
            if (!alone(r, k)) {
                EXPECT_EQ(analysed->LapRank(k), 0) << "a lap over a missed control is ranked";
                EXPECT_EQ(analysed->LapTimeRate(k), 0.0f) << "and rated";
                EXPECT_EQ(analysed->MissTime(k).milliseconds(), 0) << "and given time lost";
                continue;
            }
            std::vector<int> laps;
            for (int other = 1; other <= Runners; ++other)
                if (alone(other, k))
                    laps.push_back(lapOf(other, k));
            EXPECT_EQ(analysed->LapRank(k),
                      1 + std::count_if(laps.begin(), laps.end(), [&](int lap) { return lap < lapOf(r, k); }));
        }
    }
}

} // namespace
