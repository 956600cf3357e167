/*
 * Checks how settings are named, stored, defaulted and read back, and how refused writes are
 * reported. The tests run against a configuration folder redirected by ConfigDirScope, which must
 * be in place before a configuration object is built, because the constructor already prepares the
 * store. Some checks go past the object to the store or its INI file, to tell what was really
 * written. The refusal tests make the store fail and recover by turns, and count the announcements
 * that arrive through valueWriteFailed.
 */
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <common/ConfigStore.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#ifdef VEZUVU_CONFIG_TELLING_BASE
#include "clsVezuvuConfigSystemBase.h"
#endif

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

namespace {

// The same text as the key in the configuration class. The direct looks into the store depend on
// the two staying equal.
const QString Option = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option");

class ConfigSystem : public ::testing::Test {
protected:
    // What the store holds under a value name, read past the object.
    QString stored(const QString& name) const { return ConfigStore::readValue(Option, name); }
    // Tells a value stored as empty from one that is missing, which Value cannot do since it
    // returns an empty text for both.
    bool holds(const QString& name) const
    {
        QSettings file(ConfigStore::filePath(Option), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Option"));
        return file.contains(name);
    }

    // Members are built in the order they are declared, so the folder is redirected before
    // m_config's constructor creates its key. Swapping the two would let that call reach the store
    // outside the scope.
    ConfigDirScope m_dir;
    clsVezuvuConfigSystem m_config;
};

TEST_F(ConfigSystem, KeyAndItemAreJoinedAndUpperCased)
{
    struct Row {
        const char* name;
        const char* key;
        const char* item;
        const char* valueName;
    };
    const Row rows[] = {
        {"already upper case", "NETWORK", "SERVERNAME", "NETWORK_SERVERNAME"},
        {"lower case", "network", "servername", "NETWORK_SERVERNAME"},
        {"mixed item", "PRINT", "LapClassColor", "PRINT_LAPCLASSCOLOR"},
        {"underscore in the key", "X_Y", "Z", "X_Y_Z"},
        {"underscore in the item", "X", "Y_Z", "X_Y_Z"},
        {"digits", "EMIT", "250_COMPORT", "EMIT_250_COMPORT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clsVezuvuConfigSystem::valueName(row.key, row.item), QString::fromLatin1(row.valueName));
    }

    ASSERT_TRUE(m_config.setValue(QStringLiteral("network"), QStringLiteral("servername"), QStringLiteral("pc01")));
    EXPECT_EQ(m_config.Value(QStringLiteral("NETWORK"), QStringLiteral("SERVERNAME")), QStringLiteral("pc01"));
    EXPECT_EQ(stored(QStringLiteral("NETWORK_SERVERNAME")), QStringLiteral("pc01"));

    // Both pairs make the name X_Y_Z, so the second write replaces the first and the first pair
    // reads "second".
    ASSERT_TRUE(m_config.setValue(QStringLiteral("X_Y"), QStringLiteral("Z"), QStringLiteral("first")));
    ASSERT_TRUE(m_config.setValue(QStringLiteral("X"), QStringLiteral("Y_Z"), QStringLiteral("second")));
    EXPECT_EQ(m_config.Value(QStringLiteral("X_Y"), QStringLiteral("Z")), QStringLiteral("second"));
}

TEST_F(ConfigSystem, DefaultsAreGivenButNeverWrittenBack)
{
    EXPECT_EQ(m_config.Value(QStringLiteral("PRINT"), QStringLiteral("RESULT_EACHCLASS")), QString());
    EXPECT_EQ(m_config.Value2(QStringLiteral("PRINT"), QStringLiteral("RESULT_EACHCLASS"), QStringLiteral("True")),
              QStringLiteral("True"));
    // Value2 has just returned "True"; the file must still have no entry for the name.
    EXPECT_FALSE(holds(QStringLiteral("PRINT_RESULT_EACHCLASS")));

    // Storing an empty text does create an entry, yet Value2 goes by the text being empty and
    // still gives the default.
    ASSERT_TRUE(m_config.setValue(QStringLiteral("PRINT"), QStringLiteral("RESULT_EACHCLASS"), QString()));
    EXPECT_TRUE(holds(QStringLiteral("PRINT_RESULT_EACHCLASS")));
    EXPECT_EQ(m_config.Value2(QStringLiteral("PRINT"), QStringLiteral("RESULT_EACHCLASS"), QStringLiteral("True")),
              QStringLiteral("True"))
        << "an empty value is the same as no value";

    ASSERT_TRUE(m_config.setValue(QStringLiteral("PRINT"), QStringLiteral("RESULT_EACHCLASS"), QStringLiteral("False")));
    EXPECT_EQ(m_config.Value2(QStringLiteral("PRINT"), QStringLiteral("RESULT_EACHCLASS"), QStringLiteral("True")),
              QStringLiteral("False"));
}

TEST_F(ConfigSystem, JapaneseTextsRoundTrip)
{
    const QString font = QStringLiteral("ＭＳ ゴシック");
    // Backslashes are escape characters in an INI file, so this path also shows that they survive
    // being written and read.
    const QString folder = QStringLiteral("D:\\大会データ\\第３０回，春季");
    ASSERT_TRUE(m_config.setValue(QStringLiteral("PRINT"), QStringLiteral("RESULT_FONT"), font));
    ASSERT_TRUE(m_config.setValue(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER"), folder));
    EXPECT_EQ(m_config.Value(QStringLiteral("print"), QStringLiteral("result_font")), font);
    EXPECT_EQ(m_config.Value(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER")), folder);
}

TEST_F(ConfigSystem, EveryInstanceAndEveryReadSeesTheLastWrite)
{
    // Two objects are alive at once and write in turn. A value remembered in either of them would
    // show up here as a stale read.
    clsVezuvuConfigSystem other;
    ASSERT_TRUE(m_config.setValue(QStringLiteral("LAP"), QStringLiteral("REFRESH"), QStringLiteral("1")));
    EXPECT_EQ(other.Value(QStringLiteral("LAP"), QStringLiteral("REFRESH")), QStringLiteral("1"));
    ASSERT_TRUE(other.setValue(QStringLiteral("LAP"), QStringLiteral("REFRESH"), QStringLiteral("2")));
    EXPECT_EQ(m_config.Value(QStringLiteral("LAP"), QStringLiteral("REFRESH")), QStringLiteral("2"));

    // Another program writing the file directly.
    {
        // The inner block matters: QSettings writes its pending changes at the latest when it is
        // destroyed, so the file is up to date before the read that follows.
        QSettings file(ConfigStore::filePath(Option), QSettings::IniFormat);
        file.setValue(QStringLiteral("Option/LAP_REFRESH"), QStringLiteral("3"));
    }
    EXPECT_EQ(m_config.Value(QStringLiteral("LAP"), QStringLiteral("REFRESH")), QStringLiteral("3"));
}

// Makes the store impossible to create by pointing it below a plain file, where no folder can be
// made. Unlike a permission, this also stops the administrator. The tests build their
// configuration object themselves, because a member of the fixture would be constructed before
// SetUp has moved the folder.
class ConfigSystemWriteFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString blocker = QDir(m_dir.path()).filePath(QStringLiteral("blocker"));
        TestFiles::writeBytes(blocker, "x");
        m_dir.point(blocker + QStringLiteral("/config"));
    }

    ConfigDirScope m_dir;
};

TEST_F(ConfigSystemWriteFailure, IsReturnedAndAnnounced)
{
    clsVezuvuConfigSystem config;
    QStringList announced;
    QObject::connect(&config, &clsVezuvuConfigSystem::valueWriteFailed,
                     [&announced](const QString& message) { announced << message; });

    const Status written = config.setValue(QStringLiteral("NETWORK"), QStringLiteral("SERVERNAME"), QStringLiteral("pc01"));
    EXPECT_FALSE(written);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced[0].startsWith(QStringLiteral("設定「NETWORK_SERVERNAME」を保存できませんでした："))) << announced[0].toStdString();
    // The refused text is not kept in the object either: Value reads the store and finds nothing,
    // so Value2 falls back to its default.
    EXPECT_EQ(config.Value(QStringLiteral("NETWORK"), QStringLiteral("SERVERNAME")), QString());
    EXPECT_EQ(config.Value2(QStringLiteral("NETWORK"), QStringLiteral("SERVERNAME"), QStringLiteral("localhost")),
              QStringLiteral("localhost"));
}

TEST_F(ConfigSystemWriteFailure, ReachesTheOperatorThroughTheErrorObject)
{
    QWidget mainForm;
    clsVezuvuErrorSystem error;
    error.setMainFormObject(&mainForm);
    QWidget* shown = nullptr;
    // The presenter catches the error window instead of showing it, so the test can read its text
    // and has to delete it at the end.
    error.setWindowPresenter([&shown](QWidget* window, bool, QWidget*) { shown = window; });

    clsVezuvuConfigSystem config;
    // With a receiver connected the message goes out by the signal; without one the class would
    // write it to the log as a warning.
    QObject::connect(&config, &clsVezuvuConfigSystem::valueWriteFailed, &error,
                     [&error](const QString& message) { error.RaiseError(message); });
    config.setValue(QStringLiteral("MAIN"), QStringLiteral("GRID_COUNT"), QStringLiteral("4"));

    ASSERT_NE(shown, nullptr);
    const QString text = shown->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("MAIN_GRID_COUNT"))) << text.toStdString();
    delete shown;
}

// A store that refuses a value refuses the next one too, whatever the
// click: a run of refusals is told once, and a refusal after a write that
// went through starts a run that is told again. A value the store holds
// already is no write and ends no run.
TEST(ConfigSystemRefusals, ARunOfRefusalsIsToldOnceAndAgainAfterAWriteWentThrough)
{
    struct Refusal {
        const char* name;
        std::function<void(ConfigDirScope&)> start;
        std::function<void(ConfigDirScope&)> end;
        bool holdsValues = true; // what it held before is still read
    };
    // Holds the full disk while it has a value. It is declared ahead of the table because the
    // lambdas keep a reference to it, and its destructor ends the refusal if a failed ASSERT
    // leaves the test early.
    std::optional<TestFiles::FullDisk> disk;
    // Each row gives a way to make the store refuse and the way to undo it. Both are used twice
    // per row, so start has to work again after end.
    const Refusal refusals[] = {
        {"a full disk", [&disk](ConfigDirScope&) { disk.emplace(0); }, [&disk](ConfigDirScope&) { disk.reset(); }},
        {"a store that cannot be made",
         [](ConfigDirScope& dir) {
             // path() still names the scope's own folder after point has moved the store, which is
             // why the row's end can go back by pointing at path().
             const QString blocker = QDir(dir.path()).filePath(QStringLiteral("blocker"));
             TestFiles::writeBytes(blocker, "x");
             dir.point(blocker + QStringLiteral("/config"));
         },
         [](ConfigDirScope& dir) { dir.point(dir.path()); }, false},
        {"a folder made read-only",
         [](ConfigDirScope& dir) { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner); },
         [](ConfigDirScope& dir) {
             QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // The system's administrator writes where the permissions say no.
        if (refusal.name == std::string("a folder made read-only") && ::geteuid() == 0)
            continue;
        ConfigDirScope dir;
        clsVezuvuConfigSystem config;
        QStringList told;
        QObject::connect(&config, &clsVezuvuConfigSystem::valueWriteFailed,
                         [&told](const QString& message) { told << message; });
        const auto set = [&config](const char* item, const QString& text) {
            return bool(config.setValue(QStringLiteral("MAIN"), QString::fromLatin1(item), text));
        };
        // Goes through and leaves "0" in the store, the value that the clicks below set again
        // while the store refuses.
        ASSERT_TRUE(set("GRID_ACTIVE", QStringLiteral("0")));

        refusal.start(dir);
        // Two clicks' worth of values, one of them as the store holds it.
        int refused = 0;
        // Each click makes five writes of values the store does not hold, so two clicks give the
        // ten refusals counted below. The first, GRID_ACTIVE, is announced and the other nine are
        // silent.
        for (int click = 1; click <= 2; ++click) {
            refused += !set("GRID_ACTIVE", QString::number(click));
            refused += !set("GRID_TYPE_0", QString::number(click + 4));
            refused += !set("GRID_COUNT", QString::number(click));
            // Setting the held "0" succeeds without a write and must leave the run open; if it
            // ended the run, PANEL_LEFT would be announced again. Where the store has been moved
            // away, the "0" cannot be read, so the step is left out.
            if (refusal.holdsValues) {
                EXPECT_TRUE(set("GRID_ACTIVE", QStringLiteral("0")));
            }
            refused += !set("PANEL_LEFT", QString::number(click));
            refused += !set("PANEL_RIGHT", QString::number(click));
        }
        EXPECT_EQ(refused, 10);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("設定「MAIN_GRID_ACTIVE」を保存できませんでした："))) << told[0].toStdString();

        refusal.end(dir);
        // This write reaches the store and clears the refusing state, which lets the next refusal
        // be announced.
        EXPECT_TRUE(set("GRID_ACTIVE", QStringLiteral("3")));
        EXPECT_EQ(config.Value(QStringLiteral("MAIN"), QStringLiteral("GRID_ACTIVE")), QStringLiteral("3"));
        EXPECT_EQ(told.size(), 1) << "a write that goes through tells nothing";

        refusal.start(dir);
        EXPECT_FALSE(set("GRID_COUNT", QStringLiteral("4")));
        EXPECT_FALSE(set("GRID_COUNT", QStringLiteral("5")));
        // Undone before the ASSERT below, so that a failure there does not leave the store
        // refusing.
        refusal.end(dir);
        ASSERT_EQ(told.size(), 2) << "a new run after a write that went through";
        EXPECT_TRUE(told[1].startsWith(QStringLiteral("設定「MAIN_GRID_COUNT」を保存できませんでした："))) << told[1].toStdString();
    }
}

// The rule that told every refused write, and this one, over one generator
// of clicks while the store refuses and takes values by turns: every value
// fares as it did (stored, refused or left as it was), and of the refusals
// the earlier rule told, the first of each run is told still, and no other;
// a run ends with a value that went through to the store.
TEST(ConfigSystemRefusals, TheFirstRefusalOfEveryRunIsToldAsTheEarlierRuleToldIt)
{
#ifndef VEZUVU_CONFIG_TELLING_BASE
    // Without the macro the earlier class is not included and there is nothing to compare with, so
    // the test reports itself as skipped.
    GTEST_SKIP() << VEZUVU_CONFIG_TELLING_BASE_MISSING;
#else
    // The steps are drawn as numbers from 0 to 3 and cast to this type, so a step added here also
    // needs the bound of that draw raised.
    enum Step { Refuse, Take, Changed, Same };
    struct Outcome {
        bool written;
        QString stored;
        bool told;
    };
    // Generic so that the same steps can be played on both classes, which need the same setValue,
    // Value and valueWriteFailed. The disk is local, so a sequence that ends while refusing does
    // not carry the refusal into the next run.
    const auto run = [](auto& config, const std::vector<Step>& steps) {
        std::optional<TestFiles::FullDisk> disk;
        bool told = false;
        QObject::connect(&config, &std::remove_reference_t<decltype(config)>::valueWriteFailed,
                         [&told](const QString&) { told = true; });
        std::vector<Outcome> outcomes;
        // Counts up even when the write is refused, so a Changed step never offers the value the
        // store already holds.
        int next = 0;
        for (const Step step : steps) {
            // Cleared before each step, so that the outcome records whether this very step was
            // announced.
            told = false;
            bool written = true;
            if (step == Refuse)
                disk.emplace(0);
            else if (step == Take)
                disk.reset();
            else if (step == Changed)
                written = bool(config.setValue(QStringLiteral("MAIN"), QStringLiteral("GRID_ACTIVE"), QString::number(++next)));
            else
                written = bool(config.setValue(QStringLiteral("MAIN"), QStringLiteral("GRID_ACTIVE"),
                                               config.Value(QStringLiteral("MAIN"), QStringLiteral("GRID_ACTIVE"))));
            outcomes.push_back({written, config.Value(QStringLiteral("MAIN"), QStringLiteral("GRID_ACTIVE")), told});
        }
        return outcomes;
    };
    // A fixed seed gives the same sequences in each run, so a failing round can be repeated from
    // the round and step in the trace.
    QRandomGenerator random(20261217);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        std::vector<Step> steps;
        // Between 4 and 23 steps. The count is drawn once, in the loop's initialiser, and not
        // again for each pass.
        for (int i = 0, count = 4 + int(random.bounded(20)); i < count; ++i)
            steps.push_back(Step(random.bounded(4)));
        std::vector<Outcome> before;
        // Each class plays the steps in a folder scope of its own, closed before the next opens,
        // so neither sees values the other stored.
        std::vector<Outcome> now;
        {
            ConfigDirScope dir;
            clsVezuvuConfigSystemBase earlier;
            before = run(earlier, steps);
        }
        {
            ConfigDirScope dir;
            clsVezuvuConfigSystem config;
            now = run(config, steps);
        }
        // Works out the expected announcements from the earlier outcomes. For Refuse, Changed,
        // Changed, Take, Changed, Refuse, Changed, the earlier rule tells the second, third and
        // last steps; the third falls inside a run, so the second and last remain.
        bool inRun = false;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(now[i].written, before[i].written);
            EXPECT_EQ(now[i].stored, before[i].stored);
            // Compared before inRun is updated, since a step is judged by the run it finds and the
            // first refusal has to count as outside one.
            EXPECT_EQ(now[i].told, before[i].told && !inRun);
            if (before[i].told)
                inRun = true;
            // A Same step that succeeds does not end the run, because a value already held need
            // not have reached the store.
            if (steps[i] == Changed && before[i].written)
                inRun = false;
        }
    }
#endif
}

TEST_F(ConfigSystemWriteFailure, AFileItCannotReadIsNotReplaced)
{
    // Takes over from the fixture's blocked folder, so the write fails because of the obstacle
    // made below and not for want of a usable folder.
    ConfigDirScope dir;
    const QString path = ConfigStore::filePath(Option);
    // A folder where the file should be: the reader gets nothing, and the
    // write must not pretend it succeeded.
    ASSERT_TRUE(QDir().mkpath(path));
    // Built after the folder is in place, so preparing the store in the constructor already meets
    // the obstacle and must leave it standing too.
    clsVezuvuConfigSystem config;
    EXPECT_FALSE(config.setValue(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1")));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
