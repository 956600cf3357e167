/*
 * Checks what DataSort derives from runners' starts and results: start and result order, ranks,
 * prizes, prize and limit times, statuses, counts, the confirmation time and the events sent out.
 * A test fills a ChangeWorld with runners, sets the change marks, runs the sort and reads the
 * derived values back from classes and runners. The marks steer the work, since a class without
 * them keeps its old values. Results come either straight through a runner's matrix or as text
 * records given to the world. The last test compares the values left by a card read with those of
 * a full sort.
 */
#include "ChangeTestSupport.h"

namespace {

// Turns a list into its ids as text, so that a whole order can be compared in one expectation and
// a failure prints both orders.
QStringList idsOf(const RunnerCollection& runners)
{
    QStringList ids;
    for (const auto& r : runners)
        ids << QString::number(r->ID());
    return ids;
}

// The same for orders that hold bare ids, such as StartOrder; the result has the same form as the
// overload above, so both kinds are checked alike.
QStringList idsOf(const Collection<qint32>& ids)
{
    QStringList texts;
    for (qint32 id : ids)
        texts << QString::number(id);
    return texts;
}

// A class M21 whose runners are given results by the results centre, then
// sorted as after a batch of records that changed everything.
class DataSort : public ::testing::Test {
protected:
    // An empty result leaves the matrix untouched, which is how the tests make a runner who is
    // still out. The reference returned lets a caller add a flag in the same statement, as with
    // SetPinchRunner.
    clsRunnerDataPrivate& runnerWith(qint32 id, const QString& result, TimeValue start = hms(10, 0, 0))
    {
        clsRunnerDataPrivate& r = world.addRunner(id, QStringLiteral("M21"), start);
        if (!result.isEmpty())
            r.matrix().SetKsenResult(result);
        return r;
    }
    // Sets all three marks at the level of the whole data before sorting, so a test does not
    // depend on which marks its own edits left behind. Tests about the marks themselves call
    // DataSort directly instead.
    void sortAll()
    {
        world.mainData.SetStartOrderChanged(true);
        world.mainData.SetStatusChanged(true);
        world.mainData.SetRankChanged(true);
        world.mainData.DataSort();
    }
    clsClassDataPrivate& m21() { return world.classNamed(QStringLiteral("M21")); }

    // GoogleTest builds a new fixture for each test, so runners, marks and settings never carry
    // over from one test to the next.
    ChangeWorld world;
};

TEST_F(DataSort, StartOrderPutsLaterAddedFirstOnEqualStartsAndNoStartLast)
{
    world.addRunner(1, "M21", TimeValue());
    world.addRunner(2, "M21", hms(10, 2, 0));
    world.addRunner(3, "M21", hms(10, 1, 0));
    world.addRunner(4, "M21", hms(10, 1, 0));
    world.addRunner(5, "M21", TimeValue());
    // No mark is set by hand here: adding the runners must be enough to make the sort rebuild the
    // start order. Runners 3 and 4 both start at 10:01:00 and the later added 4 comes first; 5 and
    // 1 have no start and follow in the same manner.
    world.mainData.DataSort();
    EXPECT_EQ(idsOf(m21().StartOrder()), QStringList({"4", "3", "2", "5", "1"}));
    EXPECT_EQ(idsOf(world.mainData.StartLaneData(QStringLiteral("M21"))->StartOrder()),
              QStringList({"4", "3", "2", "5", "1"}));
    EXPECT_EQ(m21().TopStart(), hms(10, 1, 0));
    // The sort has to clear the mark it used, or the next pass would redo the class for nothing.
    EXPECT_FALSE(m21().StartOrderChanged());
}

TEST_F(DataSort, RanksShareEqualTimesAndTheNextTakesItsPosition)
{
    runnerWith(1, "0:46:00");
    runnerWith(2, "0:45:10", hms(10, 5, 0));
    runnerWith(3, "0:45:10", hms(10, 1, 0));
    runnerWith(4, "0:47:00");
    runnerWith(5, "");
    sortAll();
    struct Row {
        qint32 id;
        qint32 rank;
    };
    // Two runners at 0:45:10 share rank 1, so 0:46:00 is third and not second, and 0:47:00 is
    // fourth. Rank 0 means no place, here because runner 5 has no result.
    for (const Row& row : {Row{1, 3}, Row{2, 1}, Row{3, 1}, Row{4, 4}, Row{5, 0}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(world.runner(row.id).Rank(), row.rank);
    }
    // Runner 3 started at 10:01:00 and runner 2 at 10:05:00, which settles their order although
    // their rank is the same.
    EXPECT_EQ(idsOf(m21().ResultOrder()), QStringList({"3", "2", "1", "4"}))
        << "equal times in start order; a runner not back is not listed";
}

// The edit windows take a result without ":" as it is typed; one that is no
// time must not read as 0:00:00 and win the class.
TEST_F(DataSort, AReturnedResultThatIsNoTimeTakesNeitherRankNorPrize)
{
    // With three prizes and only two readable times, a prize is left over, so runner 3 goes
    // without because of the result and not for want of prizes.
    m21().SetPrizeCount(3);
    runnerWith(1, "0:46:00");
    runnerWith(2, "0:45:10");
    runnerWith(3, QStringLiteral("45'10\""));
    sortAll();
    const rdStatusTypeConst status = world.runner(3).Status();
    // Makes sure the runner counts as back. Otherwise rank 0 below could simply mean still out,
    // and the test would prove nothing about the unreadable time.
    ASSERT_TRUE(status >= rdsReturn && status <= rdsCheckedRankFixed) << "back, with a result: " << int(status);
    struct Row {
        qint32 id;
        qint32 rank;
        bool prize;
    };
    for (const Row& row : {Row{1, 2, true}, Row{2, 1, true}, Row{3, 0, false}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(world.runner(row.id).Rank(), row.rank);
        EXPECT_EQ(world.runner(row.id).Prize(), row.prize);
    }
    EXPECT_EQ(m21().CurrentPrizeTime(), hms(23, 59, 59)) << "the winner's time sets the prize time";
}

TEST_F(DataSort, DisqualifiedRunnersFollowEveryTimeInCodeOrder)
{
    runnerWith(1, "DNF");
    runnerWith(2, "P2");
    runnerWith(3, "1:59:00");
    runnerWith(4, "DNS");
    sortAll();
    // The only time comes first, however slow, then P2, then DNF. Runner 4 with DNS is not in the
    // list at all.
    EXPECT_EQ(idsOf(m21().ResultOrder()), QStringList({"3", "2", "1"}));
    // Rank -2 marks a disqualified runner who is listed without a place, while DNS gives 0, the
    // same as no result.
    EXPECT_EQ(world.runner(1).Rank(), -2);
    EXPECT_EQ(world.runner(2).Rank(), -2);
    EXPECT_EQ(world.runner(3).Rank(), 1);
    EXPECT_EQ(world.runner(4).Rank(), 0);
    EXPECT_FALSE(world.runner(1).Prize());
    EXPECT_FALSE(world.runner(1).TimeOver());
}

// Each result is read once for the sort and kept: every way a result can
// change later must be seen by the next sort.
TEST_F(DataSort, TheOrderFollowsEveryLaterChangeOfAResult)
{
    runnerWith(1, "0:46:00");
    runnerWith(2, "0:45:10");
    runnerWith(3, "P3");
    runnerWith(4, "P5");
    sortAll();
    ASSERT_EQ(idsOf(m21().ResultOrder()), QStringList({"2", "1", "3", "4"}));

    // The rows build on each other, so their order matters. The first adds 2:00 to 0:45:10, giving
    // 0:47:10, which falls behind 0:46:00; the second sets the addition back to zero. P1 then
    // moves runner 4 ahead of P3, and 0:40:00 lifts runner 3 from the codes to the front.
    struct Row {
        const char* name;
        QStringList records;
        QStringList order;
    } const rows[] = {
        {"an addition by the results centre", {"参加者オプションデータ,2,RESULT,MODIFY,,0:02:00"}, {"1", "2", "3", "4"}},
        {"the addition taken back", {"参加者オプションデータ,2,RESULT,MODIFY,,0:00:00"}, {"2", "1", "3", "4"}},
        {"a new disqualification code", {"参加者オプションデータ,4,RESULT,KSEN_RESULT,,P1"}, {"2", "1", "4", "3"}},
        {"a time typed over a code", {"参加者オプションデータ,3,RESULT,KSEN_RESULT,,0:40:00"}, {"3", "2", "1", "4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.apply(row.records);
        sortAll();
        EXPECT_EQ(idsOf(m21().ResultOrder()), row.order);
    }
}

TEST_F(DataSort, SubstituteAndReferenceRecordsArePlacedButNotRanked)
{
    runnerWith(1, "0:50:00");
    runnerWith(2, "0:40:00").SetPinchRunner(true);
    runnerWith(3, "0:45:00").SetReferRecord(true);
    sortAll();
    // Placing goes by time alone, so both unranked runners stand ahead of runner 1. Their rank is
    // -1 and they use up no place, which leaves rank 1 to the slowest of the three.
    EXPECT_EQ(idsOf(m21().ResultOrder()), QStringList({"2", "3", "1"}));
    EXPECT_EQ(world.runner(1).Rank(), 1) << "the winner's time is the ranked runner's";
    EXPECT_EQ(world.runner(2).Rank(), -1);
    EXPECT_EQ(world.runner(3).Rank(), -1);
    EXPECT_TRUE(world.runner(1).Prize());
    EXPECT_FALSE(world.runner(2).Prize());
    EXPECT_FALSE(world.runner(3).Prize());
}

TEST_F(DataSort, PrizeNeedsThePlaceAndTheTime)
{
    m21().SetPrizeCount(3);
    m21().SetPrizePercent(150);
    runnerWith(1, "0:40:00");
    runnerWith(2, "0:50:00");
    runnerWith(3, "0:59:59");
    runnerWith(4, "0:59:59");
    runnerWith(5, "1:00:00");
    sortAll();
    // 150 % of the winner's 0:40:00 is 1:00:00.
    EXPECT_EQ(m21().CurrentPrizeTime(), hms(1, 0, 0));
    EXPECT_EQ(m21().CurrentLimitTime(), hms(23, 59, 59));
    struct Row {
        qint32 id;
        qint32 rank;
        bool prize;
    };
    // Runners 3 and 4 tie for third and both win, so a prize count of 3 can give four prizes: the
    // count limits the rank, not the number of winners. Runner 5 meets the prize time exactly but
    // is fifth.
    for (const Row& row : {Row{1, 1, true}, Row{2, 2, true}, Row{3, 3, true}, Row{4, 3, true}, Row{5, 5, false}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(world.runner(row.id).Rank(), row.rank);
        EXPECT_EQ(world.runner(row.id).Prize(), row.prize);
    }

    // The two codes take runners 4 and 5 out of the ranking, so runner 3 keeps third place while
    // being one second over 1:00:00. Only the time can refuse the prize now.
    world.runner(3).matrix().SetKsenResult("1:00:01");
    world.runner(4).matrix().SetKsenResult("DNF");
    world.runner(5).matrix().SetKsenResult("DNF");
    sortAll();
    EXPECT_EQ(world.runner(3).Rank(), 3);
    EXPECT_FALSE(world.runner(3).Prize()) << "third place, but slower than the prize time";

    // Now the reverse: 0:45:00 and 0:46:00 push runner 2 with 0:50:00 down to fourth, well inside
    // the prize time.
    world.runner(3).matrix().SetKsenResult("0:45:00");
    world.runner(4).matrix().SetKsenResult("0:46:00");
    sortAll();
    EXPECT_EQ(world.runner(2).Rank(), 4);
    EXPECT_FALSE(world.runner(2).Prize()) << "fourth place never, however fast";
}

TEST_F(DataSort, LimitAndPrizeTimesAreWholeSeconds)
{
    // A percentage or a fixed limit of 0 means that rule is off, and 23:59:59 stands for no bound.
    struct Row {
        const char* name;
        QString winner;
        float limitPercent;
        float prizePercent;
        qint32 limitMinutes;
        TimeValue limit;
        TimeValue prize;
    };
    // The limit rounds up to a whole minute: 112.5 % of 1:00:00 is 67:30 and gives 1:08:00, while
    // an exact 70:00 must stay as it is. The prize time drops the fraction of a second: 110 % of
    // 2001 seconds is 2201.1 and gives 2201, and 133.3 % of 3600 is 4798.8 and gives 4798. When
    // both limits are set the earlier one holds; without a ranked runner only the fixed one can.
    const Row rows[] = {
        {"200 % of 35:00 is exactly 70:00", "0:35:00", 200, 0, 0, hms(1, 10, 0), hms(23, 59, 59)},
        {"62:40 rounds up to the minute", "0:31:20", 200, 0, 0, hms(1, 3, 0), hms(23, 59, 59)},
        {"the fixed limit when it is earlier", "0:31:20", 200, 0, 60, hms(1, 0, 0), hms(23, 59, 59)},
        {"the percentage when it is earlier", "0:20:00", 200, 0, 60, hms(0, 40, 0), hms(23, 59, 59)},
        {"150 % of 40:00", "0:40:00", 0, 150, 0, hms(23, 59, 59), hms(1, 0, 0)},
        {"a prize time keeps its seconds", "0:33:21", 0, 110, 0, hms(23, 59, 59), TimeValue::fromSeconds(2201)},
        {"fractional percentages", "1:00:00", 112.5, 133.3f, 0, hms(1, 8, 0), TimeValue::fromSeconds(4798)},
        {"nobody ranked", "", 200, 150, 0, hms(23, 59, 59), hms(23, 59, 59)},
        {"nobody ranked, a fixed limit", "", 200, 150, 90, hms(1, 30, 0), hms(23, 59, 59)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A world of its own for each row, since a winner left from an earlier row would set the
        // times of the next.
        ChangeWorld fresh;
        clsClassDataPrivate& c = fresh.classNamed("M21");
        c.SetLimitPercent(row.limitPercent);
        c.SetPrizePercent(row.prizePercent);
        c.SetLimitTime(TimeValue::fromSeconds(row.limitMinutes * 60));
        clsRunnerDataPrivate& r = fresh.addRunner(1);
        if (!row.winner.isEmpty())
            r.matrix().SetKsenResult(row.winner);
        fresh.mainData.SetStatusChanged(true);
        fresh.mainData.SetRankChanged(true);
        fresh.mainData.DataSort();
        EXPECT_EQ(c.CurrentLimitTime(), row.limit);
        EXPECT_EQ(c.CurrentPrizeTime(), row.prize);
    }
}

TEST_F(DataSort, TimeOverAfterTheLimit)
{
    m21().SetLimitPercent(200);
    runnerWith(1, "0:30:00");
    runnerWith(2, "1:00:00");
    runnerWith(3, "1:00:01");
    runnerWith(4, "1:10:00").SetReferRecord(true);
    runnerWith(5, "DNF");
    sortAll();
    // 200 % of 0:30:00. Runner 2 meets the limit to the second and is still in time; runner 3 is
    // one second late.
    EXPECT_EQ(m21().CurrentLimitTime(), hms(1, 0, 0));
    EXPECT_FALSE(world.runner(2).TimeOver());
    EXPECT_TRUE(world.runner(2).Prize());
    EXPECT_TRUE(world.runner(3).TimeOver());
    EXPECT_FALSE(world.runner(3).Prize()) << "third place, but over the limit";
    // A reference record gets no rank but is still measured against the limit, whereas a DNF has
    // no time to measure.
    EXPECT_TRUE(world.runner(4).TimeOver());
    EXPECT_FALSE(world.runner(5).TimeOver());
}

TEST_F(DataSort, CountsByEntryTypeAndStatus)
{
    runnerWith(1, "0:40:00");
    runnerWith(2, "DNS");
    runnerWith(3, "DNF");
    // Still out, and started late enough that no place is final yet.
    runnerWith(4, "", hms(12, 30, 0));
    // Added directly because runnerWith has no way to pass the entry type; runners 5 and 6 are the
    // two open entries.
    world.mainData.AddRunner(5, "M21", hms(12, 0, 0), 0, "", "", 0, "", mdeOpenEntry);
    world.runner(5).matrix().SetKsenResult("DNS");
    world.mainData.AddRunner(6, "M21", hms(12, 1, 0), 0, "", "", 0, "", mdeOpenEntry);
    world.runner(6).matrix().SetKsenResult("0:50:00");
    sortAll();
    struct Row {
        mdRunnerCountConst count;
        qint32 expected;
    };
    // Start counts everyone but the two DNS, and of those four runner 4 is still out, leaving
    // three returned. The mdrGenuin rows fit leaving out runner 5, the open entry who did not
    // start: five of six runners, one of two open entries, one of two DNS.
    const Row rows[] = {
        {mdrPreEntry, 4}, {mdrOpenEntry, 2}, {mdrStart, 4},       {mdrDNS, 2},
        {mdrNoRet, 1},    {mdrReturn, 3},    {mdrRankFixed, 0},   {mdrGenuinAll, 5},
        {mdrGenuinOpenEntry, 1},             {mdrGenuinDNS, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(m21().RunnerCount(row.count), row.expected);
        // All six runners are in M21, so the totals must equal the counts of the class.
        EXPECT_EQ(world.mainData.RunnerCount(row.count), row.expected);
    }

    // Once runner 4 is back nobody is out: every place is final.
    world.runner(4).matrix().SetKsenResult("0:55:00");
    sortAll();
    // Runners 1, 4 and 6 have times; the DNF is back too but holds no place to be fixed.
    EXPECT_EQ(m21().RunnerCount(mdrRankFixed), 3);
    EXPECT_EQ(world.runner(1).Status(), rdsRankFixed);
}

TEST_F(DataSort, ConfirmationTimeFollowsTheServerOnlyInRealTime)
{
    runnerWith(1, "0:30:00", hms(10, 0, 0));
    runnerWith(2, "0:40:00", hms(10, 5, 0));
    world.mainData.SetServerKakuteiTime(hms(11, 0, 0));
    sortAll();
    // The goals are 10:00 plus 0:30 and 10:05 plus 0:40, so 10:45. The server's 11:00 is ignored
    // until the refresh type is real time.
    EXPECT_EQ(world.mainData.KakuteiTime(), hms(10, 45, 0)) << "the latest goal time";

    world.mainData.SetRefreshType(QStringLiteral("リアルタイム,00:00:30,00:01:00"));
    sortAll();
    EXPECT_EQ(world.mainData.KakuteiTime(), hms(11, 0, 0));

    // The later of the server time and the last goal counts, worked out anew in each sort: the
    // 11:00 reached before is not held on to.
    world.mainData.SetServerKakuteiTime(hms(10, 40, 0));
    sortAll();
    EXPECT_EQ(world.mainData.KakuteiTime(), hms(10, 45, 0)) << "an earlier server time changes nothing";
}

TEST_F(DataSort, UnmarkedClassesKeepWhatTheyHad)
{
    runnerWith(1, "0:40:00");
    runnerWith(2, "0:50:00");
    world.addRunner(3, "W21").matrix().SetKsenResult("0:30:00");
    sortAll();
    ASSERT_EQ(world.runner(1).Rank(), 1);
    const rdStatusTypeConst w21Status = world.runner(3).Status();

    // New results without marks: nothing derived moves.
    world.runner(2).matrix().SetKsenResult("0:35:00");
    world.runner(3).matrix().SetKsenResult("DNF");
    world.addRunner(4, "W21", hms(9, 0, 0));
    // Adding a runner alone is enough to have a start order rebuilt, as the first test shows.
    // After settling, the sort must find nothing to do, so runner 4 stays out of W21's order and
    // counts.
    world.settle();
    world.mainData.DataSort();
    // Runner 2 now has 0:35:00 against 0:40:00, yet the old ranks stand because M21 is not marked.
    EXPECT_EQ(world.runner(1).Rank(), 1);
    EXPECT_EQ(world.runner(2).Rank(), 2);
    EXPECT_EQ(world.runner(3).Status(), w21Status);
    EXPECT_EQ(idsOf(world.classNamed("W21").StartOrder()), QStringList({"3"}));
    EXPECT_EQ(world.classNamed("W21").RunnerCount(mdrPreEntry), 1);

    // Marking one class redoes that class alone.
    m21().SetStatusChanged(true);
    m21().SetRankChanged(true);
    world.mainData.DataSort();
    EXPECT_EQ(world.runner(2).Rank(), 1);
    EXPECT_EQ(world.runner(1).Rank(), 2);
    EXPECT_EQ(world.runner(3).Status(), w21Status);
    EXPECT_EQ(world.marks(), "") << "every mark used is cleared";
}

TEST_F(DataSort, CourseCheckTimeUpdatesStatusesAtOnceWhileConnected)
{
    runnerWith(1, "0:40:00");
    sortAll();
    ASSERT_EQ(world.runner(1).Status(), rdsRankFixed);

    // No DataSort follows in this test, so a status that changes below was changed by
    // SetPenacheckTime itself.
    m21().SetStatusChanged(true);
    world.mainData.SetPenacheckTime(hms(11, 0, 0));
    EXPECT_EQ(world.runner(1).Status(), rdsRankFixed) << "before the line is connected the data sort decides";

    world.system().setLineConnected(true);
    // The same time as before is passed again and must still take effect, since the class has kept
    // its mark. Using that mark also clears it.
    world.mainData.SetPenacheckTime(hms(11, 0, 0));
    EXPECT_EQ(world.runner(1).Status(), rdsCheckedRankFixed);
    EXPECT_FALSE(m21().StatusChanged());
}

TEST_F(DataSort, AnnouncesProgressGoalsAndOneRefreshPerPass)
{
    runnerWith(1, "0:40:00");
    sortAll();
    EXPECT_EQ(world.statusChanges, QStringList({"データソート=0%", "データソート=100%"}))
        << "no refresh and no goal events before the line is connected";

    world.system().setLineConnected(true);
    // The handlers below write to this list by reference, so it has to live as long as they can be
    // called.
    QStringList events;
    auto receiver = world.dataSystem.NewReceiver("watch");
    QObject::connect(receiver.get(), &clsMainDataEventReceiver::MainDataStatusChange,
                     [&](const QString& item, const QString& value) { events << item + u'=' + value; });
    QObject::connect(receiver.get(), &clsMainDataEventReceiver::MainDataRefresh, [&] { events << "refresh"; });
    runnerWith(2, "0:41:00");
    sortAll();
    // The goal and fixed-place events come between the two progress marks, and the single refresh
    // comes last, when the derived values are complete.
    EXPECT_EQ(events, QStringList({"データソート=0%", "ゴール=2", "確定=2", "データソート=100%", "refresh"}));

    events.clear();
    // Only the network connection drops here; progress is still announced, as it is before the
    // line is connected.
    world.network().connected = false;
    world.mainData.DataSort();
    EXPECT_EQ(events, QStringList({"データソート=0%", "データソート=100%"})) << "no refresh while the line is down";
    receiver->Release();
}

// Everything the data sort derives, as text, so that one sort can be held
// against another.
QString derived(ChangeWorld& world)
{
    // Times are compared in whole seconds, so a difference that vanishes in rounding does not
    // count.
    const auto seconds = [](TimeValue t) { return QString::number(t.roundedSeconds()); };
    QStringList out{QStringLiteral("kakutei ") + seconds(world.mainData.KakuteiTime())};
    // Classes are numbered from 1, so the last index is ClassCount itself.
    for (int ci = 1; ci <= world.mainData.ClassCount(); ++ci) {
        const clsClassDataPrivate& c = *world.mainData.classAt(ci);
        QStringList counts;
        // Steps through the counts by number, which relies on the enumerators from mdrPreEntry to
        // mdrGenuinDNS being consecutive. A count added outside that range would not be compared.
        for (int k = mdrPreEntry; k <= mdrGenuinDNS; ++k)
            counts << QString::number(c.RunnerCount(k));
        out << c.ClassName() + QStringLiteral(": record ") + seconds(c.KakuteiRecord()) + QStringLiteral(" counts ")
                   + counts.join(u',') + QStringLiteral(" order ") + idsOf(c.ResultOrder()).join(u',')
                   + QStringLiteral(" prize ") + seconds(c.CurrentPrizeTime()) + QStringLiteral(" limit ")
                   + seconds(c.CurrentLimitTime());
        for (const auto& r : c.Runners())
            out << QStringLiteral("  %1 status %2 rank %3 prize %4 over %5")
                       .arg(r->ID())
                       .arg(int(r->Status()))
                       .arg(r->Rank())
                       .arg(r->Prize())
                       .arg(r->TimeOver());
    }
    return out.join(u'\n');
}

// A card read redoes its own class, and every class only when it moves the
// confirmation time: either way the model must read as after a sort of
// every class.
TEST_F(DataSort, ACardReadDerivesWhatASortOfEveryClassDerives)
{
    world.addRunner(1, "M21", hms(10, 0, 0));
    world.addRunner(2, "M21", hms(10, 5, 0));
    world.addRunner(3, "M21", hms(10, 10, 0)); // still out throughout
    world.addRunner(11, "W21", hms(10, 0, 0));
    world.addRunner(12, "W21", hms(10, 2, 0));
    world.addRunner(13, "W21", hms(10, 4, 0));
    // Goals at 10:40 and 10:45 give the rows below a latest finish to stay under or to pass.
    world.apply({"自動計時データ,1,,0:40:00,10:40:00", "自動計時データ,11,,0:45:00,10:45:00"});
    sortAll();

    // Each row starts from the state the one before left. Runner 12 first moves the latest goal
    // from 10:45 to 11:32, and the re-read at 10:43 must let it fall back to runner 11's 10:45.
    struct Row {
        const char* name;
        QStringList records;
    } const rows[] = {
        {"a finish before the latest one", {"自動計時データ,2,,0:38:00,10:43:00"}},
        {"a finish after every other moves the confirmation time", {"自動計時データ,12,,1:30:00,11:32:00"}},
        {"a re-read puts the latest finish earlier", {"自動計時データ,12,,0:41:00,10:43:00"}},
        {"the latest finish disqualified keeps its goal time", {"自動計時データ,11,DNF,,"}},
        {"finishes in two classes at once", {"自動計時データ,13,,0:50:00,10:54:00", "自動計時データ,2,,0:37:00,10:42:00"}},
        {"a manual time later than every other", {"手動計時データ,13,,1:00:00,11:50:00"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.apply(row.records);
        // Taken before sortAll, which derives everything again and would hide whatever the card
        // read had left out of date.
        const QString afterCardRead = derived(world);
        sortAll();
        EXPECT_EQ(afterCardRead, derived(world));
    }
}

} // namespace
