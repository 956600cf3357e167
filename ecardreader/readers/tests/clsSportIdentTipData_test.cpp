/*
 * Checks how a card's contents become a read. A simulated card is turned into the station's
 * escaped frame, passed to Parse as hex text, and the numbers, times and log lines it yields are
 * compared. The later tests go on to TranslateText and Translate, which take the runner's start
 * time, the code to write for the finish and a margin added to the last known time, and give the
 * card text and the record built from it. Parse has to come first, since both translate what it
 * stored.
 */
#include "SportIdentFramer.h"
#include "clsSportIdentTipData.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <data/ecard/clsEcardTagData.h>
#include <tests/support/SportIdentStation.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Times on the simulated card are seconds on its clock: 10 * Hour + 60 * 3 + 17 is 10:03:17.
constexpr int Hour = 3600;

// The frame keeps its escapes, as Parse is handed it in the form it came off the line; 2 is the
// station code sent ahead of the card's data.
QString frameOf(const SportIdentCard& card)
{
    return SportIdentFramer::toHex(SportIdentStation::contents(card, 2));
}

TimeValue at(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}

class clsSportIdentTipDataParse : public ::testing::Test {
protected:
    QStringList logLines() const
    {
        QFile file(log.path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    // Built from the folder's path, so it must stay declared after the folder.
    SiDebugLog log{folder.path()};
};

TEST_F(clsSportIdentTipDataParse, ReadsAFullCardFromTheStationsFrame)
{
    SportIdentCard card;
    card.number = 12345;
    card.startNumber = 7;
    for (int i = 1; i <= 30; ++i)
        card.punches << SportIdentCard::Punch{100 + i, 10 * Hour + 60 * i + 17};
    card.punches << SportIdentCard::Punch{99, 0};  // punch 31: code only, not read
    // The counter stands one above the number of punches, so 31 means 30. The record with code 99
    // lies beyond that count, which is why CheckCount stays 30 and ControlNum(31) gives 0 below.
    card.punchCounter = 31;

    clsSportIdentTipData tip;
    tip.setDebugLog(log);
    tip.Parse(frameOf(card));
    ASSERT_TRUE(tip.IsValid());
    EXPECT_EQ(tip.SINumber, 12345);
    EXPECT_EQ(tip.StartNumber, 7);
    EXPECT_EQ(tip.CheckCount, 30);
    EXPECT_TRUE(tip.FinishTime.isZero());
    for (int i = 1; i <= 30; ++i) {
        EXPECT_EQ(tip.ControlNum(i), 100 + i) << i;
        EXPECT_EQ(tip.ControlTime(i), at(10, i, 17)) << i;
    }
    EXPECT_EQ(tip.ControlNum(31), 0);

    const QStringList lines = logLines();
    // Three head lines and one for each punch. A card without a finish gets no Finish line, and
    // reading ends with the 30th record, so no empty record is logged after it.
    ASSERT_EQ(lines.size(), 3 + 30);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"SINo 12345", "StNo 7", "Count 30"}));
    // Index 5 is the third punch line, after the three head lines at 0 to 2.
    EXPECT_EQ(lines.at(5), QStringLiteral("Ctrl3 (103) 10:03:17"));
    EXPECT_EQ(lines.last(), QStringLiteral("Ctrl30 (130) 10:30:17"));
}

TEST_F(clsSportIdentTipDataParse, StopsAtTheFirstEmptyRecordAndLogsTheFinish)
{
    SportIdentCard card;
    card.number = 54321;
    card.startNumber = 1200;
    card.finishSeconds = 10 * Hour + 20 * 60;
    card.punches = {{31, 10 * Hour + 60}, {32, 10 * Hour + 120}, {104, 10 * Hour + 137}};

    clsSportIdentTipData tip;
    tip.setDebugLog(log);
    tip.Parse(frameOf(card));
    ASSERT_TRUE(tip.IsValid());
    EXPECT_EQ(tip.FinishTime, at(10, 20, 0));
    EXPECT_EQ(tip.CheckCount, 3);
    EXPECT_EQ(tip.ControlNum(4), 0);
    // The empty fourth record is logged before reading stops, so there is one Ctrl line more than
    // there are punches.
    EXPECT_EQ(logLines(), QStringList({"SINo 54321", "StNo 1200", "Count 3", "Finish 10:20:00",
                                       "Ctrl1 (31) 10:01:00", "Ctrl2 (32) 10:02:00", "Ctrl3 (104) 10:02:17",
                                       "Ctrl4 (0) 00:00:00"}));
    // Punch numbers begin at 1 and 51 lies past the end. Both throw, whereas an unused number
    // within the range, like 4 above, gives 0.
    EXPECT_THROW(tip.ControlNum(0), std::out_of_range);
    EXPECT_THROW(tip.ControlTime(51), std::out_of_range);
}

TEST_F(clsSportIdentTipDataParse, CountsTheCardSeriesAsThePrintedNumber)
{
    struct Row {
        const char* name;
        int series;
        int number;
        qint32 expected;
    };
    // From series 2 on, the series counts as hundred thousands before the card number: 4 × 100000
    // + 65535 = 465535. Series 0 and 1 leave the number as it is.
    const QList<Row> rows{
        {"series 0", 0, 12345, 12345},
        {"series 1 is not printed", 1, 12345, 12345},
        {"series 2", 2, 12345, 212345},
        {"series 4, highest number", 4, 65535, 465535},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SportIdentCard card;
        card.number = row.number;
        // The card has no punches, so without a finish it would be refused whatever its series.
        card.finishSeconds = 10 * Hour;
        QByteArray data = card.data();
        // The number is stored high byte first: 12345 is 0x3039, so 0x30 goes to offset 4 and 0x39
        // to offset 5.
        data[4] = char(row.number >> 8);
        data[5] = char(row.number & 0xFF);
        // The series byte follows the card number (card offset 6).
        data[6] = char(row.series);
        // Only the station code and the data are escaped. The STX in front and the ETX at the end
        // must stay bare, as they mark the frame's limits; a series byte of 2 goes out as 10 02.
        const QByteArray frame =
            QByteArray("\x02\x31") + SportIdentStation::escaped(QByteArray(1, 2) + data) + QByteArray(1, 0x03);
        clsSportIdentTipData tip;
        tip.setDebugLog(log);
        tip.Parse(SportIdentFramer::toHex(frame));
        EXPECT_TRUE(tip.IsValid());
        EXPECT_EQ(tip.SINumber, row.expected);
    }
}

TEST_F(clsSportIdentTipDataParse, RefusesWhatIsNoCardOrCannotBeWritten)
{
    // The punch record is always filled in, so the counter alone decides how many punches count:
    // with 1 there are none, in spite of the record, and the card is usable only if it has a
    // finish.
    const auto withCounter = [](int counter, bool finish) {
        SportIdentCard card;
        card.number = 500;
        if (finish)
            card.finishSeconds = 10 * Hour;
        card.punches = {{31, 10 * Hour - 60}};
        card.punchCounter = counter;
        return frameOf(card);
    };
    struct Row {
        const char* name;
        QString frame;
        bool valid;
    };
    // The limits lie at 51, which means 50 punches and is accepted, and 52, which is refused even
    // with a finish.
    const QList<Row> rows{
        {"not hexadecimal", QStringLiteral("02XY03"), false},
        {"odd length", QStringLiteral("0246490"), false},
        {"card inserted message", QStringLiteral("02464903"), false},
        {"no finish and no punch", withCounter(1, false), false},
        {"finish and no punch", withCounter(1, true), true},
        {"50 punches", withCounter(51, false), true},
        {"punch counter above 51", withCounter(52, true), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsSportIdentTipData tip;
        tip.setDebugLog(log);
        EXPECT_NO_THROW(tip.Parse(row.frame));
        EXPECT_EQ(tip.IsValid(), row.valid);
        // A card the station cannot write is an empty record, not a failure.
        clsEcardTagData record;
        EXPECT_NO_THROW(record = tip.Translate(at(10, 0, 0), 249, at(0, 0, 10)));
        // For accepted cards Translate is only required not to throw; the record itself is checked
        // in the tests below.
        if (!row.valid) {
            EXPECT_FALSE(record.IsValid());
        }
    }
}

// 36 punches and no finish: the card keeps times for the first 30 only, so
// the read is the 30th punch's time plus the margin, and no punch is made up
// for the six without a time.
TEST(clsSportIdentTipDataTranslate, ACardOfMoreThanThirtyPunchesWithoutFinishIsReadAtItsLastTimedPunch)
{
    SportIdentCard card;
    card.number = 4711;
    // Punches 31 to 36 have a code but time 0. The others are 235 seconds apart, starting at
    // 10:01:00.
    for (int i = 1; i <= 36; ++i)
        card.punches << SportIdentCard::Punch{100 + i, i <= 30 ? 10 * Hour + 60 + (i - 1) * 235 : 0};
    QTemporaryDir folder;
    clsSportIdentTipData tip;
    tip.setDebugLog(SiDebugLog(folder.path()));
    tip.Parse(frameOf(card));
    ASSERT_TRUE(tip.IsValid());
    ASSERT_EQ(tip.CheckCount, 36);

    // Started 10:00:00; the 30th punch at 10:01:00 + 29 × 235 s = 1:54:35.
    const QString text = tip.TranslateText(at(10, 0, 0), 249, at(0, 0, 10));
    // The text opens with the time of day of the read, 10:00:00 + 1:54:45 = 11:54:45, while its
    // entries count from the start. With no finish there is no 249 entry between the last punch
    // and the 250 of the read.
    EXPECT_TRUE(text.startsWith(QStringLiteral("99/12/30 11:54:45, "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(", 130, 01:54:35, 250, 01:54:45"))) << text.toStdString();
    // The only code 0 is the card's own start entry after the label.
    EXPECT_EQ(text.count(QStringLiteral(", 0, ")), 1) << text.toStdString();

    const clsEcardTagData record = tip.Translate(at(10, 0, 0), 249, at(0, 0, 10));
    ASSERT_TRUE(record.IsValid());
    // Entry 1 of the record is the start with code 0, so punch n is entry n + 1: the 30th punch is
    // entry 31 and the read is entry 32.
    EXPECT_EQ(record.ControlNum(31), 130);
    EXPECT_EQ(record.ControlNum(32), 250);
    EXPECT_EQ(record.ControlTime(32), at(1, 54, 45));
}

TEST(clsSportIdentTipDataTranslate, WritesTheCardReadTextByteForByte)
{
    // "SPORTIDENT ", then the start number right-aligned in 13 columns.
    const QString label = QStringLiteral("[SPORTIDENT ") + QString(12, u' ') + QStringLiteral("7]");
    struct Row {
        const char* name;
        qint32 number;
        QList<SportIdentCard::Punch> punches;
        std::optional<int> finish;
        int counter;
        TimeValue start;
        QString text;
    };
    // The read is the finish plus the 10 second margin, or the last timed punch plus it: 10:20:00
    // gives 10:20:10, 10:12:30 gives 10:12:40. On the 12-hour clock a 13:00:00 start is 1:00:00,
    // so a punch at 1:05:00 is written as 00:05:00, and one at 0:30:00, before the start, as
    // 00:00:00.
    const QList<Row> rows{
        {"with finish", 12345, {{31, 10 * Hour + 300}, {32, 10 * Hour + 750}}, 10 * Hour + 1200, 3, at(10, 0, 0),
         "99/12/30 10:20:10, " + label
             + " Card No. (12345), (2003,Week 1), 0, 00:00:00, 31, 00:05:00, 32, 00:12:30, 249, 00:20:00, "
               "250, 00:20:10"},
        {"without finish", 12345, {{31, 10 * Hour + 300}, {32, 10 * Hour + 750}}, std::nullopt, 3, at(10, 0, 0),
         "99/12/30 10:12:40, " + label
             + " Card No. (12345), (2003,Week 1), 0, 00:00:00, 31, 00:05:00, 32, 00:12:30, 250, 00:12:40"},
        // Counted punches the card holds no time for are not written.
        {"punch counter above the punches read", 12345, {{31, 10 * Hour + 300}}, 10 * Hour + 1200, 4,
         at(10, 0, 0),
         "99/12/30 10:20:10, " + label
             + " Card No. (12345), (2003,Week 1), 0, 00:00:00, 31, 00:05:00, 249, 00:20:00, 250, 00:20:10"},
        {"punch counter above the punches read, no finish", 12345, {{31, 10 * Hour + 300}}, std::nullopt, 4,
         at(10, 0, 0),
         "99/12/30 10:05:10, " + label
             + " Card No. (12345), (2003,Week 1), 0, 00:00:00, 31, 00:05:00, 250, 00:05:10"},
        {"afternoon start on the 12-hour clock", 12345, {{31, 1 * Hour + 300}}, 1 * Hour + 1800, 2, at(13, 0, 0),
         "99/12/30 13:30:10, " + label
             + " Card No. (12345), (2003,Week 1), 0, 00:00:00, 31, 00:05:00, 249, 00:30:00, 250, 00:30:10"},
        {"punch before the start", 12345, {{31, 1800}}, 1 * Hour + 1800, 2, at(13, 0, 0),
         "99/12/30 13:30:10, " + label
             + " Card No. (12345), (2003,Week 1), 0, 00:00:00, 31, 00:00:00, 249, 00:30:00, 250, 00:30:10"},
        {"series-2 card", 212345, {}, 10 * Hour + 1200, 1, at(10, 0, 0),
         "99/12/30 10:20:10, " + label + " Card No. (212345), (2003,Week 1), 0, 00:00:00, 249, 00:20:00, 250, "
                                         "00:20:10"},
    };
    QTemporaryDir folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SportIdentCard card;
        card.number = row.number;
        card.startNumber = 7;
        card.punches = row.punches;
        card.finishSeconds = row.finish;
        card.punchCounter = row.counter;
        clsSportIdentTipData tip;
        tip.setDebugLog(SiDebugLog(folder.path()));
        tip.Parse(frameOf(card));
        ASSERT_TRUE(tip.IsValid());
        EXPECT_EQ(tip.TranslateText(row.start, 249, at(0, 0, 10)).toStdString(), row.text.toStdString());
        const clsEcardTagData record = tip.Translate(row.start, 249, at(0, 0, 10));
        // The card record takes it back whole, label and all.
        EXPECT_TRUE(record.IsValid());
        EXPECT_EQ(record.EcardNo, row.number);
        // Display gives the label in pieces of eight characters. "SPORTIDENT " and the 13 columns
        // make 24, so the third piece is the end of the padded start number.
        EXPECT_EQ(record.Display(1), QStringLiteral("SPORTIDE"));
        EXPECT_EQ(record.Display(3), QStringLiteral("       7"));
        // Times after the start rise from the card's zero; one before the
        // start stays at zero, which the course check's time order reports.
        if (QByteArray(row.name) == "punch before the start") {
            EXPECT_EQ(record.ControlTime(2), TimeValue());
        } else if (!row.punches.isEmpty()) {
            // Entry 2 is the first punch, as entry 1 is the start. The series-2 card is left out
            // because it has no punch and its entry 2 is the finish.
            EXPECT_GT(record.ControlTime(2), TimeValue());
        }
    }
}

} // namespace
