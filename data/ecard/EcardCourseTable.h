#pragma once

#include "EcardCourseSettings.h"

#include <QList>

#include <array>
#include <vector>

struct EcardControlBlock;

// The course settings held as a table, one row per class index. The table
// grows with the classes it is given, so an event of more than 100 classes
// keeps every class's course; a class never given reads as an empty course
// with a lift-up start.
class EcardCourseTable : public EcardCourseSettings {
public:
    qint32 EcardControlCount(qint32 classIndex) const override;
    bool IsPunchingFinish(qint32 classIndex) const override;
    qint32 EcardUnitCountValue(qint32 classIndex, qint32 postNumber) const override;
    qint32 EcardUnitNumberValue(qint32 classIndex, qint32 postNumber, qint32 countNumber) const override;
    bool IsLiftUpStart(qint32 classIndex) const override;

    // One more accepted unit at a position (1-50, or 51 for the finish
    // units, which leaves the control count alone). A sixth alternative is
    // dropped; the same unit twice is held twice.
    void AddUnit(qint32 classIndex, qint32 postNumber, qint32 unitNumber);
    void SetStartsOnUnit(qint32 classIndex, bool value);
    // Applies one block of Control.dat to each of the classes, in order.
    void Apply(const EcardControlBlock& block, const QList<qint32>& classIndexes);
    void Clear();

private:
    struct ClassRow {
        qint32 controlCount = 0;
        bool startsOnUnit = false;
        std::array<qint32, FinishPost> unitCount{};
        std::array<std::array<qint32, MaxAlternatives>, FinishPost> units{};
    };
    const ClassRow* row(qint32 classIndex) const;
    ClassRow& writableRow(qint32 classIndex);

    std::vector<ClassRow> m_rows;
};
