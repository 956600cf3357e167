/*
 * Feeds control settings, lost connections and journal records to the listener through a fake
 * line, then reads back what it answers. Settings arrive as blocks headed by a course number or a
 * class name and are asked for by class index, so the class list has to be loaded first. Reader
 * records of the journal go into the tag log, and a refresh event follows for the batch. The
 * world's lists of raised events and shown errors grow until a test clears them.
 */
#include "StationWorld.h"

#include "clsEcardDataListener.h"

#include <gtest/gtest.h>

namespace {

// Four classes as most events have them, then C5 to C101 on courses of
// their own, so that the last class stands at index 101.
QStringList classRows()
{
    // M21A and M21B share course 1, so one course-number block has to reach both. The rows take
    // the indexes 1 to 4 in this order.
    QStringList rows{QStringLiteral("M21A,1"), QStringLiteral("W21A,2"), QStringLiteral("M21B,1"),
                     QStringLiteral("H21,3")};
    for (int i = 5; i <= 101; ++i)
        rows << QStringLiteral("C%1,%2").arg(i).arg(100 + i);
    return rows;
}

// The world is declared before the listener because the listener is built from pointers into it
// and has to be destroyed first. The constructor body runs after both exist, so the listener is
// already there when the classes arrive.
class EcardDataListenerTest : public ::testing::Test {
protected:
    EcardDataListenerTest() { world.classes(classRows()); }

    // The course of one class as the listener answers: one list of units
    // per position, then the finish units.
    QList<QList<qint32>> course(const QString& className)
    {
        const qint32 c = world.mainData().ClassIndex(className);
        QList<QList<qint32>> posts;
        for (qint32 post = 1; post <= listener.EcardControlCount(c); ++post) {
            QList<qint32> units;
            for (qint32 k = 1; k <= listener.EcardUnitCountValue(c, post); ++k)
                units << listener.EcardUnitNumberValue(c, post, k);
            posts << units;
        }
        QList<qint32> finish;
        for (qint32 k = 1; k <= listener.EcardUnitCountValue(c, EcardCourseSettings::FinishPost); ++k)
            finish << listener.EcardUnitNumberValue(c, EcardCourseSettings::FinishPost, k);
        // The finish list is appended even when empty, so a result has at least one element:
        // {{31}, {}} is one position without a finish unit, and {{}} is a class without positions.
        posts << finish;
        return posts;
    }
    bool liftUp(const QString& className) { return listener.IsLiftUpStart(world.mainData().ClassIndex(className)); }

    StationWorld world;
    clsEcardDataListener listener{{world.networkEvents.get(), world.dataEvents.get(), &world.mainData(),
                                   &world.errors, &world.events}};
};

TEST_F(EcardDataListenerTest, ControlDatBlocksGiveEachClassItsCourse)
{
    using Course = QList<QList<qint32>>;
    struct Row {
        const char* name;
        QStringList lines;
        QString className;
        Course course; // positions, then the finish units
        // True unless the block has "00:-1"; a block with "00:0" and a block without a 00 line
        // both count as lift-up.
        bool liftUp;
        QStringList errors;
    };
    // Lines that do not fit are skipped without ending the block: a sixth unit for one position is
    // dropped and 31 to 35 stay, and head 51 is passed over while 02 after it still counts. Lines
    // under an unknown class are dropped up to the next block head, and only that case reports an
    // error.
    const QList<Row> rows{
        {"course-number block", {"**:1", "01:31", "02:32"}, "M21B", {{31}, {32}, {}}, true, {}},
        {"course-number block leaves other courses", {"**:1", "01:31"}, "W21A", {{}}, true, {}},
        {"class-name block", {"**:W21A", "01:40", "", "**:H21", "01:41"}, "W21A", {{40}, {}}, true, {}},
        {"start on a unit", {"**:H21", "00:-1", "01:31"}, "H21", {{31}, {}}, false, {}},
        {"lift-up start said", {"**:H21", "00:0", "01:31"}, "H21", {{31}, {}}, true, {}},
        {"punching finish", {"**:H21", "01:31", "99:200"}, "H21", {{31}, {200}}, true, {}},
        {"sixth alternative", {"**:H21", "01:31", "01:32", "01:33", "01:34", "01:35", "01:36"}, "H21",
         {{31, 32, 33, 34, 35}, {}}, true, {}},
        {"heads 1, 1, 2", {"**:H21", "01:31", "01:32", "02:33"}, "H21", {{31, 32}, {33}, {}}, true, {}},
        {"head 51", {"**:H21", "01:31", "51:77", "02:32"}, "H21", {{31}, {32}, {}}, true, {}},
        {"lines before the first block", {"01:99", "00:-1", "**:H21", "01:31"}, "H21", {{31}, {}}, true, {}},
        {"unknown class", {"**:X9", "01:31", "02:32", "**:H21", "01:33"}, "H21", {{33}, {}}, true,
         {"クラスリストファイルにX9がありません"}},
        {"class at index 101", {"**:C101", "00:-1", "01:31", "99:90"}, "C101", {{31}, {90}}, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Settings, errors and events are cleared for each row, since the lists are compared whole
        // and a leftover from the row before would spoil them.
        listener.ResetSettings();
        world.shownErrors.clear();
        world.raised.clear();
        world.line.RaiseEmitDataArrival(row.lines);
        EXPECT_EQ(course(row.className), row.course);
        EXPECT_EQ(liftUp(row.className), row.liftUp);
        // last() is the finish list, so a punching finish is expected exactly when the row names a
        // finish unit.
        EXPECT_EQ(listener.IsPunchingFinish(world.mainData().ClassIndex(row.className)), !row.course.last().isEmpty());
        EXPECT_EQ(world.errorsShown(), row.errors);
        EXPECT_EQ(world.raised, (QStringList{"Ｅカードデータ読込=0%", "Ｅカードデータ読込=100%"}));
    }
    // Guards the setup of the last row, which tests the high index only if C101 really stands at
    // 101.
    EXPECT_EQ(world.mainData().ClassIndex("C101"), 101);
}

TEST_F(EcardDataListenerTest, ALostConnectionEmptiesTheSettingsAndTheTagLog)
{
    // Start unit, control and finish unit all differ from the values of a class without settings,
    // so a setting that survived the disconnect would show.
    world.line.RaiseEmitDataArrival(QStringList{"**:1", "00:-1", "01:31", "99:200"});
    listener.EcardTagLog().AddRegnlyFormat(
        "26/11/15 10:40:00, Card No. (777), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 250, 00:40:00");
    world.fake->connected = true;
    world.fake->DisConnect();
    EXPECT_EQ(course("M21A"), (QList<QList<qint32>>{{}}));
    EXPECT_TRUE(liftUp("M21A"));
    EXPECT_EQ(listener.EcardReaderLog().count(), 0);
    // A class of no index (a runner outside the class list) has no course.
    EXPECT_EQ(listener.EcardControlCount(0), 0);
    EXPECT_FALSE(listener.IsPunchingFinish(0));
}

TEST_F(EcardDataListenerTest, NoLinesRaiseOnlyTheStart)
{
    // nullopt is an arrival without a list. The 0% event still goes out, but no 100% event
    // follows.
    world.line.RaiseEmitDataArrival(std::nullopt);
    EXPECT_EQ(world.raised, QStringList{"Ｅカードデータ読込=0%"});
}

TEST_F(EcardDataListenerTest, ReaderLogRecordsFillTheTagLogAndRefreshOncePerBatch)
{
    const QString a =
        "26/11/15 10:40:00, Card No. (777), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 250, 00:40:00";
    const QString b =
        "26/11/15 10:50:00, Card No. (778), (2019,Week 12), 0, 00:00:00, 31, 00:11:00, 250, 00:41:00";
    // Four records leave two reads: the spaces around the second field of b are tolerated, the
    // repeated a is not added again, and the last record is no log.
    world.journal({"Ｅカードリーダー,ログ," + a, "Ｅカードリーダー, ログ ," + b, "Ｅカードリーダー,ログ," + a,
                   "Ｅカードリーダー,他,x"});
    EXPECT_EQ(listener.EcardReaderLog().count(), 2);
    EXPECT_EQ(*listener.EcardTagLog().EcardDataSet(778), QStringList{b});
    EXPECT_EQ(world.raised.count("ECARD_REFRESH="), 1);

    // The event list is not cleared between batches, so the counts add up: 1 stays 1 here and
    // becomes 2 after the next batch.
    world.journal({"欠席,1001"});
    EXPECT_EQ(world.raised.count("ECARD_REFRESH="), 1) << "a batch without reader records";
    world.journal({"Ｅカードリーダー,他,x"});
    EXPECT_EQ(world.raised.count("ECARD_REFRESH="), 2) << "any reader record counts";
}

} // namespace
