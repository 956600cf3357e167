#pragma once

#include <QtGlobal>

// What the facade's e-card setting check reads of the class e-card
// settings: how each class starts and finishes.
class EcardSettingsRead {
public:
    virtual ~EcardSettingsRead() = default;

    // True unless the class starts on a start unit.
    virtual bool IsLiftUpStart(qint32 classIndex) const = 0;
    // True when the class finishes on a punching finish unit.
    virtual bool IsPunchingFinish(qint32 classIndex) const = 0;
};
