/*
 * Checks the view of pre-run reads, which has one column for each stored read and fits it to the
 * Emit class whose course it misses least. Class records go in through the journal first, then the
 * view is opened, and reads arriving afterwards must appear in it without reopening. The second
 * test follows the store behind the view through a dropped line and a new connection.
 */
#include "EcardWindowWorld.h"

#include <function/timing/clsEcardPreRun.h>
#include <function/timing/frmEcardPreRunView.h>

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

// The window world with M21A and M21B (course 1: 31 32 33), W21A (course 2:
// 41 42, punching finish 100) and N (no controls) as Emit classes; H21
// (course 3) is not one.
class EcardPreRunViewWorld : public ::testing::Test {
protected:
    // H21 is left out on purpose for the table below: unit 61 is its first control, yet a read
    // with 61 must not be fitted to it.
    void SetUp() override
    {
        w.world.journal({QStringLiteral("クラス情報,M21A,,3,,,,,,ＥＭＩＴ"), QStringLiteral("クラス情報,W21A,,2,,,,,,ＥＭＩＴ"),
                         QStringLiteral("クラス情報,M21B,,3,,,,,,ＥＭＩＴ"), QStringLiteral("クラス情報,N,,0,,,,,,ＥＭＩＴ")});
    }
    // Flushes pending deletions before counting, so a closed view is not taken for an open one.
    // Returns null unless exactly one view exists.
    frmEcardPreRunView* open()
    {
        w.facade.ShowEcardPreRunInfomation();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto views = w.mainForm.findChildren<frmEcardPreRunView*>();
        return views.size() == 1 ? views.constFirst() : nullptr;
    }
    EcardWindowWorld w;
};

QString text(int card, const QList<QPair<qint32, QString>>& punches)
{
    return regnlyText(card, punches);
}

TEST_F(EcardPreRunViewWorld, EachStoredReadIsFittedToItsBestEmitClass)
{
    frmEcardPreRunView* view = open();
    ASSERT_TRUE(view);
    EcardPreRunModel* model = view->model();
    QAbstractItemModelTester tester(model);
    // Three rows for card, course and record, then 30 for punches: punch n stands in row n + 2, so
    // row 32 is punch 30.
    EXPECT_EQ(model->rowCount(), 33);
    EXPECT_EQ(model->columnCount(), 1) << "no reads: the labels alone";
    EXPECT_EQ(model->text(0, 0), QStringLiteral("Ｅカード"));
    EXPECT_EQ(model->text(32, 0), QStringLiteral("30"));

    // Units 101 to 135 at 1 to 35 minutes, on no Emit course and five more than the view has rows
    // for.
    QList<QPair<qint32, QString>> long35;
    for (int i = 1; i <= 35; ++i)
        long35 << qMakePair(100 + i, QStringLiteral("00:%1:00").arg(i, 2, 10, QLatin1Char('0')));
    struct Row {
        const char* name;
        QString stored;
        int card;
        QString course;
        QString record;
        QString punch1;
    };
    // Card 605 misses three controls of M21A but two of W21A, so W21A wins. Class N would miss
    // none, yet it is not chosen, so a class without controls does not compete. A missing last
    // control alone gives no P but a time of 0:00:00. With the punching finish 100 the record is
    // the time at that unit, 0:20:00, and not the 0:32:00 of unit 250.
    const QList<Row> rows = {
        {"clean on two classes: the lower class index",
         text(601, {{31, "00:05:00"}, {32, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}), 601, "M21A",
         "<ラスポまで> 0:15:00", "( 31) 0:05:00"},
        {"clean with a punching finish: the finish time",
         text(602, {{41, "00:08:00"}, {42, "00:12:00"}, {100, "00:20:00"}, {250, "00:32:00"}}), 602, "W21A",
         " ＯＫ 0:20:00", "( 41) 0:08:00"},
        {"control 2 of course 1 missing", text(603, {{31, "00:05:00"}, {33, "00:15:00"}, {250, "00:32:00"}}), 603,
         "M21A", "P1", "( 31) 0:05:00"},
        {"only the last control missing", text(604, {{31, "00:05:00"}, {32, "00:10:00"}, {250, "00:32:00"}}), 604,
         "M21A", "<ラスポまで> 0:00:00", "( 31) 0:05:00"},
        {"no Emit course at all: the fewest missing, lowest index first", text(605, {{61, "00:05:00"}, {250, "00:32:00"}}),
         605, "W21A", "P1", "( 61) 0:05:00"},
        {"35 punches", regnlyText(606, long35), 606, "W21A", "P1", "(101) 0:01:00"},
        {"a card number that is no number: the number 0 alone",
         QStringLiteral("26/11/15 10:30:00, Card No. (x7), (2011,Week 7), 0, 00:00:00, 31, 00:05:00"), 0, "", "", ""},
        {"a time that is no time: the card number alone", text(607, {{31, "00:05:00"}, {32, "later"}}), 607, "", "",
         ""},
        {"a trailing ';'", text(608, {{31, "00:05:00"}, {32, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}) + u';',
         608, "M21A", "<ラスポまで> 0:15:00", "( 31) 0:05:00"},
    };
    QStringList records;
    for (const Row& row : rows)
        records << QStringLiteral("Ｅカード試走データ,") + row.stored;
    // The view is already open here, so the columns checked below come from its refresh. The reads
    // keep their order, which puts rows[i] in column i + 1, after the labels.
    w.world.journal(records);

    ASSERT_EQ(model->columnCount(), rows.size() + 1) << "refreshed at every arrival";
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(model->text(0, i + 1), QString::number(row.card));
        EXPECT_EQ(model->text(1, i + 1), row.course);
        EXPECT_EQ(model->text(2, i + 1), row.record);
        EXPECT_EQ(model->text(3, i + 1), row.punch1) << "the start record is never shown";
    }
    // Column 6 belongs to the read with 35 punches; punches 31 to 35 have no row.
    EXPECT_EQ(model->text(32, 6), QStringLiteral("(130) 0:30:00")) << "punch 30 is the last shown";
    EXPECT_EQ(model->text(6, 1), QStringLiteral("(250) 0:32:00"));
    EXPECT_EQ(model->text(7, 1), QString()) << "no punch 5 on a read of 4 punches";
}

// The store empties when the line drops, the view closes, and the journal
// replayed at the next connection fills the store again.
TEST_F(EcardPreRunViewWorld, DisconnectionEmptiesTheStoreAndClosesTheView)
{
    const QString read = QStringLiteral("Ｅカード試走データ,") + regnlyText(601, {{31, "00:05:00"}});
    w.world.journal({read});
    // Drops the events raised by the journal, so that the comparison below sees those of the live
    // record alone.
    w.world.raised.clear();
    w.world.live(read);
    EXPECT_EQ(w.world.raised, QStringList{QStringLiteral("ECARD_PRERUN=ARRIVAL")});
    ASSERT_TRUE(open());
    clsEcardPreRun& store = *w.facade.references().ecardPreRun;
    // The same read came twice, once by journal and once live, and both are kept: the store does
    // not merge duplicates.
    EXPECT_EQ(store.PreRunData().size(), 2);

    w.world.drop();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(store.PreRunData().isEmpty());
    EXPECT_TRUE(w.mainForm.findChildren<frmEcardPreRunView*>().isEmpty());

    // One read and not three: the replay adds to an emptied store.
    w.world.join({}, {}, {read});
    EXPECT_EQ(store.PreRunData().size(), 1);
}

} // namespace
