/*
 * Tests how the Category program starts: which lap library versions it accepts, a start that ends
 * because the library cannot be found, and a full start followed by a second copy. The start tests
 * put a FakeMainLine in place of the network and collect refusal texts in a list. The option
 * callbacks write to locals of the test, so those locals are declared before the program and
 * outlive it.
 */
#include <displays/VezuvuCategory/basCategory.h>

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <server/clientstart/basCommonClient.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/TestFiles.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(basCategory, TheLapLibraryMustBeNewerThan212)
{
    struct Row {
        const char* name;
        QString version;
        bool usable;
    };
    // The rows stand on both sides of the limit: 2.12 is refused and 2.13 accepted, while 3.00
    // passes on its major number although its minor number is 0.
    const Row rows[] = {
        {"the library's own version", "2.13", true},
        {"a later minor", "2.20", true},
        {"a later major", "3.00", true},
        {"the last refused", "2.12", false},
        {"an older major", "1.99", false},
        {"no number", "", false},
        {"a text", "abc", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(basCategory::IsLapLibraryUsable(row.version), row.usable);
    }
}

TEST(basCategory, AMissingLapLibraryIsToldAndEndsTheStart)
{
    ConfigDirScope scope;
    TestFiles::TempFolder locks;
    TestFiles::TempFolder noLibrary;
    QStringList told;
    FakeMainLine* line = nullptr;
    basCategory::Options options;
    options.lockFolder = locks.path();
    // The factory gets the address of line, so a pointer that is still null after Main shows that
    // the start ended before a client was made.
    options.networkEnd = FakeMainLine::factory(&line);
    options.refuse = [&](const QString& text) { told << text; };
    options.lapLibraryFolder = noLibrary.path();
    basCategory program(options);
    EXPECT_FALSE(program.Main({QStringLiteral("127.0.0.1")}));
    EXPECT_EQ(told, QStringList{"このプログラムを起動するためにはdidivaVer.2.13以降が必要です"});
    EXPECT_EQ(program.mainForm(), nullptr) << "no window before the check";
    EXPECT_EQ(line, nullptr) << "nor a client";
}

TEST(basCategory, TheStartJoinsAsCategoryAndASecondCopyEndsWithoutAWord)
{
    ConfigDirScope scope;
    TestFiles::TempFolder locks;
    QStringList told;
    FakeMainLine* line = nullptr;
    basCategory::Options options;
    options.lockFolder = locks.path();
    options.networkEnd = FakeMainLine::factory(&line);
    options.refuse = [&](const QString& text) { told << text; };
    basCategory program(options);
    ASSERT_TRUE(program.Main({QStringLiteral("127.0.0.1,secret")}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->connects, QStringList{"127.0.0.1,secret"}) << "the whole command line";
    ASSERT_NE(program.mainForm(), nullptr);
    EXPECT_TRUE(program.mainForm()->isVisible());
    ASSERT_TRUE(program.mainForm()->LapDataSet());
    EXPECT_EQ(program.mainForm()->LapDataSet()->Version(false), "2.13");
    const clsVezuvuNetworkSystem* network = program.client()->NetworkSystem();
    EXPECT_EQ(network->ProgramName(), "Category");
    // Only the bit 4096 is compared, so other bits of the type may be set as well.
    EXPECT_EQ(network->MainDataType() & 4096, 4096) << "the main data";
    EXPECT_EQ(network->ProgramType(), "");

    // The second copy shares the options, and so the lock folder, while the first is still alive.
    // Its texts would land in the same list, which must stay empty.
    basCategory second(options);
    EXPECT_FALSE(second.Main({QStringLiteral("127.0.0.1")}));
    EXPECT_EQ(second.mainForm(), nullptr);
    EXPECT_TRUE(told.isEmpty());
}

} // namespace
