/*
 * Checks the central store of an event: classes, runners, lanes, lap records and the index of
 * e-card numbers. AddRunner ties these together, since it looks up the class, files the runner
 * there and enters the card number. Lookups differ in how they report a miss: some throw, some
 * give a null pointer, and some give an empty placeholder that is not stored. Clear empties the
 * store while the object itself stays in use.
 */
#include "DataTestSupport.h"

namespace {

using MainData = DataFixture;

// A class is found by its name in upper case and half width. The name is trimmed when stored but
// not when asked for, so a leading blank misses.
TEST(MainDataClasses, ClassesAreFoundByUpperCaseHalfWidthName)
{
    clsMainDataPrivate mainData;
    ASSERT_TRUE(mainData.AddClass("m21a"));
    ASSERT_TRUE(mainData.AddClass(" W21 "));
    ASSERT_TRUE(mainData.AddClass("Ｍ２０"));
    EXPECT_FALSE(mainData.AddClass("M21A")) << "the same class in other letters";
    EXPECT_FALSE(mainData.AddClass("Ｗ２１"));

    struct Row {
        const char* name;
        QString lookup;
        qint32 index;
    };
    const Row rows[] = {
        {"as stored", "m21a", 1},
        {"upper case", "M21A", 1},
        {"full width", "Ｍ２１Ａ", 1},
        {"full-width lower case", "ｍ２１ａ", 1},
        {"a leading blank is another name", " M21A", 0},
        {"stored trimmed", "W21", 2},
        {"stored full width, asked half width", "m20", 3},
        {"no such class", "M21", 0},
        {"empty", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mainData.ClassIndex(row.lookup), row.index);
        EXPECT_EQ(mainData.IsClassExist(row.lookup), row.index != 0);
    }
    EXPECT_EQ(mainData.ClassData("Ｍ２１Ａ")->ClassName(), "m21a");
    EXPECT_EQ(mainData.ClassData(2)->ClassName(), "W21");
    EXPECT_EQ(mainData.ClassData(2)->ClassIndex(), 2);
    EXPECT_THROW(mainData.ClassData("M21"), std::out_of_range);
    EXPECT_EQ(mainData.ClassData(5), nullptr) << "a free place of the class table";
    // Outside the table the index throws; a free place inside it gives null, so callers by index
    // must be ready for both.
    EXPECT_THROW(mainData.ClassData(0), std::out_of_range);
    EXPECT_THROW(mainData.ClassData(101), std::out_of_range);
}

// The table begins with 100 places. The class after that must extend it, and 102 is still out of
// range afterwards.
TEST(MainDataClasses, TheClassTableGrowsPastAHundred)
{
    clsMainDataPrivate mainData;
    for (int i = 1; i <= 101; ++i)
        ASSERT_TRUE(mainData.AddClass(QStringLiteral("C%1").arg(i)));
    EXPECT_EQ(mainData.ClassCount(mdcAll), 101);
    EXPECT_EQ(mainData.ClassData(101)->ClassName(), "C101");
    EXPECT_THROW(mainData.ClassData(102), std::out_of_range);
}

// The fixture already has M21 and W21, so two more classes make 4. The totals know just two
// groups, with and without e-cards.
TEST_F(MainData, CountsClassesAndRunnersByPunchType)
{
    mainData.AddClass("E");
    mainData.AddClass("S");
    classNamed("E").SetPunchType("ＥＭＩＴ");
    classNamed("S").SetPunchType("ＳＩ");
    addRunner(1, "M21");
    addRunner(2, "E");
    addRunner(3, "E");
    addRunner(4, "S");
    classNamed("E").SetRunnerCount(mdrGenuinAll, 2);
    classNamed("S").SetRunnerCount(mdrGenuinAll, 1);
    classNamed("M21").SetRunnerCount(mdrGenuinAll, 1);
    classNamed("E").SetRunnerCount(mdrDNS, 1);

    EXPECT_EQ(mainData.ClassCount(mdcAll), 4);
    EXPECT_EQ(mainData.ClassCount(mdcCC), 3) << "an SI class does not use e-cards";
    EXPECT_EQ(mainData.ClassCount(mdcEcard), 1);
    EXPECT_EQ(mainData.ClassCount(7), 0);
    EXPECT_EQ(mainData.RunnerCount(mdrAll), 4);
    // These are runner 1 in M21 and runner 4 in S. The ＳＩ class reports 0 for mdrCC itself, so
    // this total is not the sum of the class values.
    EXPECT_EQ(mainData.RunnerCount(mdrCC), 2);
    EXPECT_EQ(mainData.RunnerCount(mdrEcard), 2);
    EXPECT_EQ(mainData.RunnerCount(mdrGenuinCC), 2);
    EXPECT_EQ(mainData.RunnerCount(mdrGenuinEcard), 2);
    EXPECT_EQ(mainData.RunnerCount(mdrDNS), 1);
    EXPECT_EQ(mainData.RunnerCount(15), 0);
}

TEST_F(MainData, AddRunnerCleansNamesAndRefusesDuplicatesAndUnknownClasses)
{
    // The blanks are full-width ones as well: those inside a name become a single half-width
    // blank, those at the ends go.
    mainData.AddRunner(1, "m21", hms(10, 0, 0), 501, "  山田　太郎 ", "やまだ　たろう", 30, " クラブ ", mdeOpenEntry);
    const auto r = mainData.RunnerData(1);
    EXPECT_EQ(r->EntryNamae(), "山田 太郎");
    EXPECT_EQ(r->Furigana(), "やまだ たろう");
    EXPECT_EQ(r->EntryShozoku(), "クラブ");
    EXPECT_EQ(r->ClassIndex(), 1);
    EXPECT_EQ(r->ClassName(), "m21") << "the class name as entered";
    EXPECT_EQ(r->ClassData(), mainData.ClassData(1).get());
    EXPECT_EQ(r->EntryType(), mdeOpenEntry);
    EXPECT_EQ(mainData.SearchIDfromEcardNum(501), 1);
    EXPECT_EQ(classNamed("M21").Runners().count(), 1);
    EXPECT_TRUE(classNamed("M21").StartOrderChanged());

    EXPECT_THROW(addRunner(1, "W21"), CollectionError);
    EXPECT_THROW(addRunner(2, "M99"), CollectionError);
    // A refused runner leaves nothing behind, neither in the collection nor as a used ID.
    EXPECT_EQ(mainData.Runners().count(), 1);
    EXPECT_TRUE(mainData.IsIDExist(1));
    EXPECT_TRUE(mainData.IsEmptyID(2));
    EXPECT_FALSE(mainData.IsIDExist(0));
    EXPECT_THROW(mainData.RunnerData(2), CollectionError);

    // The class memory of AddRunner follows a class made after a miss.
    mainData.AddClass("M99");
    // The miss on M99 above must not be remembered, or this runner would be refused although the
    // class now exists.
    addRunner(2, "M99");
    EXPECT_EQ(mainData.RunnerData(2)->ClassName(), "M99");
}

// Several runners may share a card number, so the index holds a set of IDs for each number, and
// the single search gives the first of them. Numbers of zero or below mean no card and are not
// indexed.
TEST_F(MainData, EcardIndexFilesRunnerIdsByCardNumber)
{
    addRunner(1, "M21", hms(10, 0, 0), 501);
    addRunner(2, "M21", hms(10, 0, 0), 501);
    addRunner(3, "M21", hms(10, 0, 0), 0);

    const auto set = mainData.SearchIDSetFromEcard(501);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->count(), 2);
    EXPECT_EQ(mainData.SearchIDfromEcardNum(501), 1);

    mainData.AddEcardIndex(1, 501);
    EXPECT_EQ(set->count(), 2) << "a repeated ID is filed once";
    mainData.AddEcardIndex(3, 0);
    mainData.AddEcardIndex(3, -5);
    EXPECT_EQ(mainData.SearchIDSetFromEcard(0), nullptr);
    EXPECT_EQ(mainData.SearchIDSetFromEcard(-5), nullptr);
    EXPECT_EQ(mainData.SearchIDfromEcardNum(0), 0);
    // An unused but possible number gives an empty set, whereas an impossible one gives null.
    ASSERT_TRUE(mainData.SearchIDSetFromEcard(777));
    EXPECT_TRUE(mainData.SearchIDSetFromEcard(777)->isEmpty());

    // Runner 1 takes another card: the set seen before follows.
    mainData.RemoveEcardIndex(1, 501);
    // The order matters: the runner leaves the index under the old number before it changes, and
    // enters it again under the new one.
    mainData.runner(1)->SetEcardNum(502);
    mainData.AddEcardIndex(1, 502);
    // The set fetched at the start is the live one, so it shrinks without a new search.
    EXPECT_EQ(set->count(), 1);
    EXPECT_EQ(mainData.SearchIDfromEcardNum(501), 2);
    mainData.RemoveEcardIndex(2, 501);
    // Removing an ID that is not filed, or from an unknown number, must do nothing.
    mainData.RemoveEcardIndex(2, 501);
    mainData.RemoveEcardIndex(2, 999);
    EXPECT_EQ(mainData.SearchIDfromEcardNum(501), 0);
    EXPECT_EQ(mainData.SearchIDfromEcardNum(502), 1);
}

// A lane is made on first use. Putting a runner into a lane named after its class is normal; any
// other lane name marks the event as having different heats.
TEST_F(MainData, RunnersJoinLanesOnceAndMarkOtherHeats)
{
    addRunner(1, "M21");
    addRunner(2, "M21");
    mainData.SetRunnerLane(1, "M21");
    mainData.SetRunnerLane(1, "M21");
    EXPECT_FALSE(mainData.IsDifferentHeatExist());
    mainData.SetRunnerLane(2, "Heat A");
    EXPECT_TRUE(mainData.IsDifferentHeatExist());
    // Runner 99 does not exist, so Heat B is created but stays empty.
    mainData.SetRunnerLane(99, "Heat B");

    EXPECT_EQ(mainData.StartLaneCount(), 3) << "a missing lane is made even for an unknown runner";
    const auto m21 = mainData.StartLaneData("m21");
    EXPECT_EQ(m21->StartOrder().count(), 1);
    EXPECT_EQ(mainData.runner(2)->LaneName(), "Heat A");
    EXPECT_EQ(mainData.StartLaneData(2)->LaneName(), "Heat A");
    EXPECT_TRUE(mainData.StartLaneData("Heat B")->StartOrder().isEmpty());

    mainData.RemoveRunnerFromLane(1, "M21");
    mainData.RemoveRunnerFromLane(1, "M21");
    mainData.RemoveRunnerFromLane(1, "No lane");
    EXPECT_TRUE(m21->StartOrder().isEmpty());

    // The caller gets a nameless lane instead of null, so it can read from it without a check. The
    // count below shows that it was not added.
    const auto missing = mainData.StartLaneData("No lane");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->LaneName(), "");
    EXPECT_EQ(mainData.StartLaneData(9)->LaneName(), "");
    EXPECT_EQ(mainData.StartLaneCount(), 3) << "an asked-for missing lane is not filed";
}

// Adding again hands back the same record, so laps already stored are kept. Asking for a missing
// one gives a record with ID 0 that is not filed.
TEST_F(MainData, LapRecordsAreMadeOnceAndMissingOnesAreNotFiled)
{
    addRunner(1);
    const auto lap = mainData.AddLapData(1);
    EXPECT_EQ(lap->ID(), 1);
    EXPECT_EQ(mainData.AddLapData(1), lap);
    EXPECT_EQ(mainData.LapData(1), lap);
    EXPECT_TRUE(mainData.IsLapDataExist(1));
    const auto none = mainData.LapData(2);
    EXPECT_EQ(none->ID(), 0);
    EXPECT_FALSE(mainData.IsLapDataExist(2));
    EXPECT_EQ(mainData.LapDataSet().count(), 1);
}

// Fills each setting with something other than its default, clears, and checks the defaults. A new
// event-wide field belongs in both halves of this test, or a forgotten reset goes unnoticed.
TEST_F(MainData, ClearKeepsNothingOfTheEvent)
{
    mainData.SetTaikaiName("大会");
    // The LL suffix matters: 46000 times 86400 is 3974400000, more than a 32-bit int can hold.
    mainData.SetTaikaiDate(TimeValue::fromSeconds(46000LL * 86400));
    mainData.SetTaikaiTerrain("山");
    mainData.SetWebPageUrl("http://example.org/");
    mainData.SetFileNameKey("key");
    mainData.SetCheckListChecked(true);
    mainData.SetIgnoreEcardCautionMark(true);
    mainData.SetRefreshType("リアルタイム,00:01:00,00:00:10");
    mainData.SetPenacheckTime(hms(11, 0, 0));
    mainData.SetKakuteiTime(hms(11, 0, 0));
    mainData.SetServerKakuteiTime(hms(11, 0, 0));
    mainData.SetIsDifferentHeatExist(true);
    mainData.SetStartOrderChanged(true);
    mainData.SetStatusChanged(true);
    mainData.SetRankChanged(true);
    mainData.runnerOptionList().add("ＴＥＡＭ", "ＴＥＡＭ");
    mainData.runnerOptionCaptionList().add("Team", "ＴＥＡＭ");
    mainData.classOptionList().add("備考", "備考");
    mainData.classOptionCaptionList().add("備考", "備考");
    clsRunnerDataPrivate& r = addRunner(1, "M21", hms(10, 0, 0), 501);
    classNamed("M21").SetShiftTime(hms(0, 10, 0));
    mainData.SetRunnerLane(1, "M21");
    mainData.AddLapData(1);
    mainData.gsysData().SetID(1, 1);
    // These pointers keep the old runner and table alive past Clear, as a window would.
    const auto held = mainData.RunnerData(1);
    const auto oldGsys = mainData.GsysData();

    clsMainData& sameObject = dataSystem.MainDataObject();
    mainData.Clear();

    // The object must stay the same one, since others hold references to it.
    EXPECT_EQ(&sameObject, &mainData);
    EXPECT_EQ(mainData.TaikaiName(), "");
    EXPECT_EQ(mainData.TaikaiDate(), TimeValue());
    EXPECT_EQ(mainData.TaikaiTerrain(), "");
    EXPECT_EQ(mainData.WebPageUrl(), "");
    EXPECT_EQ(mainData.FileNameKey(), "");
    EXPECT_FALSE(mainData.CheckListChecked());
    EXPECT_FALSE(mainData.IgnoreEcardCautionMark());
    EXPECT_EQ(mainData.RefreshType(), "通常");
    EXPECT_EQ(mainData.PenacheckTime(), TimeValue());
    EXPECT_EQ(mainData.KakuteiTime(), TimeValue());
    EXPECT_EQ(mainData.ServerKakuteiTime(), TimeValue());
    EXPECT_FALSE(mainData.IsDifferentHeatExist());
    EXPECT_FALSE(mainData.StartOrderChanged());
    EXPECT_FALSE(mainData.StatusChanged());
    EXPECT_FALSE(mainData.RankChanged());
    EXPECT_TRUE(mainData.RunnerOptionList().isEmpty());
    EXPECT_TRUE(mainData.RunnerOptionCaptionList().isEmpty());
    EXPECT_TRUE(mainData.ClassOptionList().isEmpty());
    EXPECT_TRUE(mainData.ClassOptionCaptionList().isEmpty());
    EXPECT_EQ(mainData.ClassCount(mdcAll), 0);
    EXPECT_EQ(mainData.RunnerCount(mdrAll), 0);
    EXPECT_EQ(mainData.StartLaneCount(), 0);
    EXPECT_TRUE(mainData.LapDataSet().isEmpty());
    EXPECT_EQ(mainData.SearchIDfromEcardNum(501), 0);
    // The table is replaced and not emptied, so whoever holds the old one keeps its contents.
    EXPECT_NE(mainData.GsysData(), oldGsys);
    EXPECT_EQ(mainData.GsysData()->ID(1), 0);

    // A runner a window still holds is cut loose, not left dangling.
    EXPECT_EQ(held->ClassData(), nullptr);
    // The ten minutes of class shift are gone together with the link to the class.
    EXPECT_EQ(held->StartTime(), hms(10, 0, 0));
    EXPECT_FALSE(held->IsLapDataExist());
    EXPECT_EQ(held->LapData()->ID(), 0);
    // The reference r is still valid because held owns the runner. Both calls need to cope with a
    // runner that has no main data behind it.
    r.SetNextRunnerID(1);
    r.RefreshStatus();

    // The AddRunner class memory is gone with the classes.
    mainData.AddClass("W21");
    // The classes are made in the other order, so M21 is now number 2. An index remembered from
    // before Clear would give 1.
    mainData.AddClass("M21");
    addRunner(1, "M21");
    EXPECT_EQ(mainData.RunnerData(1)->ClassIndex(), 2);
}

} // namespace
