#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <common/ConfigStore.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString Option = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option");

class ConfigSystem : public ::testing::Test {
protected:
    // What the store holds under a value name, read past the object.
    QString stored(const QString& name) const { return ConfigStore::readValue(Option, name); }
    bool holds(const QString& name) const
    {
        QSettings file(ConfigStore::filePath(Option), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Option"));
        return file.contains(name);
    }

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

    ASSERT_TRUE(m_config.setValue(QStringLiteral("X_Y"), QStringLiteral("Z"), QStringLiteral("first")));
    ASSERT_TRUE(m_config.setValue(QStringLiteral("X"), QStringLiteral("Y_Z"), QStringLiteral("second")));
    EXPECT_EQ(m_config.Value(QStringLiteral("X_Y"), QStringLiteral("Z")), QStringLiteral("second"));
}

TEST_F(ConfigSystem, DefaultsAreGivenButNeverWrittenBack)
{
    EXPECT_EQ(m_config.Value(QStringLiteral("PRINT"), QStringLiteral("RESULT_EACHCLASS")), QString());
    EXPECT_EQ(m_config.Value2(QStringLiteral("PRINT"), QStringLiteral("RESULT_EACHCLASS"), QStringLiteral("True")),
              QStringLiteral("True"));
    EXPECT_FALSE(holds(QStringLiteral("PRINT_RESULT_EACHCLASS")));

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
    const QString folder = QStringLiteral("D:\\大会データ\\第３０回，春季");
    ASSERT_TRUE(m_config.setValue(QStringLiteral("PRINT"), QStringLiteral("RESULT_FONT"), font));
    ASSERT_TRUE(m_config.setValue(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER"), folder));
    EXPECT_EQ(m_config.Value(QStringLiteral("print"), QStringLiteral("result_font")), font);
    EXPECT_EQ(m_config.Value(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER")), folder);
}

TEST_F(ConfigSystem, EveryInstanceAndEveryReadSeesTheLastWrite)
{
    clsVezuvuConfigSystem other;
    ASSERT_TRUE(m_config.setValue(QStringLiteral("LAP"), QStringLiteral("REFRESH"), QStringLiteral("1")));
    EXPECT_EQ(other.Value(QStringLiteral("LAP"), QStringLiteral("REFRESH")), QStringLiteral("1"));
    ASSERT_TRUE(other.setValue(QStringLiteral("LAP"), QStringLiteral("REFRESH"), QStringLiteral("2")));
    EXPECT_EQ(m_config.Value(QStringLiteral("LAP"), QStringLiteral("REFRESH")), QStringLiteral("2"));

    // Another program writing the file directly.
    {
        QSettings file(ConfigStore::filePath(Option), QSettings::IniFormat);
        file.setValue(QStringLiteral("Option/LAP_REFRESH"), QStringLiteral("3"));
    }
    EXPECT_EQ(m_config.Value(QStringLiteral("LAP"), QStringLiteral("REFRESH")), QStringLiteral("3"));
}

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
    error.setWindowPresenter([&shown](QWidget* window, bool, QWidget*) { shown = window; });

    clsVezuvuConfigSystem config;
    QObject::connect(&config, &clsVezuvuConfigSystem::valueWriteFailed, &error,
                     [&error](const QString& message) { error.RaiseError(message); });
    config.setValue(QStringLiteral("MAIN"), QStringLiteral("GRID_COUNT"), QStringLiteral("4"));

    ASSERT_NE(shown, nullptr);
    const QString text = shown->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("MAIN_GRID_COUNT"))) << text.toStdString();
    delete shown;
}

TEST_F(ConfigSystemWriteFailure, AFileItCannotReadIsNotReplaced)
{
    ConfigDirScope dir;
    const QString path = ConfigStore::filePath(Option);
    // A folder where the file should be: the reader gets nothing, and the
    // write must not pretend it succeeded.
    ASSERT_TRUE(QDir().mkpath(path));
    clsVezuvuConfigSystem config;
    EXPECT_FALSE(config.setValue(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1")));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
