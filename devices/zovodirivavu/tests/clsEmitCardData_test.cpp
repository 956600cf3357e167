/*
 * Pins down how clsEmitCardData turns a binary frame into a card record and how that record is
 * written to and read from its text forms. Most tests build a frame with Emit250FrameBuilder,
 * decode it at one fixed read time, and check the fields or send the text through a second record.
 * The last test compares the result with clsEcardTagData, both through the text and from the same
 * bytes. Slots and display parts are numbered from 1 throughout.
 */
#include "clsEmitCardData.h"

#include <common/CbasGeneral.h>
#include <data/ecard/EcardText.h>
#include <data/ecard/clsEcardTagData.h>
#include <tests/support/Emit250Frames.h>

#include <gtest/gtest.h>

#include <QDateTime>

#include <stdexcept>
#include <vector>

namespace {

// Activate times are counted back from this time of day: a last punch at 2911 s (48:31) gives
// 10:15:30 - 0:48:31 = 09:26:59.
const TimeValue ReadAt = EcardText::fromDateTime(QDateTime(QDate(2026, 5, 3), QTime(10, 15, 30)));

clsEmitCardData decoded(const Emit250FrameBuilder& builder)
{
    clsEmitCardData card;
    card.SetBinaryData(builder.build(), ReadAt);
    return card;
}

// Fills every slot with a different time, so a slot read from the wrong place shows up. Slot 1
// holds code 31 at 67 s, slot 49 code 79 at 2947 s, and slot 50 the reading unit, code 250, at
// 3007 s.
Emit250FrameBuilder allSlots()
{
    Emit250FrameBuilder b;
    b.card(4321).week(7).year(12);
    for (int i = 1; i <= 50; ++i)
        b.slot(i, i == 50 ? 250 : 30 + i, 60 * i + 7);
    return b;
}

} // namespace

TEST(clsEmitCardData, DecodesFrames)
{
    struct Row {
        const char* name;
        Emit250FrameBuilder frame;
        // A coded slot without time still counts when it directly follows the timed ones, but its
        // code reads back as 0. Two timed slots and one without time give 3; one timed slot and
        // two without give 2. The counted slot then has time 0, so the activate time equals the
        // read time.
        qint32 punchCount;
        // Elapsed seconds of the activate time before the read's time of day.
        int activateBefore;
        // Code 254 with time 65 gives 1.05, and that slot is neither counted as a punch nor kept
        // as a code. Otherwise the system text decides, and a text that is not recognised gives 0.
        // Rows that set no system text expect 2 from the builder's default.
        float version;
        // The frame holds two digits of the year, and the century turns between 80 and 81: 80 is
        // 2080, 81 is 1981. Rows that set no year expect 2011.
        qint32 year;
        std::vector<qint32> codes; // slots 1..n
    };
    const std::vector<Row> rows = {
        {"codes 31-33 and the reading unit",
         Emit250FrameBuilder().card(777).slot(1, 31, 100).slot(2, 32, 200).slot(3, 33, 300).slot(4, 250, 400).system(
             "OTHER SYSTEM"),
         4, 400, 0, 2011, {31, 32, 33, 250, 0}},
        {"version 1.05 from code 254",
         Emit250FrameBuilder().card(777).slot(1, 31, 100).slot(2, 32, 200).slot(3, 33, 300).slot(4, 250, 400).slot(
             5, 254, 65).system("OTHER SYSTEM"),
         4, 400, 1.05f, 2011, {31, 32, 33, 250, 0}},
        {"version 2 from the system text",
         Emit250FrameBuilder().card(777).slot(1, 31, 100).slot(2, 250, 200).system("EMIT EPT SYS VER 2"), 2, 200, 2,
         2011, {31, 250, 0}},
        {"version 1 from the system text",
         Emit250FrameBuilder().card(777).slot(1, 31, 100).slot(2, 250, 200).system("REGNLY TRACK RECORDING SYSTEM"), 2,
         200, 1, 2011, {31, 250, 0}},
        {"year byte 80", Emit250FrameBuilder().card(1).year(80).slot(1, 31, 5), 1, 5, 2, 2080, {31}},
        {"year byte 81", Emit250FrameBuilder().card(1).year(81).slot(1, 31, 5), 1, 5, 2, 1981, {31}},
        {"last coded slot without time",
         Emit250FrameBuilder().card(1).slot(1, 31, 100).slot(2, 32, 200).slot(3, 250, 0), 3, 0, 2, 2011,
         {31, 32, 0}},
        {"two trailing slots without time",
         Emit250FrameBuilder().card(1).slot(1, 31, 100).slot(2, 32, 0).slot(3, 250, 0), 2, 0, 2, 2011, {31, 0, 0}},
        {"all 50 slots coded", allSlots(), 50, 60 * 50 + 7, 2, 2012, {31, 32, 33}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const clsEmitCardData card = decoded(row.frame);
        EXPECT_TRUE(card.IsValid());
        EXPECT_EQ(card.PunchCount(), row.punchCount);
        EXPECT_EQ(card.ActivateTime(), TimeValue::fromHms(10, 15, 30) - TimeValue::fromSeconds(row.activateBefore));
        EXPECT_FLOAT_EQ(card.Version(), row.version);
        EXPECT_EQ(card.ProductYear(), row.year);
        EXPECT_EQ(card.ReadDate(), ReadAt);
        // The list may be shorter than the card, so only the slots it names are checked; the
        // 50-slot row looks at the first three.
        for (int i = 0; i < int(row.codes.size()); ++i)
            EXPECT_EQ(card.UnitCode(i + 1), row.codes[i]) << "slot " << i + 1;
    }
}

TEST(clsEmitCardData, FieldsAndIdentifiers)
{
    const clsEmitCardData card = decoded(Emit250FrameBuilder()
                                             .card(1234)
                                             .week(12)
                                             .year(3)
                                             .slot(1, 31, 725)
                                             .slot(2, 250, 2911)
                                             .system("EMIT EPT SYS VER 2")
                                             .display("AB,C_D/EFGHIJKLMNOPQRSTU"));
    EXPECT_EQ(card.CardNumber(), 1234);
    EXPECT_EQ(card.ProductWeek(), 12);
    EXPECT_EQ(card.CardNumberToString("000000"), "001234");
    EXPECT_EQ(card.CardNumberToString("#"), "1234");
    // An empty record gives empty text, not a padded zero.
    EXPECT_EQ(clsEmitCardData().CardNumberToString("000000"), "");
    EXPECT_EQ(card.UnitTime(2), TimeValue::fromSeconds(2911));
    // The label is 24 characters in three parts of 8, so part 2 starts at the ninth character, F.
    EXPECT_EQ(card.Display(2), "FGHIJKLM");
    EXPECT_EQ(card.AllDisplay(), "AB,C_D/EFGHIJKLMNOPQRSTU");
    EXPECT_EQ(card.EmitSystem(), QString("EMIT EPT SYS VER 2").leftJustified(32));
    // 32 characters of system text and 24 of label.
    EXPECT_EQ(card.AsciiString().size(), 56);
    EXPECT_FLOAT_EQ(card.VersionToString(), 2.0f);
    // Day 46145 is 2026-05-03; 10:15:30 is 36930 s; slot 2 holds 2911 s.
    EXPECT_EQ(card.ObjectId(), "CARD_E1234_" + QString::number(46145 - 25000, 16).toUpper()
                                   + QString::number(36930, 16).toUpper() + "_2911");
    // Card number, then code and time of each slot, in hexadecimal with no padding or separator:
    // 1234 is 4D2, 31 is 1F, 725 is 2D5, 250 is FA and 2911 is B5F.
    EXPECT_EQ(card.StockKey(), "4D2" "1F" "2D5" "FA" "B5F");
    // "_" and "/" separate the fields here, so the label may not contain them: "," and "/" become
    // spaces and "_" is dropped. Each slot is three digits of code and a time as hhmmss, so 725 s
    // at code 31 is 031001205.
    EXPECT_EQ(card.VezuvuFormat(), "20260503101530_AB CD EFGHIJKLMNOPQRSTU_00001234_200312_2.00/031001205_250004831");

    // Numbers outside 1 to 50 for slots and above 3 for label parts throw instead of returning a
    // default, as does asking an empty record for its id. A frame of 216 bytes is too short and is
    // refused the same way.
    EXPECT_THROW(card.UnitCode(0), std::out_of_range);
    EXPECT_THROW(card.UnitTime(51), std::out_of_range);
    EXPECT_THROW(card.Display(4), std::out_of_range);
    EXPECT_THROW(clsEmitCardData().ObjectId(), std::out_of_range);
    clsEmitCardData shortFrame;
    EXPECT_THROW(shortFrame.SetBinaryData(QByteArray(216, '\0'), ReadAt), std::out_of_range);
    EXPECT_FLOAT_EQ(clsEmitCardData().VersionToString(), 0.0f);
}

TEST(clsEmitCardData, VezuvuFormatRoundTrip)
{
    struct Row {
        const char* name;
        Emit250FrameBuilder frame;
        // The one field that may differ after the trip. Dropping "_" leaves 23 characters, and
        // reading the text fills the label up to 24 with a space at the end.
        QString display; // as it comes back
    };
    const std::vector<Row> rows = {
        {"plain", Emit250FrameBuilder().card(777).year(3).week(12).slot(1, 31, 725).slot(2, 250, 2911).slot(3, 254, 65)
                      .display("LABEL 01LABEL 02LABEL 03"),
         "LABEL 01LABEL 02LABEL 03"},
        {"separators in the label", Emit250FrameBuilder().card(777).slot(1, 31, 725).display("A,B_C/DEFGHIJKLMNOPQRSTU"),
         "A BC DEFGHIJKLMNOPQRSTU "},
        {"all 50 slots", allSlots(), QString(24, u' ')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const clsEmitCardData card = decoded(row.frame);
        clsEmitCardData back;
        back.SetVezuvuFormat(card.VezuvuFormat());
        EXPECT_TRUE(back.IsValid());
        EXPECT_EQ(back.CardNumber(), card.CardNumber());
        EXPECT_EQ(back.ProductYear(), card.ProductYear());
        EXPECT_EQ(back.ProductWeek(), card.ProductWeek());
        EXPECT_FLOAT_EQ(back.Version(), card.Version());
        EXPECT_EQ(back.ReadDate(), card.ReadDate());
        EXPECT_EQ(back.ActivateTime(), card.ActivateTime());
        EXPECT_EQ(back.AllDisplay(), row.display);
        // Goes past the punch count to slot 50, so slots the text does not mention must also come
        // back equal.
        for (int i = 1; i <= 50; ++i) {
            EXPECT_EQ(back.UnitCode(i), card.UnitCode(i)) << "slot " << i;
            EXPECT_EQ(back.UnitTime(i), card.UnitTime(i)) << "slot " << i;
        }
    }
    const clsEmitCardData full = decoded(allSlots());
    EXPECT_EQ(full.VezuvuFormat().split('/').at(1).split('_').size(), 50);
    // The head splits into four parts, because the comma between year and week counts too; each
    // slot then adds a code and a time.
    EXPECT_EQ(full.RegnlyFormat().split(',').size(), 4 + 2 * 50);
    EXPECT_EQ(full.OldRegnlyFormat().split(',').size(), 4 + 2 * 50);

    const QString example =
        "20040729101530_LABEL 01LABEL 02LABEL 03_00000777_200312_2.00/000000000_031001205_250004831";
    clsEmitCardData fromText;
    fromText.SetVezuvuFormat(example);
    EXPECT_TRUE(fromText.IsValid());
    EXPECT_EQ(fromText.CardNumber(), 777);
    EXPECT_EQ(fromText.ReadDate(), EcardText::fromDateTime(QDateTime(QDate(2004, 7, 29), QTime(10, 15, 30))));
    // The leading slot with code 0 and time 0 counts as well, and it must be written again for the
    // text to come back unchanged.
    EXPECT_EQ(fromText.PunchCount(), 3);
    EXPECT_EQ(fromText.UnitCode(2), 31);
    EXPECT_EQ(fromText.ActivateTime(), TimeValue::fromHms(9, 26, 59));
    EXPECT_EQ(fromText.Display(3), "LABEL 03");
    EXPECT_EQ(fromText.VezuvuFormat(), example);

    clsEmitCardData broken;
    // Malformed text of this kind does not throw; the caller learns of it only through IsValid.
    broken.SetVezuvuFormat("2026050310_x_12/031001205");
    EXPECT_FALSE(broken.IsValid());
}

TEST(clsEmitCardData, RegnlyTexts)
{
    clsEmitCardData card;
    card.SetRegnlyFormat("04/07/29 10:15:30, Card No. (777), (2003,Week 12), 0, 00:00:00, 31, 00:12:05");
    EXPECT_TRUE(card.IsValid());
    EXPECT_EQ(card.CardNumber(), 777);
    EXPECT_EQ(card.ProductYear(), 2003);
    EXPECT_EQ(card.ProductWeek(), 12);
    EXPECT_EQ(card.PunchCount(), 2);
    EXPECT_EQ(card.UnitCode(2), 31);
    EXPECT_EQ(card.UnitTime(2), TimeValue::fromHms(0, 12, 5));
    // With no code 250 in the text, the last slot serves: 10:15:30 less 0:12:05.
    EXPECT_EQ(card.ActivateTime(), TimeValue::fromHms(10, 3, 25));
    EXPECT_EQ(card.AllDisplay(), QString(24, u' '));
    EXPECT_EQ(card.OldRegnlyFormat(), "04/07/29 10:15:30, Card No. (777), (2003,Week 12), 0, 00:00:00, 31, 00:12:05");
    // The older form has no label. This one always writes the brackets, here around 24 spaces.
    EXPECT_EQ(card.RegnlyFormat(),
              "04/07/29 10:15:30, [                        ] Card No. (777), (2003,Week 12), 0, 00:00:00, 31, 00:12:05");

    const QString labelled = "04/07/29 10:15:30, [LABEL 01LABEL 02LABEL 03] Card No. (777), (2003,Week 12), 0, "
                             "00:00:00, 31, 00:12:05, 250, 00:48:31;";
    clsEmitCardData withLabel;
    withLabel.SetRegnlyFormat(labelled);
    EXPECT_TRUE(withLabel.IsValid());
    EXPECT_EQ(withLabel.Display(3), "LABEL 03");
    EXPECT_EQ(withLabel.PunchCount(), 3);
    // A closing ";" is accepted on reading but not written, so it is added here before comparing.
    EXPECT_EQ(withLabel.RegnlyFormat() + ";", labelled);

    // Three commas: not valid, and the record keeps what it held.
    clsEmitCardData kept = decoded(Emit250FrameBuilder().card(55).slot(1, 31, 10));
    kept.SetRegnlyFormat("04/07/29 10:15:30, Card No. (777), (2003,Week 12)");
    // Not valid does not mean empty: after a failed read the fields still belong to the previous
    // card, so check IsValid before using them.
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(kept.CardNumber(), 55);
    EXPECT_EQ(kept.ReadDate(), ReadAt);
    EXPECT_EQ(kept.UnitCode(1), 31);

    clsEmitCardData shortWeek;
    // This text has enough commas to get past the count, and the failure comes later, at the week.
    // Callers therefore have to expect an exception as well as an invalid record.
    EXPECT_THROW(shortWeek.SetRegnlyFormat("04/07/29 10:15:30, Card No. (777), (2003,Wk), 0, 00:00:00"),
                 std::invalid_argument);
}

TEST(clsEmitCardData, LabelFromTheUnitIsWrittenClean)
{
    // Real units send NUL and 0xFF in the display area; a "," there would
    // split the text before the card number.
    QByteArray label("AB,C;D|E");
    // Appended one by one, since a NUL inside the literal would end the QByteArray there. 8 + 2 +
    // 14 bytes fill the label's 24.
    label += '\0';
    label += char(0xFF);
    label += "FGHIJKLMNOPQRS";
    const clsEmitCardData card =
        decoded(Emit250FrameBuilder().card(98765).slot(1, 31, 100).slot(2, 32, 200).slot(3, 250, 300).display(label));
    const QString text = card.RegnlyFormat();
    // Each of the five unwanted bytes becomes one space, so the label keeps its length; the two
    // spaces after E stand for NUL and 0xFF.
    EXPECT_TRUE(text.contains("[AB C D E  FGHIJKLMNOPQRS] Card No. (98765)")) << text.toStdString();

    clsEmitCardData back;
    back.SetRegnlyFormat(text);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.CardNumber(), 98765);
    EXPECT_EQ(back.PunchCount(), 3);
    EXPECT_EQ(back.UnitCode(3), 250);
    EXPECT_EQ(back.UnitTime(2), TimeValue::fromSeconds(200));
    EXPECT_EQ(back.AllDisplay(), "AB C D E  FGHIJKLMNOPQRS");
    // And the record that carries it stays whole after the sender's cleaning.
    EXPECT_EQ(CbasGeneral::CleanFieldValue(back.AllDisplay()), back.AllDisplay());
}

TEST(clsEmitCardData, SameFrameReadByTheCodecAgrees)
{
    // The length is passed with the label so that the NUL inside it does not cut it short. The
    // literal has 23 characters, and its closing NUL is the 24th byte.
    const QByteArray frame = Emit250FrameBuilder()
                                 .card(424242)
                                 .week(33)
                                 .year(19)
                                 .slot(1, 31, 95)
                                 .slot(2, 45, 1207)
                                 .slot(3, 250, 3001)
                                 .display(QByteArray("TEAM,RED\xFF\0NAME 12345678", 24))
                                 .build();
    clsEmitCardData card;
    card.SetBinaryData(frame, ReadAt);

    clsEcardTagData tag;
    tag.SetRegnlyFormat(card.RegnlyFormat());
    // Stops the test here, since comparing the fields of a text that was not read would only add
    // misleading failures.
    ASSERT_TRUE(tag.IsValid());
    EXPECT_EQ(tag.EcardNo, card.CardNumber());
    EXPECT_EQ(tag.ActivateTime, card.ActivateTime());
    EXPECT_EQ(tag.ReadingUnitPosIndex, card.PunchCount());
    for (int i = 1; i <= card.PunchCount(); ++i) {
        EXPECT_EQ(tag.ControlNum(i), card.UnitCode(i)) << "slot " << i;
        EXPECT_EQ(tag.ControlTime(i), card.UnitTime(i)) << "slot " << i;
    }

    // And the codec reading the frame itself gives the same text.
    clsEcardTagData direct;
    direct.ReadData(frame, ReadAt);
    // The two classes use the name RegnlyFormat for different forms: the labelled text is
    // ExtendRegnlyFormat in the codec and RegnlyFormat in the card, while the codec's RegnlyFormat
    // matches the card's OldRegnlyFormat.
    EXPECT_EQ(direct.ExtendRegnlyFormat(), card.RegnlyFormat());
    EXPECT_EQ(direct.RegnlyFormat(), card.OldRegnlyFormat());
}
