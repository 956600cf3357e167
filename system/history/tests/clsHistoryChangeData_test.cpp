/*
 * Checks how clsHistoryChangeData turns OperationLog notices into two parallel lists, one of
 * stamped lines and one of runner IDs, and which private events it raises on the way. The notices
 * are raised on the fixture's network system and reach the history through the receiver. The tests
 * cover the parsing of a body, the choice of notices, a restart and the loss of the line.
 */
#include "HistoryFixture.h"

#include <system/history/clsHistoryChangeData.h>

namespace {

class HistoryChangeDataTest : public HistoryFixture {
protected:
    // Built after the base constructor has run, so objects() already returns the line and the
    // receiver.
    clsHistoryChangeData m_history{objects()};
};

TEST_F(HistoryChangeDataTest, OperationNoticesBecomeLinesAndIDs)
{
    struct Case {
        const char* name;
        QString body;
        QStringList lines;
        QStringList ids;
        QStringList raised;
    };
    const QString start = QStringLiteral("HISTORY_CHANGEDATA_REFRESH=START");
    const QString finish = QStringLiteral("HISTORY_CHANGEDATA_REFRESH=FINISH");
    // A body is the sender's number, then items separated by ";", each with its IDs up to the
    // first comma and its comment after it. In the case with two runners, sender 0 becomes Server,
    // the empty items are skipped, the blank between the IDs becomes a comma and the comment is
    // trimmed. An item without IDs still adds an empty entry, which keeps both lists the same
    // length. A body without items raises START but no FINISH.
    const QList<Case> cases{
        {"sender alone", QStringLiteral("3"), {}, {}, {start}},
        {"empty body", QString(), {}, {}, {start}},
        {"server item with two runners, empty fields skipped", QStringLiteral("0;;1203 1204, 【代走】 山田 ;"),
         {stamped(QStringLiteral("Server,【代走】 山田"))},
         {QStringLiteral("1203,1204")},
         {start, QStringLiteral("HISTORY_CHANGEDATA_NEW=【代走】 山田"), finish}},
        {"a comment keeps its commas", QStringLiteral("3;1001, 【変更】 M21A, 10:00:00 ,x  "),
         {stamped(QStringLiteral("Pc3,【変更】 M21A, 10:00:00 ,x"))}, {QStringLiteral("1001")},
         {start, QStringLiteral("HISTORY_CHANGEDATA_NEW=【変更】 M21A, 10:00:00 ,x"), finish}},
        {"an event-wide item", QStringLiteral("3;,【大会】 a,b"), {stamped(QStringLiteral("Pc3,【大会】 a,b"))},
         {QString()}, {start, QStringLiteral("HISTORY_CHANGEDATA_NEW=【大会】 a,b"), finish}},
        {"item without comma has no comment", QStringLiteral("3;1001"), {stamped(QStringLiteral("Pc3,"))},
         {QStringLiteral("1001")}, {start, QStringLiteral("HISTORY_CHANGEDATA_NEW="), finish}},
        {"sender that is no number is the server", QStringLiteral("x;1001,c"),
         {stamped(QStringLiteral("Server,c"))}, {QStringLiteral("1001")},
         {start, QStringLiteral("HISTORY_CHANGEDATA_NEW=c"), finish}},
        {"two items", QStringLiteral("2;1001,a;10000003,b"),
         {stamped(QStringLiteral("Pc2,a")), stamped(QStringLiteral("Pc2,b"))},
         {QStringLiteral("1001"), QStringLiteral("10000003")},
         {start, QStringLiteral("HISTORY_CHANGEDATA_NEW=a"), QStringLiteral("HISTORY_CHANGEDATA_NEW=b"), finish}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The restart empties both lists, and clearing m_raised afterwards drops the restart's own
        // event, so a case sees only what its notice caused.
        m_history.InitHistory();
        m_raised.clear();
        m_system.RaiseStatusChange(QStringLiteral("OperationLog"), c.body);
        EXPECT_EQ(*m_history.HistoryExpression(), c.lines);
        EXPECT_EQ(*m_history.HistoryID(), c.ids);
        EXPECT_EQ(m_raised, c.raised);
    }
}

TEST_F(HistoryChangeDataTest, OnlyOperationLogNoticesAreRecorded)
{
    // The item name is compared with its case, so "operationlog" is ignored just as "Connected"
    // is.
    m_system.RaiseStatusChange(QStringLiteral("operationlog"), QStringLiteral("3;1001,a"));
    m_system.RaiseStatusChange(QStringLiteral("Connected"), QStringLiteral("3;1001,a"));
    EXPECT_TRUE(m_history.HistoryExpression()->isEmpty());
    EXPECT_TRUE(m_raised.isEmpty());
}

TEST_F(HistoryChangeDataTest, RestartLeavesOldReadersTheirRecord)
{
    m_system.RaiseStatusChange(QStringLiteral("OperationLog"), QStringLiteral("3;1001,a"));
    // Taken before the restart, which puts new lists in place instead of emptying these: the
    // holder still finds its one line and the ID 1001 below.
    const auto oldLines = m_history.HistoryExpression();
    const auto oldIDs = m_history.HistoryID();

    m_raised.clear();
    m_history.InitHistory();
    // A restart raises a single STATUS event; the REFRESH pair belongs to a notice.
    EXPECT_EQ(m_raised, QStringList{QStringLiteral("HISTORY_CHANGEDATA_STATUS=START")});
    EXPECT_TRUE(m_history.HistoryExpression()->isEmpty());
    EXPECT_TRUE(m_history.HistoryID()->isEmpty());
    EXPECT_EQ(oldLines->size(), 1);
    EXPECT_EQ(*oldIDs, QStringList{QStringLiteral("1001")});

    // The current list is live: a reader holding it sees it grow.
    const auto current = m_history.HistoryExpression();
    m_system.RaiseStatusChange(QStringLiteral("OperationLog"), QStringLiteral("3;1002,b"));
    EXPECT_EQ(current->size(), 1);
}

TEST_F(HistoryChangeDataTest, LosingTheLineFinishesAndKeepsTheRecord)
{
    m_system.RaiseStatusChange(QStringLiteral("OperationLog"), QStringLiteral("3;1001,a"));
    m_raised.clear();
    dropLine();
    // Only the FINISH status is raised, and the entry recorded before the drop can still be read.
    EXPECT_EQ(m_raised, QStringList{QStringLiteral("HISTORY_CHANGEDATA_STATUS=FINISH")});
    EXPECT_EQ(m_history.HistoryExpression()->size(), 1);
}

} // namespace
