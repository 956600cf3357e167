#pragma once

#include "SiDebugLog.h"

#include <common/TimeValue.h>

#include <QString>

#include <array>

class clsEcardTagData;

// One SI-Card 5 as the read-out station sent it: card number, start number,
// punches and finish as the card's times of day, read from the received
// frame and translated into the card-read text of the Emit readers, so the
// station treats the card like an Emit card.
class clsSportIdentTipData {
public:
    static constexpr int PunchCount = 50;

    // The card number, the card series included (series 2 and up count as
    // series × 100000 + number, as the card is printed).
    qint32 SINumber = 0;
    qint32 StartNumber = 0;
    // The card's punch counter − 1.
    qint32 CheckCount = 0;
    // Time of day on the card's 12-hour clock; 0 when the card has none.
    TimeValue FinishTime;

    // Index 1-50; another index throws std::out_of_range.
    qint32 ControlNum(int index) const;
    void SetControlNum(int index, qint32 code);
    TimeValue ControlTime(int index) const;
    void SetControlTime(int index, TimeValue time);

    // True when the last Parse read a card that Translate can write.
    bool IsValid() const { return m_valid; }

    void setDebugLog(const SiDebugLog& log) { m_log = log; }

    // tipBuffer: one frame as hexadecimal text, STX through ETX, escapes
    // still in. Never throws; a frame that is no card, or a card with no
    // finish and no punch or with more punches than the card holds, leaves
    // IsValid false.
    void Parse(const QString& tipBuffer);

    // The card as a card record, its times placed against the runner's
    // start. The card keeps a 12-hour clock, so each time counts as the first
    // of t and t + 12 h that is not before the start; one that still lies
    // before it is written as 00:00:00, which the course check's time order
    // reports. A card Parse refused gives an empty, invalid record.
    clsEcardTagData Translate(TimeValue startTime, qint32 finishUnitCode, TimeValue readingMargin) const;
    // The card-read text Translate loads; empty for a card Parse refused.
    QString TranslateText(TimeValue startTime, qint32 finishUnitCode, TimeValue readingMargin) const;

private:
    static void checkIndex(int index);
    bool translatable() const;
    // The punches from the first on that the card holds a code and time for.
    int punchesWithTime() const;

    std::array<qint32, PunchCount> m_codes{};
    std::array<TimeValue, PunchCount> m_times{};
    bool m_valid = false;
    SiDebugLog m_log;
};
