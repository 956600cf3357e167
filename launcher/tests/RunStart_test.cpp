#include "LaunchTestFolder.h"

#include <tests/support/ModalSteps.h>

#include <launcher/frmNewFolder.h>
#include <launcher/frmSelectFolder.h>

#include <common/ConfigStore.h>
#include <tests/support/SourceTree.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

QString settingsFile()
{
    return ConfigStore::filePath(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option"));
}

// What ./run's choice of the stored event folder does to a settings file:
// the script run as ./run runs it, on the test's own settings folder, for
// programs in the program folder given.
QString runEventFolder(const QString& copy, const QString& programFolder)
{
    QProcess script;
    script.start(QStringLiteral("bash"), {SourceTree::path(QStringLiteral("tools/run-event-folder")), settingsFile(), copy, programFolder});
    EXPECT_TRUE(script.waitForFinished(20000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    return QString::fromUtf8(script.readAllStandardOutput());
}

// The second morning: ./run stores its fresh copy of the sample as the
// folder the start menu offers first only in place of nothing or of the
// copy an earlier ./run stored; an event of the organiser's own, stored by
// the wizard, stays, and so do the other settings.
TEST(RunStart, TheNextRunKeepsAnEventOfTheOrganisersOwn)
{
    LaunchTestFolder folder;
    const QString systemTemp = folder.path(QStringLiteral("SystemTemp"));
    const auto copyNamed = [&](const QString& name) { return folder.makeEvent(QStringLiteral("SystemTemp/") + name + QStringLiteral("/sample-event")); };
    ASSERT_TRUE(folder.config().setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN"), QStringLiteral("1234")));

    const QString monday = copyNamed(QStringLiteral("tmp.Monday0001"));
    runEventFolder(monday, folder.programFolder());
    EXPECT_EQ(folder.configured(), monday);
    const QString tuesday = copyNamed(QStringLiteral("tmp.Tuesday002"));
    runEventFolder(tuesday, folder.programFolder());
    EXPECT_EQ(folder.configured(), tuesday) << "the earlier copy gives way";

    // The organiser's own event, made in the wizard, stored as it stores it.
    const QString own = QStringLiteral("./Data/20261216 - 練習会/");
    folder.configure(own);
    const QString said = runEventFolder(copyNamed(QStringLiteral("tmp.Wednesday3")), folder.programFolder());
    EXPECT_EQ(folder.configured(), own);
    EXPECT_TRUE(said.contains(own)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("NETWORK_DATAFOLDER"))) << said.toStdString();
    EXPECT_EQ(folder.config().Value(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN")), QStringLiteral("1234"));

    // A copy stored by a ./run from before this one kept its record.
    ASSERT_TRUE(QFile::remove(QFileInfo(settingsFile()).dir().filePath(QStringLiteral("run-event-copy"))));
    const QString older = systemTemp + QStringLiteral("/tmp.Older00004/sample-event/");
    folder.configure(older);
    const QString thursday = copyNamed(QStringLiteral("tmp.Thursday04"));
    runEventFolder(thursday, folder.programFolder());
    EXPECT_EQ(folder.configured(), thursday);
    EXPECT_EQ(folder.config().Value(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN")), QStringLiteral("1234"));
}

// The organiser keeps an event of their own, then goes back to the sample
// once on the copy that ./run made that morning, as its words say: the next
// ./run takes that copy for a copy and stores its own fresh one. A folder in
// the system's temporary folder, emptied at boot, is never kept as the
// organiser's own.
TEST(RunStart, GoingBackToTheSampleOnceLeavesNoCopyTakenForTheOrganisersOwn)
{
    LaunchTestFolder folder;
    const auto copyNamed = [&](const QString& name) { return folder.makeEvent(QStringLiteral("SystemTemp/") + name + QStringLiteral("/sample-event")); };
    const QString record = QFileInfo(settingsFile()).dir().filePath(QStringLiteral("run-event-copy"));
    runEventFolder(copyNamed(QStringLiteral("tmp.Monday0001")), folder.programFolder());

    const QString own = QStringLiteral("./Data/20261216 - 練習会/");
    folder.configure(own);
    const QString tuesday = copyNamed(QStringLiteral("tmp.Tuesday002"));
    runEventFolder(tuesday, folder.programFolder());
    EXPECT_EQ(folder.configured(), own);
    EXPECT_EQ(QString::fromUtf8(TestFiles::readBytes(record)).trimmed(), tuesday) << "the copy just made is ./run's";

    // その他 ... on Tuesday's copy, then the next morning.
    folder.configure(tuesday);
    const QString wednesday = copyNamed(QStringLiteral("tmp.Wednesday3"));
    runEventFolder(wednesday, folder.programFolder());
    EXPECT_EQ(folder.configured(), wednesday);

    // The own event again, kept on Thursday and Friday alike.
    folder.configure(own);
    runEventFolder(copyNamed(QStringLiteral("tmp.Thursday04")), folder.programFolder());
    runEventFolder(copyNamed(QStringLiteral("tmp.Friday0005")), folder.programFolder());
    EXPECT_EQ(folder.configured(), own);

    // Folders in the temporary folder that ./run did not make, and one
    // lasting folder named by its whole path.
    const QString lasting = folder.makeEvent(QStringLiteral("Events/Cup"));
    struct Row {
        const char* name;
        QString stored;
        bool kept;
    } const rows[] = {
        {"an event copied into the temporary folder by hand", folder.makeEvent(QStringLiteral("SystemTemp/My event")), false},
        {"one gone with the boot", folder.path(QStringLiteral("SystemTemp/tmp.Gone/2026 cup/")), false},
        {"an event in a lasting place", lasting, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        folder.configure(row.stored);
        const QString copy = copyNamed(QStringLiteral("tmp.Row%1").arg(&row - rows));
        runEventFolder(copy, folder.programFolder());
        EXPECT_EQ(folder.configured(), row.kept ? row.stored : copy);
    }
}

// The place ./run names for new events is the one the wizard proposes,
// asked of the start menu itself: never a folder the wizard passes over.
TEST(RunStart, TheStartMenuTellsWhereTheWizardProposesNewEvents)
{
    LaunchTestFolder folder;
    const QString home = folder.path(QStringLiteral("Home"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
    const QString launcher = folder.path(QStringLiteral("Vezuvu"));
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vezuvu")), launcher));
    const QString temporaryCopy = folder.makeEvent(QStringLiteral("SystemTemp/tmp.Q1/sample-event"));
    struct Row {
        const char* name;
        QString lastUsed;
        bool withData;
        QString told;
    } const rows[] = {
        {"an event in a lasting place", folder.makeEvent(QStringLiteral("Events/Cup")), true, folder.path(QStringLiteral("Events/"))},
        {"the demo's copy, Data/ beside the programs", temporaryCopy, true, folder.path(QStringLiteral("Data/"))},
        {"the demo's copy, no Data/ and no documents folder", temporaryCopy, false, home + QStringLiteral("/Documents/")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.withData)
            QDir().mkpath(folder.path(QStringLiteral("Data")));
        else
            QDir(folder.path(QStringLiteral("Data"))).removeRecursively();
        folder.configure(row.lastUsed);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QCoreApplication::applicationDirPath());
        program.setProcessEnvironment(environment);
        program.start(launcher, {QStringLiteral("--new-event-folder")});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QString told = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
        EXPECT_EQ(told, row.told);

        // The wizard, on the same settings, proposes its folder there.
        EnvironmentScope wizardsHome;
        wizardsHome.set("HOME", home);
        wizardsHome.set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
        frmNewFolder wizard(&folder.window(), QDate(2005, 1, 10));
        wizard.txtData(0)->setText(QStringLiteral("練習会"));
        wizard.cboYear()->setCurrentIndex(1);
        wizard.cboMonth()->setCurrentIndex(4);
        wizard.cboDate()->setCurrentIndex(18);
        wizard.cmdTaikaiNext_Click();
        EXPECT_EQ(wizard.txtFolder()->text(), told + QStringLiteral("20050519 - 練習会/"));
    }
}

} // namespace

namespace {

// A start menu of the organiser's: each start mode's program recorded, not
// started.
class RunMorning {
public:
    explicit RunMorning(LaunchTestFolder& folder) : m_folder(folder) {}

    // ./run's fresh copy of the sample, made in the system's temporary folder.
    QString run(const QString& day)
    {
        const QString copy = m_folder.makeEvent(QStringLiteral("SystemTemp/tmp.%1/sample-event").arg(day));
        runEventFolder(copy, m_folder.programFolder());
        return copy;
    }
    // A new start menu (the last one closed after its start).
    frmLaunch& menu()
    {
        m_folder.resetWindow();
        frmLaunch& window = m_folder.window();
        window.setStarter([this](const ProgramLaunch& launch) {
            started << launch.arguments.value(1);
            return Status::success();
        });
        // The file dialog of "その他 ...": the operator picks this file.
        window.setFileChooser([this](int, const QString&, const QString&, const QString&) { return picked; });
        window.show();
        return window;
    }
    // データフォルダ新規作成 with the event's name and today's date; the
    // folder proposed, or the one typed.
    void newEvent(const QString& name, const QString& typed = QString())
    {
        frmLaunch& window = menu();
        ModalSteps steps;
        steps.then<frmNewFolder>([&](frmNewFolder* wizard) {
            wizard->txtData(0)->setText(name);
            wizard->cboYear()->setCurrentIndex(1);
            wizard->cboMonth()->setCurrentIndex(QDate::currentDate().month() - 1);
            wizard->cboDate()->setCurrentIndex(QDate::currentDate().day() - 1);
            wizard->cmdTaikaiNext_Click();
            if (!typed.isEmpty())
                wizard->txtFolder()->setText(typed);
            wizard->cmdFinish_Click();
        });
        window.cmdNewFolder_Click();
        EXPECT_EQ(steps.left(), 0);
    }
    // 通常モード on what the folder choice offers, after the step given;
    // the entries it showed at first and once dropped down.
    QStringList serve(const std::function<void(frmSelectFolder*)>& choose = {})
    {
        frmLaunch& window = menu();
        QStringList seen;
        ModalSteps steps;
        steps.then<frmSelectFolder>([&](frmSelectFolder* choice) {
            seen << entries(choice) << QStringLiteral("|");
            choice->cboDataFolder_DropDown();
            seen << entries(choice);
            if (choose)
                choose(choice);
            choice->Command1_Click();
        });
        window.Execute(0);
        EXPECT_EQ(steps.left(), 0);
        return seen;
    }
    // The folder choice's list: each entry's text, and its folder.
    static QStringList entries(frmSelectFolder* choice)
    {
        QStringList texts;
        for (int i = 0; i < choice->cboDataFolder()->count(); ++i) {
            const QString folder = choice->folderOf(choice->cboDataFolder()->itemData(i).toInt());
            texts << (folder.isEmpty() ? choice->cboDataFolder()->itemText(i) : folder);
        }
        return texts;
    }
    // A boot: the system's temporary folder is emptied.
    void boot()
    {
        const QString temporary = m_folder.path(QStringLiteral("SystemTemp"));
        ASSERT_TRUE(QDir(temporary).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(temporary));
    }

    QStringList started;
    QString picked;

private:
    LaunchTestFolder& m_folder;
};

// The README's days: the organiser makes two events of their own in the
// start menu and serves the second, goes back to the sample once through
// "その他 ..." on that morning's copy, and later makes a trial event typed
// into the system's temporary folder. Every later ./run, before and after a
// boot, offers the event served last of their own first, its fellow beside
// it when the list drops down; the copy of the sample stays one "その他 ..."
// away, as ./run prints it.
TEST(RunStart, TheOrganisersEventsStayInTheStartMenuAfterGoingBackToTheSampleAndABoot)
{
    LaunchTestFolder folder;
    QDir().mkpath(folder.path(QStringLiteral("Data")));
    RunMorning days(folder);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString spring = folder.path(QStringLiteral("Data/%1 - 春の練習会/").arg(today));
    const QString cup = folder.path(QStringLiteral("Data/%1 - 大会/").arg(today));
    const QString other = QStringLiteral("その他 ...");

    days.run(QStringLiteral("Monday0001"));
    days.newEvent(QStringLiteral("春の練習会"));
    days.newEvent(QStringLiteral("大会"));
    ASSERT_TRUE(QFileInfo::exists(cup + QStringLiteral("Change.dat")));
    days.serve();
    EXPECT_EQ(days.started.value(0), cup);

    // Back to the sample once, on the copy ./run printed that morning.
    const QString tuesday = days.run(QStringLiteral("Tuesday002"));
    days.started.clear();
    days.picked = tuesday + QStringLiteral("Change.dat");
    days.serve([](frmSelectFolder* choice) {
        const int other = choice->cboDataFolder()->count() - 1;
        choice->cboDataFolder()->setCurrentIndex(other);
        choice->cboDataFolder_Click(other);
    });
    EXPECT_EQ(days.started.value(0), tuesday) << "the sample is served that day";

    // A trial typed into the temporary folder, which the wizard stores
    // relative to the programs.
    const QString trial = folder.path(QStringLiteral("SystemTemp/trial/試走/"));
    days.newEvent(QStringLiteral("試走"), trial);
    ASSERT_TRUE(QFileInfo::exists(trial + QStringLiteral("Change.dat")));

    struct Morning {
        const char* name;
        bool boot;
    } const mornings[] = {{"the next morning", false}, {"after a boot", true}, {"the morning after", false}};
    for (const Morning& morning : mornings) {
        SCOPED_TRACE(morning.name);
        if (morning.boot)
            days.boot();
        days.run(QStringLiteral("Day%1").arg(&morning - mornings));
        days.started.clear();
        const QStringList seen = days.serve();
        EXPECT_EQ(seen, (QStringList{cup, QStringLiteral("|"), cup, spring, other}));
        EXPECT_EQ(days.started.value(0), cup);
    }
}

// What a ./run rule does with a stored folder: kept, or replaced by the
// fresh copy. The script is run on a settings file of its own.
bool keeps(const QString& script, const QStringList& extra, const QString& stored, bool recorded)
{
    QTemporaryDir settingsFolder;
    const QString settings = settingsFolder.filePath(QStringLiteral("Vezuvu.ini"));
    TestFiles::writeBytes(settings, QStringLiteral("[Option]\nNETWORK_DATAFOLDER=%1\n").arg(stored).toUtf8());
    TestFiles::writeBytes(settingsFolder.filePath(QStringLiteral("run-event-copy")),
                          (recorded ? stored : QStringLiteral("/nowhere/tmp.None/sample-event/")).toUtf8() + "\n");
    QProcess run;
    run.start(QStringLiteral("bash"), QStringList{script, settings, QStringLiteral("/nowhere/tmp.Copy/sample-event")} + extra);
    EXPECT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    return QString::fromUtf8(TestFiles::readBytes(settings)).contains(QStringLiteral("NETWORK_DATAFOLDER=%1\n").arg(stored));
}

// The stored folder is judged by where it lies as the programs read it,
// however it is written: below the program folder, in the temporary folder
// or in a lasting place, whole, from the programs, with "./", by a way
// round, or with "\" between the names; a folder the system empties, or
// the copy an earlier ./run stored, gives way to the fresh copy.
TEST(RunStart, AStoredFolderIsKeptWhereverItLiesOutsideWhatTheSystemEmpties)
{
    LaunchTestFolder folder;
    const QString programs = folder.programFolder();
    const QString round = QStringLiteral("../%1/Data/../").arg(QDir(programs).dirName());
    struct Row {
        const char* name;
        QString stored;
        bool recorded;
        bool kept;
    };
    const Row rows[] = {
        {"lasting, whole", programs + QStringLiteral("Data/Cup/"), false, true},
        {"lasting, from the programs", QStringLiteral("Data/20261216 - 練習会/"), false, true},
        {"lasting, with ./", QStringLiteral("./Events/Cup/"), false, true},
        {"lasting, by a way round", round + QStringLiteral("Events/O'Brien & co/"), false, true},
        {"lasting, with backslashes", QStringLiteral("Data\\Cup\\"), false, true},
        {"temporary, whole", programs + QStringLiteral("SystemTemp/tmp.1234/Cup/"), false, false},
        {"temporary, from the programs", QStringLiteral("SystemTemp/tmp.1234/Cup/"), false, false},
        {"temporary, with ./", QStringLiteral("./SystemTemp/trial/Cup/"), false, false},
        {"temporary, by a way round", round + QStringLiteral("SystemTemp/trial/Cup/"), false, false},
        {"temporary, with backslashes", QStringLiteral("SystemTemp\\trial\\Cup\\"), false, false},
        {"the copy an earlier ./run stored", QStringLiteral("Data/Cup/"), true, false},
    };
    const QString script = SourceTree::path(QStringLiteral("tools/run-event-folder"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keeps(script, {programs}, row.stored, row.recorded), row.kept) << row.stored.toStdString();
    }
}

// The stored folder, however it is written, is judged by where it lies as
// the programs read it: a folder the system empties is never kept as the
// organiser's own. Run beside the rule of an earlier revision over one
// generator of stored folders: every folder that rule judged right is
// judged alike, and the rest (folders written relative to the programs
// that lie in the temporary folder) are judged right now.
TEST(RunStart, AStoredFolderIsJudgedByWhereItLiesHoweverItIsWritten)
{
#ifndef VEZUVU_RUN_EVENT_FOLDER_BASE
    GTEST_SKIP() << VEZUVU_RUN_EVENT_FOLDER_BASE_MISSING;
#else
    LaunchTestFolder folder;
    const QString programs = folder.programFolder();
    const QString programsName = QDir(programs).dirName();
    const QString earlier = QStringLiteral(VEZUVU_RUN_EVENT_FOLDER_BASE);
    const QString today = SourceTree::path(QStringLiteral("tools/run-event-folder"));
    QRandomGenerator random(20261217);
    const QStringList names = {QStringLiteral("Cup"), QStringLiteral("20261216 - 練習会"), QStringLiteral("O'Brien & co"),
                               QStringLiteral("sample-event")};
    int earlierRight = 0;
    int rows = 0;
    for (int i = 0; i < 16; ++i) {
        // Where it lies, below the program folder: the temporary folder, or
        // a lasting place (Data/ beside the programs, or another).
        const int place = int(random.bounded(3));
        const QString name = names.at(int(random.bounded(qsizetype(names.size()))));
        QString below;
        if (place == 0)
            below = random.bounded(2) ? QStringLiteral("SystemTemp/tmp.%1/%2/").arg(random.bounded(100000)).arg(name)
                                      : QStringLiteral("SystemTemp/trial/%1/").arg(name);
        else
            below = (place == 1 ? QStringLiteral("Data/") : QStringLiteral("Events/")) + name + u'/';
        // How it is written: whole, from the programs, or from the programs
        // by a way round.
        QString stored;
        switch (random.bounded(4)) {
        case 0: stored = programs + below; break;
        case 1: stored = QStringLiteral("./") + below; break;
        case 2: stored = below; break;
        default: stored = QStringLiteral("../%1/Data/../%2").arg(programsName, below); break;
        }
        const bool recorded = place == 0 && random.bounded(4) == 0;
        const bool lasting = place != 0;
        SCOPED_TRACE(stored.toStdString() + (recorded ? " (recorded)" : ""));
        EXPECT_EQ(keeps(today, {programs}, stored, recorded), lasting && !recorded);
        if (keeps(earlier, {}, stored, recorded) == (lasting && !recorded))
            ++earlierRight;
        ++rows;
    }
    std::cout << "the earlier rule judged " << earlierRight << " of " << rows << " stored folders right\n";
    EXPECT_LT(earlierRight, rows) << "the generator makes no folder the earlier rule got wrong";
#endif
}

} // namespace
