/*
 * Runs the facade's windows against a real server: runner search, clock synchronisation, the
 * network information table, absentee entry and runner deletion. Each test joins first, opens a
 * window through the facade, finds it among the main form's children and presses its buttons by
 * object name. Results are then awaited where they arrive: in the server's files, in the commands
 * received by the client, or in its data model. The fixture adds a receiver that records the type
 * of each command.
 */
#include "FacadeOnServer.h"

#include "MessageBoxAnswers.h"

#include <common/Cp932.h>
#include <data/main/clsMainData.h>
#include <function/edit/frmAbsent.h>
#include <function/edit/frmDeleteID.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/facade/frmClockWindows.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/networkinfo/NetworkInfoModel.h>
#include <system/networkinfo/frmNetworkInfo.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A client program on the real server with the sample event, its facade
// wired in the order the programs wire it, before the connection.
class FacadeEndToEnd : public FacadeOnServer {
protected:
    FacadeEndToEnd() : FacadeOnServer(QStringLiteral("FacadeTest")) {}
    void SetUp() override
    {
        FacadeOnServer::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // for here; going on would use a client that may not exist.
        if (HasFatalFailure())
            return;
        m_traffic = m_client->NetworkSystemObject()->NewReceiver(m_programName);
        QObject::connect(m_traffic.get(), &clsNetworkEventReceiver::NetworkCommandReceived,
                         [this](qint32, const QString& type, const QString&) { m_received << type; });
    }
    void TearDown() override
    {
        // Null when SetUp stopped early. The receiver is released before the base class takes the
        // client down.
        if (m_traffic)
            m_traffic->Release();
        FacadeOnServer::TearDown();
    }

    std::shared_ptr<clsNetworkEventReceiver> m_traffic;
    QStringList m_received;
};

} // namespace

TEST_F(FacadeEndToEnd, SearchesTheSampleEventAndSynchronisesTheClocks)
{
    ASSERT_TRUE(join());
    EXPECT_EQ(m_facade->references().hostValue, QStringLiteral("127.0.0.1"));

    // 池田 太郎 is stored with the reading "いけだ　たろう".
    EXPECT_TRUE(m_facade->SearchRunner(QStringLiteral("いけだたろう")).split(u',').contains(QStringLiteral("1001")));
    // Full-width digits must be read as a number and give exactly this one ID, while the name
    // search above may list further runners separated by commas.
    EXPECT_EQ(m_facade->SearchRunner(QStringLiteral("１００１")), QStringLiteral("1001"));

    m_facade->ShowSyncClock();
    const auto windows = m_mainForm.findChildren<frmSyncClock*>();
    ASSERT_EQ(windows.size(), 1);
    windows.constFirst()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // The command has to come back to this client over the network; the log entry below shows
    // separately that the server recorded it.
    EXPECT_TRUE(ServerProcess::waitFor([&] { return m_received.contains(QStringLiteral("SyncClock")); }))
        << m_received.join(u' ').toStdString();
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file(QStringLiteral("Operation.log"))).contains(QStringLiteral("【時計同期】"));
    }));
}

TEST_F(FacadeEndToEnd, NetworkInformationListsTheServerAndThisClient)
{
    ASSERT_TRUE(join());
    m_facade->ShowNetworkInfomation();
    const auto windows = m_mainForm.findChildren<frmNetworkInfo*>();
    ASSERT_EQ(windows.size(), 1);
    const NetworkInfoModel* model = windows.constFirst()->model();
    // Reads the rows afresh on each call, so the wait below sees the table as it fills.
    auto programs = [model] {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, NetworkInfoModel::ColumnProgram).data().toString();
        return texts;
    };
    // The table of stations comes from the server after the login.
    EXPECT_TRUE(ServerProcess::waitFor([&] { return programs().contains(QStringLiteral("FacadeTest")); }))
        << programs().join(u' ').toStdString();
    // The wait above is an EXPECT and lets the test go on after a timeout; this stops it before
    // row 0 is read from a short table.
    ASSERT_GE(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, NetworkInfoModel::ColumnNumber).data().toString(), QStringLiteral("0"));
    EXPECT_FALSE(model->index(0, NetworkInfoModel::ColumnName).data().toString().isEmpty()) << "the server";
    EXPECT_EQ(model->index(0, NetworkInfoModel::ColumnAddress).data().toString(), QStringLiteral("127.0.0.1"));
}

TEST_F(FacadeEndToEnd, MarksAbsenteesAndDeletesARunner)
{
    ASSERT_TRUE(join());
    // Set up before the first window opens, so that a message box at any later step is recorded
    // and fails the check at the end.
    MessageBoxAnswers boxes;
    const clsMainData& data = m_client->DataSystemObject()->MainDataObject();
    m_facade->ShowAbsentInput();
    auto* absent = m_mainForm.findChild<frmAbsent*>();
    ASSERT_NE(absent, nullptr);
    for (const char* id : {"1001", "1002"}) {
        auto* box = absent->findChild<QLineEdit*>(QStringLiteral("txtID"));
        // insert() adds to what the field holds, so without clearing it a leftover 1001 could turn
        // the second entry into 10011002.
        box->clear();
        box->insert(QString::fromLatin1(id));
        absent->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    }
    ASSERT_EQ(absent->ListedIDs(), (QList<qint32>{1001, 1002}));

    RawLineClient other;
    ASSERT_TRUE(other.connectTo(m_server.port()));
    ASSERT_TRUE(other.join(VEZUVU_MAINDATA, QStringLiteral("Other")));
    // The size before the request marks where to look, so that the login messages are left out.
    // The 5 comes back in the answer and ties it to this request.
    const qsizetype from = other.messages().size();
    other.send(QStringLiteral("RequestData:5;LockStatusID;1001"));
    ASSERT_TRUE(other.waitForMessage(QStringLiteral("RequestAnswer:5;"), from));
    // The server names this client as the holder of the lock on 1001. It is asked before the OK
    // button is pressed, so it is listing the runner that takes the lock, not saving the absence.
    EXPECT_TRUE(other.messagesFrom(from).contains(
        QStringLiteral("RequestAnswer:5;%1").arg(m_client->NetworkObject()->MyClientIndex())));

    absent->findChild<QPushButton*>(QStringLiteral("cmdOKclose"))->click();
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file(QStringLiteral("Change.dat"))).endsWith(QStringLiteral("欠席,1001\r\n欠席,1002\r\n"));
    })) << readAll(m_server.file(QStringLiteral("Change.dat"))).right(200).toStdString();
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file(QStringLiteral("Operation.log"))).count(QStringLiteral("【欠席】")) == 2;
    }));
    // The journal and log show what the server wrote; this waits for the change to reach the
    // client's own model as well.
    EXPECT_TRUE(ServerProcess::waitFor(
        [&] { return data.RunnerData(1001)->Status() == rdsDNS && data.RunnerData(1002)->Status() == rdsDNS; }));

    m_facade->ShowDeleteID(1003);
    auto* remove = m_mainForm.findChild<frmDeleteID*>();
    ASSERT_NE(remove, nullptr);
    remove->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // 1003 is not one of the absentees, so its removal leaves the two runners checked above alone.
    EXPECT_TRUE(ServerProcess::waitFor([&] { return !data.IsIDExist(1003); }));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}
