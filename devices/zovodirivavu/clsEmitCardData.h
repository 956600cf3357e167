#pragma once

#include <common/TimeValue.h>

#include <QByteArray>
#include <QString>

#include <array>

class clsEcardTagData;

// One Emit card read as the reading service hands it to its host: filled
// once from a 217-byte frame (a reading unit's, or one rebuilt from an MTR
// message) or from one of its text forms, and read through its members.
// Date-times are day counts from 1899-12-30; times of the slots are elapsed
// times since the card was started.
class clsEmitCardData {
public:
    static constexpr int SlotCount = 50;
    static constexpr int DisplayCount = 3;
    static constexpr int DisplayWidth = 8;
    static constexpr int SystemWidth = 32;
    static constexpr int FrameSize = 217;

    bool IsValid() const { return m_valid; }
    qint32 CardNumber() const { return m_cardNumber; }
    // Empty for card 0. A pattern of n zeros gives n digits with leading
    // zeros; any other pattern gives the plain number.
    QString CardNumberToString(const QString& formatExpression) const;
    TimeValue ReadDate() const { return m_readDate; }
    // Time of day at which the card was started; may be below 0.
    TimeValue ActivateTime() const { return m_activateTime; }
    // Slot 1-50; another index throws std::out_of_range.
    qint32 UnitCode(int punchIndex) const;
    TimeValue UnitTime(int punchIndex) const;
    // The slot of the last punch (the reading-unit position); 0 when none.
    qint32 PunchCount() const { return m_punchCount; }
    qint32 ProductYear() const { return m_productYear; }
    qint32 ProductWeek() const { return m_productWeek; }
    QString AllDisplay() const;
    // Index 1-3 (8 characters each); another index throws std::out_of_range.
    QString Display(int index) const;
    QString EmitSystem() const { return m_system; }
    // The system text followed by the three display parts (56 characters).
    QString AsciiString() const { return m_system + AllDisplay(); }
    // Names this read; throws std::out_of_range while there is no punch.
    QString ObjectId() const;
    float Version() const { return m_version; }
    float VersionToString() const;
    // The card number and every listed slot, so two reads of one card with
    // the same punches give the same key.
    QString StockKey() const;

    QString VezuvuFormat() const;
    // The REGNLY text without and with the display label.
    QString OldRegnlyFormat() const;
    QString RegnlyFormat() const;
    // Both setters report a text they cannot read through IsValid; a
    // REGNLY week field shorter than "Week" and a digit throws
    // std::invalid_argument. Slots beyond the text keep what they held.
    void SetVezuvuFormat(const QString& text);
    void SetRegnlyFormat(const QString& text);
    // A line-decoded frame, byte 1 at index 0; shorter than 217 bytes throws
    // std::out_of_range. The time stamp is when the read started.
    void SetBinaryData(const QByteArray& packageData, TimeValue timeStampTime);

private:
    // Slot 1 always, then each further slot while its code is not 0.
    int listedSlots() const;
    // The read as the codec's record, which writes the REGNLY text.
    clsEcardTagData asTagData() const;
    static void checkIndex(int index, int count);

    qint32 m_cardNumber = 0;
    qint32 m_productWeek = 0;
    qint32 m_productYear = 0;
    QString m_system = QString(SystemWidth, u' ');
    TimeValue m_readDate;
    TimeValue m_activateTime;
    qint32 m_punchCount = 0;
    std::array<QString, DisplayCount> m_display{QString(DisplayWidth, u' '), QString(DisplayWidth, u' '),
                                                QString(DisplayWidth, u' ')};
    std::array<qint32, SlotCount> m_codes{};
    std::array<TimeValue, SlotCount> m_times{};
    float m_version = 0;
    bool m_valid = false;
};
