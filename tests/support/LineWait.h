#pragma once

#include <system/network/LineClock.h>

#include <QtGlobal>

#include <functional>

// The waits and the clock of loopback lines, kept apart from the test
// framework so that benchmarks run the same stations without it.
namespace LineTest {

// Runs the event loop until done() holds or timeoutMs pass; it wakes for
// events only, so a test never sleeps. False on time-out.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// A port nothing listens on at this moment, on any address; 0 when the
// probe fails.
quint16 freePort();

// The steady clock every loopback end of a test measures with; it stands
// still until the test advances it.
LineClock& clock();

} // namespace LineTest
