#include "LaunchTestFolder.h"

#include <launcher/frmNewFolder.h>

#include <common/ConfigStore.h>
#include <tests/support/SourceTree.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString settingsFile()
{
    return ConfigStore::filePath(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option"));
}

// What ./run's choice of the stored event folder does to a settings file:
// the script run as ./run runs it, on the test's own settings folder.
QString runEventFolder(const QString& copy)
{
    QProcess script;
    script.start(QStringLiteral("bash"), {SourceTree::path(QStringLiteral("tools/run-event-folder")), settingsFile(), copy});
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
    runEventFolder(monday);
    EXPECT_EQ(folder.configured(), monday);
    const QString tuesday = copyNamed(QStringLiteral("tmp.Tuesday002"));
    runEventFolder(tuesday);
    EXPECT_EQ(folder.configured(), tuesday) << "the earlier copy gives way";

    // The organiser's own event, made in the wizard, stored as it stores it.
    const QString own = QStringLiteral("./Data/20261216 - 練習会/");
    folder.configure(own);
    const QString said = runEventFolder(copyNamed(QStringLiteral("tmp.Wednesday3")));
    EXPECT_EQ(folder.configured(), own);
    EXPECT_TRUE(said.contains(own)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("NETWORK_DATAFOLDER"))) << said.toStdString();
    EXPECT_EQ(folder.config().Value(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN")), QStringLiteral("1234"));

    // A copy stored by a ./run from before this one kept its record.
    ASSERT_TRUE(QFile::remove(QFileInfo(settingsFile()).dir().filePath(QStringLiteral("run-event-copy"))));
    const QString older = systemTemp + QStringLiteral("/tmp.Older00004/sample-event/");
    folder.configure(older);
    const QString thursday = copyNamed(QStringLiteral("tmp.Thursday04"));
    runEventFolder(thursday);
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
    runEventFolder(copyNamed(QStringLiteral("tmp.Monday0001")));

    const QString own = QStringLiteral("./Data/20261216 - 練習会/");
    folder.configure(own);
    const QString tuesday = copyNamed(QStringLiteral("tmp.Tuesday002"));
    runEventFolder(tuesday);
    EXPECT_EQ(folder.configured(), own);
    EXPECT_EQ(QString::fromUtf8(TestFiles::readBytes(record)).trimmed(), tuesday) << "the copy just made is ./run's";

    // その他 ... on Tuesday's copy, then the next morning.
    folder.configure(tuesday);
    const QString wednesday = copyNamed(QStringLiteral("tmp.Wednesday3"));
    runEventFolder(wednesday);
    EXPECT_EQ(folder.configured(), wednesday);

    // The own event again, kept on Thursday and Friday alike.
    folder.configure(own);
    runEventFolder(copyNamed(QStringLiteral("tmp.Thursday04")));
    runEventFolder(copyNamed(QStringLiteral("tmp.Friday0005")));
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
        runEventFolder(copy);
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
