/*
 * Reads the steady clock in milliseconds; only the difference between two readings means anything.
 */
#include "SubLineEnvironment.h"

#include <chrono>

qint64 SubLineEnvironment::steadyElapsedMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
