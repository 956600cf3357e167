/*
 * Checks the start-up window's texts, its progress line and the events that close it. The fixture
 * builds the window on three receivers and a main form; the tests emit signals on the data and
 * network receivers, raise private events through m_events, and read info() or the window's
 * visibility. Whether a refresh or a connection closes the window depends on two public flags that
 * a test sets beforehand. A last suite repeats the fit of the texts at several screen densities.
 */
#include <console/startup/frmStartUp.h>

#include <data/main/clsMainDataEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>
#include <tests/support/WindowFit.h>

namespace {

// Lets the fixture hold a data receiver by value, without a data system to hand one out; it
// changes nothing in the base class.
class TestDataReceiver : public clsMainDataEventReceiver {
public:
    TestDataReceiver() = default;
};

// The start-up window on receivers the test raises, in front of a main
// window.
class frmStartUpTest : public ::testing::Test {
protected:
    // The private receiver comes from m_events, so RaisePrivateEvent reaches the window. The other
    // two stand alone and are emitted on directly.
    frmStartUpTest()
    {
        m_private = m_events.NewReceiver(QStringLiteral("test"));
        frmStartUp::Sources sources;
        sources.dataReceiver = &m_data;
        sources.privateReceiver = m_private.get();
        sources.networkReceiver = &m_network;
        sources.programName = QStringLiteral("Server");
        sources.versionMajor = 3;
        sources.versionMinor = 5;
        sources.mainForm = &m_mainForm;
        m_window = std::make_unique<frmStartUp>(sources);
        m_mainForm.show();
        m_window->show();
    }
    // The window was given a raw pointer to the private receiver, so it goes before the release.
    ~frmStartUpTest() override
    {
        m_window.reset();
        m_private->Release();
    }
    // The name must belong to an existing label, because the result of findChild is used at once.
    QString label(const char* name) const
    {
        return m_window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    QWidget m_mainForm;
    clsVezuvuEventSystem m_events;
    std::shared_ptr<clsPrivateEventReceiver> m_private;
    TestDataReceiver m_data;
    clsNetworkEventReceiver m_network;
    std::unique_ptr<frmStartUp> m_window;
};

// The minor number is filled up to two digits and the major one is not: 3 and 5 give Ver.3.05, 12
// and 40 give Ver.12.40. Both labels of a pair must carry the same text, or the shadow would not
// match.
TEST_F(frmStartUpTest, ShowsTheProgramAndItsVersionTwiceAsAShadow)
{
    for (const char* name : {"lblProgramType_0", "lblProgramType_1"})
        EXPECT_EQ(label(name), QStringLiteral("Server"));
    for (const char* name : {"lblVersion_0", "lblVersion_1"})
        EXPECT_EQ(label(name), QStringLiteral("Ver.3.05"));
    EXPECT_EQ(frmStartUp::VersionText(0, 1), QStringLiteral("Ver.0.01"));
    EXPECT_EQ(frmStartUp::VersionText(12, 40), QStringLiteral("Ver.12.40"));
    EXPECT_EQ(m_window->info(), QStringLiteral("しばらくお待ち下さい"));
}

TEST_F(frmStartUpTest, TheProgressLineFollowsTheLoad)
{
    struct Row {
        const char* name;
        std::function<void()> raise;
        QString line;
    };
    const QString before = QStringLiteral("前の行");
    // The line is set back to a marker before each row, so the rows do not depend on each other,
    // and a row that expects the marker shows that its event is ignored. The shares 40% and 25%
    // are added to the text, while the rows with 0% or 100% show none. Sorting at 100% brings back
    // the waiting text.
    const Row rows[] = {
        {"journal", [this] { emit m_data.MainDataStatusChange(QStringLiteral("セーブデータ読込"), QStringLiteral("40%")); },
         QStringLiteral("セーブデータを読み込んでいます - 40%")},
        {"classes", [this] { emit m_data.MainDataStatusChange(QStringLiteral("クラスデータ読込"), QStringLiteral("0%")); },
         QStringLiteral("クラスデータを読み込んでいます")},
        {"same-day entries",
         [this] { emit m_data.MainDataStatusChange(QStringLiteral("オープンデータ読込"), QStringLiteral("0%")); },
         QStringLiteral("当日参加枠データを読み込んでいます")},
        {"start list",
         [this] { emit m_data.MainDataStatusChange(QStringLiteral("スタートリスト読込"), QStringLiteral("100%")); },
         QStringLiteral("スタートリストを読み込んでいます")},
        {"sorting", [this] { emit m_data.MainDataStatusChange(QStringLiteral("データソート"), QStringLiteral("0%")); },
         QStringLiteral("データをソートしています")},
        {"sorted", [this] { emit m_data.MainDataStatusChange(QStringLiteral("データソート"), QStringLiteral("100%")); },
         QStringLiteral("しばらくお待ち下さい")},
        {"another item", [this] { emit m_data.MainDataStatusChange(QStringLiteral("リセット"), QString()); }, before},
        {"names",
         [this] { m_events.RaisePrivateEvent(QStringLiteral("名前データベース読込"), QStringLiteral("25%")); },
         QStringLiteral("オリエンティア名前データベースを読み込んでいます - 25%")},
        {"lists filling", [this] { m_events.RaisePrivateEvent(QStringLiteral("MAINFORM_REFRESH"), QStringLiteral("START")); },
         QStringLiteral("データを表示しています")},
        {"another network item",
         [this] { emit m_network.StatusChange(QStringLiteral("データ受信完了"), QStringLiteral("999999")); }, before},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_window->setInfo(before);
        row.raise();
        EXPECT_EQ(m_window->info(), row.line);
    }
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(frmStartUpTest, ADotPer51200BytesReceived)
{
    const QString before = QStringLiteral("前の行");
    struct Row {
        qint64 bytes;
        QString line;
    };
    // The line changes in the rows where another full step of 51200 bytes is reached: 51200 gives
    // one dot, and 153600 / 51200 = 3 gives three. 102399 is one byte short of the second step,
    // and 153700 is still in the third. Going from one dot to three shows that the dots follow the
    // total, not the number of reports.
    const Row rows[] = {
        {0, before},
        {51199, before},
        {51200, QStringLiteral("データ受信中 .")},
        {102399, before},
        {153600, QStringLiteral("データ受信中 ...")},
        {153700, before},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        m_window->setInfo(before);
        emit m_network.StatusChange(QStringLiteral("データ受信"), QString::number(row.bytes));
        EXPECT_EQ(m_window->info(), row.line);
    }
}

// The reason comes with the signal and is shown word for word, and the window stays open while the
// login waits.
TEST_F(frmStartUpTest, ALoginHeldBackByTheServerSaysWhyItWaits)
{
    const QString why = QStringLiteral("同じアドレスからパスワードの誤りが続いたため、接続の順番を待っています。");
    emit m_network.StatusChange(QStringLiteral("LoginWait"), why);
    EXPECT_EQ(m_window->info(), why);
    EXPECT_TRUE(m_window->isVisible());
}

// With neither flag set, a finished refresh and a connection both leave the window open. The flag
// is set after the first FINISH and acts on the next one, so an earlier refresh is not made up
// for.
TEST_F(frmStartUpTest, ClosesAfterTheFirstRefreshOnlyWhenAskedTo)
{
    m_events.RaisePrivateEvent(QStringLiteral("MAINFORM_REFRESH"), QStringLiteral("FINISH"));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->info(), QStringLiteral("しばらくお待ち下さい"));
    emit m_network.NetworkConnect(QStringLiteral("host"));
    EXPECT_TRUE(m_window->isVisible()) << "not told to close on the connection";

    m_window->CloseByMainFormInit = true;
    m_events.RaisePrivateEvent(QStringLiteral("MAINFORM_REFRESH"), QStringLiteral("FINISH"));
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(frmStartUpTest, ClosesOnTheConnectionWhenAskedTo)
{
    m_window->CloseByConnected = true;
    emit m_network.NetworkConnect(QStringLiteral("host"));
    EXPECT_FALSE(m_window->isVisible());
}

// The window is set to wait for a refresh, and none is raised here; the disconnect has to close it
// by itself, or it would stay in front with nothing left to wait for.
TEST_F(frmStartUpTest, ALostLineClosesItWithoutWaitingForTheRefresh)
{
    m_window->CloseByMainFormInit = true;
    emit m_data.NetworkDisconnect();
    EXPECT_FALSE(m_window->isVisible());
}

// isHidden looks at the label's own state, so the version label staying shown proves that the two
// are switched separately.
TEST_F(frmStartUpTest, AsAPlainSplashItHidesTheProgramType)
{
    m_window->setProgramTypeVisible(false);
    EXPECT_TRUE(m_window->findChild<QLabel*>(QStringLiteral("lblProgramType_0"))->isHidden());
    EXPECT_FALSE(m_window->findChild<QLabel*>(QStringLiteral("lblVersion_0"))->isHidden());
}

// The shadow is a label of its own, so both have to be hidden, or a copy of the version would
// remain on the window.
TEST_F(frmStartUpTest, TheVersionAndItsShadowCanBeHidden)
{
    m_window->setVersionVisible(false);
    EXPECT_TRUE(m_window->findChild<QLabel*>(QStringLiteral("lblVersion_0"))->isHidden());
    EXPECT_TRUE(m_window->findChild<QLabel*>(QStringLiteral("lblVersion_1"))->isHidden());
    EXPECT_FALSE(m_window->findChild<QLabel*>(QStringLiteral("lblProgramType_0"))->isHidden());
}

// The start-up window at both screen densities.
class frmStartUpFit : public WindowFit::AtParamDpi, public frmStartUpTest, public ::testing::WithParamInterface<int> {};

// AtParamDpi is the first base of the fixture, so it is constructed before frmStartUpTest creates
// the window and destroyed after the window is gone.
INSTANTIATE_TEST_SUITE_P(Dpi, frmStartUpFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

// The faults are joined into one string and compared with an empty one, so a failure prints the
// whole list at once.
TEST_P(frmStartUpFit, EveryTextShowsWhole)
{
    // The program type and the version are drawn twice, the second as the
    // first's shadow.
    EXPECT_EQ(WindowFit::Faults(*m_window, {QStringLiteral("lblProgramType_1"), QStringLiteral("lblVersion_1")})
                  .join(u'\n')
                  .toStdString(),
              "");
}

} // namespace
