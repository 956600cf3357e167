#include <common/ConfigStore.h>
#include <common/Cp932.h>
#include <common/ui/CbasWinAPI.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace CbasWinAPI;

namespace {

const QString Option = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option");
const QString Product = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu");

class RegistryStandIn : public ::testing::Test {
protected:
    ConfigDirScope m_config;
};

TEST_F(RegistryStandIn, MissingKeysAndValuesReadEmpty)
{
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("NETWORK_PORT_MAIN")), QString());
    ASSERT_TRUE(SetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("NETWORK_PORT_MAIN"), QStringLiteral("1001")));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("NETWORK_PORT_SUB_1")), QString());
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Dadevadi\\Other"), QStringLiteral("NETWORK_PORT_MAIN")), QString());
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), QStringLiteral("X")), QString());
}

TEST_F(RegistryStandIn, TextsComeBackWhole)
{
    struct Row {
        const char* name;
        QString text;
    };
    const Row rows[] = {
        {"twenty Japanese characters", QStringLiteral("第三十回全日本オリエンテーリング選手権大会")},
        {"font name with a full-width blank", QStringLiteral("ＭＳ ゴシック")},
        {"commas", QStringLiteral("1, 2,3")},
        {"leading and trailing blanks", QStringLiteral("  a  ")},
        {"at sign first", QStringLiteral("@Variant(x)")},
        {"backslashes and quotes", QStringLiteral("C:\\Data\\\"x\"")},
        {"1023 bytes in code page 932", QString(511, QChar(0x3042)) + QLatin1Char('x')},
        {"more than the 1024-byte buffer", QString(700, QChar(0x3042))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(SetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("PRINT_FONT"), row.text));
        EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("PRINT_FONT")), row.text);
    }
    EXPECT_EQ(Cp932::byteLength(rows[6].text), 1023);
}

TEST_F(RegistryStandIn, ValueNamesIgnoreLetterCaseAsRegistryNamesDo)
{
    ASSERT_TRUE(SetRegString(HKEY_LOCAL_MACHINE, Product, QStringLiteral("Version"), QStringLiteral("2.1")));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Product, QStringLiteral("VERSION")), QStringLiteral("2.1"));
    ASSERT_TRUE(SetRegString(HKEY_LOCAL_MACHINE, Product, QStringLiteral("VERSION"), QStringLiteral("2.2")));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Product, QStringLiteral("Version")), QStringLiteral("2.2"));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("VERSION")), QString())
        << "the parent key and the option key hold different values";
}

TEST_F(RegistryStandIn, ATextIsCutAtItsFirstNul)
{
    const QString text = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    ASSERT_TRUE(SetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("X"), text));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("X")), QStringLiteral("abc"));
}

TEST_F(RegistryStandIn, CreatingAnExistingKeyKeepsItsValues)
{
    ASSERT_TRUE(CreateRegKey(HKEY_LOCAL_MACHINE, Option));
    ASSERT_TRUE(SetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("A"), QStringLiteral("1")));
    ASSERT_TRUE(CreateRegKey(HKEY_LOCAL_MACHINE, Option));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(QFileInfo(ConfigStore::filePath(Option)).absolutePath(), QFileInfo(m_config.path()).absoluteFilePath());
}

TEST_F(RegistryStandIn, AWriteThatCannotLandFailsAndSaysWhere)
{
    // A file where the folder should be: no write can succeed, whoever runs
    // the test.
    const QString blocker = QDir(m_config.path()).filePath(QStringLiteral("blocker"));
    TestFiles::writeBytes(blocker, "x");
    m_config.point(blocker + QStringLiteral("/config"));

    EXPECT_FALSE(CreateRegKey(HKEY_LOCAL_MACHINE, Option));
    const Status written = SetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("A"), QStringLiteral("1"));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().contains(QStringLiteral("設定ファイルに書き込めません"))) << written.error().toStdString();
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, Option, QStringLiteral("A")), QString());
}

TEST_F(RegistryStandIn, AKeyThatNamesNoProductIsRefused)
{
    EXPECT_FALSE(SetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Dadevadi"), QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_FALSE(SetRegString(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\..\\x"), QStringLiteral("A"), QStringLiteral("1")));
}

} // namespace
