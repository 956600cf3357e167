#pragma once

#include <QList>
#include <QtGlobal>

// What the runner search reads of the e-card number substitution: the
// logical numbers (those runners are entered with) a physical card stands
// for.
class EcardSubstitutionRead {
public:
    virtual ~EcardSubstitutionRead() = default;

    virtual bool IsPhysicNumExist(qint32 physicNum) const = 0;
    // In the order recorded; empty when the card has no entry.
    virtual QList<qint32> PhysicToLogic(qint32 physicNum) const = 0;
};
