#include <common/ConfigStore.h>
#include <common/Cp932.h>
#include <common/ui/CbasWinAPI.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/ScreenSize.h>
#include <tests/support/TestFiles.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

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

// A main window with a status line at its foot, as the programs' are.
class FittedWindow : public QMainWindow {
public:
    FittedWindow()
    {
        statusBar()->addWidget(new QLabel(QStringLiteral("接続先： Server"), statusBar()), 1);
    }
};

std::string rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

// Laptops' and old desktops' screens at a desktop scaling of 150 %.
class WorkAreaFit : public ::testing::TestWithParam<ScreenSize::Screen> {};

const ScreenSize::Screen ScaledScreens[] = {
    {QSize(1366, 768), 150}, {QSize(1024, 768), 150}, {QSize(1280, 800), 150}};

INSTANTIATE_TEST_SUITE_P(Scaled, WorkAreaFit, ::testing::ValuesIn(ScaledScreens), ScreenSize::ParamName);

TEST_P(WorkAreaFit, TheFrameFillsTheWorkAreaWhateverTheManagerAnswersBeforeItFrames)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    struct Row {
        const char* name;
        ScreenSize::WindowManager::Answer answer;
    };
    const Row rows[] = {
        {"as asked", [](const QRect& asked, const QRect&) { return asked; }},
        {"a pixel taller", [](const QRect& asked, const QRect&) { return asked.adjusted(0, 0, 0, 1); }},
        {"a pixel shorter and narrower", [](const QRect& asked, const QRect&) { return asked.adjusted(0, 0, -1, -1); }},
        {"two pixels wider", [](const QRect& asked, const QRect&) { return asked.adjusted(0, 0, 2, 0); }},
        // A manager with a task bar at the foot keeps the frame it will
        // draw above the bar, the width as asked.
        {"cut for its frame",
         [](const QRect& asked, const QRect& area) {
             return QRect(asked.topLeft(), QSize(asked.width(), area.height() - 24));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScreenSize::WindowManager manager(row.answer);
        FittedWindow window;
        CbasWinAPI::FitToWorkArea(window);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return manager.framed(window); }));
        ASSERT_TRUE(ScreenSize::Settled(window));
        const QRect area = window.screen()->availableGeometry();
        ASSERT_NE(window.frameGeometry(), window.geometry()) << "the window has a frame";
        EXPECT_EQ(window.frameGeometry(), area)
            << "frame " << rectText(window.frameGeometry()) << " on the work area " << rectText(area);
        EXPECT_FALSE(window.isMaximized());
    }
}

TEST_P(WorkAreaFit, ThePlaceAndSizeTheOperatorGaveAreKeptWhenTheFrameIsToldAgain)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    ScreenSize::WindowManager manager([](const QRect& asked, const QRect&) { return asked.adjusted(0, 0, 0, 1); });
    FittedWindow window;
    CbasWinAPI::FitToWorkArea(window);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return manager.framed(window); }));
    ASSERT_TRUE(ScreenSize::Settled(window));
    const QRect chosen(37, 23, 801, 577);
    window.move(chosen.topLeft());
    window.resize(chosen.size());
    ASSERT_TRUE(ScreenSize::Settled(window));
    // The window system takes the frame off and draws it again, as a
    // manager does when its theme changes.
    QWindow* handle = window.windowHandle();
    const QRect client = handle->geometry();
    handle->setFlags(handle->flags() | Qt::FramelessWindowHint);
    handle->setGeometry(client.translated(1, 1));
    ASSERT_TRUE(ScreenSize::Settled(window));
    ASSERT_EQ(window.frameGeometry(), window.geometry()) << "the frame is off";
    handle->setFlags(handle->flags() & ~Qt::FramelessWindowHint);
    handle->setGeometry(client);
    ASSERT_TRUE(ScreenSize::Settled(window));
    ASSERT_NE(window.frameGeometry(), window.geometry()) << "the frame is back";
    EXPECT_EQ(window.frameGeometry().topLeft(), chosen.topLeft());
    EXPECT_EQ(window.size(), chosen.size());
}

} // namespace
