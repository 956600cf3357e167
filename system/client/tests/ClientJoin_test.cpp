#include "ClientFixture.h"

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/network/frmNetworkClient.h>
#include <system/network/frmNetworkServer.h>
#include <tests/support/FailingJournal.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/TestFiles.h>

#include <QTcpServer>
#include <QTcpSocket>

namespace {

using namespace ClientTest;

const QString Password = QStringLiteral("pw");

// A server of a small event on loopback and a client program joining it
// through the client system object, as a program's start-up does.
class ClientJoin : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_main.show();
        writeEvent(QStringLiteral("Version,1\r\n大会データ,テスト大会,2026/11/15,みなみ公園,,test\r\n欠席,1002\r\n"));
    }
    void TearDown() override
    {
        if (m_receiver)
            m_receiver->Release();
        for (const QPointer<QWidget>& window : std::as_const(m_errorWindows))
            delete window.data();
        m_client.reset();
        settle();
    }

    void writeEvent(const QString& journal)
    {
        TestFiles::writeBytes(m_server.file(QStringLiteral("Class.dat")),
                              TestFiles::cp932(QStringLiteral("クラス名,ポスト数,表彰人数,規定分,パンチ方式,コース番号\r\n"
                                                              "M21A,18,6,120,Ｅカード,1\r\n"
                                                              "W21A,14,6,120,Ｅカード,2\r\n")));
        TestFiles::writeBytes(m_server.file(QStringLiteral("Startlist.dat")),
                              TestFiles::utf16WithMark(QStringLiteral(
                                  "ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属\r\n"
                                  "1001,M21A,10:00:00,100001,池田　太郎,いけだ　たろう,30,ＯＬＣ\r\n"
                                  "1002,W21A,10:01:00,100002,池田　陽菜,いけだ　ひな,29,ＯＬＣ\r\n"
                                  "1003,M21A,10:02:00,100003,村上　太郎,むらかみ　たろう,23,ＯＬＣ\r\n")));
        TestFiles::writeBytes(m_server.file(QStringLiteral("Change.dat")), TestFiles::utf16WithMark(journal));
    }

    // The client system of a program, its errors recorded, its data events
    // counted.
    void makeClient(quint16 port)
    {
        m_client = std::make_unique<clsVezuvuClientSystem>();
        m_client->setMainFormObject(&m_main);
        m_client->setProgramName(QStringLiteral("JoinTest"));
        m_client->setMainDataType(VEZUVU_MAINDATA);
        m_client->NetworkSystemObject()->setPort(port);
        static_cast<frmNetworkClient*>(m_client->NetworkObject())->setLineClock(&LineTest::clock());
        m_client->ErrorSystemObject()->setWindowPresenter([this](QWidget* window, bool, QWidget* owner) {
            m_errorWindows << window;
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_errors << (text ? text->toPlainText() : QString());
            window->setParent(owner, window->windowFlags());
            window->show();
        });
        m_receiver = m_client->DataSystemObject()->NewReceiver(QStringLiteral("test"));
        QObject::connect(m_receiver.get(), &clsMainDataEventReceiver::NetworkConnect, [this] { ++m_connects; });
        QObject::connect(m_receiver.get(), &clsMainDataEventReceiver::NetworkDisconnect, [this] { ++m_disconnects; });
        QObject::connect(m_receiver.get(), &clsMainDataEventReceiver::MainDataRefresh, [this] { ++m_refreshes; });
    }
    bool joined() const { return m_client->NetworkObject()->Connected() && m_connects > 0; }
    // Starts the server on the event written and joins it with the right
    // password; true once the client holds the event.
    bool startAndJoin()
    {
        if (!m_server.start())
            return false;
        makeClient(m_server.port());
        m_client->Connect(QStringLiteral("127.0.0.1,") + Password);
        const bool done = LineTest::waitUntil([this] { return joined(); });
        settle();
        return done;
    }
    bool absent(qint32 id) const
    {
        const clsMainData* data = m_client->MainDataObject();
        return data->IsIDExist(id) && data->RunnerData(id)->Absent();
    }

    ConfigDirScope m_config;
    LoopbackServer m_server{36864, Password};
    QWidget m_main;
    std::unique_ptr<clsVezuvuClientSystem> m_client;
    std::shared_ptr<clsMainDataEventReceiver> m_receiver;
    int m_connects = 0;
    int m_disconnects = 0;
    int m_refreshes = 0;
    QStringList m_errors;
    QList<QPointer<QWidget>> m_errorWindows;
};

TEST_F(ClientJoin, TheWholeEventArrivesTheJournalIsAppliedAndChangesRefresh)
{
    ASSERT_TRUE(m_server.start());
    makeClient(m_server.port());
    m_client->Connect(QStringLiteral("127.0.0.1,") + Password);
    ASSERT_EQ(waitWindows().size(), 1);

    ASSERT_TRUE(LineTest::waitUntil([this] { return joined(); }));
    settle();
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
    EXPECT_TRUE(waitWindows().isEmpty());
    const clsMainData* data = m_client->MainDataObject();
    EXPECT_EQ(data->TaikaiName(), QStringLiteral("テスト大会"));
    EXPECT_EQ(data->ClassCount(), 2);
    EXPECT_EQ(data->Runners().count(), 3);
    EXPECT_TRUE(absent(1002)) << "the journal is applied";
    EXPECT_FALSE(absent(1003));
    EXPECT_GE(m_refreshes, 1);
    EXPECT_EQ(m_server.server().ClientProgram(1), QStringLiteral("JoinTest"));
    EXPECT_EQ(m_server.server().ClientDataType(1), 45056);

    // A change made at another station reaches this one through the server.
    LoopbackClient other(m_server.port(), 45056, QStringLiteral("Other"));
    ASSERT_TRUE(other.join(Password));
    const int refreshes = m_refreshes;
    other.client().SendData(-1, QStringLiteral("ChangeData:%1;欠席,1003").arg(other.client().MyClientIndex()));
    ASSERT_TRUE(LineTest::waitUntil([&] { return absent(1003) && m_refreshes > refreshes; }));
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(ClientJoin, AChangeTheServerDidNotSaveIsNamedInTheStationsWindow)
{
    ASSERT_TRUE(startAndJoin());
    auto disk = std::make_shared<FailingDisk>();
    m_server.server().setJournalFactory(
        [disk](const QString& folder) { return std::make_unique<FailingJournal>(folder, disk); });
    clsNetwork* network = m_client->NetworkObject();
    const auto send = [&](const QString& records) {
        network->SendData(-1, QStringLiteral("ChangeData:%1;%2").arg(network->MyClientIndex()).arg(records));
    };
    const auto shown = [&] {
        auto* text = m_errorWindows.isEmpty() || !m_errorWindows.last()
                         ? nullptr
                         : m_errorWindows.last()->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        return text ? text->toPlainText() : QString();
    };

    // The event folder turned read-only while the server runs.
    disk->away = true;
    send(QStringLiteral("欠席,1003"));
    ASSERT_TRUE(LineTest::waitUntil([&] { return !m_errors.isEmpty(); }));
    settle();
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.first().contains(QStringLiteral("次の変更はサーバに保存されませんでした"))) << m_errors.first().toStdString();
    EXPECT_TRUE(m_errors.first().contains(QStringLiteral("  欠席,1003")));
    EXPECT_TRUE(m_errors.first().contains(QStringLiteral("Read-only file system")));
    EXPECT_FALSE(absent(1003)) << "the station's lists hold only what was saved";

    // More while the window is open are listed in it, each by name: a
    // second change, and a record far too long for the journal.
    send(QStringLiteral("欠席,1001"));
    send(QStringLiteral("LAP,1001,") + QString(40000, u'9'));
    ASSERT_TRUE(LineTest::waitUntil([&] { return shown().contains(QStringLiteral("長すぎます")); }))
        << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("  欠席,1001")));
    EXPECT_TRUE(shown().contains(QStringLiteral("  LAP,1001,999")));
    EXPECT_EQ(m_errors.size(), 1);

    // The disk is back: the next change is saved, and nothing is said.
    disk->away = false;
    const QString before = shown();
    send(QStringLiteral("欠席,1003"));
    ASSERT_TRUE(LineTest::waitUntil([&] { return absent(1003); }));
    settle();
    EXPECT_EQ(m_errors.size(), 1);
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(absent(1001));
}

TEST_F(ClientJoin, AStartListSavedWithLfThatGainedOneCrLfLineGivesEveryRunner)
{
    // Saved by an editor that ends lines with LF alone; one line added later
    // by a program that ends it with CR LF.
    QString startList = QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前\n");
    for (int n = 0; n < 301; ++n)
        startList += QStringLiteral("%1,M21A,10:00:00,%2,走者%1%3")
                         .arg(3001 + n)
                         .arg(200001 + n)
                         .arg(n == 150 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    TestFiles::writeBytes(m_server.file(QStringLiteral("Startlist.dat")), TestFiles::cp932(startList));
    ASSERT_TRUE(startAndJoin());

    const clsMainData* data = m_client->MainDataObject();
    EXPECT_EQ(data->Runners().count(), 301);
    for (const qint32 id : {3001, 3151, 3152, 3301}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(data->IsIDExist(id));
        EXPECT_EQ(data->RunnerData(id)->Namae(), QStringLiteral("走者%1").arg(id));
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(ClientJoin, ValuesWithSeparatorsArriveAsTheyStandInTheFiles)
{
    // A ";" and a "|" inside values of the class list and the start list.
    TestFiles::writeBytes(m_server.file(QStringLiteral("Class.dat")),
                          TestFiles::cp932(QStringLiteral("クラス名,ポスト数,表彰人数,規定分,パンチ方式,コース番号\r\n"
                                                          "R&D;x,18,6,120,Ｅカード,1\r\n"
                                                          "W|21,14,6,120,Ｅカード,2\r\n")));
    TestFiles::writeBytes(m_server.file(QStringLiteral("Startlist.dat")),
                          TestFiles::utf16WithMark(QStringLiteral(
                              "ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属\r\n"
                              "1001,R&D;x,10:00:00,100001,池田;太郎,いけだ　たろう,30,ＯＬ|Ｃ\r\n"
                              "1002,W|21,10:01:00,100002,池田　陽菜,いけだ　ひな,29,ＯＬＣ\r\n"
                              "1003,R&D;x,10:02:00,100003,村上　太郎,むらかみ　たろう,23,ＯＬＣ\r\n")));
    ASSERT_TRUE(startAndJoin());

    const clsMainData* data = m_client->MainDataObject();
    EXPECT_EQ(data->ClassCount(), 2) << "no class split off";
    EXPECT_TRUE(data->IsClassExist(QStringLiteral("R&D；x")));
    EXPECT_TRUE(data->IsClassExist(QStringLiteral("W｜21")));
    EXPECT_EQ(data->Runners().count(), 3);
    ASSERT_TRUE(data->IsIDExist(1001));
    EXPECT_EQ(data->RunnerData(1001)->Namae(), QStringLiteral("池田；太郎"));
    EXPECT_EQ(data->RunnerData(1001)->Shozoku(), QStringLiteral("ＯＬ｜Ｃ"));
    EXPECT_EQ(data->RunnerData(1001)->ClassName(), QStringLiteral("R&D；x"));
    EXPECT_TRUE(absent(1002)) << "the journal after the lists arrives whole";
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();

    // The operator of the server is told once which lines were changed.
    ASSERT_EQ(m_server.errors.size(), 1) << m_server.errors.join(u'\n').toStdString();
    EXPECT_TRUE(m_server.errors.first().contains(QStringLiteral("Class.dat 2, 3行目")))
        << m_server.errors.first().toStdString();
    EXPECT_TRUE(m_server.errors.first().contains(QStringLiteral("Startlist.dat 2, 3, 4行目")));
}

TEST_F(ClientJoin, ALineBreakAloneInsideALineIsPartOfItsValue)
{
    // Lines end at CR LF; an LF or a CR alone is a control character of the
    // value it stands in, made a blank like any other.
    TestFiles::writeBytes(m_server.file(QStringLiteral("Class.dat")),
                          TestFiles::cp932(QStringLiteral("クラス名,ポスト数,表彰人数,規定分,パンチ方式,コース番号\r\n"
                                                          "L\nF2,6,3,90,Ｅカード,1\r\n"
                                                          "M21A,18,6,120,Ｅカード,1\r\n"
                                                          "W\r21A,14,6,120,Ｅカード,2\r\n")));
    TestFiles::writeBytes(m_server.file(QStringLiteral("Startlist.dat")),
                          TestFiles::utf16WithMark(QStringLiteral(
                              "ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属\r\n"
                              "1001,M21A,10:00:00,100001,池田\n太郎,いけだ　たろう,30,ＯＬＣ\r\n"
                              "1002,M21A,10:01:00,100002,池田　陽菜,いけだ　ひな,29,Ｏ\rＬＣ\r\n"
                              "1003,M21A,10:02:00,100003,村上　太郎,むらかみ　たろう,23,ＯＬＣ\r\r\n")));
    ASSERT_TRUE(startAndJoin());

    const clsMainData* data = m_client->MainDataObject();
    struct ClassRow {
        const char* line;
        QString name;
    } const classRows[] = {{"LF inside the name", QStringLiteral("L F2")},
                           {"plain", QStringLiteral("M21A")},
                           {"CR inside the name", QStringLiteral("W 21A")}};
    EXPECT_EQ(data->ClassCount(), 3) << "no phantom class";
    for (const ClassRow& row : classRows) {
        SCOPED_TRACE(row.line);
        EXPECT_TRUE(data->IsClassExist(row.name));
    }
    EXPECT_FALSE(data->IsClassExist(QStringLiteral("F2")));

    struct RunnerRow {
        const char* line;
        qint32 id;
        QString name;
        QString club;
        TimeValue start;
    } const runnerRows[] = {
        {"LF inside the name", 1001, QStringLiteral("池田 太郎"), QStringLiteral("ＯＬＣ"), TimeValue::fromHms(10, 0, 0)},
        {"CR inside the club", 1002, QStringLiteral("池田 陽菜"), QStringLiteral("Ｏ ＬＣ"), TimeValue::fromHms(10, 1, 0)},
        {"ended by CR CR LF", 1003, QStringLiteral("村上 太郎"), QStringLiteral("ＯＬＣ"), TimeValue::fromHms(10, 2, 0)},
    };
    EXPECT_EQ(data->Runners().count(), 3);
    for (const RunnerRow& row : runnerRows) {
        SCOPED_TRACE(row.line);
        ASSERT_TRUE(data->IsIDExist(row.id));
        const auto runner = data->RunnerData(row.id);
        EXPECT_EQ(runner->Namae(), row.name);
        EXPECT_EQ(runner->ClassName(), QStringLiteral("M21A"));
        EXPECT_EQ(runner->StartListStartTime(), row.start);
        EXPECT_EQ(runner->Shozoku(), row.club);
    }

    // The operator of the server is told which lines hold a line break
    // kept in their value.
    ASSERT_EQ(m_server.errors.size(), 1) << m_server.errors.join(u'\n').toStdString();
    EXPECT_TRUE(m_server.errors.first().contains(QStringLiteral("改行を値の一部として読み込み")))
        << m_server.errors.first().toStdString();
    EXPECT_TRUE(m_server.errors.first().contains(QStringLiteral("Class.dat 2, 4行目")))
        << m_server.errors.first().toStdString();
    EXPECT_TRUE(m_server.errors.first().contains(QStringLiteral("Startlist.dat 2, 3行目")))
        << m_server.errors.first().toStdString();
}

TEST_F(ClientJoin, ABadJournalRecordIsShownAfterTheLoadAndTheClientStaysConnected)
{
    writeEvent(QStringLiteral("Version,1\r\n欠席,99999999999\r\n欠席,1002\r\n"));
    ASSERT_TRUE(m_server.start());
    makeClient(m_server.port());
    m_client->Connect(QStringLiteral("127.0.0.1,") + Password);

    ASSERT_TRUE(LineTest::waitUntil([this] { return joined(); }));
    settle();
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.first().startsWith(QStringLiteral("・ セーブデータ読込中にエラーが発生しました")));
    EXPECT_TRUE(m_errors.first().contains(QStringLiteral("欠席,99999999999")));
    EXPECT_TRUE(absent(1002)) << "the records after it are applied";
    settle();
    EXPECT_TRUE(m_client->NetworkObject()->Connected());
    EXPECT_EQ(m_disconnects, 0);
    EXPECT_EQ(m_server.server().ClientCount(), 1);
}

// The server answered: the operator learns the password was wrong, without
// the firewall hint, and no wait window is left behind.
TEST_F(ClientJoin, AWrongPasswordIsShownAndNothingIsLeftWaiting)
{
    ASSERT_TRUE(m_server.start());
    makeClient(m_server.port());
    m_client->Connect(QStringLiteral("127.0.0.1,wrong"));
    ASSERT_TRUE(LineTest::waitUntil([this] { return !m_errors.isEmpty(); }));
    EXPECT_TRUE(m_errors.first().contains(QStringLiteral("パスワードが違います")));
    EXPECT_FALSE(m_errors.first().contains(QStringLiteral("ファイアウォール"))) << m_errors.first().toStdString();
    EXPECT_FALSE(m_errors.first().contains(QStringLiteral("wrong"))) << "the password is never shown";
    settle();
    EXPECT_TRUE(waitWindows().isEmpty());
    EXPECT_FALSE(m_client->NetworkObject()->Connected());
}

TEST_F(ClientJoin, AbortDuringTheHandshakeGivesThePendingConnectionUp)
{
    // A server that takes the connection and never answers: the handshake
    // stays open until the operator gives up.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { accepted = silent.nextPendingConnection(); });
    makeClient(silent.serverPort());
    m_client->Connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(LineTest::waitUntil([&] { return accepted && accepted->bytesAvailable() > 0; }));

    ASSERT_EQ(waitWindows().size(), 1);
    click(waitWindows().first(), "Command1");
    settle();
    EXPECT_TRUE(waitWindows().isEmpty());
    EXPECT_TRUE(LineTest::waitUntil([&] { return accepted->state() == QAbstractSocket::UnconnectedState; }))
        << "the connection itself is closed";
    EXPECT_FALSE(m_client->NetworkObject()->Connected());
    EXPECT_TRUE(m_errors.isEmpty());

    // Errors are no longer held back.
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("later"));
    EXPECT_EQ(m_errors.size(), 1);

    // The same client can join a real server afterwards.
    ASSERT_TRUE(m_server.start());
    m_client->NetworkSystemObject()->setPort(m_server.port());
    m_client->Connect(QStringLiteral("127.0.0.1,") + Password);
    EXPECT_TRUE(LineTest::waitUntil([this] { return joined(); }));
}

// Refused at a full table, the program waits to try again by itself; the
// operator gives up with 中止 meanwhile: nothing connects behind the
// operator's back once the seconds the server gave have passed, and the
// program joins when the operator asks again.
TEST_F(ClientJoin, AbortWhileAFullTableWaitsGivesTheNextTryUp)
{
    QTcpServer full;
    ASSERT_TRUE(full.listen(QHostAddress::LocalHost));
    int links = 0;
    QObject::connect(&full, &QTcpServer::newConnection, [&] {
        QTcpSocket* link = full.nextPendingConnection();
        ++links;
        QObject::connect(link, &QTcpSocket::readyRead, link, [link] {
            link->write(RawLineClient::encode(QStringLiteral("ServerFull:3")));
            link->disconnectFromHost();
        });
    });
    makeClient(full.serverPort());
    m_client->Connect(QStringLiteral("127.0.0.1,") + Password);
    ASSERT_TRUE(LineTest::waitUntil([&] { return links == 1 && labelText(waitWindows().value(0), "lblInfomation").contains(QStringLiteral("上限")); }));

    click(waitWindows().first(), "Command1");
    settle();
    EXPECT_TRUE(waitWindows().isEmpty());
    LineTest::clock().advance(60 * 1000);
    settle();
    EXPECT_EQ(links, 1) << "the program tried again after the operator gave up";
    EXPECT_EQ(m_connects, 0);

    m_client->Connect(QStringLiteral("127.0.0.1,") + Password);
    EXPECT_TRUE(LineTest::waitUntil([&] { return links == 2; }));
}

} // namespace
