/*
 * Parses one-line card read texts into a card record and compares the fields with a table of
 * expected values, for well-formed and for damaged texts. A second test covers how the bracketed
 * label is cut into display texts. Each case parses into a fresh record, so no field is carried
 * over from another text.
 */
#include <data/ecard/clsEcardTagData.h>

#include <common/CbasGeneral.h>

#include <gtest/gtest.h>

namespace {

const QString Example =
    QStringLiteral("04/07/29 10:15:30, Card No. (777), (2003,Week 12), 0, 00:00:00, 31, 00:12:05, 250, 00:48:31");

// The card record filled from its text, as every read reaches the station.
TEST(StationRegnlyText, ReadsTheTextsTheStationMeets)
{
    struct Row {
        const char* name;
        QString text;
        // An invalid text may still leave fields filled: the row whose last code has no time keeps
        // card 777 and its production date.
        bool valid;
        qint32 card;
        qint32 year;
        qint32 week;
        QList<qint32> codes;
        // Counted from 1 with the leading 0 entry included: codes 0, 31, 250 give 3. It is 0 when
        // no entries were taken.
        qint32 readingUnitPos;
        // The read time less the reading unit's time: 10:15:30 - 00:48:31 = 09:26:59. The row that
        // ends in a code without time expects the read time itself.
        QString activate;
        QString display1;
    };
    const QString blanks(8, u' ');
    const QList<Row> rows{
        {"example", Example, true, 777, 2003, 12, {0, 31, 250}, 3, "09:26:59", blanks},
        {"trailing semicolon", Example + u';', true, 777, 2003, 12, {0, 31, 250}, 3, "09:26:59", blanks},
        {"four parts", QStringLiteral("04/07/29 10:15:30, Card No. (777), (2003,Week 12)"), false, 0, 0, 0, {}, 0,
         "00:00:00", QString()},
        {"no number after the bracket",
         QStringLiteral("04/07/29 10:15:30, Card No. (), (2003,Week 12), 0, 00:00:00, 250, 00:01:00"), false, 0, 0,
         0, {}, 0, "00:00:00", QString()},
        {"last code without time",
         QStringLiteral("04/07/29 10:15:30, Card No. (777), (2003,Week 12), 0, 00:00:00, 31"), false, 777, 2003, 12,
         {0, 31}, 2, "10:15:30", blanks},
        {"label closed 25 characters on",
         QStringLiteral("04/07/29 10:15:30, [ABCDEFGHIJKLMNOPQRSTUVWX] Card No. (777), (2003,Week 12), 0, 00:00:00, "
                        "250, 00:48:31"),
         true, 777, 2003, 12, {0, 250}, 2, "09:26:59", QStringLiteral("ABCDEFGH")},
        {"label closed sooner",
         QStringLiteral("04/07/29 10:15:30, [ABCDEFGHIJKLMNOPQRSTUVW] Card No. (777), (2003,Week 12), 0, 00:00:00, "
                        "250, 00:48:31"),
         true, 777, 2003, 12, {0, 250}, 2, "09:26:59", blanks},
        {"short week part", QStringLiteral("04/07/29 10:15:30, Card No. (777), (2003,Wk), 0, 00:00:00, 250, 00:48:31"),
         false, 777, 2003, 0, {}, 0, "00:00:00", blanks},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsEcardTagData tag;
        // Damaged text has to end in IsValid() being false, not in an exception.
        ASSERT_NO_THROW(tag.SetRegnlyFormat(row.text));
        EXPECT_EQ(tag.IsValid(), row.valid);
        EXPECT_EQ(tag.EcardNo, row.card);
        EXPECT_EQ(tag.ProductionYear, row.year);
        EXPECT_EQ(tag.ProductionWeek, row.week);
        // value() gives 0 past the end of the list, so the loop also demands that the entries
        // after the last expected code are 0.
        for (int i = 1; i <= clsEcardTagData::PunchCount; ++i)
            EXPECT_EQ(tag.ControlNum(i), row.codes.value(i - 1)) << "entry " << i;
        EXPECT_EQ(tag.ReadingUnitPosIndex, row.readingUnitPos);
        EXPECT_EQ(CbasGeneral::FormatTime(tag.ActivateTime, QStringLiteral("hh:nn:ss")), row.activate);
        EXPECT_EQ(tag.Display(1), row.display1);
    }
}

// The label holds 24 letters, eight for each display text. Text 1 is checked in the table above,
// where a label of 23 letters leaves it blank.
TEST(StationRegnlyText, LabelFillsTheThreeDisplayTexts)
{
    clsEcardTagData tag;
    tag.SetRegnlyFormat(QStringLiteral(
        "04/07/29 10:15:30, [ABCDEFGHIJKLMNOPQRSTUVWX] Card No. (777), (2003,Week 12), 0, 00:00:00, 250, 00:48:31"));
    EXPECT_EQ(tag.Display(2), QStringLiteral("IJKLMNOP"));
    EXPECT_EQ(tag.Display(3), QStringLiteral("QRSTUVWX"));
}

} // namespace
