#pragma once

// Library-internal: where a package lies in an MTR terminal's memory.

#include "EmitReadingTypes.h"

// The terminal's numbers as its latest status and the newest package known
// tell them. Package numbers are unsigned and may wrap, so they are compared
// by their distance from the oldest package in memory (or from each other),
// never by their raw values.
struct MtrNumbering {
    // None before a status came.
    const clsEmitMtrStatus* status = nullptr;
    quint32 recent = 0;

    // Distance from the oldest package in memory; negative below it.
    qint64 position(quint32 packageNumber) const;
    // Distance of the newest package known (a status must be known).
    qint64 newestPosition() const;
    // Whether the number may be asked for at all: not below the oldest
    // package, and not a 0 that stands for no package.
    bool mayAsk(quint32 packageNumber) const;
    // Whether the status's session (0 the current one, 1-7 earlier ones) was
    // recorded by the terminal (a status must be known).
    bool recordedSession(int index) const;
};
