/*
 * Checks how clsEcardPenacheck turns the stored text of a card read into a result, leg times and
 * output records. A fixture sets up seven runners whose classes differ in start and finish mode;
 * SetRegnlyData finds the runner by the card number in the text, while CheckForRunner is told the
 * runner by its caller. The outcome is compared with fixed expectations, with clsEcardPenaChecker
 * on random courses, and with the laps of a sample event.
 */
#include "EcardWorld.h"

#include <data/ecard/EcardCourseTable.h>
#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsLapData.h>
#include <timing/clsEcardControl.h>
#include <timing/clsEcardPenacheck.h>

#include <common/CbasGeneral.h>
#include <tests/support/SourceTree.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// One code and time pair of a card text. The time counts from the zero of the card's own clock and
// is copied unparsed, so a row can also pass a text such as "later".
struct Punch {
    qint32 code;
    const char* time;
};

// A REGNLY text read at 10:30:00: the start record, then the punches.
QString regnly(qint32 card, std::initializer_list<Punch> punches, const char* readAt = "26/11/15 10:30:00")
{
    // For card 501 and one punch {31, "00:05:00"} the text ends in "Card No. (501), (2011,Week 7),
    // 0, 00:00:00, 31, 00:05:00". The date is inserted as given, which lets a row pass one that
    // can't be read.
    QString text = QString::fromLatin1(readAt) + QStringLiteral(", Card No. (%1), (2011,Week 7), 0, 00:00:00").arg(card);
    for (const Punch& p : punches)
        text += QStringLiteral(", %1, %2").arg(p.code).arg(QString::fromLatin1(p.time));
    return text;
}

QString hms(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("hh:nn:ss"));
}

// LapCount is one more than the number of controls, as the last leg leads to the finish. A course
// of three controls therefore gives four texts.
QStringList legs(const clsEcardPenacheck& check)
{
    QStringList texts;
    for (int leg = 1; leg <= check.LapCount; ++leg)
        texts << clsEcardPenacheck::LapText(check.LapData(leg));
    return texts;
}

// Runners 1 to 7 start at 10:00:00 with cards 501 to 507, one per class:
//  1 M21A  31 32 33, start unit, no punching finish
//  2 W21A  41 42 43, start unit, finish unit 100
//  3 H21   31 32 33, lift-up start
//  4 R     51 52 53 54 52 (unit 52 visited twice)
//  5 L50   40 controls 101 to 140
//  6 B     31 250 33 (a unit 250 at a control position)
//  7 P     lift-up start, finish unit 100, 41 42 43
class StoredReadCheck : public ::testing::Test {
protected:
    StoredReadCheck()
    {
        world.classes({"M21A,1", "W21A,2", "H21,3", "R,4", "L50,5", "B,6", "P,7"});
        QStringList start{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前")};
        const char* classes[] = {"M21A", "W21A", "H21", "R", "L50", "B", "P"};
        // For i = 0 the row is "1,M21A,10:00:00,501,走者1"; %1 stands in it twice and both places
        // are filled by the first arg.
        for (int i = 0; i < 7; ++i)
            start << QStringLiteral("%1,%2,10:00:00,%3,走者%1").arg(i + 1).arg(QString::fromLatin1(classes[i])).arg(501 + i);
        world.line.RaiseStartListArrival(start);
        course(1, {31, 32, 33});
        table.SetStartsOnUnit(1, true);
        course(2, {41, 42, 43});
        table.SetStartsOnUnit(2, true);
        table.AddUnit(2, EcardCourseSettings::FinishPost, 100);
        // Classes 3 and 7 get no SetStartsOnUnit call, which leaves them with a lift-up start.
        course(3, {31, 32, 33});
        course(4, {51, 52, 53, 54, 52});
        table.SetStartsOnUnit(4, true);
        std::vector<qint32> forty;
        // Control k has unit 100 + k, a relation FortyControls relies on when it writes its
        // punches.
        for (qint32 unit = 101; unit <= 140; ++unit)
            forty.push_back(unit);
        course(5, forty);
        table.SetStartsOnUnit(5, true);
        course(6, {31, 250, 33});
        table.SetStartsOnUnit(6, true);
        course(7, {41, 42, 43});
        table.AddUnit(7, EcardCourseSettings::FinishPost, 100);
        // 900001 is the one spare card known here. A number that is neither this nor a runner's,
        // such as 12345 below, counts as unregistered.
        spare.add(900001, QStringLiteral("900001"));
    }
    void course(qint32 classIndex, const std::vector<qint32>& units)
    {
        // Posts count from 1 and the vector from 0, so units[0] belongs to post 1.
        for (size_t p = 0; p < units.size(); ++p)
            table.AddUnit(classIndex, qint32(p) + 1, units[p]);
    }
    // The whole check runs inside SetRegnlyData, so the returned object already holds its result,
    // legs and times.
    std::unique_ptr<clsEcardPenacheck> check(const QString& text)
    {
        auto made = std::make_unique<clsEcardPenacheck>(world.mainData(), table, spare);
        made->SetRegnlyData(text);
        return made;
    }

    EcardWorld world;
    EcardCourseTable table;
    Collection<qint32> spare;
};

} // namespace

// With a start unit, leg 1 is moved to the scheduled start: unit 31 at 00:05:00 on the card is
// 10:03:00 by the clock, which is 00:03:00 after 10:00:00. With a lift-up start it stays 00:05:00.
// A finish punch at 00:20:00 is 10:18:00 in both cases, but the result is 00:18:00 with a start
// unit and 00:20:00 with lift-up. Without the reading unit the clock time of the card's zero is
// unknown, so nothing is moved.
TEST_F(StoredReadCheck, ResultsTimesAndLegs)
{
    // The card's clock started at 9:58:00 (read at 10:30:00, reading unit at
    // 0:32:00), two minutes before the scheduled start.
    struct Row {
        const char* name;
        QString text;
        // "P" is followed by the number of controls missing. A missing last control gives DNF
        // instead, however many others are missing, and a missing finish punch gives DNQ ahead of
        // both.
        QString result;
        // One text per control and one for the finish. "-2" marks a control that wasn't found, and
        // the next leg is then measured from the last one found: with control 2 missing, leg 3 is
        // 00:15:00 - 00:05:00 = 00:10:00. The finish leg is 00:00:00 when no finish punch counts.
        QStringList legs;
        // Stays 00:00:00 unless the class has a finish unit and the text holds both the finish
        // punch and the reading unit.
        const char* resultTime;
        const char* goalTime;
        // The clock time at which the card stood at zero: read time minus the time at the reading
        // unit. For card 506, which holds code 250 twice, the later one at 00:32:00 counts; the
        // earlier at 00:10:00 would give 10:20:00.
        const char* startTime;
    };
    // Where control 1 is missing, the first leg that has a time runs from the card's zero and
    // isn't moved to the scheduled start. With controls 1 and 2 missing, unit 33 at 00:15:00 gives
    // 00:15:00, not 00:13:00.
    const Row rows[] = {
        {"clean card, no punching finish: leg 1 from the scheduled start",
         regnly(501, {{31, "00:05:00"}, {32, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}), "OK",
         {"00:03:00", "00:05:00", "00:05:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"a text ending in ;",
         regnly(501, {{31, "00:05:00"}, {32, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}) + u';', "OK",
         {"00:03:00", "00:05:00", "00:05:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"lift-up start keeps leg 1 as the card measured it",
         regnly(503, {{31, "00:05:00"}, {32, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}), "OK",
         {"00:05:00", "00:05:00", "00:05:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"punching finish without a finish punch",
         regnly(502, {{41, "00:05:00"}, {42, "00:10:00"}, {43, "00:15:00"}, {250, "00:32:00"}}), "DNQ",
         {"00:03:00", "00:05:00", "00:05:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"punching finish, clean: the result from the scheduled start",
         regnly(502, {{41, "00:05:00"}, {42, "00:10:00"}, {43, "00:15:00"}, {100, "00:20:00"}, {250, "00:32:00"}}),
         "OK", {"00:03:00", "00:05:00", "00:05:00", "00:05:00"}, "00:18:00", "10:18:00", "09:58:00"},
        {"punching finish, lift-up: the result as the card measured it",
         regnly(507, {{41, "00:05:00"}, {42, "00:10:00"}, {43, "00:15:00"}, {100, "00:20:00"}, {250, "00:32:00"}}),
         "OK", {"00:05:00", "00:05:00", "00:05:00", "00:05:00"}, "00:20:00", "10:18:00", "09:58:00"},
        {"punching finish, finish but no reading unit: no result time",
         regnly(502, {{41, "00:05:00"}, {42, "00:10:00"}, {43, "00:15:00"}, {100, "00:20:00"}}), "OK",
         {"00:05:00", "00:05:00", "00:05:00", "00:05:00"}, "00:00:00", "00:00:00", "00:00:00"},
        {"a foreign punch between controls 1 and 2",
         regnly(501, {{31, "00:05:00"}, {77, "00:07:00"}, {32, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}),
         "OK", {"00:03:00", "00:05:00", "00:05:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"control 2 missing", regnly(501, {{31, "00:05:00"}, {33, "00:15:00"}, {250, "00:32:00"}}), "P1",
         {"00:03:00", "-2", "00:10:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"controls 1 and 2 missing: leg 1 stays -2", regnly(501, {{33, "00:15:00"}, {250, "00:32:00"}}), "P2",
         {"-2", "-2", "00:15:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"the last control missing counts as DNF", regnly(501, {{31, "00:05:00"}, {250, "00:32:00"}}), "DNF",
         {"00:03:00", "-2", "-2", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"DNQ wins over DNF", regnly(502, {{41, "00:05:00"}, {250, "00:32:00"}}), "DNQ",
         {"00:03:00", "-2", "-2", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"order 2, 1, 3: control 1 only below control 2",
         regnly(501, {{32, "00:05:00"}, {31, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}), "P1",
         {"-2", "00:05:00", "00:10:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"control 1 alone missing with punch 1 at control 1 without time",
         regnly(501, {{31, "00:00:00"}, {32, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}), "Error",
         {"-2", "00:10:00", "00:05:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
        {"a unit visited twice counts at both visits",
         regnly(504, {{51, "00:05:00"}, {52, "00:10:00"}, {77, "00:12:00"}, {53, "00:15:00"}, {54, "00:20:00"},
                      {52, "00:25:00"}, {250, "00:32:00"}}),
         "OK", {"00:03:00", "00:05:00", "00:05:00", "00:05:00", "00:05:00", "00:00:00"}, "00:00:00", "00:00:00",
         "09:58:00"},
        {"code 250 is the reading unit even at a control position",
         regnly(506, {{31, "00:05:00"}, {250, "00:10:00"}, {33, "00:15:00"}, {250, "00:32:00"}}), "P1",
         {"00:03:00", "-2", "00:10:00", "00:00:00"}, "00:00:00", "00:00:00", "09:58:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto c = check(row.text);
        EXPECT_FALSE(c->AbnormalData) << c->ErrorComment.toStdString();
        EXPECT_FALSE(c->SpareCard);
        // The text has to come back unchanged, including the closing ';' of the second row.
        EXPECT_EQ(c->RegnlyData(), row.text);
        EXPECT_EQ(c->PenaCheck, row.result);
        EXPECT_EQ(legs(*c), row.legs);
        EXPECT_EQ(hms(c->ResultTime), QString::fromLatin1(row.resultTime));
        EXPECT_EQ(hms(c->GoalTime), QString::fromLatin1(row.goalTime));
        EXPECT_EQ(hms(c->StartTime), QString::fromLatin1(row.startTime));
        EXPECT_EQ(hms(c->CardReadTime), QStringLiteral("10:30:00"));
    }
}

TEST_F(StoredReadCheck, FortyControls)
{
    QString text = regnly(505, {});
    // Control k is punched at minute k, so each leg between neighbouring controls lasts one
    // minute. Control 35 is left out here and put back for the other text.
    for (int k = 1; k <= 40; ++k)
        if (k != 35)
            text += QStringLiteral(", %1, 00:%2:00").arg(100 + k).arg(k, 2, 10, QLatin1Char('0'));
    // Cuts the text in front of ", 136," and inserts the punch of control 35 there, so the two
    // texts differ in that punch alone.
    const QString clean = text.left(text.indexOf(QStringLiteral(", 136,")))
                          + QStringLiteral(", 135, 00:35:00") + text.mid(text.indexOf(QStringLiteral(", 136,")));
    for (const auto& [name, card, result] :
         {std::tuple{"clean", clean, "OK"}, std::tuple{"control 35 missing", text, "P1"}}) {
        SCOPED_TRACE(name);
        const auto c = check(card + QStringLiteral(", 250, 00:50:00"));
        EXPECT_EQ(c->PenaCheck, QString::fromLatin1(result));
        // 40 controls and the leg to the finish.
        EXPECT_EQ(c->LapCount, 41);
        // 00:40:00 - 00:39:00, the same in both texts, because a gap at control 35 doesn't reach
        // leg 40.
        EXPECT_EQ(clsEcardPenacheck::LapText(c->LapData(40)), QStringLiteral("00:01:00"));
        EXPECT_EQ(clsEcardPenacheck::LapText(c->LapData(35)), QString::fromLatin1(result) == u"OK"
                                                                  ? QStringLiteral("00:01:00")
                                                                  : QStringLiteral("-2"));
        EXPECT_EQ(clsEcardPenacheck::LapText(c->LapData(41)), QStringLiteral("00:00:00"));
    }
    // Legs count from 1, so 0 is below the range, and 52 is one above post 51, which the control
    // tests read as the finish.
    EXPECT_THROW(check(clean)->LapData(52), std::out_of_range);
    EXPECT_THROW(check(clean)->LapData(0), std::out_of_range);
}

// The expected card and ID show how far each text gets. The card number is taken even when the
// date fails, but then no runner is looked up (ID 0). A fault among the punches is met after the
// lookup, so the ID is 1. A spare card without a runner isn't abnormal, though it has no ID
// either.
TEST_F(StoredReadCheck, TextsThatAreNoReadOfARunner)
{
    struct Row {
        const char* name;
        QString text;
        bool abnormal;
        bool spare;
        const char* comment;
        qint32 card;
        qint32 id;
    };
    const Row rows[] = {
        {"a spare card no runner holds", regnly(900001, {{31, "00:05:00"}, {250, "00:32:00"}}), false, true, "",
         900001, 0},
        {"a card of nobody", regnly(12345, {{31, "00:05:00"}, {250, "00:32:00"}}), true, false, "未登録カード", 12345, 0},
        {"no date; the card number is still taken", regnly(501, {{31, "00:05:00"}}, "yesterday"), true, false,
         "ファイル異常", 501, 0},
        {"no card number", QStringLiteral("26/11/15 10:30:00, Card No. (x), (2011,Week 7), 0, 00:00:00"), true, false,
         "ファイル異常", 0, 0},
        {"a code without its time", regnly(501, {{31, "00:05:00"}}) + QStringLiteral(", 250"), true, false,
         "ファイル異常", 501, 1},
        {"a time that is none", regnly(501, {{31, "later"}}), true, false, "ファイル異常", 501, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto c = check(row.text);
        EXPECT_EQ(c->AbnormalData, row.abnormal);
        EXPECT_EQ(c->SpareCard, row.spare);
        EXPECT_EQ(c->ErrorComment, QString::fromUtf8(row.comment));
        EXPECT_EQ(c->EcardNo, row.card);
        EXPECT_EQ(c->ID, row.id);
        // No course check is made for these rows, the spare card included, so the result stays
        // empty.
        EXPECT_TRUE(c->PenaCheck.isEmpty());
    }
}

TEST_F(StoredReadCheck, ASpareCardsReadCheckedForItsUser)
{
    // The read of spare card 900001, its card number replaced by that of
    // runner 2 (W21A, punching finish), checked for runner 2 itself.
    const QString text =
        regnly(502, {{41, "00:05:00"}, {42, "00:10:00"}, {43, "00:15:00"}, {100, "00:20:00"}, {250, "00:32:00"}});
    clsEcardPenacheck c(world.mainData(), table, spare);
    c.CheckForRunner(text, 2);
    EXPECT_FALSE(c.AbnormalData);
    EXPECT_EQ(c.ID, 2);
    EXPECT_EQ(c.PenaCheck, QStringLiteral("OK"));
    EXPECT_EQ(c.EcardLogFields(2), QStringLiteral("2,REGNLY,") + text);
    // The second field is empty for OK, while runner 1 below has DNF there. After it come the
    // result time and the clock time at the finish, 09:58:00 + 00:20:00 = 10:18:00.
    EXPECT_EQ(c.AutoTimingFields(2), QStringLiteral("2,,00:18:00,10:18:00"));
    EXPECT_EQ(c.LapFields(), QStringLiteral("2,00:03:00,00:05:00,00:05:00,00:05:00"));

    // Checked for runner 1 (M21A, no punching finish): its own course, its
    // own records, whoever holds the card number of the text.
    clsEcardPenacheck other(world.mainData(), table, spare);
    other.CheckForRunner(text, 1);
    EXPECT_EQ(other.ID, 1);
    // None of 31, 32 and 33 is in the text, so the missing last control decides and the result is
    // DNF rather than P3. Unit 100 means nothing to class 1, which has no finish unit, and the
    // last leg and both times stay zero.
    EXPECT_EQ(other.PenaCheck, QStringLiteral("DNF"));
    EXPECT_EQ(other.LapFields(), QStringLiteral("1,-2,-2,-2,00:00:00"));
    EXPECT_EQ(other.AutoTimingFields(1), QStringLiteral("1,DNF,00:00:00,00:00:00"));

    clsEcardPenacheck nobody(world.mainData(), table, spare);
    // No runner has ID 99, and this gives the same comment as a card that belongs to nobody.
    nobody.CheckForRunner(text, 99);
    EXPECT_TRUE(nobody.AbnormalData);
    EXPECT_EQ(nobody.ErrorComment, QStringLiteral("未登録カード"));
}

// The stored-read check against the course check of the card reader, an
// algorithm of its own: on courses of distinct units, with cards that hold
// the course in order with controls left out and foreign codes put in, both
// must give the same result.
TEST_F(StoredReadCheck, AgreesWithTheCourseCheckOnCoursesOfDistinctUnits)
{
    // The fixed seed makes a failing round come back on the next run. Another standard library may
    // still shuffle differently and so draw other courses.
    QRandomGenerator random(27);
    // Counts the rounds that ended in OK, DNF, DNQ, P1 and anything else, in this order.
    int seen[5] = {};
    for (int round = 0; round < 400; ++round) {
        // A new table for each round, since AddUnit adds to the units a post already has.
        EcardCourseTable courses;
        const qint32 classIndex = 1; // runner 1 runs class 1
        const bool punchingFinish = random.bounded(2) == 1;
        courses.SetStartsOnUnit(classIndex, random.bounded(2) == 1);
        const int count = 1 + int(random.bounded(12));
        std::vector<qint32> pool;
        // Stops at 249 because 250 is the code of the reading unit.
        for (qint32 unit = 31; unit <= 249; ++unit)
            pool.push_back(unit);
        std::shuffle(pool.begin(), pool.end(), std::mt19937(random.generate()));
        std::vector<qint32> units(pool.begin(), pool.begin() + count);
        // The shuffled pool is split by position: the first count entries are the controls, the
        // next is the finish, and the 50 after that supply the foreign codes. As each unit occurs
        // once in the pool, a foreign code can't match a control or the finish. With 12 controls
        // the highest index used is 12 + 1 + 49 = 62, well inside the 219 entries.
        const qint32 finish = pool[size_t(count)];
        for (int p = 0; p < count; ++p)
            courses.AddUnit(classIndex, p + 1, units[size_t(p)]);
        if (punchingFinish)
            courses.AddUnit(classIndex, EcardCourseSettings::FinishPost, finish);

        std::vector<qint32> codes;
        for (qint32 unit : units) {
            // Draws again after each hit, so several foreign codes can stand in front of one
            // control.
            while (random.bounded(5) == 0) {
                const qint32 foreign = pool[size_t(count) + 1 + random.bounded(50)];
                codes.push_back(foreign);
            }
            if (random.bounded(6) != 0)
                codes.push_back(unit);
        }
        if (punchingFinish && random.bounded(4) != 0)
            codes.push_back(finish);
        QString text = QStringLiteral("26/11/15 10:30:00, Card No. (501), (2011,Week 7), 0, 00:00:00");
        int second = 0;
        for (qint32 code : codes) {
            // At least one second is added per code, so the times rise strictly and no punch has
            // the time 00:00:00, which would give "Error" at control 1.
            second += 1 + int(random.bounded(90));
            text += QStringLiteral(", %1, %2").arg(code).arg(hms(TimeValue::fromSeconds(second)));
        }
        text += QStringLiteral(", 250, %1").arg(hms(TimeValue::fromSeconds(second + 60)));

        clsEcardPenacheck stored(world.mainData(), courses, spare);
        stored.SetRegnlyData(text);
        // Gets the same text and course table, but is given the class directly, whereas the stored
        // check reaches class 1 through the holder of card 501.
        clsEcardPenaChecker reader(courses);
        reader.TagData.SetRegnlyFormat(text);
        ASSERT_TRUE(reader.TagData.IsValid());
        reader.Execute(classIndex);
        ASSERT_EQ(stored.PenaCheck, reader.PenaCheckResult) << text.toStdString();
        const QString& r = stored.PenaCheck;
        ++seen[r == u"OK" ? 0 : r == u"DNF" ? 1 : r == u"DNQ" ? 2 : r == u"P1" ? 3 : 4];
    }
    // Guards the comparison itself: if some kind of result hardly came up, agreement on it would
    // prove little.
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_GT(seen[kind], 5) << "result kind " << kind << " too rare to tell";
}

// The e-card logs of the sample event agree with the laps the journal gives
// the same runners: a clean read for every timed runner, one control missing
// for those timed "ECL".
TEST(SampleEventReads, AgreeWithTheirLaps)
{
    EcardWorld world;
    clsEcardControl control(*world.networkEvents, *world.dataEvents, world.mainData(), &world.errors, &world.events);
    auto lines = [](const char* name) {
        const auto read = CbasGeneral::ReadTextLines(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT "/")) + name, true);
        EXPECT_TRUE(read.ok() && read.value().has_value()) << name;
        // A file that can't be read fails the expectation above and is passed on as nullopt, so
        // the later deliveries still run.
        return read.ok() ? read.value() : std::nullopt;
    };
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    world.line.RaiseClassListArrival(lines("Class.dat"));
    world.line.RaiseStartListArrival(lines("Startlist.dat"));
    world.line.RaiseEmitDataArrival(lines("Control.dat"));
    world.line.RaiseSpareCardDataArrival(lines("Spare.dat"));
    // The change data comes after the lists, as its records refer to runners and cards that these
    // bring in.
    world.line.RaiseChangeDataArrival(lines("Change.dat"), 0);
    // Set before the event, so that code asking for the state during RaiseNetworkConnect finds it
    // connected.
    world.fake->connected = true;
    world.line.RaiseNetworkConnect();

    int logs = 0;
    int missing = 0;
    for (const auto& runner : world.mainData().Runners()) {
        if (runner->EcardLog().isEmpty())
            continue;
        SCOPED_TRACE(runner->ID());
        ++logs;
        // Here the control itself supplies both the courses and the spare cards, in place of the
        // fixture's separate table and collection.
        clsEcardPenacheck check(world.mainData(), control);
        check.SetRegnlyData(runner->EcardLog());
        ASSERT_FALSE(check.AbnormalData) << check.ErrorComment.toStdString();
        EXPECT_EQ(check.ID, runner->ID());
        const bool ecl = runner->ResultMatrix().AutoResult() == u"ECL";
        missing += ecl ? 1 : 0;
        EXPECT_EQ(check.PenaCheck, ecl ? QStringLiteral("P1") : QStringLiteral("OK"));
        const auto laps = runner->LapData();
        // The last leg is left out of the comparison, and runners timed "ECL" skip the loop
        // altogether, as their missing control leaves a leg without a time.
        for (int leg = 1; leg < check.LapCount && !ecl; ++leg)
            EXPECT_EQ(check.LapData(leg), laps->LapTime(leg)) << "leg " << leg;
        // A check gives a result time just for classes with a finish unit, so other runners have
        // nothing to compare.
        if (control.IsPunchingFinish(runner->ClassIndex())) {
            EXPECT_EQ(check.ResultTime, runner->ResultMatrix().AutoRecordTime());
        }
    }
    // Without these two lower bounds the test would also pass on a sample in which no runner has a
    // log or none misses a control.
    EXPECT_GT(logs, 40);
    EXPECT_GT(missing, 0);
    // The two spare cards cover separate cases: 900002 is assigned to runner 1019, while 900001
    // has a log but no user.
    EXPECT_EQ(control.SpareCardUserID(900002), 1019);
    EXPECT_FALSE(control.SpareCardLog(900001).isEmpty());
    EXPECT_EQ(control.SpareCardUserID(900001), 0);
}
