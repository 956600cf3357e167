#pragma once

// The console's lists, by the type the console asks the function library to
// lay out and fill.
enum VezuvuGridTypeConst : int {
    VEZUVU_GRID_CLASS = 0,
    VEZUVU_GRID_HISTORY = 1,
    VEZUVU_GRID_STARTLIST = 2,
    VEZUVU_GRID_LANESTARTLIST = 3,
    VEZUVU_GRID_OPENLIST = 4,
    VEZUVU_GRID_RESULT = 5,
    VEZUVU_GRID_ABSENT = 6,
    VEZUVU_GRID_NORETURN = 7,
    VEZUVU_GRID_REPORT = 8,
    VEZUVU_GRID_LAP = 9,
    VEZUVU_GRID_NETWORK = 10,
};
