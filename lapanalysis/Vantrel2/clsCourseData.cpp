/*
 * Turns a point's index on a course into its control code, with start and finish told by position.
 */
#include "clsCourseData.h"

#include <stdexcept>
#include <string>

namespace Vantrel2 {

qint32 clsCourseData::ControlNum(int index) const
{
    if (index == 0)
        return StartCode;
    // Tested before the range check: with 3 controls, 4 and 60 both give 9999.
    if (index > m_controlCount)
        return FinishCode;
    if (index < 0 || index > MaxControls)
        throw std::out_of_range("control index " + std::to_string(index) + " out of range");
    return m_controlNum[size_t(index)];
}

void clsCourseData::SetControlNum(int index, qint32 code)
{
    if (index < 0 || index > MaxControls)
        throw std::out_of_range("control index " + std::to_string(index) + " out of range");
    m_controlNum[size_t(index)] = code;
}

} // namespace Vantrel2
