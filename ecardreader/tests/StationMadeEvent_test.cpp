/*
 * Has the make-event script write an event into a temporary folder and plays its files into a fake
 * station line: class list, start list, control settings, then the journal. The reader logs in the
 * journal are then taken one at a time through parsing, the choice of a runner and the punch
 * check, which need the lists already loaded.
 */
#include "StationWorld.h"

#include "clsEcardDataListener.h"
#include "clsEcardIDSelector.h"

#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsRunnerData.h>

#include <common/CbasGeneral.h>
#include <tests/support/SourceTree.h>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList lines(const QString& path)
{
    const auto read = CbasGeneral::ReadTextLines(path, true);
    // Both the outer result and the value inside it must be present before the double dereference
    // below; if either is not, the caller gets an empty list.
    if (!read || !read.value())
        return {};
    return *read.value();
}

// The demonstration event's reader logs are reads the station itself would
// have made: each is one read, finds its runner and checks against the
// event's Control.dat as the runner's result says.
TEST(EcardStationMadeEvent, ReaderLogsFitTheEventsCourses)
{
    QTemporaryDir folder;
    // execute waits for the script and returns its exit code, or a negative value when it cannot
    // start or crashes, so a failed run stops the test before a file is read.
    ASSERT_EQ(QProcess::execute(SourceTree::path(QStringLiteral("tools/make-event")),
                                {folder.path(), "--runners", "80", "--classes", "4", "--records", "120", "--seed",
                                 "3", "--reader-logs"}),
              0);
    StationWorld world;
    clsEcardDataListener listener{{world.networkEvents.get(), world.dataEvents.get(), &world.mainData(),
                                   &world.errors, &world.events}};
    world.line.RaiseClassListArrival(lines(folder.filePath("Class.dat")));
    world.line.RaiseStartListArrival(lines(folder.filePath("Startlist.dat")));
    world.line.RaiseEmitDataArrival(lines(folder.filePath("Control.dat")));
    const QStringList journal = lines(folder.filePath("Change.dat"));
    world.line.RaiseChangeDataArrival(journal, 0);

    QStringList readerLogs;
    // section from field 2 drops the two leading fields and keeps the rest with its commas, so the
    // text starts at the date.
    for (const QString& record : journal)
        if (record.startsWith("Ｅカードリーダー,ログ,"))
            readerLogs << record.section(u',', 2);
    ASSERT_GT(readerLogs.size(), 10);
    // Equal counts mean that no log was dropped or merged with another as a repeated read.
    EXPECT_EQ(listener.EcardReaderLog().count(), readerLogs.size());
    EXPECT_TRUE(world.errorsShown().isEmpty());

    clsEcardIDSelector selector(world.mainData(), listener);
    int clean = 0;
    for (const QString& text : readerLogs) {
        SCOPED_TRACE(text.toStdString());
        clsEcardTagData read;
        read.SetRegnlyFormat(text);
        ASSERT_TRUE(read.IsValid());
        std::shared_ptr<clsRunnerData> runner;
        selector.SelectByEcardDatabase(read, runner);
        ASSERT_TRUE(runner);
        EXPECT_EQ(runner->EcardNum(), read.EcardNo);
        clsEcardPenaChecker checker(listener);
        checker.TagData = read;
        checker.Execute(runner->ClassIndex());
        checker.ErrorCheck();
        // A runner timed "ECL" missed one control; every other read is clean.
        EXPECT_TRUE(checker.PenaCheckResult == u"OK" || checker.PenaCheckResult == u"P1")
            << checker.PenaCheckResult.toStdString();
        clean += checker.PenaCheckResult == u"OK";
    }
    // Without this bound a run in which each read came out "P1" would pass. With 11 logs, 11 / 2
    // is 5, so at least 6 must be "OK".
    EXPECT_GT(clean, readerLogs.size() / 2);
}

} // namespace
