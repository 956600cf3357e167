// The IOF XML 2.0.3 result list, every file checked against the DTD.

#include "IofValidation.h"

#include <lapanalysis/Vantrel2/Vantrel2Ui.h>
#include <lapanalysis/Vantrel2/VantrelContext.h>
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsCourseData.h>
#include <lapanalysis/Vantrel2/clsDateValue.h>
#include <lapanalysis/Vantrel2/clsEventData.h>
#include <lapanalysis/Vantrel2/clsFileControl.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsTimeValue.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>
#include <tests/support/SourceTree.h>

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Vantrel2;

// One namespace a file: a unity build compiles several test files as one.
namespace clsFileControlIofTests {

namespace {

// Takes minutes and seconds with the hours fixed at 0, the form in which leg times are written in
// these tests.
TimeValue ms(int m, int s)
{
    return TimeValue::fromHms(0, m, s);
}

// Counts whole days from 30 December 1899 and turns them into seconds, so day(1899, 12, 31) is
// 86400. daysTo returns a 64-bit count, which the product needs: 23 May 2004 is day 38130, or
// 3294432000 seconds, more than a signed 32-bit integer holds.
TimeValue day(int y, int m, int d)
{
    return TimeValue::fromSeconds(QDate(1899, 12, 30).daysTo(QDate(y, m, d)) * 86400);
}

// The document without the line breaks and indentation between elements.
QString compact(const QByteArray& bytes)
{
    // Matches only white space that fills the whole gap between a closing and an opening bracket,
    // so blanks inside a name survive. An element holding nothing but blanks would come out empty.
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return QString::fromUtf8(bytes).replace(between, QStringLiteral("><")).trimmed();
}

// One runner as the tests write him down. The constructor gives rank, sex and club defaults, so a
// braced row can stop after the legs.
struct RunnerRow {
    RunnerRow(QString name_, QString result_, std::vector<TimeValue> legs_, QString rank_ = {}, QString sex_ = {},
               QString club_ = {})
        : name(std::move(name_)), result(std::move(result_)), legs(std::move(legs_)), rank(std::move(rank_)),
          sex(std::move(sex_)), club(std::move(club_))
    {
    }
    QString name;
    QString result;
    std::vector<TimeValue> legs;
    QString rank;
    QString sex;
    QString club;
};

// Each test gets a fresh data set, fills it through the add helpers and compares the XML that
// saved() returns.
class IofResultListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // saved() validates every file it writes, so the check for the DTD comes before any data
        // set is built.
        VEZUVU_SKIP_WITHOUT_IOF_DTD();
        m_root = clsVantrel2::create();
        m_files = m_root->FileControl();
    }

    // The defaults leave a class with course number 0, which no course in these tests uses, so its
    // results carry no course.
    std::shared_ptr<clsClassData> addClass(const QString& name, qint32 courseNum = 0, qint32 length = 0,
                                           qint32 climb = 0)
    {
        auto classData = std::static_pointer_cast<clsClassData>(m_root->AddClass(name));
        classData->SetCourseNum(courseNum);
        classData->SetLength(length);
        classData->SetClimb(climb);
        return classData;
    }
    // Controls are numbered from 1 while the vector starts at 0, hence the shift by one. An empty
    // list still creates the course, which differs from a course that does not exist.
    void addCourse(qint32 number, const std::vector<qint32>& codes)
    {
        auto course = m_root->AddCourse(number);
        course->SetControlCount(qint32(codes.size()));
        for (size_t j = 0; j < codes.size(); ++j)
            course->SetControlNum(int(j) + 1, codes[j]);
    }
    // Returns the record that the class now holds, not a copy, so a test can still set a start
    // time or an ID after this call and see it in the file.
    std::shared_ptr<clsLapData> addRunner(clsClassData& classData, const RunnerRow& row)
    {
        auto record = std::make_shared<clsLapData>();
        record->SetRunnerName(row.name);
        record->SetResult(row.result);
        record->SetRank(row.rank);
        record->SetSex(row.sex);
        record->SetClubName(row.club);
        // Legs count from 1 too. With a course there is one leg more than there are controls, the
        // last one running to the finish.
        for (size_t leg = 0; leg < row.legs.size(); ++leg)
            record->setLapTime(int(leg) + 1, row.legs[leg]);
        classData.AddLapObject(record, VN_LOADMODE_APPEND);
        return record;
    }

    // Saves the data set, checks the file against the DTD and gives it back
    // without its layout.
    QString saved(const QString& name = QStringLiteral("result.xml"))
    {
        const QString path = m_folder.file(name);
        // EXPECT rather than ASSERT, because the fatal form needs a function that returns void.
        // After a failed save the lines below still run.
        EXPECT_TRUE(m_files->SaveLapFile(path, VN_FILETYPE_IOF_XML_20_RESULT, VN_SAVEMODE_NORMAL));
        // Comparing the error text with an empty string makes a failure print what the validator
        // found.
        EXPECT_EQ(IofValidation::errors(path).toStdString(), "");
        // The raw bytes stay available to a test that has to check the layout as well.
        m_bytes = TestFiles::readBytes(path);
        return compact(m_bytes);
    }

    // Members are destroyed in reverse order, so the data set is released before the folder and
    // the configuration scope declared ahead of it.
    ConfigDirScope m_config;
    TestFiles::TempFolder m_folder;
    std::shared_ptr<clsVantrel2> m_root;
    std::shared_ptr<_clsFileControl> m_files;
    QByteArray m_bytes;
};

TEST_F(IofResultListTest, TwoClassesMatchTheGoldenFile)
{
    auto event = std::static_pointer_cast<clsEventData>(m_root->EventData());
    // The angle brackets and the ampersand have to be escaped in the file, as does the ampersand
    // in the site address below.
    event->SetEventName(QStringLiteral("Tokyo Cup <2004> & Co"));
    std::static_pointer_cast<clsDateValue>(event->EventDate())->setTime(day(2004, 5, 23));
    event->SetOfficialSite(QStringLiteral("http://example.org/cup?a=1&b=2"));
    // The time of day is added to the date as seconds, giving one value from which both the date
    // and the clock are written.
    std::static_pointer_cast<clsMetaData>(m_root->MetaData())
        ->setLastUpdateDate(day(2004, 5, 24) + TimeValue::fromHms(18, 30, 15));

    addCourse(1, {31, 32, 33});
    addCourse(2, {41, 42});
    auto h21a = addClass(QStringLiteral("H21A"), 1, 5200, 180);
    auto d21a = addClass(QStringLiteral("D21A"), 2, 4100, 120);
    // Entered slower first: the list is in result order.
    auto suzuki = addRunner(*h21a, {QStringLiteral("Suzuki Jiro"), QStringLiteral("0:50:00"),
                                    {ms(10, 0), ms(20, 0), ms(12, 0), ms(8, 0)}, QStringLiteral("2"),
                                    QStringLiteral("男"), QStringLiteral("Osaka OLC")});
    auto yamada = addRunner(*h21a, {QStringLiteral("Yamada Taro"), QStringLiteral("0:45:30"),
                                    {ms(10, 0), ms(15, 0), ms(12, 0), ms(8, 30)}, QStringLiteral("1"),
                                    QStringLiteral("M"), QStringLiteral("Tokyo OLC")});
    // Only this runner gets an ID, a card number and a start time, so the golden file covers
    // results with and without them.
    yamada->SetID(101);
    yamada->SetEcard(500123);
    yamada->setStartTime(TimeValue::fromHms(10, 0, 0));
    // Full-width blank, no rank and a missing middle leg: course 2 has two controls, so the three
    // legs lead to 41, 42 and the finish.
    addRunner(*d21a, {QStringLiteral("山田　花子"), QStringLiteral("DNF"), {ms(12, 0), clsTimeValue::Disq, ms(8, 0)},
                      QString(), QStringLiteral("女"), QStringLiteral("京都OLC")});

    // The compacted text is dropped here; the comparison uses m_bytes, so line breaks and
    // indentation count.
    saved();
    const QByteArray golden = TestFiles::readBytes(SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/iof_result_list.xml")));
    // Stops the test when the golden file yields nothing, before the long comparison.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(m_bytes.toStdString(), golden.toStdString());
    // Stated apart from the golden file, so regenerating that file cannot hide a changed
    // declaration or root element.
    EXPECT_TRUE(m_bytes.startsWith("<?xml version=\"1.0\"?>\n<ResultList"));
}

TEST_F(IofResultListTest, StatusPositionAndTime)
{
    struct Row {
        const char* name;
        QString rank;
        QString result;
        std::vector<TimeValue> legs;
        QString status;
        QString time;
        // Whether the rank is expected as a ResultPosition element.
        bool position;
    };
    const std::vector<TimeValue> noLegs;
    // Times are in minutes that run past 59, so 1:02:03 becomes 62:03. A result without a time
    // falls back on the legs: 300 and 400 seconds make 11:40, and no legs make 0:00. With OP or a
    // rank in parentheses the time stays and only the status changes.
    const Row rows[] = {
        {"a time", "1", "1:02:03", noLegs, "OK", "62:03", true},
        {"DNF sums its legs", "", "DNF", {TimeValue::fromSeconds(300), TimeValue::fromSeconds(400)}, "Disqualified",
         "11:40", false},
        {"DNS", "", "DNS", noLegs, "Inactive", "0:00", false},
        {"a P-code", "", "P2", {ms(5, 3)}, "Disqualified", "5:03", false},
        {"OP", "OP", "0:45:00", noLegs, "NotCompeting", "45:00", false},
        {"(OP)", "(OP)", "0:45:00", noLegs, "OverTime", "45:00", false},
        {"a number in parentheses", "(3)", "0:45:00", noLegs, "OverTime", "45:00", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the class of the previous row, so every file holds a single runner.
        m_root->Clear();
        addRunner(*addClass(QStringLiteral("H21A")), {QStringLiteral("A B"), row.result, row.legs, row.rank});
        const QString xml = saved();
        EXPECT_TRUE(xml.contains(QStringLiteral("<CompetitorStatus value=\"%1\"/>").arg(row.status))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<Time timeFormat=\"MM:SS\">%1</Time><").arg(row.time)))
            << xml.toStdString();
        // Comparing with the flag checks both directions: rank 1 must be written as a position, OP
        // and (3) must not.
        EXPECT_EQ(xml.contains(QStringLiteral("<ResultPosition>%1</ResultPosition>").arg(row.rank)), row.position);
    }
}

TEST_F(IofResultListTest, SplitsStartAndFinish)
{
    addCourse(1, {31, 32, 33});
    auto h21a = addClass(QStringLiteral("H21A"), 1, 5000, 100);
    // The second leg is missing, so the split at control 32 is left out. The others are running
    // totals: 2:00, then 5:00 at control 33, then 6:00 at the finish.
    auto record = addRunner(*h21a, {QStringLiteral("A B"), QStringLiteral("0:45:30"),
                                    {ms(2, 0), clsTimeValue::Disq, ms(3, 0), ms(1, 0)}});
    record->setStartTime(TimeValue::fromHms(10, 0, 0));
    addRunner(*h21a, {QStringLiteral("C D"), QStringLiteral("0:50:00"), {ms(50, 0)}});

    const QString xml = saved();
    const QString t = QStringLiteral("<Time timeFormat=\"MM:SS\">");
    // The sequence numbers count the splits written, not the legs, so control 33 gets 2. The last
    // split has no control code because it is the finish.
    EXPECT_TRUE(xml.contains(QStringLiteral("<SplitTime sequence=\"1\"><ControlCode>31</ControlCode>") + t
                             + QStringLiteral("2:00</Time></SplitTime>")
                             + QStringLiteral("<SplitTime sequence=\"2\"><ControlCode>33</ControlCode>") + t
                             + QStringLiteral("5:00</Time></SplitTime>") + QStringLiteral("<SplitTime sequence=\"3\">")
                             + t + QStringLiteral("6:00</Time></SplitTime></Result>")))
        << xml.toStdString();
    // The finish is the start plus the result, 10:00:00 and 0:45:30, and not the start plus the
    // 6:00 of the legs.
    EXPECT_TRUE(xml.contains(QStringLiteral("<StartTime><Clock clockFormat=\"HH:MM:SS\">10:00:00</Clock></StartTime>"
                                            "<FinishTime><Clock clockFormat=\"HH:MM:SS\">10:45:30</Clock></FinishTime>")))
        << xml.toStdString();
    // Only the first runner starts at a known time.
    EXPECT_EQ(xml.count(QStringLiteral("<StartTime>")), 1);
    // The second runner has a result of 0:50:00, but without a start time no finish clock can be
    // given.
    EXPECT_EQ(xml.count(QStringLiteral("<FinishTime>")), 1);
    // The course in full once, by its number after that.
    EXPECT_EQ(xml.count(QStringLiteral("<CourseVariation>")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("<CompetitorStatus value=\"OK\"/><CourseVariationId>1</CourseVariationId>"
                                            "<SplitTime")));
}

TEST_F(IofResultListTest, EmptyDataSetAndClassWithoutResults)
{
    // An unset event date gives an empty Date element, whereas an unset update date is written as
    // time zero, 1899-12-30 at 00:00:00.
    EXPECT_EQ(saved().toStdString(), QStringLiteral("<?xml version=\"1.0\"?><ResultList status=\"complete\">"
                                      "<IOFVersion version=\"2.0.3\"/><Event><EventId/><Name></Name>"
                                      "<EventClassificationId/><StartDate><Date dateFormat=\"YYYY-MM-DD\"></Date>"
                                      "</StartDate></Event><ModifyDate><Date dateFormat=\"YYYY-MM-DD\">1899-12-30"
                                      "</Date><Clock clockFormat=\"HH:MM:SS\">00:00:00</Clock></ModifyDate>"
                                      "</ResultList>").toStdString());

    // A leg time alone does not make a result: the runner with an empty result is left out, and
    // the class remains with just its name.
    auto h21a = addClass(QStringLiteral("H21A"));
    addRunner(*h21a, {QStringLiteral("No Result"), QString(), {ms(5, 0)}});
    EXPECT_TRUE(saved().contains(QStringLiteral("<ClassResult><ClassShortName>H21A</ClassShortName></ClassResult>")));
}

TEST_F(IofResultListTest, NamesAndSex)
{
    struct Row {
        const char* name;
        QString runnerName;
        QString sex;
        QString person; // the Person start tag and its name
    };
    // The name is split at the first blank, so a second blank right after it leaves the given name
    // empty. The sex is recognised in either letter case and in Japanese; for anything else the
    // attribute is omitted.
    const Row rows[] = {
        {"family and given", "Yamada Taro", "M", "<Person sex=\"M\"><PersonName><Family>Yamada</Family><Given>Taro"},
        {"a double blank leaves the given name empty", "Yamada  Taro", "m",
         "<Person sex=\"M\"><PersonName><Family>Yamada</Family><Given></Given>"},
        {"a full-width blank separates", "山田　花子", "女", "<Person sex=\"F\"><PersonName><Family>山田</Family><Given>花子"},
        {"one name", "Yamada", "男性", "<Person sex=\"M\"><PersonName><Family>Yamada</Family><Given></Given>"},
        {"F", "A B", "F", "<Person sex=\"F\">"},
        {"f", "A B", "f", "<Person sex=\"F\">"},
        {"女性", "A B", "女性", "<Person sex=\"F\">"},
        {"男", "A B", "男", "<Person sex=\"M\">"},
        {"anything else", "A B", "X", "<Person><PersonName>"},
        {"empty", "A B", "", "<Person><PersonName>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_root->Clear();
        addRunner(*addClass(QStringLiteral("H21A")),
                  {row.runnerName, QStringLiteral("0:30:00"), {}, QString(), row.sex, QStringLiteral("Club")});
        const QString xml = saved();
        EXPECT_TRUE(xml.contains(row.person)) << xml.toStdString();
        // The club is known by name only, so its ID stays empty and the country is "other".
        EXPECT_TRUE(xml.contains(QStringLiteral(
            "<Club><ClubId/><ShortName>Club</ShortName><CountryId value=\"other\"/></Club>")));
    }
}

// Classes point at courses by number; a class whose course is gone is
// written without its controls, and the rest of the file with it.
TEST_F(IofResultListTest, CoursesAreFoundByNumber)
{
    addCourse(7, {31, 32});
    // This course exists but has no controls, unlike number 3, which class B names and nobody
    // adds.
    addCourse(8, {});
    auto a = addClass(QStringLiteral("A"), 7, 3000, 50);
    auto b = addClass(QStringLiteral("B"), 3, 3000, 50);
    auto c = addClass(QStringLiteral("C"), 8, 2000, 20);
    for (const auto& classData : {a, b, c}) {
        // Three legs fit the two controls of course 7 and its finish, and they add up to the
        // result of each runner.
        addRunner(*classData, {QStringLiteral("First R"), QStringLiteral("0:30:00"), {ms(10, 0), ms(10, 0), ms(10, 0)}});
        addRunner(*classData, {QStringLiteral("Second R"), QStringLiteral("0:40:00"), {ms(10, 0), ms(10, 0), ms(20, 0)}});
    }
    const QString xml = saved();

    const qsizetype bStart = xml.indexOf(QStringLiteral("<ClassShortName>B</ClassShortName>"));
    const qsizetype cStart = xml.indexOf(QStringLiteral("<ClassShortName>C</ClassShortName>"));
    // indexOf gives -1 for a missing class, so both positions are asserted before the text is cut
    // at them. This also fixes the order A, B, C.
    ASSERT_GT(bStart, 0);
    ASSERT_GT(cStart, bStart);
    const QString classA = xml.left(bStart);
    const QString classB = xml.mid(bStart, cStart - bStart);
    const QString classC = xml.mid(cStart);

    EXPECT_TRUE(classA.contains(QStringLiteral(
        "<CourseVariation><CourseVariationId>7</CourseVariationId><CourseLength unit=\"m\">3000</CourseLength>"
        "<CourseClimb unit=\"m\">50</CourseClimb><CourseControl><Sequence>1</Sequence><ControlCode>31</ControlCode>"
        "</CourseControl><CourseControl><Sequence>2</Sequence><ControlCode>32</ControlCode></CourseControl>"
        "</CourseVariation>")))
        << classA.toStdString();
    // Once inside the full course of the first runner and once as the reference of the second.
    EXPECT_EQ(classA.count(QStringLiteral("<CourseVariationId>7</CourseVariationId>")), 2);
    // Once in the course itself and once in the splits of each of the two runners.
    EXPECT_EQ(classA.count(QStringLiteral("<ControlCode>32</ControlCode>")), 3);

    EXPECT_EQ(classB.count(QStringLiteral("<PersonResult>")), 2);
    // This also rules out CourseVariationId, whose name begins with the same text.
    EXPECT_FALSE(classB.contains(QStringLiteral("CourseVariation")));
    EXPECT_FALSE(classB.contains(QStringLiteral("ControlCode")));
    // Two runners with three legs each: the splits are kept even though no control codes can be
    // given.
    EXPECT_EQ(classB.count(QStringLiteral("<SplitTime ")), 6);

    EXPECT_FALSE(classC.contains(QStringLiteral("<CourseVariation>")));
    // A course without controls is never written in full, so both runners refer to it by number.
    EXPECT_EQ(classC.count(QStringLiteral("<CourseVariationId>8</CourseVariationId>")), 2);
}

TEST_F(IofResultListTest, AFailedSaveLeavesNoFile)
{
    addRunner(*addClass(QStringLiteral("H21A")), {QStringLiteral("A B"), QStringLiteral("0:30:00"), {}});
    // The folder "missing" is never created, so the file cannot be opened for writing. The save is
    // called directly because saved() expects success.
    const QString path = m_folder.file(QStringLiteral("missing/result.xml"));
    EXPECT_FALSE(m_files->SaveLapFile(path, VN_FILETYPE_IOF_XML_20_RESULT, VN_SAVEMODE_NORMAL));
    EXPECT_FALSE(QFile::exists(path));

    // By extension, when no type is given.
    const QString byName = m_folder.file(QStringLiteral("by name.xml"));
    // The .xml ending alone has to lead to the IOF result list, which the root element and the DTD
    // check below confirm.
    ASSERT_TRUE(m_files->SaveLapFile(byName, VN_FILETYPE_AUTODETECT, VN_SAVEMODE_NORMAL));
    EXPECT_TRUE(TestFiles::readBytes(byName).contains("<ResultList"));
    EXPECT_EQ(IofValidation::errors(byName).toStdString(), "");
}

} // namespace

} // namespace clsFileControlIofTests
