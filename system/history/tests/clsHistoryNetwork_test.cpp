/*
 * Checks the lines that clsHistoryNetwork records: a start line and the stations present on a
 * restart, a line for a station that joins or leaves, and a stop line when the connection drops. A
 * recorded line is also raised as a HISTORY_NETWORK_NEW event, so the tests compare both the list
 * and the events. Addresses and programs come from the fixture's table.
 */
#include "HistoryFixture.h"

#include <system/history/clsHistoryNetwork.h>

namespace {

class HistoryNetworkTest : public HistoryFixture {
protected:
    clsHistoryNetwork m_history{objects()};
};

TEST_F(HistoryNetworkTest, RestartRecordsTheStationsPresent)
{
    m_history.InitHistory();
    // Position 1 of the table is empty and gets no line, so three of the four positions are
    // listed, each under its slot number with the server as 0.
    const QStringList lines{
        stamped(QStringLiteral("【開始】")),
        stamped(QStringLiteral("【接続】 [0]  Server (192.168.0.1) ServerCore")),
        stamped(QStringLiteral("【接続】 [2]  Pc2 (192.168.0.2) Broadcast")),
        stamped(QStringLiteral("【接続】 [3]  Pc3 (192.168.0.3) EcardReader")),
    };
    EXPECT_EQ(*m_history.HistoryData(), lines);
    // The START status comes before the events of the lines, the one for the start line included.
    QStringList raised{QStringLiteral("HISTORY_NETWORK_STATUS=START")};
    for (const QString& line : lines)
        raised << QStringLiteral("HISTORY_NETWORK_NEW=") + line;
    EXPECT_EQ(m_raised, raised);
}

TEST_F(HistoryNetworkTest, StationsJoiningAndLeaving)
{
    struct Case {
        const char* name;
        QString item;
        QString value;
        QString line; // empty: nothing recorded
    };
    // Only the index before the first comma counts; the rest of the line comes from the client
    // table. The value "3,PC3,..." is therefore recorded with the table's name Pc3, and "x,Y"
    // falls back to index 0, the server. A departure records the slot number alone, so slot 7 gets
    // its line although the table ends at 3.
    const QList<Case> cases{
        {"a station joins", QStringLiteral("Connected"), QStringLiteral("3,PC3,EcardReader,192.168.0.3"),
         stamped(QStringLiteral("【接続】 [3]  Pc3 (192.168.0.3) EcardReader"))},
        // Slot 2 is this station: the start of the record listed it.
        {"the station's own join is listed once", QStringLiteral("Connected"),
         QStringLiteral("2,PC2,Broadcast,192.168.0.2"), QString()},
        {"a station leaves, with the trailing blank", QStringLiteral("Disconnected"),
         QStringLiteral("2,Pc2,Broadcast"), stamped(QStringLiteral("【切断】 [2] "))},
        {"a value without comma is the number", QStringLiteral("Disconnected"), QStringLiteral("7"),
         stamped(QStringLiteral("【切断】 [7] "))},
        {"an index that is no number is the server's entry", QStringLiteral("Connected"), QStringLiteral("x,Y"),
         stamped(QStringLiteral("【接続】 [0]  Server (192.168.0.1) ServerCore"))},
        {"other items are ignored", QStringLiteral("Connecting"), QStringLiteral("2,Pc2,Broadcast,192.168.0.2"),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The restart lists slots 0, 2 and 3 anew, which the case of the station's own join
        // depends on.
        m_history.InitHistory();
        m_raised.clear();
        m_system.RaiseStatusChange(c.item, c.value);
        const QStringList& data = *m_history.HistoryData();
        // When nothing is recorded, the last line is still one from the restart, so only the
        // events are checked.
        if (c.line.isEmpty()) {
            EXPECT_TRUE(m_raised.isEmpty());
            continue;
        }
        EXPECT_EQ(data.last(), c.line);
        EXPECT_EQ(m_raised, QStringList{QStringLiteral("HISTORY_NETWORK_NEW=") + c.line});
    }
}

TEST_F(HistoryNetworkTest, LosingTheLineAddsTheStopLineAndKeepsTheRecord)
{
    m_history.InitHistory();
    m_raised.clear();
    // Taken before the drop: the stop line appears in this same list, so losing the line appends
    // to the record and does not replace it.
    const auto held = m_history.HistoryData();
    dropLine();
    EXPECT_EQ(held->last(), stamped(QStringLiteral("【停止】")));
    EXPECT_EQ(m_raised, (QStringList{QStringLiteral("HISTORY_NETWORK_NEW=") + stamped(QStringLiteral("【停止】")),
                                     QStringLiteral("HISTORY_NETWORK_STATUS=FINISH")}));

    // A restart gives a new list; the reader of the old one keeps it.
    m_history.InitHistory();
    // Five lines are the start, three stations and the stop; the new list has the start and the
    // three stations again.
    EXPECT_EQ(held->size(), 5);
    EXPECT_EQ(m_history.HistoryData()->size(), 4);
}

} // namespace
