// The SPORTident result printout and the OEvent split list.

#include "IofValidation.h"
#include "RecordingUi.h"

#include <lapanalysis/Vantrel2/Vantrel2Ui.h>
#include <lapanalysis/Vantrel2/VantrelContext.h>
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsCourseData.h>
#include <lapanalysis/Vantrel2/clsEventData.h>
#include <lapanalysis/Vantrel2/clsFileControl.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsTimeValue.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <common/CbasGeneral.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <QDate>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Vantrel2;

namespace {

const QString CrLf = QStringLiteral("\r\n");

TimeValue ms(int m, int s)
{
    return TimeValue::fromHms(0, m, s);
}

// A printout line: each text starts at its column, or with a negative
// column ends there (the printout right-aligns numbers and times). Columns
// are display columns: a character above U+00FF takes two.
QString printed(const std::vector<std::pair<int, QString>>& cells)
{
    // Works with 1-based display columns. A right-aligned text starts at its end column less its
    // width plus 1: {-37, "45:30"} starts at 37 - 5 + 1 = 33. A wide name such as 山田花子 counts as 8
    // columns for its 4 characters.
    QString line;
    int width = 0;
    auto widthOf = [](const QString& text) {
        int w = 0;
        for (QChar c : text)
            w += c.unicode() > 0xFF ? 2 : 1;
        return w;
    };
    for (const auto& [column, text] : cells) {
        const int start = column > 0 ? column : -column - widthOf(text) + 1;
        // Pads up to the column before the start. If the line is already past it, the text follows
        // directly without a blank.
        while (width < start - 1) {
            line += u' ';
            ++width;
        }
        line += text;
        width += widthOf(text);
    }
    return line;
}

// Columns of the printouts below: Pl 2, Stno 6, Name 12, Time 34; the
// control tokens and cells end at 45, 53 and 61.
const QString Titles = printed({{2, "Pl"}, {6, "Stno"}, {12, "Name"}, {34, "Time"}});

// One runner as the printout shows him. The cells are leg times, not running times, and the cell
// under the finish token is the last leg.
struct Runner {
    QString rank;
    QString stno;
    QString name;
    QString club;
    QString result;
    QStringList row0; // cells of the first control line's legs
    QStringList row1;
};

QStringList runnerLines(const Runner& r)
{
    // Places a row's cells with their ends 8 columns apart from 45 on, under the control tokens.
    // An empty text still pads the line to its end column, so a missing time leaves blanks and
    // later cells keep their place.
    auto cells = [](const QString& lead, const QStringList& texts) {
        std::vector<std::pair<int, QString>> placed;
        if (!lead.isEmpty())
            placed.emplace_back(12, lead);
        int end = 45;
        for (const QString& text : texts) {
            placed.emplace_back(-end, text);
            end += 8;
        }
        return printed(placed);
    };
    // Gives the block the import walks for each runner: the name line, the club with the first row
    // of legs, a line of cumulative times, the second row and a blank line. Rank and number are
    // right-aligned to columns 3 and 9, the result to 37.
    return {printed({{-3, r.rank}, {-9, r.stno}, {12, r.name}, {-37, r.result}}),
            cells(r.club, r.row0),
            QStringLiteral("                                          cumulative"),
            cells(QString(), r.row1),
            QString()};
}

// The third line is what identifies the format, so a test can pass another one to have the text
// refused. Line two holds the event name and the date with two blanks between them, and the titles
// on line six give the columns of the fields.
QString printout(const QStringList& body, const QString& third = QStringLiteral("SPORTident results"))
{
    QStringList lines{QStringLiteral("Results"), QStringLiteral("Tokyo Cup 2004  Sonntag 2004-05-23 10:15:00"), third,
                      QStringLiteral("SPORTident-Win 2.0 - Auswertung"), QString(), Titles};
    lines += body;
    lines << QString();
    return lines.join(CrLf);
}

// A class line and its control lines: first row 1(101) 2(102), second row
// 3(103) and the finish, or the codes given.
QStringList classBlock(const QString& classLine, const QStringList& row0 = {"1(101)", "2(102)"},
                       const QStringList& row1 = {"3(103)", "F"})
{
    // Right-aligns the tokens to the same columns as the runner cells: "1(101)" has 6 characters
    // and fills 40 to 45. Counting characters is enough here because the tokens are ASCII.
    auto tokens = [](const QStringList& texts) {
        QString line;
        int end = 45;
        for (const QString& text : texts) {
            while (line.size() < end - text.size())
                line += u' ';
            line += text;
            end += 8;
        }
        return line;
    };
    QStringList lines{classLine, tokens(row0)};
    // An empty second row leaves the line out altogether, which makes a block without its finish.
    if (!row1.isEmpty())
        lines << tokens(row1);
    lines << QString();
    return lines;
}

// Runs imports from text in memory against a fresh root, with a recording window and a progress
// log attached.
class SportIdentImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = clsVantrel2::create();
        m_files = m_root->FileControl();
        m_files->SetUserInterface(m_ui);
        m_files->AddReceiver(m_progress);
    }
    // The fixture's members are released in reverse order, m_ui before m_files, so the window is
    // taken off the file control first.
    void TearDown() override { m_files->SetUserInterface(nullptr); }

    bool load(const QString& text, int type, int mode = VN_LOADMODE_NORMAL)
    {
        // The text is passed in, so "list.txt" need not exist; with an empty text the name is
        // opened as a file instead.
        return m_files->LoadLapFile(QStringLiteral("list.txt"), type, mode, text);
    }
    std::shared_ptr<clsClassData> classNamed(const QString& name) const
    {
        return std::static_pointer_cast<clsClassData>(m_root->ClassData(name));
    }
    std::shared_ptr<clsLapData> runner(const QString& className, const QString& name) const
    {
        // Gives the first record of that name, or null when the class or the runner is missing, so
        // callers test the pointer before using it.
        const auto classData = classNamed(className);
        if (!classData)
            return nullptr;
        for (const auto& record : classData->records())
            if (record->RunnerName() == name)
                return record;
        return nullptr;
    }
    std::shared_ptr<clsEventData> event() const { return std::static_pointer_cast<clsEventData>(m_root->EventData()); }
    std::shared_ptr<clsMetaData> meta() const { return std::static_pointer_cast<clsMetaData>(m_root->MetaData()); }

    ConfigDirScope m_config;
    TestFiles::TempFolder m_folder;
    std::shared_ptr<clsVantrel2> m_root;
    std::shared_ptr<_clsFileControl> m_files;
    std::shared_ptr<Vantrel2RecordingUi> m_ui = std::make_shared<Vantrel2RecordingUi>();
    std::shared_ptr<Vantrel2ProgressLog> m_progress = std::make_shared<Vantrel2ProgressLog>();
};

// The four legs add up to the result: 10:00 + 15:00 + 12:00 + 8:30 = 45:30.
const Runner Yamada{"1", "1001", "Yamada Taro", "Tokyo_OLC", "45:30", {"10:00", "15:00"}, {"12:00", "8:30"}};

TEST_F(SportIdentImportTest, ReadsHeaderClassLineControlsAndRunnerColumns)
{
    QStringList body = classBlock(QStringLiteral("H21A  5.2 km  180 m"));
    body += runnerLines(Yamada);
    // A wide name shifts the characters, not the columns, behind it.
    body += runnerLines({"2", "1002", "山田花子", "大阪OLC", "1:02:03", {"11:00", "16:00"}, {"20:00", "15:03"}});
    ASSERT_TRUE(load(printout(body), VN_FILETYPE_SPORTIDENT)) << m_root->ErrorComment().toStdString();

    EXPECT_EQ(event()->EventName(), "Tokyo Cup 2004");
    // Dates count from 1899-12-30, so the expected value is the days since then in seconds plus
    // the time of day printed on line two.
    EXPECT_EQ(meta()->createDate(), TimeValue::fromSeconds(QDate(1899, 12, 30).daysTo(QDate(2004, 5, 23)) * 86400)
                                        + TimeValue::fromHms(10, 15, 0));
    EXPECT_EQ(meta()->CreateApplication(), "SPORTidentWin");

    const auto h21a = classNamed("H21A");
    ASSERT_TRUE(h21a);
    EXPECT_EQ(h21a->Length(), 5200);
    EXPECT_EQ(h21a->Climb(), 180);
    // The finish is a leg but no control: three controls here and four legs for the runner below.
    EXPECT_EQ(h21a->ControlCount(), 3);
    EXPECT_EQ(h21a->CourseNum(), 1);
    ASSERT_EQ(m_root->CourseCount(), 1);
    const auto course = m_root->CourseData(1);
    EXPECT_EQ(course->ControlCount(), 3);
    EXPECT_EQ(course->ControlNum(1), 101);
    EXPECT_EQ(course->ControlNum(2), 102);
    EXPECT_EQ(course->ControlNum(3), 103);

    const auto yamada = runner("H21A", "Yamada Taro");
    ASSERT_TRUE(yamada);
    EXPECT_EQ(yamada->ID(), 1001);
    EXPECT_EQ(yamada->Rank(), "1");
    // The underscore of the printed "Tokyo_OLC" is dropped.
    EXPECT_EQ(yamada->ClubName(), "TokyoOLC");
    EXPECT_EQ(yamada->Result(), "0:45:30");
    EXPECT_EQ(yamada->LegCount(), 4);
    EXPECT_EQ(yamada->lapTime(1), ms(10, 0));
    EXPECT_EQ(yamada->lapTime(2), ms(15, 0));
    EXPECT_EQ(yamada->lapTime(3), ms(12, 0));
    EXPECT_EQ(yamada->lapTime(4), ms(8, 30));

    const auto hanako = runner("H21A", "山田花子");
    ASSERT_TRUE(hanako);
    EXPECT_EQ(hanako->ID(), 1002);
    EXPECT_EQ(hanako->ClubName(), "大阪OLC");
    EXPECT_EQ(hanako->Result(), "1:02:03");
    // Her name takes 8 columns but 4 characters, so cutting her lines by character position would
    // miss the cells. The last leg shows they are cut by column.
    EXPECT_EQ(hanako->lapTime(4), ms(15, 3));
}

TEST_F(SportIdentImportTest, ResultCellsAndMissingLegs)
{
    // The result "mp" is worked out from the cells. With the finish missing it becomes DNF;
    // otherwise it is P and the number of missing controls, so "-----" at control 1 and a blank at
    // control 3 give P2. Both kinds of missing cell become a disqualified leg.
    struct Row {
        const char* name;
        QString result;
        QStringList row0;
        QStringList row1;
        QString expected;
        std::vector<TimeValue> legs;
    };
    const TimeValue disq = clsTimeValue::Disq;
    const Row rows[] = {
        {"a time", "45:30", {"10:00", "15:00"}, {"12:00", "8:30"}, "0:45:30",
         {ms(10, 0), ms(15, 0), ms(12, 0), ms(8, 30)}},
        {"mp with the finish missing", "mp", {"10:00", "15:00"}, {"12:00", ""}, "DNF",
         {ms(10, 0), ms(15, 0), ms(12, 0), disq}},
        {"mp with two controls missing", "mp", {"-----", "15:00"}, {"", "8:30"}, "P2",
         {disq, ms(15, 0), disq, ms(8, 30)}},
        {"mp with none missing", "mp", {"10:00", "15:00"}, {"12:00", "8:30"}, "P0",
         {ms(10, 0), ms(15, 0), ms(12, 0), ms(8, 30)}},
        {"dnf", "dnf", {"10:00", "", }, {"", ""}, "DNF", {ms(10, 0), disq, disq, disq}},
        {"anything else", "disq", {"10:00", "15:00"}, {"12:00", "8:30"}, "DISQ",
         {ms(10, 0), ms(15, 0), ms(12, 0), ms(8, 30)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList body = classBlock(QStringLiteral("H21A 5.2 km 180 m"));
        body += runnerLines({"1", "7", "Runner", "Club", row.result, row.row0, row.row1});
        // Normal mode has to discard the data of the row before, since runner() returns the first
        // record named "Runner".
        ASSERT_TRUE(load(printout(body), VN_FILETYPE_SPORTIDENT)) << m_root->ErrorComment().toStdString();
        const auto record = runner("H21A", "Runner");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Result(), row.expected);
        for (size_t leg = 0; leg < row.legs.size(); ++leg)
            EXPECT_EQ(record->lapTime(int(leg) + 1), row.legs[leg]) << "leg " << leg + 1;
    }
}

// The finish may stand alone on the second control line; a block without
// its finish reads no runner, nor does a runner before the first class.
TEST_F(SportIdentImportTest, FinishTokenAndBlocksWithoutIt)
{
    // Yamada stands before any class line and is passed over without failing the import.
    QStringList body = runnerLines(Yamada);
    // The climb's unit is printed as "Cm" here and must still be read as 95. The finish is alone
    // on the second line, so there is one control and two legs.
    body += classBlock(QStringLiteral("D21A 3.1 km 95 Cm"), {"1(101)"}, {"F"});
    body += runnerLines({"1", "5", "Suzuki", "Club", "20:10", {"12:00"}, {"8:10"}});
    body += classBlock(QStringLiteral("H12 2.0 km 50 m"), {"1(31)", "2(32)"}, {});
    body += runnerLines({"1", "6", "Sato", "Club", "20:10", {"12:00", "8:10"}, {}});
    ASSERT_TRUE(load(printout(body), VN_FILETYPE_SPORTIDENT)) << m_root->ErrorComment().toStdString();

    const auto d21a = classNamed("D21A");
    ASSERT_TRUE(d21a);
    EXPECT_EQ(d21a->Climb(), 95);
    EXPECT_EQ(d21a->ControlCount(), 1);
    ASSERT_EQ(d21a->LapCount(), 1);
    const auto suzuki = runner("D21A", "Suzuki");
    EXPECT_EQ(suzuki->lapTime(1), ms(12, 0));
    EXPECT_EQ(suzuki->lapTime(2), ms(8, 10));

    ASSERT_TRUE(classNamed("H12"));
    // The class itself is kept, but without a finish it gets neither runners nor controls.
    EXPECT_EQ(classNamed("H12")->LapCount(), 0);
    EXPECT_EQ(classNamed("H12")->ControlCount(), 0);
    EXPECT_FALSE(runner("D21A", "Yamada Taro"));
}

// Courses are told apart by their codes, and a class points at its course
// by number even where courses were numbered otherwise before the import.
TEST_F(SportIdentImportTest, CoursesAreSharedAndNumberedAfterExistingOnes)
{
    // Course 7 has the very codes of the first two classes below, so they must take it over rather
    // than get a course of their own.
    const auto seven = m_root->AddCourse(7);
    seven->SetControlCount(3);
    seven->SetControlNum(1, 101);
    seven->SetControlNum(2, 102);
    seven->SetControlNum(3, 103);
    // Occupies number 3, the one the next new course would otherwise get.
    const auto three = m_root->AddCourse(3);
    three->SetControlCount(1);
    three->SetControlNum(1, 31);

    QStringList body = classBlock(QStringLiteral("H21A 5.2 km 180 m"));
    body += runnerLines(Yamada);
    body += classBlock(QStringLiteral("D21A 4.0 km 120 m"));
    body += runnerLines({"1", "2", "Suzuki", "Club", "50:00", {"10:00", "15:00"}, {"12:00", "13:00"}});
    // Differs from course 7 in its last code alone, 105 for 103, which is enough to make it
    // another course.
    body += classBlock(QStringLiteral("H35 4.0 km 120 m"), {"1(101)", "2(102)"}, {"3(105)", "F"});
    body += runnerLines({"1", "3", "Sato", "Club", "50:00", {"10:00", "15:00"}, {"12:00", "13:00"}});
    // Append mode keeps the two courses added by hand.
    ASSERT_TRUE(load(printout(body), VN_FILETYPE_SPORTIDENT, VN_LOADMODE_APPEND))
        << m_root->ErrorComment().toStdString();

    EXPECT_EQ(classNamed("H21A")->CourseNum(), 7);
    EXPECT_EQ(classNamed("D21A")->CourseNum(), 7);
    // Two courses held, so the next number would be 3: it is taken.
    EXPECT_EQ(classNamed("H35")->CourseNum(), 4);
    ASSERT_EQ(m_root->CourseCount(), 3);
    // Looked up by its number as text, since 4 is not a position among three courses.
    const auto four = m_root->CourseData(QStringLiteral("4"));
    ASSERT_TRUE(four);
    EXPECT_EQ(four->ControlCount(), 3);
    EXPECT_EQ(four->ControlNum(3), 105);
    // The import builds the stretches its courses share.
    EXPECT_GT(m_root->SegmentCount(), 0);

    // A second import of the same class adds to it.
    QStringList again = classBlock(QStringLiteral("H21A 5.2 km 180 m"));
    again += runnerLines({"2", "9", "Ito", "Club", "50:00", {"10:00", "15:00"}, {"12:00", "13:00"}});
    ASSERT_TRUE(load(printout(again), VN_FILETYPE_SPORTIDENT, VN_LOADMODE_APPEND));
    EXPECT_EQ(classNamed("H21A")->LapCount(), 2);
    // The repeated block finds its codes in course 7, so the count does not grow.
    EXPECT_EQ(m_root->CourseCount(), 3);
}

TEST_F(SportIdentImportTest, ProgressAndFailures)
{
    QStringList body = classBlock(QStringLiteral("H21A 5.2 km 180 m"));
    body += runnerLines(Yamada);
    const QString good = printout(body);

    ASSERT_TRUE(load(good, VN_FILETYPE_SPORTIDENT));
    // Without the progress window only the start and the end are reported, and the window is not
    // touched.
    EXPECT_EQ(m_progress->percents, (std::vector<int>{0, 100}));
    EXPECT_TRUE(m_ui->calls.isEmpty());

    m_progress->percents.clear();
    // With the window on there are steps in between, and the window is shown first and hidden
    // last.
    m_files->SetProgressVisible(true);
    ASSERT_TRUE(load(good, VN_FILETYPE_SPORTIDENT));
    EXPECT_EQ(m_progress->percents.front(), 0);
    EXPECT_EQ(m_progress->percents.back(), 100);
    EXPECT_GT(m_progress->percents.size(), 3u);
    EXPECT_EQ(m_ui->calls.front(), "show");
    EXPECT_EQ(m_ui->calls.back(), "hide");
    m_files->SetProgressVisible(false);

    // A failure leaves the general message, the method's name and a description, which is empty
    // when the text is refused by its layout or the file cannot be opened.
    const QString prefix = QStringLiteral("ファイルを開けません\r\nclsFileControl.LoadSportIdent\r\n");
    struct Row {
        const char* name;
        QString text;
        QString description;
    };
    // The runner's name line is nearly the last line. Once the closing line break is cut off
    // below, the lines that should hold his cells lie beyond the text.
    QStringList late = classBlock(QStringLiteral("H21A 5.2 km 180 m"), {"1(101)", "2(102)"}, {"F"});
    late << printed({{-3, "1"}, {-9, "5"}, {12, "Late"}, {-37, "20:00"}}) << QString();
    QString noTitles = good;
    // Replaces the whole title line, so just the titles move while the runner lines keep their
    // columns.
    noTitles.replace(Titles, printed({{2, "Pl"}, {6, "Stno"}, {34, "Time"}}));
    QString rankAtTheEdge = good;
    // The rank title stands one column further left than usual, at 1, which puts the start of the
    // rank field before the line.
    rankAtTheEdge.replace(Titles, printed({{1, "Pl"}, {6, "Stno"}, {12, "Name"}, {34, "Time"}}));
    QStringList fiveLines{QStringLiteral("H21A 1 km 1 m")};
    for (int row = 0; row < 5; ++row)
        fiveLines << QStringLiteral("                                       1(101)");
    // The first three texts are refused by their layout, hence the empty description. The others
    // pass that check and fail while being read, with a type error for the code 1x1 and an index
    // error for a leg, line or column out of range.
    const Row rows[] = {
        {"third line", printout(body, QStringLiteral("Results")), QString()},
        {"too short", QStringLiteral("a\r\nb"), QString()},
        {"no Name title", noTitles, QString()},
        {"code not a number", printout(classBlock("H21A 1 km 1 m", {"1(1x1)", "F"}, {})), "型が一致しません。"},
        {"leg above fifty", printout(classBlock("H21A 1 km 1 m", {"51(101)", "F"}, {})),
         "インデックスが有効範囲にありません。"},
        {"finish first on the first line", printout(classBlock("H21A 1 km 1 m", {"F"}, {})),
         "インデックスが有効範囲にありません。"},
        {"cell line beyond the text", printout(late).chopped(2), "インデックスが有効範囲にありません。"},
        {"rank field before column 1", rankAtTheEdge, "インデックスが有効範囲にありません。"},
        {"five control lines", printout(fiveLines), "インデックスが有効範囲にありません。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_progress->percents.clear();
        EXPECT_FALSE(load(row.text, VN_FILETYPE_SPORTIDENT));
        EXPECT_EQ(m_root->ErrorComment(), prefix + row.description);
        ASSERT_FALSE(m_progress->percents.empty());
        // A failed import still has to end the progress at 100.
        EXPECT_EQ(m_progress->percents.back(), 100);
    }

    // No text is passed, so the missing file itself is opened and fails, with an empty
    // description.
    EXPECT_FALSE(m_files->LoadLapFile(m_folder.file("missing.txt"), VN_FILETYPE_SPORTIDENT, VN_LOADMODE_NORMAL, {}));
    EXPECT_EQ(m_root->ErrorComment(), prefix);
}

// Without a "Stno" title the control lines run to the first blank line and
// runners get no ID.
TEST_F(SportIdentImportTest, TitlesWithoutStno)
{
    QStringList body = classBlock(QStringLiteral("H21A 5.2 km 180 m"));
    body += runnerLines(Yamada);
    QString text = printout(body);
    text.replace(Titles, printed({{2, "Pl"}, {12, "Name"}, {34, "Time"}}));
    ASSERT_TRUE(load(text, VN_FILETYPE_SPORTIDENT)) << m_root->ErrorComment().toStdString();
    const auto yamada = runner("H21A", "Yamada Taro");
    ASSERT_TRUE(yamada);
    // The runner line still prints 1001, but with no title to give its column the number is not
    // read.
    EXPECT_EQ(yamada->ID(), 0);
    EXPECT_EQ(yamada->lapTime(4), ms(8, 30));
    EXPECT_EQ(classNamed("H21A")->ControlCount(), 3);
}

TEST_F(SportIdentImportTest, EventNameDefaultsWhenLineTwoHasNoGap)
{
    QStringList body = classBlock(QStringLiteral("H21A 5.2 km 180 m"));
    body += runnerLines(Yamada);
    QString text = printout(body);
    // One blank instead of two: name and date can no longer be told apart, so the name falls back
    // to its default and the date stays zero.
    text.replace(QStringLiteral("Tokyo Cup 2004  Sonntag"), QStringLiteral("Tokyo Cup 2004 Sonntag"));
    ASSERT_TRUE(load(text, VN_FILETYPE_SPORTIDENT));
    EXPECT_EQ(event()->EventName(), "名称未設定");
    EXPECT_TRUE(meta()->createDate().isZero());
}

// The road of a printout to other software: read as the type its third
// line says, written as the type its file name says.
TEST_F(SportIdentImportTest, PrintoutBecomesAValidIofResultList)
{
    VEZUVU_SKIP_WITHOUT_IOF_DTD();
    QStringList body = classBlock(QStringLiteral("H21A 5.2 km 180 m"));
    body += runnerLines(Yamada);
    body += runnerLines({"2", "1002", "山田花子", "大阪OLC", "mp", {"11:00", "-----"}, {"20:00", "15:03"}});
    const QString source = m_folder.file(QStringLiteral("printout.txt"));
    // Written as CP932 bytes, so this run also covers decoding the file, which the tests that pass
    // text leave out.
    TestFiles::writeBytes(source, TestFiles::cp932(printout(body)));
    ASSERT_TRUE(m_files->LoadLapFile(source, VN_FILETYPE_AUTODETECT, VN_LOADMODE_NORMAL, QString()))
        << m_root->ErrorComment().toStdString();

    const QString target = m_folder.file(QStringLiteral("results.xml"));
    // The type is taken from the ".xml" name.
    ASSERT_TRUE(m_files->SaveLapFile(target, VN_FILETYPE_AUTODETECT, VN_SAVEMODE_NORMAL));
    EXPECT_EQ(IofValidation::errors(target).toStdString(), "");

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList families;
    QList<QStringList> splits; // per runner: "code time" of each split
    QString code;
    // Only a code and a time inside a SplitTime are collected, since elements of these names may
    // stand elsewhere in a result too.
    bool inSplit = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"SplitTime")
            inSplit = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"Family") {
            families << xml.readElementText();
            // A family name opens the next runner's list. It has to come before his splits,
            // because they are added to the last list.
            splits.append(QStringList());
        } else if (xml.name() == u"SplitTime") {
            inSplit = true;
            // The finish has no control code, so the code of the split before must not carry over
            // to it.
            code.clear();
        } else if (inSplit && xml.name() == u"ControlCode") {
            code = xml.readElementText();
        } else if (inSplit && xml.name() == u"Time") {
            splits.last() << (code.isEmpty() ? QString() : code + u' ') + xml.readElementText();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(families, (QStringList{"Yamada", "山田花子"}));
    ASSERT_EQ(splits.size(), 2);
    // Splits are running times made from the legs: 10:00, 25:00, 37:00, 45:30. For the second
    // runner control 102 is missing, so 11:00 + 20:00 = 31:00 comes next and 31:00 + 15:03 = 46:03
    // at the finish.
    EXPECT_EQ(splits[0], (QStringList{"101 10:00", "102 25:00", "103 37:00", "45:30"}));
    // A leg without a time writes no split: the next one counts on from
    // the last time, at its own control.
    EXPECT_EQ(splits[1], (QStringList{"101 11:00", "103 31:00", "46:03"}));
}

// ---- OEvent -------------------------------------------------------------

using OEventImportTest = SportIdentImportTest;

// A split line: the times in the fields 5, 7, 9, ...
QString splitLine(const QStringList& splits)
{
    // Fields count from 0: four commas and the one before the first split put it in field 5. The
    // comma after each split leaves an empty field between two times.
    QString line = QStringLiteral(",,,,");
    for (const QString& split : splits)
        line += u',' + split + u',';
    return line;
}

// The second line is what identifies the format, the first gives the event name, and the classes
// begin on line four.
QString oEventList(const QStringList& body, const QString& first = QStringLiteral("Tokyo Cup"))
{
    QStringList lines{first, QStringLiteral("Split times of Tokyo Cup"), QString()};
    lines += body;
    return lines.join(CrLf);
}

TEST_F(OEventImportTest, SplitsBecomeLegs)
{
    // Holds ten splits. The other two of Ito's twelve legs follow after a runner line with empty
    // fields, which continues the runner above instead of starting a new one.
    const QStringList twelve{"1:00", "2:00", "3:00", "4:00", "5:00", "6:00", "7:00", "8:00", "9:00", "10:00"};
    // The closing line has the creation date under it, and whatever comes after that date is not
    // read.
    const QStringList body{
        QStringLiteral("H21A,,,,"),
        QStringLiteral("1.,Yamada Taro,Tokyo OLC,,45:30"),
        splitLine({"10:00", "--:--", "25:00"}),
        QStringLiteral("2.,Suzuki Jiro,Osaka OLC,,50:00"),
        splitLine({"10:00", "10:00", "15:00"}),
        QStringLiteral("3.,Sato Saburo,,,55:00"),
        splitLine({"10:00", "", "15:00"}),
        QStringLiteral("4.,Ito Shiro,,,1:05:00"),
        splitLine(twelve),
        QStringLiteral(",,,"),
        splitLine({"11:00", "12:00"}),
        QStringLiteral("------------------------"),
        QStringLiteral("D21A"),
        QStringLiteral(",Kato Hanako,,,DNF"),
        splitLine({"--:--"}),
        QStringLiteral("Created with OEvent (c) somebody"),
        QStringLiteral("2004.05.23"),
        QStringLiteral("5.,After Closing,,,1:00:00"),
    };
    ASSERT_TRUE(load(oEventList(body), VN_FILETYPE_OEVENT)) << m_root->ErrorComment().toStdString();
    EXPECT_EQ(event()->EventName(), "Tokyo Cup");
    EXPECT_EQ(meta()->CreateApplication(), "OEvent");
    EXPECT_EQ(meta()->createDate(), TimeValue::fromSeconds(QDate(1899, 12, 30).daysTo(QDate(2004, 5, 23)) * 86400));

    const auto yamada = runner("H21A", "Yamada Taro");
    ASSERT_TRUE(yamada);
    EXPECT_EQ(yamada->Rank(), "1");
    EXPECT_EQ(yamada->Result(), "0:45:30");
    // The club printed in the third field is not taken over, nor is there an ID.
    EXPECT_TRUE(yamada->ClubName().isEmpty());
    EXPECT_EQ(yamada->ID(), 0);
    EXPECT_EQ(yamada->lapTime(1), ms(10, 0));
    // A split of "--:--" marks its leg as disqualified, and the next leg counts from the last
    // known time: 25:00 - 10:00 = 15:00.
    EXPECT_EQ(yamada->lapTime(2), clsTimeValue::Disq);
    EXPECT_EQ(yamada->lapTime(3), ms(15, 0));

    const auto suzuki = runner("H21A", "Suzuki Jiro");
    EXPECT_EQ(suzuki->lapTime(1), ms(10, 0));
    // Two equal splits make a leg of zero, which is a time and not a missing one.
    EXPECT_EQ(suzuki->lapTime(2), TimeValue());
    EXPECT_EQ(suzuki->lapTime(3), ms(5, 0));

    const auto sato = runner("H21A", "Sato Saburo");
    // An empty field is skipped without using up a leg, unlike "--:--", so 15:00 becomes leg 2
    // with 15:00 - 10:00 = 5:00.
    EXPECT_EQ(sato->lapTime(2), ms(5, 0));
    EXPECT_EQ(sato->LegCount(), 2);

    const auto ito = runner("H21A", "Ito Shiro");
    ASSERT_TRUE(ito);
    EXPECT_EQ(ito->Result(), "1:05:00");
    EXPECT_EQ(ito->LegCount(), 12);
    // The continuation line goes on from the last split of the line before, 12:00 - 11:00 = 1:00,
    // and does not start again from zero.
    EXPECT_EQ(ito->lapTime(12), ms(1, 0));
    // The largest timed leg, twelve, less the finish.
    EXPECT_EQ(classNamed("H21A")->ControlCount(), 11);

    const auto kato = runner("D21A", "Kato Hanako");
    ASSERT_TRUE(kato);
    EXPECT_EQ(kato->Result(), "DNF");
    // No leg in this class has a time, so the count is 0 and not -1.
    EXPECT_EQ(classNamed("D21A")->ControlCount(), 0);
    EXPECT_FALSE(runner("D21A", "After Closing"));
    // The list names no control codes, so no courses are made.
    EXPECT_EQ(m_root->CourseCount(), 0);
}

TEST_F(OEventImportTest, EventNameProgressAndFailures)
{
    const QStringList body{QStringLiteral("H21A"), QStringLiteral("1.,Yamada,,,45:30"),
                           splitLine({"10:00", "20:00", "30:00", "40:00", "50:00", "55:00", "58:00", "1:00:00"}),
                           QString()};
    // The name is emptied on both sides, in the event and on the first line, so the default has to
    // be used.
    event()->SetEventName(QString());
    ASSERT_TRUE(load(oEventList(body, QString()), VN_FILETYPE_OEVENT));
    EXPECT_EQ(event()->EventName(), "名称未設定");
    // Eight timed legs less the finish.
    EXPECT_EQ(classNamed("H21A")->ControlCount(), 7);
    // Reported while walking even without the window, the last line
    // included; no closing 100 of its own.
    EXPECT_EQ(m_progress->percents, (std::vector<int>{0, 33, 100}));

    event()->SetEventName(QStringLiteral("Kept"));
    // In append mode a name the event already has wins over the one in the list.
    ASSERT_TRUE(load(oEventList(body), VN_FILETYPE_OEVENT, VN_LOADMODE_APPEND));
    EXPECT_EQ(event()->EventName(), "Kept");

    m_progress->percents.clear();
    m_files->SetProgressVisible(true);
    ASSERT_TRUE(load(oEventList(body), VN_FILETYPE_OEVENT));
    // With the window on, a closing 100 follows the one reported for the last line. The window
    // itself gets 33 and one 100.
    EXPECT_EQ(m_progress->percents, (std::vector<int>{0, 33, 100, 100}));
    EXPECT_EQ(m_ui->calls, (QStringList{"show", "33", "100", "hide"}));
    m_files->SetProgressVisible(false);

    const QString prefix = QStringLiteral("ファイルを開けません\r\nclsFileControl.LoadOEvent\r\n");
    // Six lines of ten splits, one minute apart, make 60 legs. The ",," line after each lets the
    // next line continue the same runner, so leg 51 goes past the limit.
    QStringList tooMany{QStringLiteral("H21A"), QStringLiteral("1.,Yamada,,,45:30")};
    for (int line = 0; line < 6; ++line) {
        QStringList splits;
        for (int i = 0; i < 10; ++i)
            splits << QStringLiteral("%1:00").arg(line * 10 + i + 1);
        tooMany << splitLine(splits) << QStringLiteral(",,");
    }
    struct Row {
        const char* name;
        QString text;
        QString description;
    };
    // Only a wrong second line is refused without a description. The runner before a class and the
    // missing date line have messages of their own.
    const Row rows[] = {
        {"second line", QStringLiteral("Tokyo\r\nSplit list\r\nH21A"), QString()},
        {"runner before class", oEventList({QStringLiteral("1.,Yamada,,,45:30")}),
         QStringLiteral("クラス名の行より前に選手の行があります。")},
        {"closing line last", oEventList({QStringLiteral("Created with OEvent")}),
         QStringLiteral("作成日の行がありません。")},
        {"more than fifty legs", oEventList(tooMany), QStringLiteral("インデックスが有効範囲にありません。")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_progress->percents.clear();
        EXPECT_FALSE(load(row.text, VN_FILETYPE_OEVENT));
        EXPECT_EQ(m_root->ErrorComment(), prefix + row.description);
        ASSERT_FALSE(m_progress->percents.empty());
        // Progress ends at 100 after a failure here too.
        EXPECT_EQ(m_progress->percents.back(), 100);
    }
}

} // namespace
