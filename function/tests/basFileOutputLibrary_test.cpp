// The lap data set filled for the lap analysis library, loaded by name from
// beside the test program as the function library loads it, and read back
// through the library's interfaces.

#include "FileOutputWorld.h"
#include "OtherVersionRoot.h"

#include <common/ConfigStore.h>
#include <common/ui/CbasWinAPI.h>
#include <common/ui/frmDialog.h>
#include <data/ecard/EcardCourseSettings.h>
#include <data/text/basCommonData.h>
#include <function/timing/basFileOutput.h>
#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <tests/support/TestFiles.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <stdexcept>

using namespace Vantrel2;

namespace {

// Courses whose control at position p of class c is 100 c + p.
class NumberedCourses : public EcardCourseSettings {
public:
    qint32 EcardControlCount(qint32) const override { return 0; }
    bool IsPunchingFinish(qint32) const override { return false; }
    qint32 EcardUnitCountValue(qint32, qint32) const override { return 1; }
    // Class 3, position 1 gives 301 and class 5, position 5 gives 505, so a control number read
    // back tells which class its course came from. Each position has one unit, so asking for a
    // second one throws instead of yielding a number that looks real.
    qint32 EcardUnitNumberValue(qint32 classIndex, qint32 postNumber, qint32 countNumber) const override
    {
        if (countNumber != 1)
            throw std::out_of_range("alternative");
        return 100 * classIndex + postNumber;
    }
    bool IsLiftUpStart(qint32) const override { return true; }
};

// Times in the data set are compared as fractions of a day: 10:00:00 is 10/24, about 0.4167, and a
// leg of 0:10:00 is 10/1440, about 0.0069.
double hmsDays(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s).days();
}

} // namespace

// Adds the lap library to the shared event world. A test takes a root from newRoot, then either
// fills it through filled or hands it to SaveLapDataSet, which fills it itself. answerDialog has
// to be called before a save that opens the dialog, since the save does not return until the
// dialog is closed.
class FileOutputLibrary : public FileOutputWorld {
protected:
    void SetUp() override
    {
        FileOutputWorld::SetUp();
        refs().lapLibraryFolder = QCoreApplication::applicationDirPath();
    }
    std::shared_ptr<_clsVantrel2> newRoot()
    {
        std::shared_ptr<_clsVantrel2> root = refs().createLapRoot();
        EXPECT_TRUE(root) << "the lap library is built beside the tests";
        return root;
    }
    std::shared_ptr<_clsVantrel2> filled(std::shared_ptr<_clsVantrel2> root)
    {
        // Fills the caller's root in place and hands the same pointer back. The maker and the
        // creation time are fixed here so that the tests can read them back exactly.
        basFileOutput::FillLapDataSet(*root, mainData(), {QStringLiteral("Vezuvu for Windows Ver.3.02"), 46341.5,
                                                          &courses});
        return root;
    }
    // Answers the shared dialog with a file and the filter of an index
    // (from 1), noting its title and filters; an empty file cancels it.
    void answerDialog(const QString& answer, int filterIndex = 1)
    {
        QFileDialog& dialog = refs().dialogHost->Dialog();
        // The save runs the dialog modally, so the answer is queued now and fires once the
        // dialog's own event loop turns. The answer and the index are captured by value because
        // this function has returned by then.
        QTimer::singleShot(0, &dialog, [&dialog, answer, filterIndex, this] {
            dialogTitle = dialog.windowTitle();
            dialogFilters = dialog.nameFilters();
            proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            if (answer.isEmpty()) {
                dialog.reject();
                return;
            }
            // Filters count from 1 here and the list from 0: index 3 selects dialogFilters[2].
            dialog.selectNameFilter(dialogFilters.value(filterIndex - 1));
            // The name box has the focus, so the name is typed there.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(answer);
            // accept is protected in QFileDialog but public in QDialog; through the base reference
            // the call is allowed and, being virtual, still runs the file dialog's own version.
            static_cast<QDialog&>(dialog).accept();
        });
    }

    NumberedCourses courses;
    TestFiles::TempFolder folder;
    QString dialogTitle;
    QStringList dialogFilters;
    QString proposed;
};

TEST_F(FileOutputLibrary, TheDataSetHoldsTheEventItsClassesAndRankedRunners)
{
    const std::shared_ptr<_clsVantrel2> root = filled(newRoot());
    EXPECT_EQ(root->Version(false), QStringLiteral("2.13"));

    const std::shared_ptr<_clsEventData> event = root->EventData();
    EXPECT_EQ(event->EventName(), QStringLiteral("テスト大会"));
    EXPECT_EQ(event->Terrain(), QStringLiteral("富士山麓"));
    EXPECT_EQ(event->OfficialSite(), QStringLiteral("http://example.org/event"));
    EXPECT_EQ(event->FileName(), QStringLiteral("test2026"));
    EXPECT_EQ(event->EventDate()->ToString(QStringLiteral("yyyy/mm/dd")), QStringLiteral("2026/11/15"));
    EXPECT_EQ(root->MetaData()->CreateApplication(), QStringLiteral("Vezuvu for Windows Ver.3.02"));
    EXPECT_DOUBLE_EQ(root->MetaData()->CreateDate(), 46341.5);

    // Every class, runners or not, with its figures.
    ASSERT_EQ(root->ClassCount(), 5);
    struct ClassRow {
        const char* name;
        qint32 controls, course, cutOff, length, climb;
        const char* fileName;
        qint32 laps;
    };
    // The rows stand in class index order. 初心者 has course number 0 and 空 has no laps, so both edge
    // cases pass through the same checks as the ordinary classes.
    const ClassRow classRows[] = {
        {"男子Ａ", 3, 1, 2, 4500, 180, "m21a", 6}, {"女子Ａ", 3, 1, 0, 3800, 150, "w21a", 1},
        {"男子Ｂ", 3, 1, 0, 0, 0, "m21b", 1},      {"初心者", 0, 0, 0, 2, 0, "beginner", 1},
        {"空", 5, 2, 0, 0, 0, "empty", 0},
    };
    for (int c = 1; c <= 5; ++c) {
        const ClassRow& row = classRows[c - 1];
        SCOPED_TRACE(row.name);
        const std::shared_ptr<_clsClassData> lapClass = root->ClassData(c);
        ASSERT_TRUE(lapClass);
        EXPECT_EQ(lapClass->ClassName(), QString::fromUtf8(row.name));
        EXPECT_EQ(lapClass->ControlCount(), row.controls);
        EXPECT_EQ(lapClass->CourseNum(), row.course);
        EXPECT_EQ(lapClass->CutOffRank(), row.cutOff);
        EXPECT_EQ(lapClass->Length(), row.length);
        EXPECT_EQ(lapClass->Climb(), row.climb);
        EXPECT_EQ(lapClass->FileName(), QString::fromLatin1(row.fileName));
        EXPECT_EQ(lapClass->LapCount(), row.laps);
    }

    // The runners of 男子Ａ's result order, with the rank texts of the list.
    const std::shared_ptr<_clsClassData> m21a = root->ClassData(1);
    QStringList ranks;
    QList<qint32> ids;
    for (int r = 1; r <= m21a->LapCount(); ++r) {
        ranks << m21a->LapData(r)->Rank();
        ids << m21a->LapData(r)->ID();
    }
    // The expected texts come from the program's own list formatter, for the ids in the order the
    // library returned them. That shows only that the two agree, so the literal checks below pin a
    // substitute, a reference run, a plain rank, a bracketed one and an empty one.
    QStringList expectedRanks;
    for (qint32 id : ids)
        expectedRanks << basCommonData::FormatRunnerField(mainData(), *mainData().RunnerData(id), 14);
    EXPECT_EQ(ranks, expectedRanks);
    EXPECT_TRUE(ranks.contains(QStringLiteral("代走")));
    EXPECT_TRUE(ranks.contains(QStringLiteral("参考")));
    EXPECT_TRUE(ranks.contains(QStringLiteral("1")));
    EXPECT_TRUE(ranks.contains(QStringLiteral("(3)")));
    EXPECT_TRUE(ranks.contains(QString()));

    auto lapOf = [&](qint32 id) -> std::shared_ptr<_clsLapData> {
        for (int r = 1; r <= m21a->LapCount(); ++r)
            if (m21a->LapData(r)->ID() == id)
                return m21a->LapData(r);
        return nullptr;
    };
    const std::shared_ptr<_clsLapData> first = lapOf(101);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->RunnerName(), QStringLiteral("山田 一郎"));
    EXPECT_EQ(first->ClubName(), QStringLiteral("東京ＯＬＣ"));
    EXPECT_EQ(first->Seed(), QStringLiteral("1"));
    EXPECT_EQ(first->Ecard(), 501);
    EXPECT_EQ(first->Sex(), QStringLiteral("男"));
    EXPECT_EQ(first->RankFix(), QStringLiteral("False"));
    EXPECT_EQ(first->Result(), QStringLiteral("0:30:00"));
    EXPECT_DOUBLE_EQ(first->StartTime()->Value(), hmsDays(10, 0, 0));
    // Three controls make four legs, so leg 4 is the run from the last control to the finish.
    EXPECT_EQ(first->LegCount(), 4);
    EXPECT_DOUBLE_EQ(first->Lap(4)->Value(), hmsDays(0, 10, 0));

    // A skipped leg and a leg without a time keep their marks.
    EXPECT_DOUBLE_EQ(lapOf(102)->Lap(2)->Value(), double(VN_TIME_SKIP));
    EXPECT_EQ(lapOf(102)->RunnerName(), QStringLiteral("代理 \"走者\""));
    EXPECT_DOUBLE_EQ(lapOf(106)->Lap(2)->Value(), double(VN_TIME_DISQ));
    EXPECT_DOUBLE_EQ(lapOf(106)->Lap(3)->Value(), hmsDays(0, 9, 0));
    // A runner without laps has none.
    EXPECT_EQ(lapOf(104)->LegCount(), 0);
    EXPECT_EQ(lapOf(103)->Sex(), QString());

    // Courses by number: the last class of a number gives its controls.
    ASSERT_EQ(root->CourseCount(), 2);
    // Classes 1, 2 and 3 all carry course 1, and class 3 is the last of them: position 1 gives 100
    // * 3 + 1 = 301, where the first class would have left 101. Course number 0 of class 4 makes
    // no course, hence two in all.
    const std::shared_ptr<_clsCourseData> one = root->CourseData(1);
    EXPECT_EQ(one->CourseIndex(), 1);
    EXPECT_EQ(one->ControlCount(), 3);
    EXPECT_EQ(one->ControlNum(1), 301);
    EXPECT_EQ(one->ControlNum(3), 303);
    const std::shared_ptr<_clsCourseData> two = root->CourseData(2);
    EXPECT_EQ(two->CourseIndex(), 2);
    EXPECT_EQ(two->ControlCount(), 5);
    EXPECT_EQ(two->ControlNum(5), 505);
}

TEST_F(FileOutputLibrary, WithoutCourseNumbersEachClassIsACourse)
{
    // The reset has to come first to clear the fixture's event. The class list that follows has no
    // course column, so every course number is missing.
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    world.line.RaiseClassListArrival(
        QStringList{QStringLiteral("クラス名,ポスト数"), QStringLiteral("A,2"), QStringLiteral("B,4")});
    world.startList({QStringLiteral("1,A,10:00:00,0,走者,,20,")});
    const std::shared_ptr<_clsVantrel2> root = filled(newRoot());
    ASSERT_EQ(root->CourseCount(), 2);
    // The course index is now the class index: A's second control is 100 * 1 + 2 = 102 and B's
    // fourth is 204. B has no runner and still gets its course.
    EXPECT_EQ(root->CourseData(1)->CourseIndex(), 1);
    EXPECT_EQ(root->CourseData(1)->ControlNum(2), 102);
    EXPECT_EQ(root->CourseData(2)->CourseIndex(), 2);
    EXPECT_EQ(root->CourseData(2)->ControlCount(), 4);
    EXPECT_EQ(root->CourseData(2)->ControlNum(4), 204);
}

TEST_F(FileOutputLibrary, AnOlderLibraryGetsNeitherMetaNorCardsNorCourses)
{
    // A real root is wrapped so that it reports version 2.05. The checks read through the same
    // wrapper and show which parts the fill skips for that version, while the runner's id and legs
    // are still filled.
    const auto root = std::make_shared<OtherVersionRoot>(newRoot(), QStringLiteral("2.05"));
    filled(root);
    EXPECT_EQ(root->MetaData()->CreateApplication(), QString());
    EXPECT_EQ(root->CourseCount(), 0);
    const std::shared_ptr<_clsLapData> lap = root->ClassData(2)->LapData(1);
    EXPECT_EQ(lap->ID(), 201);
    EXPECT_EQ(lap->Ecard(), 0);
    EXPECT_EQ(lap->Sex(), QString());
    EXPECT_EQ(lap->LegCount(), 4);

    // Its dialog offers the library's own format alone, and the type comes
    // from the name.
    const QString path = folder.file(QStringLiteral("old.lap"));
    // The name ends in .lap although the only filter is for .lxm; the bytes checked below start
    // with $LAPFILE, so the ending decided the type.
    answerDialog(path);
    EXPECT_TRUE(basFileOutput::SaveLapDataSet(
        refs(), std::make_shared<OtherVersionRoot>(newRoot(), QStringLiteral("2.05")), QString()));
    ASSERT_EQ(dialogFilters.size(), 1);
    EXPECT_TRUE(dialogFilters.at(0).startsWith(QStringLiteral("ラップファイル (*.lxm)")));
    EXPECT_EQ(dialogTitle, QStringLiteral("didivaファイル出力"));
    EXPECT_EQ(proposed, QStringLiteral("test2026"));
    EXPECT_TRUE(fileBytes(path).startsWith("$LAPFILE"));
    EXPECT_EQ(sentLogs(), QStringList{QStringLiteral(",【ラップファイル出力】 11時14分現在 [Vantrel Ver.2.05]")});
}

TEST_F(FileOutputLibrary, EachSaveTypeIsWrittenAndReadBackByAFreshRoot)
{
    // The filter string alternates description and pattern between bars, the usual layout of
    // Windows filter strings, so ten pieces are the five save types the dialog offers.
    const QStringList filters = newRoot()->FileControl()->FileSaveFilter().split(u'|');
    ASSERT_EQ(filters.size(), 10);
    struct Row {
        int filterIndex;
        const char* file;
        QByteArray start;
    };
    // Types 3 and 4 both end in .xml, so there the chosen filter has to pick the format. The .lzh
    // row has an empty start, which any file matches; for it the checks for content and for
    // loading count.
    const Row rows[] = {
        {1, "event.lxm", "<?xml"},    {2, "event.lap", "$LAPFILE"}, {3, "iof.xml", "<?xml"},
        {4, "lxm.xml", "<?xml"},      {5, "event.lzh", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = folder.file(QString::fromLatin1(row.file));
        answerDialog(path, row.filterIndex);
        EXPECT_TRUE(basFileOutput::SaveLapDataSet(refs(), newRoot(), QString()));
        EXPECT_EQ(dialogFilters.size(), 5);
        const QByteArray bytes = fileBytes(path);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes.startsWith(row.start));
        if (row.filterIndex == 3) {
            // The library writes IOF results but never reads them.
            const QString xml = QString::fromUtf8(bytes);
            EXPECT_TRUE(xml.contains(QStringLiteral("<ResultList")));
            EXPECT_TRUE(xml.contains(QStringLiteral("花子")));
            continue;
        }
        // The root that saved may still hold the data, so only a new one shows that the file
        // itself carries it.
        const std::shared_ptr<_clsVantrel2> fresh = newRoot();
        ASSERT_TRUE(fresh->FileControl()->LoadLapFile(path)) << fresh->ErrorComment().toStdString();
        ASSERT_TRUE(fresh->ClassData(QStringLiteral("女子Ａ")));
        EXPECT_EQ(fresh->ClassData(QStringLiteral("女子Ａ"))->LapCount(), 1);
        EXPECT_EQ(fresh->ClassData(QStringLiteral("女子Ａ"))->LapData(1)->RunnerName(), QStringLiteral("伊藤 花子"));
    }
    // The file type a name gives when no dialog was asked.
    const QString lxm = folder.file(QStringLiteral("given.lxm"));
    // With a name given no dialog opens, so no answer is queued. The root read back also shows
    // that the save, not the caller, filled in the maker and the two courses.
    EXPECT_TRUE(basFileOutput::SaveLapDataSet(refs(), newRoot(), lxm));
    const std::shared_ptr<_clsVantrel2> fresh = newRoot();
    ASSERT_TRUE(fresh->FileControl()->LoadLapFile(lxm));
    EXPECT_EQ(fresh->MetaData()->CreateApplication(), basFileOutput::CreateApplication());
    EXPECT_EQ(fresh->CourseCount(), 2);
    EXPECT_EQ(sentLogs().size(), 6);
    EXPECT_EQ(sentLogs().constLast(), QStringLiteral(",【ラップファイル出力】 11時14分現在 [Vantrel Ver.2.13]"));
}

TEST_F(FileOutputLibrary, TheLogFollowsASaveThatWorkedOnly)
{
    const QString blocked = folder.file(QStringLiteral("blocked.lxm"));
    // A folder with something in it stands where the file should go, so the save can neither open
    // that path for writing nor replace it.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    const Status saved = basFileOutput::SaveLapDataSet(refs(), newRoot(), blocked);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().startsWith(LapFileWriteFailed));
    EXPECT_TRUE(sentLogs().isEmpty());

    // A cancelled dialog: nothing, silently.
    answerDialog(QString());
    // A cancel counts as success, which keeps a caller from reporting an error that did not
    // happen.
    EXPECT_TRUE(basFileOutput::SaveLapDataSet(refs(), newRoot(), QString()));
    EXPECT_TRUE(sentLogs().isEmpty());

    // Through the facade the failure reaches the operator once.
    facade.SaveLapFile(blocked);
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(LapFileWriteFailed));
    EXPECT_TRUE(sentLogs().isEmpty());
}

// The disk fills while a lap file is saved through the library, in each of
// its forms: the file the folder had stays as it was, and the operator reads
// which file could not be written and why, once.
TEST_F(FileOutputLibrary, AFullDiskKeepsTheLapFileItHadAndSaysWhichAndWhy)
{
    const QByteArray before = "the lap file of an earlier save\r\n";
    for (const char* file : {"event.lxm", "event.lap", "iof.xml", "event.lzh"}) {
        SCOPED_TRACE(file);
        // Messages pile up in the world from round to round; clearing them makes the count of one
        // apply to this file alone.
        world.shownErrors.clear();
        const QString path = folder.file(QString::fromLatin1(file));
        TestFiles::writeBytes(path, before);
        {
            // The disk is full only inside this block: the old file is written before it, and the
            // block ends before the file is read back.
            TestFiles::FullDisk disk(64);
            facade.SaveLapFile(path);
        }
        ASSERT_EQ(world.shownErrors.size(), 1);
        const QString& shown = world.shownErrors.first();
        for (const QString& words : {LapFileWriteFailed, path, QStringLiteral("ファイルが大きくなりすぎました")})
            EXPECT_TRUE(shown.contains(words)) << shown.toStdString();
        // A save that wrote straight into the old file would have overwritten or shortened it by
        // now.
        EXPECT_EQ(fileBytes(path), before);
    }
    EXPECT_TRUE(sentLogs().isEmpty());
}

TEST_F(FileOutputLibrary, TheMakerIsTheVersionTheConsoleRecorded)
{
    // No version is recorded yet, so nothing follows Ver. in the text. This check has to stay
    // before the write below, and the last one shows that the version is read anew on each call.
    EXPECT_EQ(basFileOutput::CreateApplication(), QStringLiteral("Vezuvu for Windows Ver."));
    ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu"),
                                         QStringLiteral("Version"), QStringLiteral("3.02")));
    EXPECT_EQ(basFileOutput::CreateApplication(), QStringLiteral("Vezuvu for Windows Ver.3.02"));
}
