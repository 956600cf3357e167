#pragma once

#include <common/Collection.h>

#include <QString>

#include <array>

// The settings of one class as the class setting window keeps them: the
// Class.dat columns as texts, stored as read or typed, and the unit order
// of Control.dat (51 slots: control positions 1 to 50 and the punching
// finish, each with up to five alternative units).
class clsClassSettingData {
public:
    Collection<QString> OptionData; // user-field values, keyed by field name
    QString ClassName;
    bool IsLane = false;
    QString PunchType = QStringLiteral("ＥＭＩＴ");
    QString ControlCount;
    QString Capacity;
    QString PrizePercent;
    QString PrizeCount;
    QString LimitPercent;
    QString LimitMinute;
    QString Hankaku;
    QString CourseNo;
    bool IsLiftUpStart = true;

    static constexpr int ControlSlots = 50;
    static constexpr int FinishPosition = 99;
    static constexpr int MaxAlternatives = 5;

    // Position 1 to 50, or 99 for the punching finish; ControlCount grows to
    // a control position past it. Other positions and a sixth alternative
    // are dropped, as the e-card readers drop them.
    void AddUnit(qint32 Position, qint32 UnitNo);
    // "0" for a lift-up start, then "→" and the units of each position up to
    // ControlCount (at most 50), alternatives joined by ",", then "→" and
    // the finish units. Empty unless the class punches with e-cards.
    QString UnitSettingText() const;

private:
    static constexpr int FinishSlot = ControlSlots + 1;
    std::array<qint32, FinishSlot> m_unitCount{};
    std::array<std::array<qint32, MaxAlternatives>, FinishSlot> m_units{};
};
