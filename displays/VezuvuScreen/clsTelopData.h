#pragma once

#include <QString>

// One running caption as a controller sent it. The defaults are those of a
// caption made in code; a command sets every field, missing ones as 0.
struct clsTelopData {
    QString Value;
    // A Windows colour value (red in the low byte), 24 bits.
    qint32 Color = 0xFFFFFF;
    qint32 TimeLong = 15;
    qint32 TimeShort = 5;
    bool Blink = false;
    bool Run = false;

    bool operator==(const clsTelopData&) const = default;
};
