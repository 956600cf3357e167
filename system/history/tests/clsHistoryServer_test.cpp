/*
 * Checks clsHistoryServer with both real histories behind it: a connection restarts them, and
 * requests raised on the network system are answered through the fake line, which keeps what was
 * sent. The expected texts include the RequestAnswer command and the key, so the tests fix the
 * form of the whole message and not only its content.
 */
#include "HistoryFixture.h"

#include <system/history/clsHistoryChangeData.h>
#include <system/history/clsHistoryNetwork.h>
#include <system/history/clsHistoryServer.h>

namespace {

class HistoryServerTest : public HistoryFixture {
protected:
    HistoryServerTest()
    {
        // One other station, in slot 2.
        m_line->names = QStringList{QStringLiteral("Server"), QString(), QStringLiteral("Pc2")};
    }

    // What went out for one request from slot 5.
    QString answer(const QString& request)
    {
        // Earlier messages are dropped, so that the count below covers this request alone.
        m_line->sent.clear();
        m_system.RaiseRequestArrival(5, request);
        EXPECT_EQ(m_line->sent.size(), 1);
        // EXPECT_EQ lets the test go on after a failure, so an empty list must be caught before
        // first() is called on it.
        if (m_line->sent.isEmpty())
            return QStringLiteral("<nothing>");
        EXPECT_EQ(m_line->sent.first().first, 5);
        return m_line->sent.first().second;
    }

    // Both histories are declared before m_server, which keeps references to them and so has to be
    // destroyed first.
    clsHistoryNetwork m_network{objects()};
    clsHistoryChangeData m_changeData{objects()};
    clsHistoryServer m_server{objects(), m_network, m_changeData};
};

TEST_F(HistoryServerTest, ConnectRestartsBothHistories)
{
    // Recorded before the connection, so that the empty list below proves the restart.
    m_system.RaiseStatusChange(QStringLiteral("OperationLog"), QStringLiteral("2;1001,a"));
    connectLine();
    EXPECT_TRUE(m_changeData.HistoryExpression()->isEmpty());
    // The start line, the server and slot 2; the names set for this test end there.
    EXPECT_EQ(m_network.HistoryData()->size(), 3);
    const qsizetype networkStart = m_raised.indexOf(QStringLiteral("HISTORY_NETWORK_STATUS=START"));
    const qsizetype changeStart = m_raised.indexOf(QStringLiteral("HISTORY_CHANGEDATA_STATUS=START"));
    // indexOf() gives -1 for a missing event, and a missing network event would let the comparison
    // below pass.
    ASSERT_GE(networkStart, 0);
    EXPECT_GT(changeStart, networkStart);
}

TEST_F(HistoryServerTest, AnswersTheHistoryRequests)
{
    connectLine();
    // Nothing was recorded since the connection, so the answer is the key and the separator alone.
    EXPECT_EQ(answer(QStringLiteral("k1;HistoryChangeDataID")), QStringLiteral("RequestAnswer:k1;"));

    m_system.RaiseStatusChange(QStringLiteral("OperationLog"), QStringLiteral("0;1203 1204,【代走】;1001,【欠席】"));
    const QString start = stamped(QStringLiteral("【開始】"));
    const QString server = stamped(QStringLiteral("【接続】 [0]  Server (192.168.0.1) ServerCore"));
    const QString station = stamped(QStringLiteral("【接続】 [2]  Pc2 (192.168.0.2) Broadcast"));
    struct Case {
        const char* name;
        QString request;
        QString sent;
    };
    // The 101 names need 100 commas: "Server,,Pc2" holds two and the filler adds 98. The two IDs
    // of the first item share one entry, so they are answered with a comma between them and a ";"
    // before 1001.
    const QList<Case> cases{
        {"runner IDs", QStringLiteral("k2;HistoryChangeDataID"), QStringLiteral("RequestAnswer:k2;1203,1204;1001")},
        {"operation lines, further fields ignored", QStringLiteral("k3;HistoryChangeDataExpression;more"),
         QStringLiteral("RequestAnswer:k3;") + stamped(QStringLiteral("Server,【代走】;"))
             + stamped(QStringLiteral("Server,【欠席】"))},
        {"network: 101 names, then the lines", QStringLiteral("k4;HistoryNetwork"),
         QStringLiteral("RequestAnswer:k4;Server,,Pc2") + QString(98, u',') + u';' + start + u';' + server + u';'
             + station},
        {"unknown command", QStringLiteral("k5;History"), QStringLiteral("RequestAnswer:k5;")},
        {"no separator: the whole body is the key", QStringLiteral("HistoryNetwork"),
         QStringLiteral("RequestAnswer:HistoryNetwork;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answer(c.request), c.sent);
    }
}

} // namespace
