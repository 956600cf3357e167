/*
 * Loads card records from text through SetRegnlyFormat and from binary frames through ReadData,
 * then compares fields, punches, written text and keys with literal values. The text tests fill a
 * fresh record through loaded(), except where reuse itself is tested. The frame tests build their
 * bytes with Emit250FrameBuilder and pass a fixed read time, so results do not depend on when they
 * run. The one test without a read time replaces the program clock's source and has to put it
 * back. Another test joins both paths by writing a frame's card as text and loading that text
 * again.
 */
#include <tests/support/Emit250Frames.h>

#include <clsEcardTagData.h>
#include <EcardText.h>

#include <common/Cp932.h>
#include <platform/clock/ProgramClock.h>

#include <gtest/gtest.h>

namespace {

// Elements are split at commas, and the comma inside (2011,Week 7) counts as one. The date, card
// number, year and week therefore make four elements, and each punch adds two more, a code and its
// time.
const QString Example = QStringLiteral(
    "12/05/20 10:15:30, Card No. (123456), (2011,Week 7), 31, 00:05:12, 32, 00:10:01");

TimeValue at(int y, int mo, int d, int h, int n, int s)
{
    return EcardText::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, n, s)));
}

TimeValue secs(int s)
{
    return TimeValue::fromSeconds(s);
}

// The record is new on each call, so a value found after a failed load comes from this text and
// not from an earlier card.
clsEcardTagData loaded(const QString& text)
{
    clsEcardTagData card;
    card.SetRegnlyFormat(text);
    return card;
}

TEST(EcardRegnly, TheExampleReadsAndWritesBothWays)
{
    const clsEcardTagData card = loaded(Example);
    ASSERT_TRUE(card.IsValid());
    EXPECT_EQ(card.EcardNo, 123456);
    EXPECT_EQ(card.ProductionYear, 2011);
    EXPECT_EQ(card.ProductionWeek, 7);
    EXPECT_EQ(card.ReadTime, at(2012, 5, 20, 10, 15, 30));
    EXPECT_EQ(card.ControlNum(1), 31);
    EXPECT_EQ(card.ControlTime(1), secs(5 * 60 + 12));
    EXPECT_EQ(card.ControlNum(2), 32);
    EXPECT_EQ(card.ControlTime(2), secs(10 * 60 + 1));
    EXPECT_EQ(card.ControlNum(3), 0);
    // Two punches are filled and neither has code 250, so the last filled position counts as the
    // reading unit.
    EXPECT_EQ(card.ReadingUnitPosIndex, 2);
    // The activation time is the time of day of the reading less the time at the reading unit
    // position: 10:15:30 minus 601 seconds is 10:05:29. The date takes no part in it.
    EXPECT_EQ(card.ActivateTime, TimeValue::fromHms(10, 15, 30) - secs(601));
    EXPECT_EQ(card.RegnlyFormat(), Example);
    // A plain "Card No." element carries no label, and the display block then reads as eight
    // blanks rather than as an empty text.
    EXPECT_EQ(card.Display(1), QStringLiteral("        "));
    // The key is the read time as yyMMddhhmmss followed by the card number: 120520, 101530,
    // 123456.
    EXPECT_EQ(card.UniqueKey(), QStringLiteral("120520101530123456"));
}

TEST(EcardRegnly, TextTable)
{
    struct Row {
        const char* name;
        QString text;
        bool valid;
        qint32 card;
        int readingUnit;
        QString writtenBack; // empty: not compared
    };
    // These are the four header elements alone. A row that appends nothing is refused for having
    // too few, and one that appends only ", 31" reaches five but lacks the time of its punch.
    const QString head = QStringLiteral("12/05/20 10:15:30, Card No. (5), (2011,Week 7)");
    // Fifty-one pairs are one more than a record holds. Pair i has code 30 + i and a time of i
    // minutes, so the last is 81 at 00:51:00.
    QString fiftyOne = head;
    for (int i = 1; i <= 51; ++i)
        fiftyOne += QStringLiteral(", %1, 00:%2:00").arg(30 + i).arg(i % 60, 2, 10, QLatin1Char('0'));
    // An invalid record is not always an empty one. When the date or the card number cannot be
    // read, the card number stays 0, but when only a punch is bad, as in "31, 1 minute", card 5
    // and reading unit 1 remain. Callers therefore have to ask IsValid and not judge by the card
    // number. The row with codes 31, 0, 33 shows that the reading unit is still position 3
    // although the written text ends after the first punch.
    const Row rows[] = {
        {"one trailing ; is removed", head + ", 31, 00:01:00;", true, 5, 1, head + ", 31, 00:01:00"},
        {"only one ; is removed", head + ", 31, 00:01:00;;", false, 5, 1, {}},
        {"blanks around the text", "  " + head + ", 31, 00:01:00  ", true, 5, 1, {}},
        {"four elements are too few", head, false, 0, 0, {}},
        {"five elements: a code without its time", head + ", 31", false, 5, 1, {}},
        {"position 1 written even with code 0", head + ", 0, 00:00:00, 31, 00:01:00", true, 5, 2,
         head + ", 0, 00:00:00, 31, 00:01:00"},
        {"writing stops at the first code 0", head + ", 31, 00:01:00, 0, 00:02:00, 33, 00:03:00", true, 5, 3,
         head + ", 31, 00:01:00"},
        {"no date", "hello, Card No. (5), (2011,Week 7), 31, 00:01:00", false, 0, 0, {}},
        {"no card number", "12/05/20 10:15:30, Card No. (x5), (2011,Week 7), 31, 00:01:00", false, 0, 0, {}},
        {"a punch time that is no time", head + ", 31, 1 minute", false, 5, 1, {}},
        {"more than 50 pairs", fiftyOne, false, 5, 0, {}},
        {"years of the last century", "98/12/31 23:59:59, Card No. (5), (1997,Week 52), 31, 00:01:00", true, 5, 1,
         "98/12/31 23:59:59, Card No. (5), (1997,Week 52), 31, 00:01:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const clsEcardTagData card = loaded(row.text);
        EXPECT_EQ(card.IsValid(), row.valid);
        EXPECT_EQ(card.EcardNo, row.card);
        EXPECT_EQ(card.ReadingUnitPosIndex, row.readingUnit);
        if (!row.writtenBack.isEmpty()) {
            EXPECT_EQ(card.RegnlyFormat(), row.writtenBack);
        }
    }
}

TEST(EcardRegnly, TheTwoDigitYearWindow)
{
    // Two-digit years up to 29 belong to 2000 and from 30 on to 1900, so these two lines pin both
    // sides of the border. A four-digit year is taken as it stands, which is why 2031 does not
    // become 1931.
    EXPECT_EQ(EcardText::readRegnlyDate(QStringLiteral("29/01/02 03:04:05")), at(2029, 1, 2, 3, 4, 5));
    EXPECT_EQ(EcardText::readRegnlyDate(QStringLiteral("30/01/02 03:04:05")), at(1930, 1, 2, 3, 4, 5));
    EXPECT_EQ(EcardText::readRegnlyDate(QStringLiteral("2031/01/02 03:04:05")), at(2031, 1, 2, 3, 4, 5));
    // Month 13 and day 40 give no value at all; they are not carried over into a later date.
    EXPECT_FALSE(EcardText::readRegnlyDate(QStringLiteral("12/13/40 03:04:05")));
    EXPECT_EQ(EcardText::regnlyDate(at(2005, 6, 7, 8, 9, 10)), QStringLiteral("05/06/07 08:09:10"));
}

TEST(EcardRegnly, FiftyPairsFillEveryPositionAndMoreAreRefused)
{
    QString text = QStringLiteral("12/05/20 10:15:30, Card No. (5), (2011,Week 7)");
    // Here pair i lasts i seconds, so position 50 holds code 80 and the refused pair would be code
    // 81 at 00:00:51.
    for (int i = 1; i <= 51; ++i)
        text += QStringLiteral(", %1, 00:%2:%3").arg(30 + i).arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    const clsEcardTagData card = loaded(text);
    EXPECT_FALSE(card.IsValid());
    EXPECT_EQ(card.ControlNum(50), 80) << "positions 1-50 are still filled";
    EXPECT_EQ(card.ReadingUnitPosIndex, 0) << "no position beyond the record";
    // Positions and display blocks both count from 1. An index outside the range throws instead of
    // returning 0 or blanks, so a loop that starts at 0 or runs to 51 fails at once.
    EXPECT_THROW(card.ControlNum(51), std::out_of_range);
    EXPECT_THROW(card.Display(0), std::out_of_range);
}

TEST(EcardRegnly, TheExtendedLabel)
{
    struct Row {
        const char* name;
        QString element; // e1 of the text
        QString display; // the three texts joined
        qint32 card;
    };
    // The label has 24 characters, eight for each of the three display blocks. Capitals, digits
    // and small letters differ, so a block cut at the wrong place shows in the comparison.
    const QString label = QStringLiteral("ABCDEFGH12345678abcdefgh");
    // A label counts only when "]" stands 25 characters after "[". With 23 characters it stands at
    // 24, and the whole label reads as blanks while the record stays valid. Each row still has to
    // find card 77, also where the label holds brackets or parentheses of its own.
    const Row rows[] = {
        {"] at +25", " [" + label + "] Card No. (77)", label, 77},
        {"] elsewhere", " [" + label.left(23) + "] Card No. (77)", QString(24, u' '), 77},
        // The label's own "]" is a character of it: the closing one stands
        // 25 characters after the "[", as every label is written.
        {"] inside the label", " [ABC]EFGH12345678abcdefgh] Card No. (77)", QStringLiteral("ABC]EFGH12345678abcdefgh"),
         77},
        {"] and ( inside the label", " [A](B)C(D]1234567abcdefg)] Card No. (77)",
         QStringLiteral("A](B)C(D]1234567abcdefg)"), 77},
        {"an empty label", " [] Card No. (77)", QString(24, u' '), 77},
        {"a bracket inside the label", " [AB(CD)GH12345678abcdefgh] Card No. (77)",
         QStringLiteral("AB(CD)GH12345678abcdefgh"), 77},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const clsEcardTagData card =
            loaded("12/05/20 10:15:30," + row.element + ", (2011,Week 7), 31, 00:01:00, 250, 00:02:00");
        EXPECT_TRUE(card.IsValid());
        EXPECT_EQ(card.EcardNo, row.card);
        EXPECT_EQ(card.Display(1) + card.Display(2) + card.Display(3), row.display);
        EXPECT_EQ(card.ReadingUnitPosIndex, 2);
    }
}

TEST(EcardRegnly, AShortWeekElementMakesTheLoadInvalid)
{
    // This text has as many elements as a valid one with a single punch, so the load fails on the
    // content of the week element and not on the count.
    const clsEcardTagData card = loaded(QStringLiteral("12/05/20 10:15:30, Card No. (5), (2011, Wk), 31, 00:01:00"));
    EXPECT_FALSE(card.IsValid());
    EXPECT_EQ(card.ControlNum(1), 0) << "the punches are not read";
}

// A reused record keeps nothing of the card it held before.
TEST(EcardRegnly, AnInvalidTextEmptiesARecordThatHeldAValidCard)
{
    // Each text fails at a different point: too few elements, the date, the card number, the week.
    // Clearing the record in only one of these branches would let another row keep old punches.
    const QString rejected[] = {
        QStringLiteral("12/05/20 10:15:30, Card No. (5)"),
        QStringLiteral("no date, Card No. (5), (2011,Week 7), 31, 00:01:00"),
        QStringLiteral("12/05/20 10:15:30, Card No. (x), (2011,Week 7), 31, 00:01:00"),
        QStringLiteral("12/05/20 10:15:30, Card No. (5), (2011,W7), 31, 00:01:00"),
    };
    for (const QString& text : rejected) {
        SCOPED_TRACE(text.toStdString());
        clsEcardTagData card;
        card.SetRegnlyFormat(Example);
        ASSERT_TRUE(card.IsValid());
        card.SetRegnlyFormat(text);
        EXPECT_FALSE(card.IsValid());
        EXPECT_EQ(card.ReadingUnitPosIndex, 0);
        // The example filled position 2 with code 32, so a 0 here proves that the old punch was
        // cleared.
        EXPECT_EQ(card.ControlNum(2), 0);
    }
    clsEcardTagData card;
    card.SetRegnlyFormat(Example);
    // The frame loader has to empty a reused record too, even when it refuses the bytes for their
    // length.
    card.ReadData(QByteArray(215, '\0'), TimeValue::fromHms(10, 0, 0));
    EXPECT_FALSE(card.IsValid()) << "a short frame";
    EXPECT_EQ(card.EcardNo, 0);
    EXPECT_EQ(card.ReadingUnitPosIndex, 0);
}

TEST(EcardRegnly, ALabelFromDisplayBytesReadsBackTheSameCard)
{
    QByteArray display = "AB,CDEFG";
    // The length 8 is needed because the block begins with a zero byte; taken as a C string it
    // would end there and add nothing.
    display += QByteArray("\0\xff;|ok!~", 8);
    display += "12345678";
    const QByteArray frame = Emit250FrameBuilder()
                                 .card(4321)
                                 .week(12)
                                 .year(19)
                                 .slot(1, 31, 100)
                                 .slot(2, 32, 200)
                                 .slot(3, 250, 300)
                                 .display(display)
                                 .build();
    clsEcardTagData card;
    card.ReadData(frame, at(2024, 3, 4, 9, 0, 0));
    ASSERT_TRUE(card.IsValid());
    EXPECT_EQ(card.Display(2), QString(QChar(0)) + QChar(0xFF) + QStringLiteral(";|ok!~")) << "the bytes as read";

    const QString text = card.ExtendRegnlyFormat();
    // The comma, the zero byte, 0xFF, ";" and "|" each become one blank in the written label. The
    // label keeps its 24 characters, so "]" stays where the reader expects it.
    EXPECT_TRUE(text.contains(QStringLiteral(", [AB CDEFG    ok!~12345678] Card No. (4321)"))) << text.toStdString();
    // Equal comma counts show that the label adds no element, since an extra one would shift the
    // year, week and punches for the reader.
    EXPECT_EQ(text.count(u','), card.RegnlyFormat().count(u','));
    EXPECT_EQ(Cp932::decode(Cp932::encode(text)), text) << "a code page 932 file gives the same text back";

    // The added ";" is dropped on loading, so the text reads the same with or without it.
    const clsEcardTagData back = loaded(text + u';');
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(back.EcardNo, 4321);
    EXPECT_EQ(back.Display(1) + back.Display(2) + back.Display(3), QStringLiteral("AB CDEFG    ok!~12345678"));
    EXPECT_EQ(back.RegnlyFormat(), card.RegnlyFormat());
    // The two records differ in their display texts, yet the stock keys agree, so the label must
    // not enter the key.
    EXPECT_EQ(back.StockKey(), card.StockKey());
    EXPECT_EQ(back.ActivateTime, card.ActivateTime);
    EXPECT_EQ(EcardText::regnlyCardNumber(text), 4321);
}

TEST(EcardFrame, FrameTable)
{
    const TimeValue readTime = at(2024, 3, 4, 10, 0, 0);
    struct Row {
        const char* name;
        Emit250FrameBuilder frame;
        int year;
        std::vector<std::pair<int, int>> punches; // positions 1.. (code, seconds)
        int readingUnit;
        int activateFrom; // seconds subtracted from 10:00:00; -1: ActivateTime stays 0
        QString tail;     // the punches as RegnlyFormat writes them
    };
    // The year byte turns at 80 and 81, unlike the text dates, which turn at 29 and 30. Codes 251
    // to 255 clear both code and time, whereas a plain code 0 keeps its time, as with the 150
    // seconds at position 3. In that row the reading unit is 4, the last position with a code.
    // 0xFFFF is 65535 seconds, written as 18:12:15.
    const Row rows[] = {
        {"year byte 80", Emit250FrameBuilder().year(80).slot(1, 31, 60), 2080, {{31, 60}}, 1, 60, ", 31, 00:01:00"},
        {"year byte 81", Emit250FrameBuilder().year(81).slot(1, 31, 60), 1981, {{31, 60}}, 1, 60, ", 31, 00:01:00"},
        {"codes 251-255 are empty positions",
         Emit250FrameBuilder().slot(1, 31, 60).slot(2, 251, 70).slot(3, 255, 80).slot(4, 250, 90), 2011,
         {{31, 60}, {0, 0}, {0, 0}, {250, 90}}, 4, 90, ", 31, 00:01:00"},
        {"codes 31, 32, 0, 33, 0",
         Emit250FrameBuilder().slot(1, 31, 60).slot(2, 32, 120).slot(3, 0, 150).slot(4, 33, 180).slot(5, 0, 240), 2011,
         {{31, 60}, {32, 120}, {0, 150}, {33, 180}, {0, 240}}, 4, 180, ", 31, 00:01:00, 32, 00:02:00"},
        {"the zero-time pass", Emit250FrameBuilder().slot(1, 31, 60).slot(2, 32, 0).slot(3, 250, 0), 2011,
         {{31, 60}, {0, 0}, {0, 0}}, 2, 0, ", 31, 00:01:00"},
        {"0xFFFF seconds", Emit250FrameBuilder().slot(1, 31, 0xFFFF), 2011, {{31, 65535}}, 1, 65535,
         ", 31, 18:12:15"},
        {"no code at all", Emit250FrameBuilder(), 2011, {{0, 0}}, 0, -1, ", 0, 00:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsEcardTagData card;
        card.ReadData(row.frame.build(), readTime);
        ASSERT_TRUE(card.IsValid());
        EXPECT_EQ(card.ProductionYear, row.year);
        for (size_t i = 0; i < row.punches.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(card.ControlNum(int(i) + 1), row.punches[i].first);
            EXPECT_EQ(card.ControlTime(int(i) + 1), secs(row.punches[i].second));
        }
        EXPECT_EQ(card.ReadingUnitPosIndex, row.readingUnit);
        // A record without any code has no reading unit to count back from, so zero is expected
        // there and not the read time.
        const TimeValue activate =
            row.activateFrom < 0 ? TimeValue() : TimeValue::fromHms(10, 0, 0) - secs(row.activateFrom);
        EXPECT_EQ(card.ActivateTime, activate);
        // Card 0 and week 1 are what the builder yields when a row does not set them, as is 2011
        // for the year.
        EXPECT_EQ(card.RegnlyFormat(),
                  QStringLiteral("24/03/04 10:00:00, Card No. (0), (%1,Week 1)").arg(row.year) + row.tail);
    }
}

TEST(EcardFrame, HeaderFieldsTextsAndKeys)
{
    const QByteArray frame = Emit250FrameBuilder()
                                 .card(0x0F4240 - 1) // 999999
                                 .week(53)
                                 .year(11)
                                 .slot(1, 31, 12)
                                 .slot(2, 250, 20)
                                 .display("ABCDEFGHIJKLMNOPQRSTUVWX")
                                 .system("emiTag system text for the test")
                                 .build();
    clsEcardTagData card;
    card.ReadData(frame, at(2012, 5, 20, 10, 15, 30));
    EXPECT_EQ(card.EcardNo, 999999);
    EXPECT_EQ(card.ProductionWeek, 53);
    // The text given has 31 characters and reads back with a blank as its 32nd.
    EXPECT_EQ(card.EmitSystem, QStringLiteral("emiTag system text for the test "));
    EXPECT_EQ(card.Display(1), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(card.Display(3), QStringLiteral("QRSTUVWX"));
    EXPECT_EQ(card.UniqueKey(), QStringLiteral("120520101530999999"));
    // The key joins hexadecimal numbers without padding: F423F is card 999999, 1F is code 31 and C
    // is 12 seconds.
    EXPECT_EQ(card.StockKey(), QStringLiteral("F423F1FC"))
        << "the walk from the reading unit finds no pair without 250 and keeps position 1";
}

TEST(EcardFrame, ANowReadTimeComesFromTheProgramClock)
{
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 10, 3), QTime(9, 15, 12)); });
    clsEcardTagData card;
    card.ReadData(Emit250FrameBuilder().card(5).slot(1, 31, 12).build());
    // The source is static state of the program clock; left in place, it would give later tests
    // the fixed time of 2026.
    ProgramClock::setSystemTimeSource({});
    EXPECT_EQ(card.ReadTime, at(2026, 10, 3, 9, 15, 12));
    EXPECT_EQ(card.UniqueKey(), QStringLiteral("2610030915125"));
}

TEST(EcardKeys, StockKeyVectors)
{
    struct Row {
        const char* name;
        QString punches;
        QString key;
    };
    const QString head = QStringLiteral("12/05/20 10:15:30, Card No. (255), (2011,Week 7)");
    // Card 255 gives FF, then each position used adds its code and seconds: 1, A, 2, 14 for 1 at
    // 10 and 2 at 20 seconds. Trailing 250 entries add nothing, so reading the card again leaves
    // the key unchanged.
    const Row rows[] = {
        {"the documented example", ", 1, 00:00:10, 2, 00:00:20, 250, 00:00:30", QStringLiteral("FF1A214")},
        {"two trailing 250 entries", ", 1, 00:00:10, 2, 00:00:20, 250, 00:00:30, 250, 00:00:40",
         QStringLiteral("FF1A214")},
        {"no trailing 250", ", 1, 00:00:10, 2, 00:00:20, 3, 00:00:30", QStringLiteral("FF1A21431E")},
        {"one position", ", 31, 00:01:00", QStringLiteral("FF1F3C")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(loaded(head + row.punches).StockKey(), row.key);
    }
    const clsEcardTagData at5 = loaded(QStringLiteral("12/05/20 10:15:30, Card No. (5), (2011,Week 7), 31, 00:01:00"));
    EXPECT_EQ(at5.UniqueKey(), QStringLiteral("1205201015305"));
    clsEcardTagData empty;
    // The five zeros are the card number and the code and time of two positions, each written as a
    // single digit.
    EXPECT_EQ(empty.StockKey(), QStringLiteral("00000")) << "no reading unit: positions 1 and 2";
}

} // namespace
