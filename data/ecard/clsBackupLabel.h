#pragma once

#include <QString>

#include <array>

class clsEcardPenaChecker;
class clsEcardTagData;

// The paper backup label of an e-card drawn as text, seen from the back:
// 15 lines of 10 full-width characters, one cell per unit number, marked
// with what the course needed and what was punched. A label is made once
// per read and marked once.
class clsBackupLabel {
public:
    static constexpr int LineCount = 15;

    clsBackupLabel();

    // Marks every punched code of the record "●" (no course check).
    void TagData(const clsEcardTagData& card);
    // Marks the label from a course check run for the class: the units of
    // each course position "※" when it was found, else "○", then each punch
    // "●" when the check used it, else "◆". The course is read from the
    // settings the checker was given.
    void MakeImage(const clsEcardPenaChecker& penaChecker, qint32 classIndex);
    // Puts the first character of the mark into the unit's cell; units
    // without a cell (30 and below, 66, 68, 86, 89, 98, 99, above 177)
    // change nothing.
    void PinValue(qint32 unitNo, const QString& mark);

    // The 15 lines, each followed by CR LF.
    QString AllImage() const;
    // Line 1-15; another index throws std::out_of_range.
    QString LineImage(int index) const;

    // The line and column (both from 1) of a unit's cell; false when the
    // unit has none.
    static bool cellOf(qint32 unitNo, int& line, int& column);

private:
    std::array<QString, LineCount> m_lines;
};
