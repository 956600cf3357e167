/*
 * Checks how clsClassData takes in, merges, sorts and names its records, and how clsLapData
 * normalises results and manages its legs. Records travel as shared pointers: an added record is
 * the very object the class then holds, while a merged one only gives its values to the runner it
 * matches. The fixture builds a class of three runners under a fresh root, and the tables run one
 * case per row. Positions and legs count from 1.
 */
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vantrel2;

namespace {

// Builds an incoming record with just the fields that decide a match, ID and name, and the club,
// by which the tests see what a merge did.
std::shared_ptr<clsLapData> record(qint32 id, const QString& name, const QString& club)
{
    auto lap = std::make_shared<clsLapData>();
    lap->SetID(id);
    lap->SetRunnerName(name);
    lap->SetClubName(club);
    return lap;
}

class ClassDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three runners cover the cases of a merge: one with an empty club to fill, one with a
        // club to keep or replace, and one with neither ID nor name, which nothing may match.
        m_root = clsVantrel2::create();
        m_class = std::static_pointer_cast<clsClassData>(m_root->AddClass("M21E"));
        m_class->AddLapObject(record(10, "YAMADATARO", ""), VN_LOADMODE_APPEND);
        m_class->AddLapObject(record(20, "Suzuki", "OLC"), VN_LOADMODE_APPEND);
        m_class->AddLapObject(record(0, "", "Zero"), VN_LOADMODE_APPEND);
    }
    QString club(int position) const { return m_class->LapData(position)->ClubName(); }

    // Declared first, so the temporary configuration folder outlives the root and the class.
    ConfigDirScope m_config;
    std::shared_ptr<clsVantrel2> m_root;
    std::shared_ptr<clsClassData> m_class;
};

TEST_F(ClassDataTest, AddLapObjectByMode)
{
    // The mode is a kind plus flags. Kind 16 matches by ID and 17 by name; 0, 1 and 18 match
    // nothing. Flag 4096 drops a record without a match, 16384 lets new data win, and 8192 keeps
    // the old data. So 16 + 4096 with ID 30 finds nobody and adds nothing. Names are compared
    // without regard to width, case and blanks, and an empty key or ID 0 matches no one.
    struct Row {
        const char* name;
        int mode;
        qint32 id;
        const char* runnerName;
        const char* club;
        bool added;
        const char* clubs[3];
    } const rows[] = {
        {"normal adds a duplicate ID", 0, 10, "X", "New", true, {"", "OLC", "Zero"}},
        {"append adds", 1, 10, "X", "New", true, {"", "OLC", "Zero"}},
        {"by ID fills an empty club", 16, 10, "", "New", false, {"New", "OLC", "Zero"}},
        {"by ID keeps a club", 16, 20, "", "New", false, {"", "OLC", "Zero"}},
        {"new data wins", 16 + 16384, 20, "", "New", false, {"", "New", "Zero"}},
        {"an empty new club never erases", 16 + 16384, 20, "", "", false, {"", "OLC", "Zero"}},
        {"original priority is the default", 16 + 8192, 20, "", "New", false, {"", "OLC", "Zero"}},
        {"no match is added", 16, 30, "", "New", true, {"", "OLC", "Zero"}},
        {"no match is dropped", 16 + 4096, 30, "", "New", false, {"", "OLC", "Zero"}},
        {"4096 alone adds and merges nothing", 4096, 10, "", "New", false, {"", "OLC", "Zero"}},
        {"8192 alone adds", 8192, 10, "", "New", true, {"", "OLC", "Zero"}},
        {"ID 0 matches no runner without ID", 16, 0, "Nobody", "New", true, {"", "OLC", "Zero"}},
        {"ID 0 with 4096 is dropped", 16 + 4096, 0, "Nobody", "New", false, {"", "OLC", "Zero"}},
        {"name across widths and blanks", 17, 0, "Ｙａｍａｄａ　Ｔａｒｏ", "New", false, {"New", "OLC", "Zero"}},
        {"by name, new data wins", 17 + 16384, 0, "suzuki", "New", false, {"", "New", "Zero"}},
        {"empty name key matches no nameless runner", 17, 0, "　", "New", true, {"", "OLC", "Zero"}},
        {"empty name key with 4096 is dropped", 17 + 4096, 0, "", "New", false, {"", "OLC", "Zero"}},
        {"other kinds match nothing", 18, 10, "YAMADATARO", "New", true, {"", "OLC", "Zero"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Rebuilds the class for each row, since merges change the runners and additions raise the
        // count.
        SetUp();
        auto incoming = record(row.id, QString::fromUtf8(row.runnerName), QString::fromUtf8(row.club));
        // The result is true only for an addition; a merge and a dropped record both return false.
        EXPECT_EQ(m_class->AddLapObject(incoming, row.mode), row.added);
        EXPECT_EQ(m_class->LapCount(), row.added ? 4 : 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(club(i + 1), QString::fromUtf8(row.clubs[i])) << "runner " << i + 1;
        // The class name is written into the incoming record even when it is merged or dropped.
        EXPECT_EQ(incoming->ClassName(), "M21E");
        if (row.added) {
            // Compares pointers: the class keeps the record itself, not a copy.
            EXPECT_EQ(m_class->LapData(4), incoming);
            EXPECT_EQ(incoming->SerialNum(), 4);
        }
    }
}

TEST_F(ClassDataTest, MergingFieldsAndLaps)
{
    auto target = std::static_pointer_cast<clsLapData>(m_class->LapData(1));
    // Ten legs against eight incoming ones, so that legs 9 and 10 show what a merge does with the
    // tail.
    for (int leg = 1; leg <= 10; ++leg)
        target->setLapTime(leg, TimeValue::fromSeconds(100 + leg));
    const qint32 serial = target->SerialNum();

    auto incoming = record(10, "Other Name", "Club");
    // The target has none of these four fields yet. Result, start time and e-card are filled even
    // without priority, but the fixed rank is not merged in either mode.
    incoming->SetRankFix("RF");
    incoming->SetResult("0:12:34");
    incoming->SetStartTime(0.5);
    incoming->SetEcard(777);
    for (int leg = 1; leg <= 8; ++leg)
        incoming->setLapTime(leg, TimeValue::fromSeconds(200 + leg));

    // Without priority, a record with legs keeps them all.
    EXPECT_FALSE(m_class->AddLapObject(incoming, VN_LOADMODE_MERGE_ID));
    EXPECT_EQ(target->lapTime(1), TimeValue::fromSeconds(101));
    EXPECT_EQ(target->Result(), "0:12:34");
    EXPECT_EQ(target->Ecard(), 777);
    // A start time given as a number is a fraction of a day, so 0.5 is noon.
    EXPECT_EQ(target->startTime(), TimeValue::fromHms(12, 0, 0));
    EXPECT_EQ(target->RunnerName(), "YAMADATARO");

    // The same record again, now with priority: its eight legs and its name replace the old ones,
    // while legs 9 and 10, the leg count and the serial number stay.
    EXPECT_FALSE(m_class->AddLapObject(incoming, VN_LOADMODE_MERGE_ID | VN_LOADMODE_PRIORITY_NEWDATA));
    for (int leg = 1; leg <= 8; ++leg)
        EXPECT_EQ(target->lapTime(leg), TimeValue::fromSeconds(200 + leg)) << leg;
    EXPECT_EQ(target->lapTime(9), TimeValue::fromSeconds(109));
    EXPECT_EQ(target->lapTime(10), TimeValue::fromSeconds(110));
    EXPECT_EQ(target->LegCount(), 10);
    EXPECT_EQ(target->RunnerName(), "Other Name");
    EXPECT_EQ(target->RankFix(), "");
    EXPECT_EQ(target->SerialNum(), serial);
    EXPECT_EQ(m_class->LapCount(), 3);

    // A record without legs takes the new ones and their count.
    auto empty = std::static_pointer_cast<clsLapData>(m_class->LapData(2));
    auto withLegs = record(20, "", "");
    // Only leg 3 is set, which already makes the leg count 3, and the target takes over that
    // count.
    withLegs->setLapTime(3, TimeValue::fromSeconds(30));
    EXPECT_FALSE(m_class->AddLapObject(withLegs, VN_LOADMODE_MERGE_ID));
    EXPECT_EQ(empty->LegCount(), 3);
    EXPECT_EQ(empty->lapTime(3), TimeValue::fromSeconds(30));
}

TEST_F(ClassDataTest, LegsBeyondFiftyAreSkippedInAMerge)
{
    auto incoming = record(20, "", "");
    incoming->setLapTime(50, TimeValue::fromSeconds(50));
    // The leg count may be set past the 50 legs a record can hold. The merge must stop at 50,
    // because Lap() throws for 51.
    incoming->SetLegCount(60);
    EXPECT_FALSE(m_class->AddLapObject(incoming, VN_LOADMODE_MERGE_ID));
    auto target = std::static_pointer_cast<clsLapData>(m_class->LapData(2));
    EXPECT_EQ(target->LegCount(), 50);
    EXPECT_EQ(target->lapTime(50), TimeValue::fromSeconds(50));
}

TEST(clsLapData, ResultSetterNormalises)
{
    // Four digits are read as minutes and seconds, not as a number of seconds: 3723 becomes
    // 0:37:23, although 3723 seconds would be 1:02:03. A zero time turns into DISQ, one decimal is
    // kept, and whatever is not a time is stored as upper-case half-width text.
    struct Row {
        const char* given;
        const char* stored;
    } const rows[] = {
        {"0:00:00", "DISQ"},   {"mp", "MP"},           {"", ""},
        {"3723", "0:37:23"},   {"12:34", "0:12:34"},   {"1:02:03.45", "1:02:03.4"},
        {"１：０２：０３", "1:02:03"}, {"dnf", "DNF"}, {"ｄｎｆ", "DNF"},
        {"1:02:03.", "1:02:03.0"}, {"p2", "P2"},      {"1:02:03.x", "1:02:03.X"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        clsLapData lap;
        lap.SetResult(QString::fromUtf8(row.given));
        EXPECT_EQ(lap.Result(), QString::fromUtf8(row.stored));
    }
}

TEST(clsLapData, LapsAndLegCount)
{
    clsLapData lap;
    lap.SetLegCount(10);
    // Asking for a leg beyond the count creates it and raises the count to 12.
    EXPECT_NE(lap.Lap(12), nullptr);
    EXPECT_EQ(lap.LegCount(), 12);
    // The same object comes back each time, so a value set through it is seen by lapTime().
    EXPECT_EQ(lap.Lap(3), lap.Lap(3));
    lap.Lap(3)->SetValue(VN_TIME_SKIP);
    EXPECT_EQ(lap.lapTime(3), clsTimeValue::Skip);
    // Leg 0 gives null, whereas -1 and 51 throw. None of the three changes the leg count.
    EXPECT_EQ(lap.Lap(0), nullptr);
    EXPECT_THROW(lap.Lap(51), std::out_of_range);
    EXPECT_THROW(lap.Lap(-1), std::out_of_range);
    EXPECT_EQ(lap.LegCount(), 12);

    // Fetched before the number is set, to show that a number is written into the existing object,
    // while a pointer replaces it.
    auto start = lap.StartTime();
    lap.SetStartTime(0.25);
    EXPECT_EQ(start->Value(), 0.25);
    auto other = std::make_shared<clsTimeValue>(TimeValue::fromHms(9, 0, 0));
    lap.SetStartTime(other);
    EXPECT_EQ(lap.StartTime(), other);
    // An empty pointer is not stored; a new zero time takes its place, so StartTime() can still be
    // dereferenced.
    lap.SetStartTime(std::shared_ptr<_clsTimeValue>());
    ASSERT_NE(lap.StartTime(), nullptr);
    EXPECT_EQ(lap.StartTime()->Value(), 0.0);
}

TEST_F(ClassDataTest, SortLapPutsTimesFirstAndSwapsEqualTimes)
{
    m_class->ClearLap();
    const char* results[][2] = {
        {"A", "0:30:00"}, {"B", "DNS"}, {"C", "dnf"},       {"D", "0:25:00"}, {"E", ""},
        {"F", "MP"},      {"G", "25:00"}, {"H", "12'34"}, {"I", "0:25:00.5"}, {"J", "P3"},
    };
    for (const auto& r : results) {
        auto lap = m_class->AddLap();
        lap->SetRunnerName(r[0]);
        lap->SetResult(QString::fromUtf8(r[1]));
    }
    auto order = [&] {
        QString names;
        for (int i = 1; i <= m_class->LapCount(); ++i)
            names += m_class->LapData(i)->RunnerName();
        return names;
    };
    m_class->SortLap();
    // Times come first, then P3, MP, DNF, the empty result and DNS. D was added before G, but G's
    // 25:00 is the same time as 0:25:00, and the sort turns equal times round.
    EXPECT_EQ(order(), "HGDIAJFCEB");
    m_class->SortLap();
    // Sorting again turns the pair back, so a second sort of a sorted list is not without effect.
    EXPECT_EQ(order(), "HDGIAJFCEB");
}

TEST_F(ClassDataTest, RecordListAndClassInfo)
{
    EXPECT_EQ(m_class->LapData(0), nullptr);
    EXPECT_EQ(m_class->LapData(4), nullptr);
    // Removing a position that does not exist is ignored.
    m_class->RemoveLap(9);
    EXPECT_EQ(m_class->LapCount(), 3);
    m_class->RemoveLap(1);
    EXPECT_EQ(m_class->LapData(1)->RunnerName(), "Suzuki");
    auto added = m_class->AddLap();
    EXPECT_EQ(added->ClassName(), "M21E");
    // Two records are left after the removal, yet the new one gets 4: serial numbers go on from
    // the last one and are not positions.
    EXPECT_EQ(added->SerialNum(), 4);
    m_class->ClearLap();
    EXPECT_EQ(m_class->LapCount(), 0);

    m_class->SetClimb(180);
    // A climb without a length gives no text at all.
    EXPECT_EQ(m_class->ClassInfo(), "");
    m_class->SetLength(4500);
    EXPECT_EQ(m_class->ClassInfo(), "4500m ↑180m");
    m_class->SetClimb(0);
    EXPECT_EQ(m_class->ClassInfo(), "4500m");
}

TEST(clsClassData, FileNameIsABareName)
{
    // Full-width characters are folded before separators, colons and leading dots are taken out,
    // so both forms of A/B give "ab".
    struct Row {
        const char* name;
        const char* className;
        const char* stem;
    } const rows[] = {
        {"lower case", "M21E", "m21e"},
        {"full width", "Ｍ２１Ｅ", "m21e"},
        {"blank kept", "Men Elite", "men elite"},
        {"climbing out", "../x", "x"},
        {"separator", "A/B", "ab"},
        {"backslash", "A\\B", "ab"},
        {"full-width separator", "Ａ／Ｂ", "ab"},
        {"full-width dots", "．．／etc", "etc"},
        {"hidden", ".hidden", "hidden"},
        {"colon", "H:21", "h21"},
        {"full-width colon", "Ｈ：２１", "h21"},
        {"kana stays", "女子Ａ", "女子a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clsClassData classData;
        classData.SetClassName(QString::fromUtf8(row.className));
        EXPECT_EQ(classData.FileName(), QString::fromUtf8(row.stem));
    }
    clsClassData classData;
    classData.SetClassName("M21E");
    // A name set by hand goes through the same rules, and an empty one brings back the name made
    // from the class.
    classData.SetFileName("Custom/Name");
    EXPECT_EQ(classData.FileName(), "customname");
    classData.SetFileName("");
    EXPECT_EQ(classData.FileName(), "m21e");
}

} // namespace
