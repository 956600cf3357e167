/*
 * Drives the wait window through the events it listens to and checks the text of its labels, when
 * it closes and what its button does. The fixture puts a fake line into the network object, then
 * builds the window on that line and two receivers. The tests raise the receivers' signals
 * directly, so no real connection is involved. Tests that expect the window to close call settle
 * before looking at the guarded pointer.
 */
#include "ClientFixture.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

namespace {

using namespace ClientTest;

// A wait window on a fake line, with receivers the test raises events on.
class frmWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window takes the line and the data receiver in its constructor, so both have to
        // exist before it is built.
        m_line = FakeMainLine::install(m_network);
        m_dataReceiver = m_data.NewReceiver(QStringLiteral("test"));
        m_main.show();
        m_wait = new frmWait(m_line, m_dataReceiver.get(), &m_networkReceiver, &m_main, [this] { ++m_aborts; });
        m_wait->show();
    }
    void TearDown() override
    {
        // A window that has already closed and been deleted leaves m_wait null, and deleting null
        // does nothing.
        delete m_wait.data();
        settle();
    }
    QString info() const { return labelText(m_wait, "lblInfomation"); }
    void status(const QString& item, const QString& value) { emit m_dataReceiver->MainDataStatusChange(item, value); }
    void received(const QString& bytes) { emit m_networkReceiver.StatusChange(QStringLiteral("データ受信"), bytes); }

    clsVezuvuNetworkSystem m_network;
    FakeMainLine* m_line = nullptr;
    clsVezuvuDataSystem m_data;
    std::shared_ptr<clsMainDataEventReceiver> m_dataReceiver;
    clsNetworkEventReceiver m_networkReceiver;
    QWidget m_main;
    // Becomes null by itself when the window is destroyed, which is how the tests see that closing
    // also deletes it.
    QPointer<frmWait> m_wait;
    int m_aborts = 0;
};

TEST_F(frmWaitTest, TheHeadlineSaysWhatIsStartingAndACaptionReplacesIt)
{
    EXPECT_EQ(labelText(m_wait, "Label1"), QStringLiteral("ネットワークに接続中"));
    m_wait->setTitle(QString());
    EXPECT_EQ(labelText(m_wait, "Label1"), QStringLiteral("ネットワークに接続中")) << "an empty caption leaves it";
    m_wait->setTitle(QStringLiteral("起動中"));
    EXPECT_EQ(labelText(m_wait, "Label1"), QStringLiteral("起動中"));

    // The headline is chosen for the line's role, so the flag is set before this second window is
    // built. It gets no receivers, main window or abort function.
    m_line->server = true;
    frmWait server(m_line, nullptr, nullptr, nullptr);
    EXPECT_EQ(labelText(&server, "Label1"), QStringLiteral("サーバ起動中"));
}

TEST_F(frmWaitTest, TheInformationLineFollowsTheLoad)
{
    // One window takes the rows in order. The percentage is shown in the first row alone; the
    // sort's value instead chooses between two texts, 30% giving the sorting text and 100% the
    // request to wait.
    struct Case {
        const char* item;
        const char* value;
        const char* expected;
    } const cases[] = {
        {"セーブデータ読込", "40%", "セーブデータ読込中 - 40%"},
        {"クラスデータ読込", "100%", "クラスデータ読込中"},
        {"Ｅカードデータ読込", "", "Ｅカードデータ読込中"},
        {"オープンデータ読込", "50%", "当日参加枠データ読込中"},
        {"Ｅカード予備データ読込", "", "予備カードデータ読込中"},
        {"スタートリスト読込", "0%", "スタートリスト読込中"},
        {"データソート", "30%", "データをソートしています"},
        {"データソート", "100%", "しばらくお待ち下さい"},
        {"ゴール", "1001", "しばらくお待ち下さい"},
        {"リセット", "", "しばらくお待ち下さい"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        status(QString::fromUtf8(c.item), QString::fromUtf8(c.value));
        EXPECT_EQ(info(), QString::fromUtf8(c.expected));
    }
}

TEST_F(frmWaitTest, ReceivedBytesAddADotForEveryFiftyKilobytes)
{
    // A dot stands for 51200 bytes, rounded down: 51199 gives none and leaves the line empty,
    // 153600 gives three. The count may also fall, as 102400 after it gives two.
    received(QStringLiteral("51199"));
    EXPECT_EQ(info(), QString());
    received(QStringLiteral("51200"));
    EXPECT_EQ(info(), QStringLiteral("データ受信中 ."));
    received(QStringLiteral("153600"));
    EXPECT_EQ(info(), QStringLiteral("データ受信中 ..."));
    received(QStringLiteral("102400"));
    EXPECT_EQ(info(), QStringLiteral("データ受信中 .."));

    // Another text now stands in the line while the last count shown is still two. 102401 bytes
    // give two dots again, so the class data text stays.
    status(QStringLiteral("クラスデータ読込"), QString());
    received(QStringLiteral("102401"));
    EXPECT_EQ(info(), QStringLiteral("クラスデータ読込中")) << "the same count of dots is not shown again";
    received(QStringLiteral("0"));
    // 204800 bytes would make four dots as a receiving event, but this is the completion event,
    // which leaves the line alone.
    emit m_networkReceiver.StatusChange(QStringLiteral("データ受信完了"), QStringLiteral("204800"));
    EXPECT_EQ(info(), QStringLiteral("クラスデータ読込中"));
}

TEST_F(frmWaitTest, ALoginHeldBackByTheServerSaysWhyItWaits)
{
    const QString why = QStringLiteral("同じアドレスからパスワードの誤りが続いたため、接続の順番を待っています。");
    emit m_networkReceiver.StatusChange(QStringLiteral("LoginWait"), why);
    EXPECT_EQ(info(), why);
    received(QStringLiteral("51200"));
    EXPECT_EQ(info(), QStringLiteral("データ受信中 .")) << "the join goes on by itself";
}

TEST_F(frmWaitTest, ItClosesWhenTheConnectionCompletes)
{
    emit m_dataReceiver->NetworkConnect();
    settle();
    EXPECT_TRUE(m_wait.isNull());
}

TEST_F(frmWaitTest, ItClosesWhenTheLineIsLost)
{
    emit m_dataReceiver->NetworkDisconnect();
    settle();
    EXPECT_TRUE(m_wait.isNull());
}

TEST_F(frmWaitTest, AbortGivesTheConnectionUpAndCloses)
{
    click(m_wait, "Command1");
    settle();
    EXPECT_EQ(m_aborts, 1);
    EXPECT_TRUE(m_wait.isNull());
}

TEST_F(frmWaitTest, WithoutAnAbortOfItsOwnTheButtonDisconnects)
{
    m_line->connected = true;
    auto* plain = new frmWait(m_line, nullptr, nullptr, nullptr);
    // This window is outside the fixture, so it needs a guard of its own to show that the click
    // destroyed it.
    QPointer<frmWait> guard(plain);
    plain->show();
    click(plain, "Command1");
    settle();
    EXPECT_EQ(m_line->disconnects, 1);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
