// The lap import through the lap analysis library, loaded by name from
// beside the test program as the function library loads it.

#include "OtherVersionRoot.h"
#include "SportIdentWorld.h"

#include <common/ui/frmDialog.h>
#include <function/timing/basSportIdent.h>
#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <tests/support/TestFiles.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>

using namespace Vantrel2;

namespace {

// The library's windows while a test drives it: the progress window runs
// what the test puts there.
class ProgressHook : public _clsVantrel2Ui {
public:
    void ShowProgress() override
    {
        if (onShow)
            onShow();
    }
    void SetProgressPercent(qint32) override {}
    void HideProgress() override {}
    QString ChooseArchiveFile(const QStringList&) override { return QString(); }
    void ShowMessage(const QString&) override {}
    std::function<void()> onShow;
};

// Runners 101 and 103 hold automatic results and laps; the results centre
// has marked 103 absent.
class SportIdentLibraryImport : public SportIdentWorld {
protected:
    void SetUp() override
    {
        SportIdentWorld::SetUp();
        refs().lapLibraryFolder = QCoreApplication::applicationDirPath();
    }
    void TearDown() override
    {
        if (const auto root = refs().createLapRoot())
            root->FileControl()->SetUserInterface(nullptr);
    }
    QStringList journal() const override
    {
        return {QStringLiteral("クラス情報,M21A,,3,,,,,,"),
                QStringLiteral("自動計時データ,101,,00:45:30"),
                QStringLiteral("ラップ,101,00:10:00,00:15:00,00:12:00,00:08:30"),
                QStringLiteral("自動計時データ,103,,00:50:00"),
                QStringLiteral("ラップ,103,00:10:00,00:15:00,00:12:00,00:13:00"),
                QStringLiteral("計セン記録変更,103,DNS,")};
    }

    struct FileRunner {
        qint32 id;
        QString result;
        std::vector<double> legs; // seconds, or the library's marks
    };
    // A lap file of the library's own kind, written by the library.
    QString lapFile(const QString& name, const QString& className, int controls, const std::vector<FileRunner>& runners,
                    const QString& application = QStringLiteral("LapWriter 3"))
    {
        const auto root = refs().createLapRoot();
        EXPECT_TRUE(root);
        if (!root)
            return QString();
        root->MetaData()->SetCreateApplication(application);
        const auto classData = root->AddClass(className);
        classData->SetControlCount(controls);
        for (const FileRunner& r : runners) {
            const auto lap = classData->AddLap();
            lap->SetID(r.id);
            lap->SetRunnerName(QStringLiteral("Runner ") + QString::number(r.id));
            lap->SetResult(r.result);
            lap->SetLegCount(qint32(r.legs.size()));
            for (size_t g = 0; g < r.legs.size(); ++g)
                lap->Lap(int(g) + 1)->SetValue(r.legs[g] < 0 ? r.legs[g] : r.legs[g] / 86400.0);
        }
        const QString path = m_folder.file(name);
        EXPECT_TRUE(root->FileControl()->SaveLapFile(path, VN_FILETYPE_VANTREL2)) << root->ErrorComment().toStdString();
        return path;
    }
    QString sampleFile()
    {
        return lapFile(QStringLiteral("m21a.lxm"), QStringLiteral("M21A"), 4,
                       {{101, QStringLiteral("45:30"), {600, 900, 720, 510}},
                        {102, QStringLiteral("DISQ"), {600, VN_TIME_SKIP, VN_TIME_NODATA, VN_TIME_DISQ, 300}},
                        {103, QStringLiteral("50:00"), {600, 900, 720, 780}},
                        {999, QStringLiteral("40:00"), {600, 900, 720, 180}}});
    }
    // Answers the shared file dialog: notes its title and filters, then
    // cancels it.
    void cancelDialog()
    {
        QFileDialog& dialog = refs().dialogHost->Dialog();
        QTimer::singleShot(0, &dialog, [&dialog, this] {
            dialogTitle = dialog.windowTitle();
            dialogFilters = dialog.nameFilters();
            dialog.reject();
        });
    }

    TestFiles::TempFolder m_folder;
    QString dialogTitle;
    QStringList dialogFilters;
};

TEST_F(SportIdentLibraryImport, RunnersThatDifferAndTheAbsentOneAreSentWithTheLog)
{
    ASSERT_EQ(world.mainData().RunnerData(103)->Result(), QStringLiteral("DNS"));
    const QString path = sampleFile();
    facade.LoadLapFile(path);

    // 101 is as held; 103 goes for being absent alone; 102 has no laps, and
    // the skip and no-data marks go as the zero time; 999 is no runner. The
    // class record carries the file's number of controls. The library keeps
    // a class's runners in result order.
    EXPECT_EQ(changeMessages(), 1);
    const QStringList expected{"クラス情報,M21A,,4,,,,,,",
                               "自動計時データ,103,,0:50:00",
                               "ラップ,103,00:10:00,00:15:00,00:12:00,00:13:00",
                               "自動計時データ,102,DISQ",
                               "ラップ,102,00:10:00,00:00:00,00:00:00,-2,00:05:00"};
    EXPECT_EQ(sentRecords(), expected);
    EXPECT_EQ(sentLogs(), QStringList{"103 102,【ラップファイル取込】 LapWriter 3"});
    EXPECT_TRUE(world.shownErrors.isEmpty());

    // Once relayed, the same file through the SPORTident load sends only
    // 102, whose skip and no-data legs are held as no time, unlike the file.
    relay(expected);
    world.fake->sent.clear();
    facade.LoadSportIdentLap(path);
    EXPECT_EQ(sentRecords(), (QStringList{"自動計時データ,102,DISQ", "ラップ,102,00:10:00,00:00:00,00:00:00,-2,00:05:00"}));
    EXPECT_EQ(sentLogs(), QStringList{"102,【ラップファイル取込】 LapWriter 3"});
}

TEST_F(SportIdentLibraryImport, FileValuesAreJoinedCleaned)
{
    const QString path = lapFile(QStringLiteral("w21a.lxm"), QStringLiteral("W21A"), 0,
                                 {{200, QStringLiteral("a,b;c"), {60}}}, QStringLiteral("Lap,Writer;1|x"));
    facade.LoadLapFile(path);
    EXPECT_EQ(sentRecords(), (QStringList{"自動計時データ,200,A，B；C", "ラップ,200,00:01:00"}));
    EXPECT_EQ(sentLogs(), QStringList{"200,【ラップファイル取込】 Lap，Writer；1｜x"});
}

TEST_F(SportIdentLibraryImport, TheVersionChoosesFilterAndComment)
{
    const QString path = sampleFile();
    const QString libraryFilter = refs().createLapRoot()->FileControl()->FileLoadFilter();
    struct Row {
        const char* version;
        bool libraryFilter;
        QString comment;
    };
    const Row rows[] = {
        {"2.05", false, "【ラップファイル取込】 "},
        {"2.12", true, "【ラップファイル取込】 "},
        {"2.13", true, "【ラップファイル取込】 LapWriter 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        auto root = std::make_shared<OtherVersionRoot>(refs().createLapRoot(), QString::fromLatin1(row.version));
        cancelDialog();
        basSportIdent::ImportLapFile(refs(), root, QString());
        EXPECT_EQ(dialogTitle, QStringLiteral("ラップファイル読み込み"));
        if (row.libraryFilter) {
            EXPECT_EQ(dialogFilters.size(), libraryFilter.split(u'|').size() / 2);
            EXPECT_GT(dialogFilters.size(), 1);
        } else {
            ASSERT_EQ(dialogFilters.size(), 1);
            EXPECT_TRUE(dialogFilters.at(0).startsWith(QStringLiteral("全てのファイル (*.*)")));
        }
        EXPECT_TRUE(world.fake->sent.isEmpty());

        basSportIdent::ImportLapFile(refs(), root, path);
        ASSERT_EQ(sentLogs().size(), 1);
        EXPECT_EQ(sentLogs().constFirst(), QStringLiteral("103 102,") + row.comment);
        world.fake->sent.clear();
    }
}

TEST_F(SportIdentLibraryImport, AFileTheLibraryCannotReadGivesItsMessageAndNothingElse)
{
    const QString good = sampleFile();
    const QString path = m_folder.file(QStringLiteral("broken.lxm"));
    TestFiles::writeBytes(path, "<?xml version=\"1.0\"?><broken");
    facade.LoadLapFile(path);
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(QStringLiteral("ラップファイル読み込み中にエラーが発生しました")));
    EXPECT_TRUE(world.fake->sent.isEmpty());

    // Without the library the plain load says so.
    TestFiles::TempFolder empty;
    refs().lapLibraryFolder = empty.path();
    facade.LoadLapFile(good);
    ASSERT_EQ(world.shownErrors.size(), 2);
    EXPECT_TRUE(world.shownErrors.at(1).contains(QStringLiteral("didiva２がインストールされていません")));
    EXPECT_TRUE(world.fake->sent.isEmpty());
}

// The centre's event late in the day: 101 finished as timed; over a timed
// finish the centre set 102 DNF, 103 DNQ (its card marked ECL) and 104
// DNQ; 105 retired without a card read, DNF; 106 is not in yet.
class LapFileLoadBack : public SportIdentLibraryImport {
protected:
    QStringList startList() const override
    {
        return SportIdentLibraryImport::startList()
               + QStringList{QStringLiteral("104,M21A,10:04:00,505,高橋誠"), QStringLiteral("105,M21A,10:05:00,506,伊藤愛"),
                             QStringLiteral("106,M21A,10:06:00,507,渡辺翔")};
    }
    QStringList journal() const override
    {
        return {QStringLiteral("クラス情報,M21A,,3,,,,,,"),
                QStringLiteral("自動計時データ,101,,0:45:30,10:45:30"),
                QStringLiteral("ラップ,101,00:10:00,00:15:00,00:12:00,00:08:30"),
                QStringLiteral("自動計時データ,102,,1:21:27,11:22:27"),
                QStringLiteral("ラップ,102,00:20:00,00:30:00,00:21:27,00:10:00"),
                QStringLiteral("計セン記録変更,102,DNF,"),
                QStringLiteral("自動計時データ,103,ECL,1:01:57,11:03:57"),
                QStringLiteral("ラップ,103,00:15:00,00:20:00,00:16:57,00:10:00"),
                QStringLiteral("計セン記録変更,103,DNQ,"),
                QStringLiteral("自動計時データ,104,,0:55:00,10:59:00"),
                QStringLiteral("ラップ,104,00:12:00,00:18:00,00:15:00,00:10:00"),
                QStringLiteral("計セン記録変更,104,DNQ,"),
                QStringLiteral("計セン記録変更,105,DNF,")};
    }
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }
};

// The console's own lap file, loaded back, changes nothing the centre
// holds: the results the centre set stay over the timing they replaced. So
// for each kind of lap file the library writes and reads back with the
// runners' numbers (its lap text has none).
TEST_F(LapFileLoadBack, TheCentresOwnLapFileLoadedBackSendsNothing)
{
    ASSERT_EQ(world.mainData().RunnerData(102)->Result(), QStringLiteral("DNF"));
    ASSERT_EQ(world.mainData().RunnerData(103)->Result(), QStringLiteral("DNQ"));
    for (const char* name : {"event.lxm", "event.lzh"}) {
        SCOPED_TRACE(name);
        const QString path = m_folder.file(QString::fromLatin1(name));
        facade.SaveLapFile(path);
        // The file gives the results the centre shows (runners without a
        // result stay out of it).
        {
            const auto written = refs().createLapRoot();
            ASSERT_TRUE(written->FileControl()->LoadLapFile(path)) << written->ErrorComment().toStdString();
            const auto laps = written->ClassData(QStringLiteral("M21A"));
            ASSERT_TRUE(laps);
            QStringList results;
            for (int r = 1; r <= laps->LapCount(); ++r)
                results << QString::number(laps->LapData(r)->ID()) + u'=' + laps->LapData(r)->Result();
            results.sort();
            EXPECT_EQ(results, (QStringList{"101=0:45:30", "102=DNF", "103=DNQ", "104=DNQ", "105=DNF"}));
        }
        world.fake->sent.clear();

        facade.LoadLapFile(path);
        EXPECT_EQ(sentRecords(), QStringList());
        ASSERT_EQ(sentLogs().size(), 1);
        EXPECT_TRUE(sentLogs().constFirst().startsWith(QStringLiteral(",【ラップファイル取込】 ")))
            << sentLogs().constFirst().toStdString();
        EXPECT_TRUE(world.shownErrors.isEmpty());
    }
}

// A lap file from elsewhere sends what differs from what the centre holds.
// A result the file gives as the centre shows it changes no automatic
// record: laps that differ go with an automatic record of empty fields.
TEST_F(LapFileLoadBack, ALapFileFromElsewhereSendsWhatDiffers)
{
    const QString path = lapFile(QStringLiteral("other.lxm"), QStringLiteral("M21A"), 3,
                                 {{101, QStringLiteral("0:47:00"), {600, 900, 720, 600}},
                                  {102, QStringLiteral("1:21:27"), {1200, 1800, 1287, 600}},
                                  {103, QStringLiteral("DISQ"), {900, 1200, 1017, 600}},
                                  {104, QStringLiteral("DNQ"), {720, 1080, 900, 660}},
                                  {105, QStringLiteral("DNF"), {}},
                                  {106, QStringLiteral("0:40:00"), {600, 900, 600, 300}}});
    facade.LoadLapFile(path);
    // 101 ran slower; 102's timing is as held, under the centre's DNF; 103's
    // card result differs; 104's last leg differs; 105 is as shown, without
    // laps here or there.
    const QStringList expected{"自動計時データ,101,,0:47:00",
                               "ラップ,101,00:10:00,00:15:00,00:12:00,00:10:00",
                               "自動計時データ,103,DISQ",
                               "ラップ,103,00:15:00,00:20:00,00:16:57,00:10:00",
                               "自動計時データ,104,",
                               "ラップ,104,00:12:00,00:18:00,00:15:00,00:11:00",
                               "自動計時データ,106,,0:40:00",
                               "ラップ,106,00:10:00,00:15:00,00:10:00,00:05:00"};
    EXPECT_EQ(sorted(sentRecords()), sorted(expected));
    EXPECT_EQ(changeMessages(), 1);

    // Once relayed, 104 still shows DNQ over its timing, with the new leg.
    relay(sentRecords());
    const clsRunnerData& runner = *world.mainData().RunnerData(104);
    EXPECT_EQ(runner.Result(), QStringLiteral("DNQ"));
    EXPECT_EQ(runner.ResultMatrix().AutoRecordTime().roundedSeconds(), 55 * 60);
}

// The library's progress window lets events run: a load asked for then is
// skipped, not run inside the first.
TEST_F(SportIdentLibraryImport, OneImportAtATime)
{
    const QString path = sampleFile();
    auto hook = std::make_shared<ProgressHook>();
    int nested = 0;
    hook->onShow = [&] {
        ++nested;
        facade.LoadSportIdentLap(path);
        facade.LoadLapFile(path);
        basSportIdent::ReadSportIdentResult(refs(), path);
    };
    const auto root = refs().createLapRoot();
    root->FileControl()->SetUserInterface(hook);
    basSportIdent::ImportLapFile(refs(), root, path);
    EXPECT_GE(nested, 1);
    EXPECT_EQ(changeMessages(), 1);
    EXPECT_EQ(sentLogs().size(), 1);
    EXPECT_FALSE(refs().lapImportRunning);
}

} // namespace
