/*
 * Collects the alternative units of a class in one table, with a fill count per slot, and renders
 * the filled part as a single text with an arrow before each position. Units must be added before
 * the text is taken, in the order they should appear.
 */
#include "clsClassSettingData.h"

#include <common/NumberText.h>

#include <algorithm>

void clsClassSettingData::AddUnit(qint32 Position, qint32 UnitNo)
{
    int slot = 0;
    if (Position == FinishPosition) {
        slot = FinishSlot;
    } else if (Position >= 1 && Position <= ControlSlots) {
        slot = Position;
        if (NumberText::leadingNumber(ControlCount) < Position)
            ControlCount = QString::number(Position);
    } else {
        return;
    }
    // Slots count from 1 and the arrays from 0.
    qint32& count = m_unitCount[slot - 1];
    if (count >= MaxAlternatives)
        return;
    m_units[slot - 1][count] = UnitNo;
    ++count;
}

QString clsClassSettingData::UnitSettingText() const
{
    if (PunchType != u"ＥＭＩＴ")
        return QString();
    QString text = IsLiftUpStart ? QStringLiteral("0") : QString();
    auto appendSlot = [&](int slot) {
        const qint32 count = m_unitCount[slot - 1];
        // A position that never got a unit shows its empty table entry, 0.
        text += QString::number(m_units[slot - 1][0]);
        for (qint32 k = 1; k < count; ++k)
            text += u',' + QString::number(m_units[slot - 1][k]);
    };
    // A count of 2 with units 31 and 32, then 33, and no finish gives "0→31,32→33→".
    const int positions = std::clamp(NumberText::leadingWholeNumber(ControlCount), 0, ControlSlots);
    for (int i = 1; i <= positions; ++i) {
        text += u'→';
        appendSlot(i);
    }
    text += u'→';
    if (m_unitCount[FinishSlot - 1] > 0)
        appendSlot(FinishSlot);
    return text;
}
