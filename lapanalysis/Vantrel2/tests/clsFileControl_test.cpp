/*
 * Loads and saves lap files through the file control and checks the data set, the error comment,
 * the progress log and the recorded window calls. Each fixture test starts from a fresh root;
 * texts and files go in through LoadLapFile, and results are read from a root or from the bytes
 * SaveLapFile wrote. The error comment and the current root sit in the shared VantrelContext, so
 * some tests set them back by hand. Archives pass through a work folder on disk, which the archive
 * tests also fill and block. The last tests drive the chooser and the progress window directly,
 * without a data set.
 */
#include "RecordingUi.h"

#include <lapanalysis/Vantrel2/Vantrel2Ui.h>
#include <lapanalysis/Vantrel2/VantrelContext.h>
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsCourseData.h>
#include <lapanalysis/Vantrel2/clsEventData.h>
#include <lapanalysis/Vantrel2/clsFileControl.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <common/CbasGeneral.h>
#include <platform/lha/LhaArchive.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>
#include <tests/support/SourceTree.h>
#include <tests/support/WindowFit.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Vantrel2;

namespace {

// The detection of a missing file answers with a differently worded text, so that row spells its
// message out instead of building on this constant.
const QString DetectFailed = QStringLiteral("ファイルタイプ判別に失敗しました\r\nclsFileControl.DetectFileType");
// For a missing file or a text cut short the comment ends right after this prefix; a leg out of
// range adds a description behind it.
const QString XmlFailedPrefix = QStringLiteral("ファイルを開けません\r\nclsFileControl.LoadVantrel2\r\n");

TimeValue hms(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}

class FileControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = clsVantrel2::create();
        m_api = m_root->FileControl();
        // m_api and m_files are one object seen through the interface and through the class. The
        // tests reach DetectFileType and FileSaveMode through the class pointer.
        m_files = std::static_pointer_cast<clsFileControl>(m_api);
        m_files->SetUserInterface(m_ui);
        m_files->AddReceiver(m_progress);
    }
    void TearDown() override { m_files->SetUserInterface(nullptr); }

    // VANTREL2_TESTDATA has to be a macro that expands to a string literal, since it is joined
    // with "/sample.lxm" at compile time.
    QString fixture() const { return SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/sample.lxm")); }
    // No file text.lxm exists: the text goes in as file data and the type is left to the
    // detection. The name still ends up as the root's FileName after a load.
    bool loadText(const QString& xml, int loadMode = VN_LOADMODE_NORMAL)
    {
        return m_api->LoadLapFile("text.lxm", VN_FILETYPE_AUTODETECT, loadMode, xml);
    }
    // Positions of classes and of records count from 1.
    std::shared_ptr<clsClassData> classAt(int position) const
    {
        return std::static_pointer_cast<clsClassData>(m_root->ClassData(position));
    }
    std::shared_ptr<clsLapData> recordOf(int classPosition, int record) const
    {
        return std::static_pointer_cast<clsLapData>(classAt(classPosition)->LapData(record));
    }
    std::shared_ptr<clsEventData> event() const { return std::static_pointer_cast<clsEventData>(m_root->EventData()); }
    std::shared_ptr<clsMetaData> meta() const { return std::static_pointer_cast<clsMetaData>(m_root->MetaData()); }

    ConfigDirScope m_config;
    TestFiles::TempFolder m_folder;
    std::shared_ptr<clsVantrel2> m_root;
    std::shared_ptr<_clsFileControl> m_api;
    std::shared_ptr<clsFileControl> m_files;
    std::shared_ptr<Vantrel2RecordingUi> m_ui = std::make_shared<Vantrel2RecordingUi>();
    std::shared_ptr<Vantrel2ProgressLog> m_progress = std::make_shared<Vantrel2ProgressLog>();
};

// File rules on the lines of a file as every text file is cut, text rules
// on text a caller gives; what the reader would get comes back in the data.
TEST_F(FileControlTest, DetectsTheTypeByFileAndTextRules)
{
    struct Row {
        const char* name;
        QString fileName;
        // A null array means that no file is written at all, which is not the same as writing an
        // empty one. The .XML row and the missing-file row depend on that.
        QByteArray bytes; // written to fileName unless null
        QString data;     // FileData given
        VnLapFileTypeConst type;
        QString dataAfter;
        QString comment;
    };
    const QString lfOnly = "Kopf\nSplit times of Tokyo\nSPORTident results\n";
    const Row rows[] = {
        {"text lap file", "a.txt", "$LAPFILE Ver=2\r\nx\r\ny\r\n", {}, VN_FILETYPE_VANTREL1, {}, {}},
        {"import-only marker in lower case", "a.csv", "$import_only\r\nName,Club\r\n", {}, VN_FILETYPE_IMPORT_ONLY, {}, {}},
        {"import-only marker followed by commas", "a.csv", "$IMPORT_ONLY,,\r\nName,Club\r\nx\r\n", {},
         VN_FILETYPE_VANTREL1, {}, {}},
        {"xml in line 1", "a.txt", "<?xml version=\"1.0\"?>\r\n<vantrel/>\r\n", {}, VN_FILETYPE_VANTREL2, {}, {}},
        {".XML taken without reading a byte", "results.XML", QByteArray(), {}, VN_FILETYPE_VANTREL2, {}, {}},
        {"line 2 tested before line 3", "a.txt", "head\r\nSplit times of A\r\nSPORTident results\r\n", {},
         VN_FILETYPE_OEVENT, {}, {}},
        {"SPORTident in line 3", "a.csv", "a\r\nb\r\nSPORTident results\r\n", {}, VN_FILETYPE_SPORTIDENT, {}, {}},
        {"code page 932 lines", "a.txt", TestFiles::cp932("記録\r\nSplit times of 大会\r\nc\r\n"), {},
         VN_FILETYPE_OEVENT, {}, {}},
        {"CR-only file", "a.txt", "a\rb\rSPORTident results\r", {}, VN_FILETYPE_SPORTIDENT, {}, {}},
        {"UTF-16LE import-only list", "u.csv", TestFiles::utf16WithMark("$IMPORT_ONLY\r\n氏名,所属\r\n"), {},
         VN_FILETYPE_IMPORT_ONLY, {}, {}},
        {"UTF-16LE lines", "u.txt", TestFiles::utf16WithMark("a\r\nSplit times of 大会\r\nc\r\n"), {},
         VN_FILETYPE_OEVENT, {}, {}},
        {"LF-only file read as its converted text", "a.txt", lfOnly.toUtf8(), {}, VN_FILETYPE_OEVENT,
         "Kopf\r\nSplit times of Tokyo\r\nSPORTident results\r\n", {}},
        {"two-line file", "a.txt", "a\r\nb\r\n", {}, VN_FILETYPE_UNKNOWN, {}, DetectFailed},
        // Lines ending in several ways are told by the lines the readers get.
        {"LF lines, then CR LF lines", "a.csv", "a\nb\nSPORTident results\r\nx\r\n", {}, VN_FILETYPE_SPORTIDENT,
         "a\r\nb\r\nSPORTident results\r\nx\r\n", {}},
        {"CR LF lines, then LF lines", "a.csv", "head\r\nb\nSPORTident results\n", {}, VN_FILETYPE_SPORTIDENT, {}, {}},
        {"UTF-16LE CR LF lines, then LF lines", "u.csv", TestFiles::utf16WithMark("a\r\nSplit times of 大会\nc\n"), {},
         VN_FILETYPE_OEVENT, {}, {}},
        {"one line", "a.txt", "a", {}, VN_FILETYPE_UNKNOWN, {}, DetectFailed},
        {"text of LF lines", "", QByteArray(), "a\nb\nSPORTident results", VN_FILETYPE_SPORTIDENT,
         "a\r\nb\r\nSPORTident results", {}},
        {"missing file", "missing.txt", QByteArray(), {}, VN_FILETYPE_UNKNOWN, {},
         "ファイルタイプが判別に失敗しました\r\nclsFileControl.DetectFileType\r\nファイルが見つかりません"},
        {"text split at CR", "", QByteArray(), "a\rb\rSPORTident results", VN_FILETYPE_SPORTIDENT,
         "a\r\nb\r\nSPORTident results", {}},
        {"text of two lines", "", QByteArray(), "a\r\nb", VN_FILETYPE_UNKNOWN, "a\r\nb", DetectFailed},
        {"text rules never give import-only", "", QByteArray(), "$IMPORT_ONLY\r\na\r\nb", VN_FILETYPE_VANTREL1,
         "$IMPORT_ONLY\r\na\r\nb", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = row.fileName.isEmpty() ? QString() : m_folder.file(row.fileName);
        // Several rows share a name such as a.txt, so the file of an earlier row is removed before
        // this row decides whether to write one.
        if (!path.isEmpty())
            QFile::remove(path);
        if (!row.bytes.isNull())
            TestFiles::writeBytes(path, row.bytes);
        // DetectFileType can replace the text it is given with the converted lines, so it gets a
        // copy and the row's own text stays as it was.
        QString data = row.data;
        m_root->Clear();
        // The comment is kept in the shared context and is emptied by hand, so that no row is
        // judged by the failure of the row before it.
        VantrelContext::instance().setErrorComment(QString());
        EXPECT_EQ(m_files->DetectFileType(path, data), row.type);
        // A null and an empty QString compare equal, so {} in a row means that no text came back,
        // whichever of the two it is.
        EXPECT_EQ(data, row.dataAfter);
        EXPECT_EQ(m_root->ErrorComment(), row.comment);
    }
}

TEST_F(FileControlTest, LoadModesDecideWhatIsClearedAndWhatIsRead)
{
    // A normal load clears first, also when it then fails.
    m_root->AddClass("Old")->AddLap();
    EXPECT_FALSE(m_api->LoadLapFile(m_folder.file("missing.lxm")));
    EXPECT_EQ(m_root->ClassCount(), 0);
    EXPECT_EQ(m_root->ErrorComment(), XmlFailedPrefix);

    ASSERT_TRUE(m_api->LoadLapFile(fixture()));
    EXPECT_EQ(m_root->ErrorComment(), "");
    EXPECT_EQ(m_root->FileName(), fixture());
    EXPECT_EQ(event()->EventName(), "春季練習会");
    EXPECT_EQ(meta()->CreateUserName(), "運営");
    EXPECT_EQ(m_root->CourseCount(), 2);
    EXPECT_EQ(m_root->fileDate(), ::CbasGeneral::ReadDateTime("2026/05/03 18:20:00").value());

    // Appending leaves the event and the records of who wrote the file, adds
    // courses of new numbers and always takes the file date.
    const QString more =
        "<?xml version=\"1.0\"?><vantrel filedate=\"2026/06/01 09:00:00\"><meta><file type=\"create\" "
        "application=\"Other\"/></meta><event name=\"Another\"/><classes><class name=\"m21a\"><runner "
        "name=\"New Runner\" result=\"0:40:00\"/></class></classes><courses><course number=\"1\" controls=\"1\">"
        "<control index=\"1\" unit-number=\"99\"/></course><course number=\"7\" controls=\"1\"><control "
        "index=\"1\" unit-number=\"77\"/></course></courses></vantrel>";
    // The class m21a joins M21A in spite of its case, and New Runner becomes the third record
    // there. Course 1 is known and keeps its control 31 instead of taking 99; course 7 is new and
    // raises the count from 2 to 3.
    ASSERT_TRUE(loadText(more, VN_LOADMODE_APPEND));
    EXPECT_EQ(event()->EventName(), "春季練習会");
    EXPECT_EQ(meta()->CreateApplication(), "Vezuvu");
    EXPECT_EQ(m_root->fileDate(), ::CbasGeneral::ReadDateTime("2026/06/01 09:00:00").value());
    EXPECT_EQ(m_root->CourseCount(), 3);
    // CourseData takes a text as the course number and an int as the position, so "7" finds course
    // 7 although the data set has 3 courses.
    EXPECT_EQ(m_root->CourseData("1")->ControlNum(1), 31);
    EXPECT_EQ(m_root->CourseData("7")->ControlNum(1), 77);
    EXPECT_EQ(m_root->ClassData("M21A")->LapCount(), 3);
    EXPECT_EQ(m_root->FileName(), "text.lxm");

    struct Row {
        const char* name;
        int type;
        int mode;
        QString comment;
    };
    // The fixture exists and loads well elsewhere, so these failures come from the type and the
    // mode alone. The first row is the one in normal mode; the rows after it must not fill the
    // data set again, as the count of 0 at the end shows.
    const Row failing[] = {
        {"import-only list in a normal load", VN_FILETYPE_IMPORT_ONLY, VN_LOADMODE_NORMAL,
         "このファイルは追加読み込み専用です"},
        {"import-only list merged by ID", VN_FILETYPE_IMPORT_ONLY, VN_LOADMODE_MERGE_ID,
         "このファイルは追加読み込み専用です"},
        {"IOF result list", VN_FILETYPE_IOF_XML_20_RESULT, VN_LOADMODE_APPEND, ""},
        {"a type out of range", 9, VN_LOADMODE_APPEND, ""},
    };
    for (const Row& row : failing) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(m_api->LoadLapFile(fixture(), row.type, row.mode));
        EXPECT_EQ(m_root->ErrorComment(), row.comment);
    }
    EXPECT_EQ(m_root->ClassCount(), 0) << "the normal load cleared the data set";
}

TEST_F(FileControlTest, ProgressRunsFromZeroToHundredAlsoOnFailure)
{
    struct Row {
        const char* name;
        bool visible;
        QString xml;
        bool ok;
        std::vector<int> percents;
        QStringList windows;
    };
    // The XML comment between the classes must not count as a step: two classes give 50 and 100.
    const QString twoClasses = "<?xml version=\"1.0\"?><vantrel><classes><class name=\"A\"/><!-- note --><class "
                               "name=\"B\"/></classes></vantrel>";
    // Each log opens with 0 and closes with 100, with one entry for each class reached in between.
    // Broken XML and a foreign root element fail before the first class, which leaves {0, 100}.
    // With leg 51 the only class is still reported, hence the second 100. The window gets the
    // class steps but not the opening 0 or the closing 100.
    const Row rows[] = {
        {"two classes, window shown", true, twoClasses, true, {0, 50, 100, 100}, {"show", "50", "100", "hide"}},
        {"two classes, no window", false, twoClasses, true, {0, 50, 100, 100}, {}},
        {"not well-formed", true, "<vantrel><classes></vantrel>", false, {0, 100}, {"show", "hide"}},
        {"another root element", false, "<ResultList/>", false, {0, 100}, {}},
        {"leg 51", true,
         "<vantrel><classes><class name=\"A\"><runner name=\"r\"><leg index=\"51\" laptime=\"00:01:00\"/></runner>"
         "</class></classes></vantrel>",
         false, {0, 100, 100}, {"show", "100", "hide"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_progress->percents.clear();
        m_ui->calls.clear();
        m_files->SetProgressVisible(row.visible);
        EXPECT_EQ(loadText(row.xml), row.ok);
        EXPECT_EQ(m_progress->percents, row.percents);
        EXPECT_EQ(m_ui->calls, row.windows);
    }
    // Receivers are served in order until removed.
    auto second = std::make_shared<Vantrel2ProgressLog>();
    // The new receiver joins before the old one is removed. The load that follows must then give
    // the new one a full run of percents and leave the old one's cleared log empty.
    m_files->AddReceiver(second);
    m_files->RemoveReceiver(m_progress);
    m_progress->percents.clear();
    ASSERT_TRUE(loadText(twoClasses));
    EXPECT_TRUE(m_progress->percents.empty());
    EXPECT_EQ(second->percents, (std::vector<int>{0, 50, 100, 100}));
}

// A rich data set written and read back: both records of who wrote it,
// attributes of 0 or empty left out, course 0 written "", the marks, and
// rankfix and age only in the full mode.
TEST_F(FileControlTest, XmlLapFileRoundTripsARichDataSet)
{
    meta()->SetCreateApplication("Vezuvu");
    meta()->setCreateDate(::CbasGeneral::ReadDateTime("2026/05/01 08:00:00").value());
    meta()->SetCreateUserName("作成者");
    meta()->SetLastUpdateApplication("Vezuvu2");
    meta()->setLastUpdateDate(::CbasGeneral::ReadDateTime("2026/05/02 09:30:15").value());
    meta()->SetLastUpdateUserName("更新者");
    event()->SetEventName("大会 <&> \"名\"");
    std::static_pointer_cast<clsDateValue>(event()->EventDate())
        ->setTime(::CbasGeneral::ReadDateTime("2026/05/03").value());
    event()->SetTerrain("高尾");
    event()->SetMemo("メモ");
    event()->SetOfficialSite("https://example.org/");
    event()->SetFileName("event2026");

    auto m21 = std::static_pointer_cast<clsClassData>(m_root->AddClass("M21A"));
    m21->SetLength(4500);
    m21->SetClimb(180);
    m21->SetControlCount(2);
    m21->SetCourseNum(3);
    m21->SetCutOffRank(10);
    m21->SetFileName("m21a_long");
    auto full = std::static_pointer_cast<clsLapData>(m21->AddLap());
    full->SetRunnerName("山田 太郎");
    full->SetID(101);
    full->SetEcard(501234);
    full->SetSeed("S");
    full->SetClubName("東京OLC");
    full->setStartTime(hms(10, 0, 0));
    full->SetResult("0:25:05");
    full->SetRank("1");
    full->SetSex("M");
    full->SetRankFix("1");
    full->SetAge("35");
    // Four legs in a class of 2 controls: the XML file keeps the legs the record has and does not
    // cut them to the 3 that 2 controls would give. The last three test the marks ↓, × and －.
    full->setLapTime(1, hms(0, 5, 23));
    full->setLapTime(2, clsTimeValue::Skip);
    full->setLapTime(3, clsTimeValue::Disq);
    full->setLapTime(4, TimeValue());
    // This record leaves nearly everything at 0 or empty, so its element may carry just the name
    // and the start, and no legs.
    auto bare = std::static_pointer_cast<clsLapData>(m21->AddLap());
    bare->SetRunnerName("名無し");
    bare->setStartTime(clsTimeValue::Skip);
    // The course gets number 0 and is then found by its position 1. Only the first of its 2
    // controls is given a unit number, so the second one has to be written with an empty one.
    m_root->AddCourse(0)->SetControlCount(2);
    m_root->CourseData(1)->SetControlNum(1, 31);

    struct Row {
        const char* name;
        int saveMode;
        bool ranksAndAges;
    };
    // The same data set is saved once in each mode. The flag says whether rankfix and age are
    // expected, both in the written text and after reading it back.
    for (const Row& row : {Row{"normal", VN_SAVEMODE_NORMAL, false}, Row{"full", VN_SAVEMODE_FULL, true}}) {
        SCOPED_TRACE(row.name);
        const QString path = m_folder.file(QString(row.name) + ".lxm");
        ASSERT_TRUE(m_api->SaveLapFile(path, VN_FILETYPE_AUTODETECT, row.saveMode));
        const QString text = QString::fromUtf8(TestFiles::readBytes(path));
        // The check stops at the opening quote of filedate because the test does not set that date
        // itself.
        EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><vantrel version=\"2.13\" filedate=\""));
        EXPECT_TRUE(text.contains("type=\"application/x-vantrel2\"><meta><file type=\"create\" application=\"Vezuvu\" "
                                  "date=\"2026/05/01 08:00:00\" username=\"作成者\"/><file type=\"last-update\""));
        // The name stands in an attribute within double quotes, so a quote written as it is would
        // end the attribute early. The date is written without a time of day.
        EXPECT_TRUE(text.contains("<event name=\"大会 &lt;&amp;&gt; &quot;名&quot;\" date=\"2026/05/03\" "
                                  "terrain=\"高尾\" memo=\"メモ\" homepage=\"https://example.org/\" "
                                  "filename=\"event2026\"/>"));
        EXPECT_TRUE(text.contains("<class name=\"M21A\" length=\"4500\" climb=\"180\" controls=\"2\" course=\"3\" "
                                  "cutoffrank=\"10\" filename=\"m21a_long\">"));
        // In the normal mode the > must follow the sex directly, so the check also fails if
        // rankfix or age are written there by mistake.
        EXPECT_TRUE(text.contains(QString("<runner name=\"山田 太郎\" id=\"101\" ecard=\"501234\" seed=\"S\" "
                                          "club=\"東京OLC\" start=\"10:00:00\" result=\"0:25:05\" rank=\"1\" "
                                          "sex=\"M\"")
                                  + (row.ranksAndAges ? " rankfix=\"1\" age=\"35\">" : ">")
                                  + "<leg index=\"1\" laptime=\"00:05:23\"/><leg index=\"2\" laptime=\"↓\"/>"
                                    "<leg index=\"3\" laptime=\"×\"/><leg index=\"4\" laptime=\"－\"/></runner>"));
        EXPECT_TRUE(text.contains("<runner name=\"名無し\" start=\"↓\"/>"));
        EXPECT_TRUE(text.contains("<courses><course number=\"\" controls=\"2\"><control index=\"1\" "
                                  "unit-number=\"31\"/><control index=\"2\" unit-number=\"\"/></course></courses>"));

        // The file is read into a second root, so that the values checked below cannot be left
        // over from the one that was saved.
        auto reader = clsVantrel2::create();
        ASSERT_TRUE(reader->FileControl()->LoadLapFile(path));
        auto readMeta = reader->MetaData();
        EXPECT_EQ(readMeta->CreateUserName(), "作成者");
        EXPECT_EQ(readMeta->LastUpdateApplication(), "Vezuvu2");
        EXPECT_EQ(readMeta->LastUpdateUserName(), "更新者");
        EXPECT_EQ(readMeta->LastUpdateDate(), meta()->LastUpdateDate());
        EXPECT_EQ(reader->EventData()->EventName(), event()->EventName());
        EXPECT_EQ(reader->EventData()->EventDate()->Value(), event()->EventDate()->Value());
        EXPECT_EQ(reader->EventData()->OfficialSite(), "https://example.org/");
        EXPECT_EQ(reader->EventData()->FileName(), "event2026");
        auto readClass = reader->ClassData(1);
        // ClassInfo shows length and climb in one text, which checks both attributes at once.
        EXPECT_EQ(readClass->ClassInfo(), "4500m ↑180m");
        EXPECT_EQ(readClass->CourseNum(), 3);
        EXPECT_EQ(readClass->CutOffRank(), 10);
        EXPECT_EQ(readClass->FileName(), "m21a_long");
        ASSERT_EQ(readClass->LapCount(), 2);
        auto readFull = readClass->LapData(1);
        EXPECT_EQ(readFull->RunnerName(), "山田 太郎");
        EXPECT_EQ(readFull->Ecard(), 501234);
        EXPECT_EQ(readFull->StartTime()->Value(), full->StartTime()->Value());
        EXPECT_EQ(readFull->Result(), "0:25:05");
        EXPECT_EQ(readFull->RankFix(), row.ranksAndAges ? "1" : "");
        EXPECT_EQ(readFull->Age(), row.ranksAndAges ? "35" : "");
        EXPECT_EQ(readFull->LegCount(), 4);
        EXPECT_EQ(readFull->Lap(1)->Value(), full->Lap(1)->Value());
        EXPECT_EQ(readFull->Lap(2)->Value(), VN_TIME_SKIP);
        EXPECT_EQ(readFull->Lap(3)->Value(), VN_TIME_DISQ);
        EXPECT_EQ(readFull->Lap(4)->Value(), VN_TIME_NODATA);
        auto readBare = readClass->LapData(2);
        EXPECT_EQ(readBare->ID(), 0);
        EXPECT_EQ(readBare->StartTime()->Value(), 0.0) << "a start of ↓ reads back as 0";
        EXPECT_EQ(readBare->LegCount(), 0);
        ASSERT_EQ(reader->CourseCount(), 1);
        // The number written as an empty text is read back as 0.
        EXPECT_EQ(reader->CourseData(1)->CourseIndex(), 0);
        EXPECT_EQ(reader->CourseData(1)->ControlNum(1), 31);
        // The current root belongs to the shared context, not to one data set. It is set back to
        // m_root after working with the second root, so that the next pass saves with the
        // fixture's root as the current one.
        VantrelContext::instance().setCurrentRoot(m_root);
    }
}

TEST_F(FileControlTest, ReaderMergesRepeatsAndSkipsWhatIsNotItsOwn)
{
    // The elements carry a namespace prefix and have to be known without it. M21 comes twice, in
    // different case, and course 1 comes twice, each time with other values, to show which of the
    // two is kept.
    const QString xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- made by hand --><x:vantrel xmlns:x=\"urn:x\">"
        "<x:classes><?pi data?><x:class name=\"M21\" length=\" 4500.5 \"><x:runner name=\" A \">"
        "<x:leg index=\"1\" laptime=\"00:01:00\"/><x:leg laptime=\"00:02:00\"/><x:leg index=\"3\"/>"
        "<x:leg index=\"2\" laptime=\" 00:03:00\"/><x:split index=\"4\" laptime=\"00:09:00\"/></x:runner></x:class>"
        "<x:class name=\"m21\" length=\"9999\"><x:runner name=\"B\"/></x:class></x:classes>"
        "<x:courses><x:course number=\"1\" controls=\"1\"><x:control index=\"1\" unit-number=\"31\"/></x:course>"
        "<x:course number=\"1\" controls=\"1\"><x:control index=\"1\" unit-number=\"99\"/></x:course>"
        "</x:courses></x:vantrel>";
    ASSERT_TRUE(loadText(xml));
    ASSERT_EQ(m_root->ClassCount(), 1);
    // The blanks around 4500.5 are ignored. The 9999 of the second class element does not replace
    // the length that is already known.
    EXPECT_EQ(classAt(1)->Length(), 4500) << "halves round to even";
    EXPECT_EQ(classAt(1)->LapCount(), 2);
    // Neither record has a result, and the order of equal records is not fixed, so A is looked for
    // at both positions. Its name has lost the blanks it had in the file.
    auto a = recordOf(1, 1)->RunnerName() == "A" ? recordOf(1, 1) : recordOf(1, 2);
    EXPECT_EQ(a->RunnerName(), "A");
    // Five children stand under A and two count: index 1 and the later index 2, whose time has a
    // blank in front. Taking the split element for a leg would make the count 4.
    EXPECT_EQ(a->LegCount(), 2) << "legs lacking index or laptime are skipped, other elements ignored";
    EXPECT_EQ(a->lapTime(1), hms(0, 1, 0));
    EXPECT_EQ(a->lapTime(2), hms(0, 3, 0));
    ASSERT_EQ(m_root->CourseCount(), 1);
    EXPECT_EQ(m_root->CourseData(1)->ControlNum(1), 31);

    // A class with leg 51 fails the load after the earlier class was merged.
    const QString bad = "<vantrel><classes><class name=\"W21\"><runner name=\"C\"/></class><class name=\"W35\">"
                        "<runner name=\"D\"><leg index=\"51\" laptime=\"00:01:00\"/></runner></class></classes>"
                        "</vantrel>";
    EXPECT_FALSE(loadText(bad, VN_LOADMODE_APPEND));
    EXPECT_TRUE(m_root->ErrorComment().startsWith(XmlFailedPrefix));
    EXPECT_GT(m_root->ErrorComment().size(), XmlFailedPrefix.size());
    EXPECT_TRUE(m_root->IsClassExists("W21"));
    EXPECT_EQ(m_root->ClassData("W21")->LapCount(), 1);
    ASSERT_TRUE(m_root->IsClassExists("W35")) << "the class was added before its runners were read";
    EXPECT_EQ(m_root->ClassData("W35")->LapCount(), 0) << "the runner of the failing leg is not merged";

    // A text cut short merges nothing, not even the classes before the cut.
    EXPECT_FALSE(loadText("<vantrel><classes><class name=\"H21\"><runner name=\"E\"/></class><class name=",
                          VN_LOADMODE_APPEND));
    EXPECT_EQ(m_root->ErrorComment(), XmlFailedPrefix);
    EXPECT_FALSE(m_root->IsClassExists("H21"));
}

// A DOCTYPE is plain XML: its DTD and external entities are never fetched,
// internal entities still expand.
TEST_F(FileControlTest, DoctypeIsReadWithoutTouchingExternalEntities)
{
    // The file exists and holds a known word, so an external entity that was fetched could be told
    // by it. The DTD named in the text does not exist, so a reader that insisted on it would fail
    // the load.
    const QString secret = m_folder.file("secret.txt");
    TestFiles::writeBytes(secret, "SECRET");
    const QString xml = "<?xml version=\"1.0\"?><!DOCTYPE vantrel SYSTEM \"" + m_folder.file("missing.dtd")
        + "\" [<!ENTITY ext SYSTEM \"file://" + secret + "\"><!ENTITY club \"東京OLC\">]><vantrel><event name=\"E\">"
          "&ext;</event><classes><class name=\"A\"><runner name=\"R\" club=\"&club;\"/></class></classes></vantrel>";
    ASSERT_TRUE(loadText(xml)) << m_root->ErrorComment().toStdString();
    EXPECT_EQ(event()->EventName(), "E");
    EXPECT_EQ(recordOf(1, 1)->ClubName(), "東京OLC");
    EXPECT_FALSE(event()->Memo().contains("SECRET"));

    // A name that would climb out of the output folder is made one bare name.
    ASSERT_TRUE(loadText("<vantrel><event name=\"E\" filename=\"../../ｅｔｃ/Passwd\"/><classes><class name=\"A\" "
                         "filename=\"..\\..\\x\"/></classes></vantrel>"));
    // The event name is tried with / and the class name with \, so both kinds of path separator
    // are covered. The full-width and upper-case letters are there because the name is also
    // normalised: Passwd comes back as passwd.
    EXPECT_FALSE(event()->FileName().contains('/'));
    EXPECT_FALSE(event()->FileName().contains(".."));
    EXPECT_TRUE(event()->FileName().endsWith("passwd"));
    EXPECT_FALSE(classAt(1)->FileName().contains('\\'));
    EXPECT_FALSE(classAt(1)->FileName().contains(".."));
}

TEST_F(FileControlTest, SavesByExtensionAndFilterIndex)
{
    ASSERT_TRUE(m_api->LoadLapFile(fixture()));
    struct Row {
        const char* name;
        QString fileName;
        int type;
        bool ok;
    };
    // The extension decides when the type is AUTODETECT: a .xml name then gives an IOF result
    // list, while the same extension with VANTREL2 named gives an XML lap file. SPORTident as a
    // type does not keep its own format when saving.
    const Row rows[] = {
        {"lxm", "a.lxm", VN_FILETYPE_AUTODETECT, true},
        {"any other extension", "a.dat", VN_FILETYPE_AUTODETECT, true},
        {"xml by extension is an IOF list", "a.xml", VN_FILETYPE_AUTODETECT, true},
        {"xml named as an XML lap file", "b.xml", VN_FILETYPE_VANTREL2, true},
        {"lap is a text lap file", "a.lap", VN_FILETYPE_AUTODETECT, true},
        {"SPORTident is saved as an XML lap file", "c.lxm", VN_FILETYPE_SPORTIDENT, true},
        {"a folder that does not exist", "none/a.lxm", VN_FILETYPE_AUTODETECT, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = m_folder.file(row.fileName);
        EXPECT_EQ(m_api->SaveLapFile(path, row.type), row.ok);
        EXPECT_EQ(QFile::exists(path), row.ok);
        if (row.ok) {
            // Both kinds of XML file start alike, so this test of the first bytes cannot tell them
            // apart; the look for ResultList below does that for the IOF list.
            const QByteArray start = row.fileName.endsWith(".lap") ? "$LAPFILE Ver=2\r\n" : "<?xml";
            EXPECT_TRUE(TestFiles::readBytes(path).startsWith(start));
        }
        if (row.ok && row.type == VN_FILETYPE_AUTODETECT && row.fileName.endsWith(".xml")) {
            EXPECT_TRUE(TestFiles::readBytes(path).contains("<ResultList status=\"complete\">"));
        }
    }
    // The filter indexes run from 1 to 5, and 0 and 6 stand for values outside that range, which
    // give AUTODETECT. Indexes 4 and 5 give the same type as 1.
    const std::pair<int, VnLapFileTypeConst> modes[] = {
        {0, VN_FILETYPE_AUTODETECT}, {1, VN_FILETYPE_VANTREL2}, {2, VN_FILETYPE_VANTREL1},
        {3, VN_FILETYPE_IOF_XML_20_RESULT}, {4, VN_FILETYPE_VANTREL2}, {5, VN_FILETYPE_VANTREL2},
        {6, VN_FILETYPE_AUTODETECT}};
    for (const auto& [index, type] : modes)
        EXPECT_EQ(m_files->FileSaveMode(index), type) << index;
}

TEST_F(FileControlTest, SavingToAnArchivePacksTheWorkFileOnlyWhenAllWent)
{
    ASSERT_TRUE(m_api->LoadLapFile(fixture()));
    const QString work = clsFileControl::WorkFolder();
    ASSERT_FALSE(work.isEmpty());
    // The mask keeps the read bits of the group and of others, so 0 means that neither of them may
    // read the work folder.
    EXPECT_EQ(QFile(work).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Saving to a.lzh first writes a.lxm, named after the archive, into the work folder and then
    // packs it. The work file stays there afterwards, so its bytes can be compared with the packed
    // member.
    const QString archive = m_folder.file("a.lzh");
    ASSERT_TRUE(m_api->SaveLapFile(archive));
    EXPECT_TRUE(QFile::exists(QDir(work).filePath("a.lxm")));
    auto packed = LhaArchive::readArchive(archive);
    ASSERT_TRUE(packed.ok);
    ASSERT_EQ(packed.members.size(), 1u);
    EXPECT_EQ(packed.members[0].rawName, "a.lxm");
    EXPECT_EQ(packed.members[0].data, TestFiles::readBytes(QDir(work).filePath("a.lxm")));
    // Kept to show later that a failed save leaves the archive as it was, and to make the damaged
    // archive from.
    const QByteArray before = TestFiles::readBytes(archive);

    // The write fails (the work file's place is taken by a folder), for
    // either writer: nothing is packed and the archive stays as it was.
    ASSERT_TRUE(QFile::remove(QDir(work).filePath("a.lxm")));
    // A folder cannot be opened as a file for writing, so the write fails for every user, while a
    // missing write permission would not stop an administrator. a.lxm blocks the XML writer and
    // a.lap the text writer.
    ASSERT_TRUE(QDir(work).mkpath("a.lxm"));
    ASSERT_TRUE(QDir(work).mkpath("a.lap"));
    EXPECT_FALSE(m_api->SaveLapFile(archive));
    EXPECT_FALSE(m_api->SaveLapFile(archive, VN_FILETYPE_VANTREL1));
    EXPECT_EQ(TestFiles::readBytes(archive), before);
    // With the folders gone the saves below get past the work file again, so that their failure
    // comes from the packing.
    ASSERT_TRUE(QDir(work).rmdir("a.lxm"));
    ASSERT_TRUE(QDir(work).rmdir("a.lap"));

    // The pack fails on an archive that does not read: the save answers
    // False and the archive stays as it was.
    const QString damaged = m_folder.file("damaged.lzh");
    // The first half of a good archive: it begins as an archive does and then breaks off.
    TestFiles::writeBytes(damaged, before.left(before.size() / 2));
    EXPECT_FALSE(m_api->SaveLapFile(damaged));
    EXPECT_EQ(TestFiles::readBytes(damaged), before.left(before.size() / 2));
    // The target folder does not exist. The work file can still be written, so the failure has to
    // come from the archive's side and reach the caller.
    EXPECT_FALSE(m_api->SaveLapFile(m_folder.file("none/a.lzh")));
    EXPECT_FALSE(QFile::exists(m_folder.file("none/a.lzh")));
}

TEST_F(FileControlTest, ArchivesGiveOneLapFileSilentlyOrThroughTheChooser)
{
    const QByteArray lap = TestFiles::readBytes(fixture());
    // Each member gets the bytes of the same lap file, readme.txt included, so the choice among
    // them can rest on the names alone.
    auto member = [&lap](const char* name) {
        LhaArchive::Member m;
        m.rawName = name;
        m.data = lap;
        return m;
    };
    const QString one = m_folder.file("one.lzh");
    const QString two = m_folder.file("two.lzh");
    const QString xmlOnly = m_folder.file("xml.lzh");
    ASSERT_TRUE(LhaArchive::writeArchive(one, {member("x.lxm"), member("readme.txt")}));
    ASSERT_TRUE(LhaArchive::writeArchive(two, {member("a.lap"), member("b.lxm")}));
    ASSERT_TRUE(LhaArchive::writeArchive(xmlOnly, {member("r.xml")}));
    const QString work = clsFileControl::WorkFolder();
    // These two play the remains of an earlier archive. Opening the next one has to remove them;
    // left.lxm would otherwise be a second lap file beside x.lxm.
    TestFiles::writeBytes(QDir(work).filePath("left.lxm"), lap);
    TestFiles::writeBytes(QDir(work).filePath("left.lzh"), "old archive");

    ASSERT_TRUE(m_api->LoadLapFile(one));
    EXPECT_EQ(m_ui->calls, QStringList()) << "one lap file is taken without asking";
    // FileName names the unpacked file in the work folder, not the archive.
    EXPECT_EQ(m_root->FileName(), QDir(work).filePath("x.lxm"));
    EXPECT_FALSE(QFile::exists(QDir(work).filePath("left.lxm")));
    EXPECT_FALSE(QFile::exists(QDir(work).filePath("left.lzh")));
    EXPECT_EQ(m_root->ClassCount(), 2);

    struct Row {
        const char* name;
        QString archive;
        QString answer;
        bool ok;
        QString fileName;
        QStringList calls;
    };
    // Cancel and an archive without a lap file both fail the load, and the recorded calls tell
    // them apart: the chooser is asked in the first case and not in the second. r.xml is not
    // offered although its bytes are a lap file.
    const Row rows[] = {
        {"OK with b.lxm", two, "b.lxm", true, "b.lxm", {"choose a.lap,b.lxm"}},
        {"Cancel", two, "", false, "", {"choose a.lap,b.lxm"}},
        {"an archive of an xml file only", xmlOnly, "", false, "", {}},
        {"an archive that does not exist", m_folder.file("missing.lzh"), "", false, "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_ui->calls.clear();
        // The recording window gives this text back as the user's choice; an empty one stands for
        // Cancel.
        m_ui->answer = row.answer;
        EXPECT_EQ(m_api->LoadLapFile(row.archive), row.ok);
        EXPECT_EQ(m_ui->calls, row.calls);
        // A failed row must also have lost the FileName that the row before it set, since these
        // are normal loads, which clear first.
        EXPECT_EQ(m_root->FileName(), row.fileName.isEmpty() ? QString() : QDir(work).filePath(row.fileName));
        if (!row.ok) {
            EXPECT_TRUE(m_root->ErrorComment().startsWith("ファイルタイプが判別に失敗しました"));
        }
    }
}

// The library's own chooser, driven as a user would.
TEST(FileControlChooser, OkTakesTheSelectedFileAndCancelNone)
{
    {
        // The dialog is neither shown nor run: click() calls what is connected to the button
        // directly, so no event loop is needed. The buttons are found by object name, and renaming
        // cmdOK or cmdCancel would give a null pointer here.
        frmUseLha dialog({"a.lap", "b.lxm"});
        EXPECT_EQ(dialog.windowTitle(), "圧縮ファイル");
        // List rows count from 0, so row 1 is b.lxm.
        dialog.lstFile()->setCurrentRow(1);
        dialog.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_EQ(dialog.chosenFileName(), "b.lxm");
    }
    {
        frmUseLha dialog({"a.lap", "b.lxm"});
        dialog.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_EQ(dialog.chosenFileName(), "") << "OK with nothing selected";
    }
    {
        frmUseLha dialog({"a.lap", "b.lxm"});
        // A file is selected first, so that the empty answer comes from Cancel and not from an
        // empty selection.
        dialog.lstFile()->setCurrentRow(0);
        dialog.findChild<QPushButton*>("cmdCancel")->click();
        EXPECT_EQ(dialog.chosenFileName(), "");
    }
}

TEST(FileControlChooser, TheProgressWindowFollowsThePercent)
{
    frmProgressBar bar;
    EXPECT_EQ(bar.windowTitle(), "しばらくお待ち下さい");
    bar.SetPercent(40);
    EXPECT_EQ(bar.percent(), 40);
    // A percent above the range is held at 100 instead of being refused.
    bar.SetPercent(150);
    EXPECT_EQ(bar.percent(), 100);
    // No check follows these calls: they have to return normally, also the percent that comes
    // after the window was hidden.
    Vantrel2Ui ui;
    ui.ShowProgress();
    ui.SetProgressPercent(50);
    ui.HideProgress();
    ui.SetProgressPercent(60);
}

// The library's own windows at every screen density, the chooser with the
// names of the archive's files.
class FileControlWindowsFit : public ::testing::TestWithParam<int> {
protected:
    // The density is set while the fixture is built, before the test body creates its windows, so
    // that they are laid out for it from the start.
    WindowFit::ScreenDpi m_screen{GetParam()};
};

// Runs the test once for each density in Dpis. DpiName gives each run its name, so a failure tells
// at which density it came up.
INSTANTIATE_TEST_SUITE_P(Dpi, FileControlWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(FileControlWindowsFit, EveryTextShowsWhole)
{
    // The long names are there to need more room than the short ones of the other tests, so that a
    // list too narrow for them shows up.
    frmUseLha chooser({"2026-spring-middle-distance-M21A-laps.lap", "2026-spring-middle-distance-W21A-laps.lxm"});
    chooser.show();
    // The faults are joined into one text and compared with an empty one, so a failure prints all
    // that was found and not just that something was.
    EXPECT_EQ(WindowFit::Faults(chooser).join(u'\n').toStdString(), "");
    frmProgressBar bar;
    bar.SetPercent(40);
    bar.show();
    EXPECT_EQ(WindowFit::Faults(bar).join(u'\n').toStdString(), "");
}

} // namespace
