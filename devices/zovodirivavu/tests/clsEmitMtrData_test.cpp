/*
 * Decodes built MTR messages and checks the fields against the values put into the builders. Data
 * messages are also turned into a card binary and read back by the card record class, which has to
 * agree with the message on nearly everything. Status messages are decoded on their own. Indexes
 * outside the range and messages that are too short have to throw.
 */
#include "clsEmitCardData.h"
#include "clsEmitMtrData.h"
#include "clsEmitMtrStatus.h"

#include <data/ecard/EcardText.h>
#include <tests/support/MtrMessages.h>

#include <gtest/gtest.h>

#include <QDateTime>

#include <stdexcept>

namespace {

// Gives whole seconds only; the decoders report milliseconds through a separate getter.
TimeValue at(int y, int mo, int d, int h, int mi, int s)
{
    return EcardText::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Leaves the time stamp at the builder's default, so the tests that expect 3 May 2026,
// 10:15:30.250 depend on that default. Slot 3 carries a version code instead of a control, and
// slot 4 holds the reading unit's code 250.
MtrMessages::DataMessage sample()
{
    MtrMessages::DataMessage m;
    m.terminal = 0x1234;
    m.package = 70000;
    m.card = 654321;
    m.week = 44;
    m.year = 85;
    m.slot(1, 31, 100).slot(2, 32, 250).slot(3, 254, 125).slot(4, 250, 999);
    // The first part is 32 characters long and the display part 23, one short of the 56 the
    // decoder returns; the missing one is expected back as a trailing space.
    m.text = QByteArray("REGNLY TRACK RECORDING SYSTEM   ") + "DISP-ONEDISP-TWOTHREE!!";
    return m;
}

} // namespace

TEST(clsEmitMtrData, DecodesDataMessages)
{
    clsEmitMtrData data;
    data.SetMessageData(sample().build());
    EXPECT_EQ(data.MtrId(), 0x1234);
    EXPECT_EQ(data.TimeStampTime(), at(2026, 5, 3, 10, 15, 30));
    EXPECT_EQ(data.TimeStampMilliSec(), 250);
    EXPECT_EQ(data.PackageNumber(), 70000);
    EXPECT_EQ(data.CardId(), 654321);
    EXPECT_EQ(data.ProductWeek(), 44);
    // Two-digit years up to 90 are 20xx in a message.
    EXPECT_EQ(data.ProductYear(), 2085);
    EXPECT_TRUE(data.IsRealTime());
    // Code 254 with 125 s is version 2.05, ahead of the system text's 1.
    EXPECT_FLOAT_EQ(data.CardVersion(), 2.05f);
    // The version slot reads as code 0, yet it still counts as one of the four punches below.
    EXPECT_EQ(data.UnitCode(3), 0);
    EXPECT_EQ(data.PunchCount(), 4);
    EXPECT_EQ(data.ReadingUnitPosIndex(), 4);
    EXPECT_EQ(data.UnitTime(4), TimeValue::fromSeconds(999));
    // The card was activated as long before the time stamp as the reading unit's slot says:
    // 10:15:30 less 999 s (16 min 39 s) is 09:58:51, a time of day without a date.
    EXPECT_EQ(data.ActivateTime(), TimeValue::fromHms(10, 15, 30) - TimeValue::fromSeconds(999));
    EXPECT_EQ(data.AsciiString().size(), 56);
    EXPECT_EQ(data.AllDisplay(), "DISP-ONEDISP-TWOTHREE!! ");
    EXPECT_EQ(data.Display(2), "DISP-TWO");
    // Displays and slots are counted from 1, and slots end at 50. A buffer of 233 bytes is one
    // short of a whole data message.
    EXPECT_THROW(data.Display(0), std::out_of_range);
    EXPECT_THROW(data.UnitCode(51), std::out_of_range);
    EXPECT_THROW(data.SetMessageData(QByteArray(233, '\0')), std::out_of_range);

    struct Row {
        const char* name;
        int yearByte;
        int headSum;
        int expectedYear;
        bool realTime;
    };
    const Row rows[] = {
        {"year byte 90", 90, 5, 2090, true},
        {"year byte 91", 91, 5, 1991, true},
        {"head sum 0", 10, 0, 2010, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MtrMessages::DataMessage m = sample();
        m.year = row.yearByte;
        // The same byte goes into the time stamp, so each row checks the year rule for the product
        // year and for the stamp.
        m.stamp.year = row.yearByte;
        m.headSum = row.headSum;
        clsEmitMtrData d;
        d.SetMessageData(m.build());
        EXPECT_EQ(d.ProductYear(), row.expectedYear);
        EXPECT_EQ(d.TimeStampTime(), at(row.expectedYear, 5, 3, 10, 15, 30));
        EXPECT_EQ(d.IsRealTime(), row.realTime);
    }

    // No slot holds code 254 here, so the version has to come from elsewhere in the message.
    MtrMessages::DataMessage plain;
    plain.slot(1, 31, 10);
    clsEmitMtrData v2;
    v2.SetMessageData(plain.build());
    EXPECT_FLOAT_EQ(v2.CardVersion(), 2.0f);
}

TEST(clsEmitMtrData, CardBinaryDecodesAsTheMessage)
{
    clsEmitMtrData data;
    data.SetMessageData(sample().build());
    clsEmitCardData card;
    // The message's own stamp goes in as the read time, so that both sides reckon the activation
    // time from the same moment.
    card.SetBinaryData(data.CardBinary(), data.TimeStampTime());
    EXPECT_TRUE(card.IsValid());
    EXPECT_EQ(card.CardNumber(), data.CardId());
    EXPECT_EQ(card.ProductWeek(), data.ProductWeek());
    // The card record keeps its own year limit of 80.
    EXPECT_EQ(card.ProductYear(), 1985);
    EXPECT_EQ(card.PunchCount(), data.PunchCount());
    EXPECT_EQ(card.ActivateTime(), data.ActivateTime());
    EXPECT_FLOAT_EQ(card.Version(), data.CardVersion());
    EXPECT_EQ(card.AsciiString(), data.AsciiString());
    // Goes through all 50 slots, so the version slot and the unused ones have to agree as well.
    for (int i = 1; i <= 50; ++i) {
        EXPECT_EQ(card.UnitCode(i), data.UnitCode(i)) << "slot " << i;
        EXPECT_EQ(card.UnitTime(i), data.UnitTime(i)) << "slot " << i;
    }
}

TEST(clsEmitMtrStatus, DecodesStatusMessages)
{
    MtrMessages::StatusMessage m;
    m.terminal = 501;
    m.stamp = {91, 12, 31, 23, 59, 58, 999};
    m.battery = 3;
    // Four different bytes, so a wrong byte order or a field read too narrow would show.
    m.recent = 0x01020304;
    m.oldest = 17;
    m.currentSession = 1000;
    clsEmitMtrStatus status;
    status.SetMessageData(m.build());
    EXPECT_EQ(status.MtrId(), 501);
    EXPECT_EQ(status.CurrentTime(), at(1991, 12, 31, 23, 59, 58));
    EXPECT_EQ(status.CurrentMilliSec(), 999);
    EXPECT_EQ(status.BatteryStatus(), 3);
    EXPECT_EQ(status.RecentPackageNumber(), 0x01020304);
    EXPECT_EQ(status.OldestPackageNumber(), 17);
    EXPECT_EQ(status.CurrentSessionStartNumber(), 1000);
    // The getter counts sessions from 1 and the builder's array from 0.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(status.PreviousSessionStartNumber(i), qint32(m.previous[i - 1])) << "session " << i;
    EXPECT_THROW(status.PreviousSessionStartNumber(8), std::out_of_range);
    EXPECT_THROW(status.SetMessageData(QByteArray(58, '\0')), std::out_of_range);
}
