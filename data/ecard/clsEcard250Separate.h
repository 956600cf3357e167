#pragma once

#include <common/TimeValue.h>

#include <QByteArray>
#include <QString>

#include <array>

// One card frame taken by the built-in Emit 250 reader, as fields, and its
// REGNLY text. The frame layout is the card record's; unlike the card record
// every code byte is a punch code, and a position with code 250 and no time
// is empty (it ends the punch list of the text). The read time is always the
// moment of parsing.
class clsEcard250Separate {
public:
    static constexpr int PunchCount = 50;
    static constexpr int DisplayCount = 3;
    static constexpr int DisplayWidth = 8;

    qint32 EcardNo = 0;
    qint32 ProductionWeek = 0;
    qint32 ProductionYear = 0;
    QString EmitSystem;
    // A date-time (days from 1899-12-30).
    TimeValue ReadTime;

    // Index 1-3, 1-50 and 1-50; another index throws std::out_of_range.
    QString Display(int index) const;
    qint32 ControlNum(int index) const;
    TimeValue ControlTime(int index) const;

    QString RegnlyFormat() const;
    // A line-decoded frame, byte 1 at index 0; a shorter frame reads as
    // zeros where it ends. A zero read time means now.
    void ReadData(const QByteArray& frame, TimeValue readTime = TimeValue());

private:
    std::array<QString, DisplayCount> m_display;
    std::array<qint32, PunchCount> m_codes{};
    std::array<TimeValue, PunchCount> m_times{};
};
