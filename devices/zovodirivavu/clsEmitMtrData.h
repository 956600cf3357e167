#pragma once

#include <common/TimeValue.h>

#include <QByteArray>
#include <QString>

#include <array>

// One data message of an MTR terminal: a card the terminal read, with the
// terminal's time stamp and the number of the message in its memory.
// Date-times are day counts from 1899-12-30.
class clsEmitMtrData {
public:
    static constexpr int MessageSize = 234;
    static constexpr int SlotCount = 50;

    // Decodes a data message (position 0 at index 0); a shorter array
    // throws std::out_of_range.
    void SetMessageData(const QByteArray& message);
    QByteArray MessageData() const { return m_message; }
    // The card part laid out as a reading unit's frame (byte 1 at index 0)
    // for clsEmitCardData::SetBinaryData; its check sums are not set.
    QByteArray CardBinary() const;

    // A message whose head sum is 0 was not read as the card came.
    bool IsRealTime() const { return m_headSum != 0; }
    qint32 MtrId() const { return m_mtrId; }
    TimeValue TimeStampTime() const { return m_timeStamp; }
    qint32 TimeStampMilliSec() const { return m_milliSec; }
    quint32 PackageNumber() const { return m_packageNumber; }
    qint32 CardId() const { return m_cardId; }
    qint32 ProductYear() const { return m_productYear; }
    qint32 ProductWeek() const { return m_productWeek; }
    qint32 HeadSum() const { return m_headSum; }
    float CardVersion() const { return m_cardVersion; }
    // The 32-character system text and the 24-character display text.
    QString AsciiString() const { return m_text; }
    QString AllDisplay() const { return m_text.mid(32, 24); }
    // Index 1-3 (8 characters each); another index throws std::out_of_range.
    QString Display(int index) const;
    TimeValue ActivateTime() const { return m_activateTime; }
    // Slot 1-50; another index throws std::out_of_range.
    qint32 UnitCode(int punchIndex) const;
    TimeValue UnitTime(int punchIndex) const;
    qint32 PunchCount() const { return m_punchCount; }
    qint32 ReadingUnitPosIndex() const { return m_punchCount; }

private:
    QByteArray m_message;
    qint32 m_mtrId = 0;
    TimeValue m_timeStamp;
    qint32 m_milliSec = 0;
    quint32 m_packageNumber = 0;
    qint32 m_cardId = 0;
    qint32 m_productYear = 0;
    qint32 m_productWeek = 0;
    qint32 m_headSum = 0;
    float m_cardVersion = 0;
    QString m_text;
    TimeValue m_activateTime;
    std::array<qint32, SlotCount> m_codes{};
    std::array<TimeValue, SlotCount> m_times{};
    qint32 m_punchCount = 0;
};
