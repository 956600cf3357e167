#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/send/clsNetworkSend.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/LineWait.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/TestFiles.h>
#include <tests/support/SourceTree.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The change records one station heard relayed after it had joined.
class RelayedRecords : public QObject {
public:
    explicit RelayedRecords(clsVezuvuNetworkSystem& system)
        : m_receiver(std::make_shared<clsNetworkEventReceiver>())
    {
        system.AddReceiver(m_receiver, QStringLiteral("end-to-end test"));
        connect(m_receiver.get(), &clsNetworkEventReceiver::ChangeDataArrival, this,
                [this](const std::optional<QStringList>& value, qint32 sender) {
                    // Sender 0 is the whole journal of the join.
                    if (sender != 0 && value)
                        for (const QString& record : *value)
                            if (!record.trimmed().isEmpty())
                                records << record.trimmed();
                });
    }
    ~RelayedRecords() override { m_receiver->Release(); }

    QStringList records;

private:
    std::shared_ptr<clsNetworkEventReceiver> m_receiver;
};

// A station of its own line and data model in this process, as a client
// program holds them.
struct Station {
    explicit Station(quint16 port, const QString& name)
        : line(port, 45056, name)
    {
        data.setNetworkSystem(&line.system);
    }
    ~Station() { data.setNetworkSystem(nullptr); }

    LoopbackClient line;
    clsVezuvuDataSystem data;
    RelayedRecords relayed{line.system};
};

// What a station's model says of every runner, in the model's order.
QStringList snapshot(const clsMainData& model)
{
    QStringList rows{QStringLiteral("event:") + model.TaikaiName()};
    for (const auto& runner : model.Runners())
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(runner->ID())
                    .arg(runner->Namae(), runner->Shozoku(), runner->Result())
                    .arg(int(runner->Status()))
                    .arg(runner->Rank());
    return rows;
}

void copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), QDir(to).filePath(name))) << name.toStdString();
}

// The real server program on a copy of the sample event, on a free port
// that it reads from a configuration of the test's own, with its one-instance
// lock in a runtime folder of the test's own.
class ServerEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        copyFolder(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT)), m_event.path());
        m_initialJournal = journal();
        m_port = LineTest::freePort();
        ASSERT_NE(m_port, 0);
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN"),
                                                     QString::number(m_port)));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VEZUVU_CONFIG_DIR"), m_config.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/VezuvuServer"));
        m_server.setArguments({m_event.path()});

        // The server logs its start once the folder is open and it listens;
        // the watcher wakes the wait when the log appears or grows.
        QFileSystemWatcher watcher({m_event.path()});
        const QString log = m_event.file(QStringLiteral("Network.log"));
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] {
            if (QFile::exists(log) && !watcher.files().contains(log))
                watcher.addPath(log);
        });
        m_server.start();
        const bool started = LineTest::waitUntil(
            [&] {
                QFile file(log);
                return m_server.state() == QProcess::NotRunning
                       || (file.open(QIODevice::ReadOnly) && file.readAll().contains("StartServer"));
            },
            30000);
        ASSERT_TRUE(started && m_server.state() == QProcess::Running)
            << "the server did not start: " << m_server.readAll().toStdString();
    }

    void TearDown() override
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    // The journal's records as the server wrote them.
    QStringList journal() const
    {
        const auto read = CbasGeneral::ReadTextLines(m_event.file(QStringLiteral("Change.dat")), false);
        QStringList records;
        if (read.ok() && *read)
            for (const QString& line : **read)
                if (!line.trimmed().isEmpty())
                    records << line.trimmed();
        return records;
    }
    QStringList journalAdded() const { return journal().mid(m_initialJournal.size()); }

    ConfigDirScope m_config;
    TestFiles::TempFolder m_runtime;
    TestFiles::TempFolder m_event;
    QStringList m_initialJournal;
    quint16 m_port = 0;
    QProcess m_server;
};

TEST_F(ServerEndToEndTest, EveryStationAndTheJournalAgreeAlsoAfterAReconnection)
{
    Station b(m_port, QStringLiteral("StationB"));
    Station c(m_port, QStringLiteral("StationC"));
    ASSERT_TRUE(b.line.join()) << b.line.errors.join(u'\n').toStdString();
    ASSERT_TRUE(c.line.join()) << c.line.errors.join(u'\n').toStdString();
    // A client program's own composition root, made last: its objects are
    // the process's.
    clsVezuvuClientSystem a;
    a.setProgramName(QStringLiteral("StationA"));
    a.setMainDataType(VEZUVU_MAINDATA);
    RelayedRecords aRelayed(*a.NetworkSystemObject());
    a.Connect(QStringLiteral("127.0.0.1"), false);
    ASSERT_TRUE(LineTest::waitUntil([&] { return a.NetworkObject()->Connected(); }, 15000));
    EXPECT_EQ(snapshot(*a.MainDataObject()), snapshot(b.data.MainDataObject())) << "all joined on the same event";

    clsNetworkSend(a.NetworkObject()).SendChangeData(QStringLiteral("欠席,1001"));
    clsNetworkSend(b.line.system.NetworkObject())
        .SendKeyData(QStringLiteral("エントリー変更"),
                     QStringLiteral("1003,10:00:00,村上　次郎,むらかみ　じろう,24,新クラブ"));
    clsNetworkSend fromC(c.line.system.NetworkObject());
    fromC.AddKeyData(QStringLiteral("欠席"), QStringLiteral("1004"));
    fromC.AddKeyData(QStringLiteral("大会データ"), QStringLiteral("秋の大会,2026/11/15,みなみ公園,,sample"));
    fromC.SendStock();

    const auto allHeard = [&](qsizetype count) {
        return aRelayed.records.size() >= count && b.relayed.records.size() >= count
               && c.relayed.records.size() >= count;
    };
    ASSERT_TRUE(LineTest::waitUntil([&] { return allHeard(4); }, 15000));
    const QStringList added = journalAdded();
    EXPECT_EQ(added.size(), 4);
    EXPECT_EQ(aRelayed.records, added) << "every station heard the journal's order";
    EXPECT_EQ(b.relayed.records, added);
    EXPECT_EQ(c.relayed.records, added);

    const QStringList model = snapshot(*a.MainDataObject());
    EXPECT_EQ(snapshot(b.data.MainDataObject()), model);
    EXPECT_EQ(snapshot(c.data.MainDataObject()), model);
    EXPECT_EQ(a.MainDataObject()->TaikaiName(), QStringLiteral("秋の大会"));
    EXPECT_EQ(a.MainDataObject()->RunnerData(1001)->Result(), QStringLiteral("DNS"));
    EXPECT_EQ(a.MainDataObject()->RunnerData(1004)->Result(), QStringLiteral("DNS"));
    EXPECT_EQ(a.MainDataObject()->RunnerData(1003)->Shozoku(), QStringLiteral("新クラブ"));

    // B leaves; what is sent meanwhile reaches it with the journal when it
    // joins again.
    b.line.system.NetworkObject()->DisConnect();
    clsNetworkSend(a.NetworkObject()).SendChangeData(QStringLiteral("欠席,1005"));
    ASSERT_TRUE(
        LineTest::waitUntil([&] { return aRelayed.records.size() >= 5 && c.relayed.records.size() >= 5; }, 15000));
    EXPECT_TRUE(b.data.MainDataObject().Runners().isEmpty()) << "the model went with the line";
    ASSERT_TRUE(b.line.join()) << b.line.errors.join(u'\n').toStdString();
    clsNetworkSend(b.line.system.NetworkObject()).SendChangeData(QStringLiteral("欠席,1006"));
    // B heard the record sent while it was away in the journal of its join.
    ASSERT_TRUE(LineTest::waitUntil(
        [&] { return aRelayed.records.size() >= 6 && c.relayed.records.size() >= 6 && b.relayed.records.size() >= 5; },
        15000));

    EXPECT_EQ(journalAdded(), aRelayed.records);
    EXPECT_EQ(c.relayed.records, aRelayed.records);
    QStringList heardByB = aRelayed.records;
    heardByB.removeOne(QStringLiteral("欠席,1005"));
    EXPECT_EQ(b.relayed.records, heardByB);
    const QStringList after = snapshot(*a.MainDataObject());
    EXPECT_NE(after, model);
    EXPECT_EQ(snapshot(b.data.MainDataObject()), after) << "the station that came back holds the same event";
    EXPECT_EQ(snapshot(c.data.MainDataObject()), after);
    EXPECT_EQ(b.data.MainDataObject().RunnerData(1005)->Result(), QStringLiteral("DNS"));

    a.Disconnect();
}

} // namespace
