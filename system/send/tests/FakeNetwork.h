#pragma once

#include <tests/support/FakeMainLine.h>

// The main line of a connected station in slot 3, recording what is sent and
// answering requests from a script.
struct FakeNetwork : FakeMainLine {
    FakeNetwork()
    {
        connected = true;
        myIndex = 3;
    }
};
