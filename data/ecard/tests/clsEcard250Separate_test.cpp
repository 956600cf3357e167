/*
 * Checks the decoding of Emit 250 card frames that a builder makes from chosen fields. One test
 * compares the complete text form of a frame, mainly where the punch list ends; the other reads
 * single fields and the century of the production year. The reading time is passed in beside the
 * frame, and a fixed one keeps the expected texts constant.
 */
#include <data/ecard/EcardText.h>
#include <data/ecard/clsEcard250Separate.h>
#include <tests/support/Emit250Frames.h>

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

const TimeValue ReadAt = EcardText::fromDateTime(QDateTime(QDate(2026, 11, 15), QTime(10, 30, 0)));
const QString Head = QStringLiteral("26/11/15 10:30:00, Card No. (2050), (2011,Week 7)");

QString parsed(const Emit250FrameBuilder& builder)
{
    clsEcard250Separate card;
    card.ReadData(builder.build(), ReadAt);
    return card.RegnlyFormat();
}

TEST(clsEcard250Separate, RegnlyTextOfFrames)
{
    // Each call returns a new builder by value, so the slots a row adds do not reach the other
    // rows.
    auto base = [] { return Emit250FrameBuilder().card(2050).week(7).year(11).slot(1, 0, 0); };
    Emit250FrameBuilder all50 = base();
    QString all50Text = Head + QStringLiteral(", 0, 00:00:00");
    for (int i = 2; i <= 50; ++i) {
        // Slot 7, for example, holds code 7 at 420 seconds and is expected as ", 7, 00:07:00".
        all50.slot(i, i, i * 60);
        all50Text += QStringLiteral(", %1, 00:%2:00").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    }
    // The last slot becomes code 250 with a time, so the full list ends at the slot limit and not
    // at an end mark.
    all50.slot(50, 250, 3000);
    all50Text.replace(QStringLiteral(", 50, 00:50:00"), QStringLiteral(", 250, 00:50:00"));

    struct Row {
        const char* name;
        Emit250FrameBuilder frame;
        QString text;
    };
    // Code 250 ends the list only when its time is 0; code 255 with time 0 is still written. The
    // longest time is 65535 seconds, which is 18 * 3600 + 12 * 60 + 15.
    const Row rows[] = {
        {"code 250 with no time ends the list",
         base().slot(2, 31, 300).slot(3, 250, 0).slot(4, 32, 600),
         Head + QStringLiteral(", 0, 00:00:00, 31, 00:05:00")},
        {"code 250 with a time is written",
         base().slot(2, 31, 300).slot(3, 250, 900).slot(4, 32, 960),
         Head + QStringLiteral(", 0, 00:00:00, 31, 00:05:00, 250, 00:15:00, 32, 00:16:00")},
        {"the first position is written even empty", base().slot(2, 31, 300).slot(1, 0, 0).card(2050),
         Head + QStringLiteral(", 0, 00:00:00, 31, 00:05:00")},
        {"codes above 250 are punch codes", base().slot(2, 251, 60).slot(3, 255, 0),
         Head + QStringLiteral(", 0, 00:00:00, 251, 00:01:00, 255, 00:00:00")},
        {"the longest time", base().slot(2, 31, 0xFFFF), Head + QStringLiteral(", 0, 00:00:00, 31, 18:12:15")},
        {"50 positions and no more", all50, all50Text},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parsed(row.frame), row.text);
    }
}

// The year follows the card record: a card of 2005 carries 5.
TEST(clsEcard250Separate, FieldsAndTheCentury)
{
    struct Row {
        int byte;
        int year;
    };
    // Bytes 80 and 81 are the two sides of the century change: up to 80 counts from 2000, from 81
    // on counts from 1900.
    for (const Row row : {Row{5, 2005}, Row{80, 2080}, Row{81, 1981}, Row{99, 1999}, Row{0, 2000}}) {
        SCOPED_TRACE(row.byte);
        clsEcard250Separate card;
        card.ReadData(Emit250FrameBuilder().card(0x0A0B0C).week(42).year(row.byte).display("ABCDEFGHIJKLMNOPQRSTUVWX").build(),
                      ReadAt);
        EXPECT_EQ(card.ProductionYear, row.year);
        EXPECT_EQ(card.ProductionWeek, 42);
        // The three bytes of the number differ, so a wrong byte order would give another number.
        EXPECT_EQ(card.EcardNo, 0x0A0B0C);
        // The display is read in groups of eight characters counted from 1, so group 2 starts at
        // I.
        EXPECT_EQ(card.Display(2), QStringLiteral("IJKLMNOP"));
        EXPECT_EQ(card.EmitSystem, QStringLiteral("EMIT EPT SYS VER 2              "));
        EXPECT_EQ(card.ReadTime, ReadAt);
        EXPECT_THROW(card.ControlNum(51), std::out_of_range);
    }
}

} // namespace
