/*
 * Turns a leg number counted from 1 into an array position, refusing others.
 */
#include "clsLapAnalyzedData.h"

#include <stdexcept>
#include <string>

size_t clsLapAnalyzedData::checked(int index)
{
    if (index < 1 || index > MaxLegs)
        throw std::out_of_range("lap analysis leg " + std::to_string(index) + " out of range");
    return size_t(index - 1);
}
