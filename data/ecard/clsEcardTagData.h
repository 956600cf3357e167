#pragma once

#include <common/TimeValue.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// One read of an Emit e-card: card number, production week and year, up to
// 50 punches (control code and elapsed time since the card's clock
// started), when it was read and when its clock started. Filled from the
// 217-byte frame of a reading unit or from the card's REGNLY text, and
// written back as that text. Every load starts from an empty record, so a
// reused record never keeps anything of the previous card.
class clsEcardTagData {
public:
    static constexpr int PunchCount = 50;
    static constexpr int DisplayCount = 3;
    static constexpr int DisplayWidth = 8;
    // A frame is 217 bytes; the last one only completes the check sum.
    static constexpr int FrameSize = 217;

    // Public fields: any holder may read and change them.
    qint32 EcardNo = 0;
    qint32 ProductionWeek = 0;
    qint32 ProductionYear = 0;
    QString EmitSystem;
    // Date-times as day counts (TimeValue from 1899-12-30).
    TimeValue ReadTime;
    // Time of day at which the card's clock stood at zero; may be negative.
    TimeValue ActivateTime;
    // Punch position (1-50) of the reading unit's own record; 0 when none.
    qint32 ReadingUnitPosIndex = 0;

    bool IsValid() const { return m_valid; }
    // Index 1-3, 1-50 and 1-50; another index throws std::out_of_range.
    QString Display(int index) const;
    qint32 ControlNum(int index) const;
    TimeValue ControlTime(int index) const;
    // For holders that keep the fields of a read themselves and write its
    // REGNLY text here. Same index ranges as above.
    void SetDisplay(int index, const QString& text);
    void SetControl(int index, qint32 code, TimeValue time);

    // ReadTime as "yyMMddhhmmss" followed by the card number.
    QString UniqueKey() const;
    // The card's content, independent of when it was read: two reads of the
    // same card with the same punches give the same key.
    QString StockKey() const;
    // The numbers StockKey writes, in its order: the card number, then each
    // punch's code and its time in seconds. A holder that keys reads itself
    // joins them with a separator: the plain key can coincide for two
    // different reads.
    QList<qint64> StockKeyNumbers() const;

    QString RegnlyFormat() const;
    // With the display label: ", [" + 24 characters + "] Card No. (".
    QString ExtendRegnlyFormat() const;
    // Loads the text (plain or extended); IsValid tells whether it was whole.
    void SetRegnlyFormat(const QString& text);
    // Loads a line-decoded frame (byte 1 at index 0). A zero read time means
    // now. A frame shorter than 216 bytes leaves the record empty and invalid.
    void ReadData(const QByteArray& frame, TimeValue readTime = TimeValue());

private:
    void Clear();
    static void checkIndex(int index, int count);

    std::array<QString, DisplayCount> m_display;
    std::array<qint32, PunchCount> m_codes{};
    std::array<TimeValue, PunchCount> m_times{};
    bool m_valid = false;
};
