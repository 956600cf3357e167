/*
 * Checks clsConfigControl against the INI file it writes. Values are set through the class and
 * then read back both through Value() and directly with QSettings, which shows names and groups as
 * stored. Each test has its own folder through ConfigDirScope, and the control must be made after
 * that folder is pointed elsewhere, because its constructor creates the place.
 */
#include <lapanalysis/Vantrel2/clsConfigControl.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <common/ConfigStore.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Vantrel2;

namespace {

class ConfigControlTest : public ::testing::Test {
protected:
    // The raw store, to see names and values as they were written.
    QStringList storedNames(const QString& group)
    {
        // An empty group means the keys outside any named group, where the system set is kept.
        QSettings settings(m_config.path() + "/Vantrel2.ini", QSettings::IniFormat);
        if (!group.isEmpty())
            settings.beginGroup(group);
        return settings.childKeys();
    }
    QString stored(const QString& group, const QString& name)
    {
        QSettings settings(m_config.path() + "/Vantrel2.ini", QSettings::IniFormat);
        if (!group.isEmpty())
            settings.beginGroup(group);
        return settings.value(name).toString();
    }

    ConfigDirScope m_config;
};

TEST_F(ConfigControlTest, ItemNamesAreStoredInUpperCase)
{
    clsConfigControl config;
    config.SetValue(VN_CONFIG_FOLDER_DATA, "Print_Color_Rank1", "15", "255");
    EXPECT_EQ(storedNames("Vantrel2"), QStringList{"PRINT_COLOR_RANK1"});
    EXPECT_EQ(stored("Vantrel2", "PRINT_COLOR_RANK1"), "255");
    // The default passed here is 15, so 255 can only come from the store, and the name is found in
    // any case.
    EXPECT_EQ(config.Value(VN_CONFIG_FOLDER_DATA, "print_color_rank1", "15"), "255");
}

TEST_F(ConfigControlTest, EmptyMeansTheDefault)
{
    clsConfigControl config;
    // An empty value is replaced by the default before writing, so 15 is stored.
    config.SetValue(VN_CONFIG_FOLDER_DATA, "Width", "15", "");
    EXPECT_EQ(stored("Vantrel2", "WIDTH"), "15");

    // Written past the class, since SetValue would have put a default in place of the empty text.
    // Reading treats the stored empty text like a missing item.
    ASSERT_TRUE(ConfigStore::writeValue("SOFTWARE\\Dadevadi\\Vantrel2\\Vantrel2", "HEIGHT", "").ok());
    EXPECT_EQ(config.Value(VN_CONFIG_FOLDER_DATA, "Height", "7"), "7");
    EXPECT_EQ(config.Value(VN_CONFIG_FOLDER_DATA, "Missing", "8"), "8");
}

TEST_F(ConfigControlTest, AnyFolderButDataIsTheSystemSet)
{
    clsConfigControl config;
    config.SetValue(5, "Item", "", "system");
    EXPECT_EQ(stored("", "ITEM"), "system");
    EXPECT_EQ(config.Value(VN_CONFIG_FOLDER_SYSTEM, "item", "d"), "system");
    EXPECT_EQ(config.Value(-1, "item", "d"), "system");
    // The data set does not fall back to the system set, so the caller's default comes back.
    EXPECT_EQ(config.Value(VN_CONFIG_FOLDER_DATA, "item", "d"), "d");
}

TEST_F(ConfigControlTest, ChangeFolderLastsForTheStoreOnly)
{
    auto root = clsVantrel2::create();
    auto config = root->ConfigControl();
    config->SetValue(VN_CONFIG_FOLDER_DATA, "Title", "", "default set");
    config->SetValue(VN_CONFIG_FOLDER_SYSTEM, "Shared", "", "system");
    // Redirects the data set of this one control; the system set stays where it is, and the new
    // name is not saved for the next root.
    config->ChangeFolder("Event2024");
    config->SetValue(VN_CONFIG_FOLDER_DATA, "Title", "", "event set");

    EXPECT_EQ(stored("Event2024", "TITLE"), "event set");
    EXPECT_EQ(stored("Vantrel2", "TITLE"), "default set");
    EXPECT_EQ(config->Value(VN_CONFIG_FOLDER_SYSTEM, "Shared", ""), "system");

    auto next = clsVantrel2::create();
    EXPECT_EQ(next->ConfigControl()->Value(VN_CONFIG_FOLDER_DATA, "Title", ""), "default set");
    EXPECT_EQ(config->Value(VN_CONFIG_FOLDER_DATA, "Title", ""), "event set");
}

TEST_F(ConfigControlTest, MakingTheStoreCreatesItsPlace)
{
    const QString nested = m_config.path() + "/not/yet";
    m_config.point(nested);
    // Constructing the control is enough to make both missing levels.
    clsConfigControl config;
    EXPECT_TRUE(QFileInfo(nested).isDir());
}

TEST_F(ConfigControlTest, FailuresAreSilent)
{
    TestFiles::TempFolder folder;
    const QString notAFolder = folder.file("plain-file");
    TestFiles::writeBytes(notAFolder, "x");
    // A plain file stands where the folder should be, so neither making the place nor writing can
    // succeed. The value is lost without an exception and reading gives the default.
    m_config.point(notAFolder);
    clsConfigControl config;
    config.SetValue(VN_CONFIG_FOLDER_DATA, "Item", "d", "lost");
    EXPECT_EQ(config.Value(VN_CONFIG_FOLDER_DATA, "Item", "d"), "d");
}

} // namespace
