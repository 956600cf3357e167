#pragma once

#include "Vantrel2Data.h"

#include <array>

namespace Vantrel2 {

// One course: point 0 is the start, points 1 to ControlCount the controls,
// any point beyond them the finish.
class clsCourseData : public _clsCourseData {
public:
    static constexpr int MaxControls = 50;
    static constexpr qint32 StartCode = 0;
    static constexpr qint32 FinishCode = 9999;

    qint32 CourseIndex() const override { return m_courseIndex; }
    void SetCourseIndex(qint32 value) override { m_courseIndex = value; }
    qint32 ControlCount() const override { return m_controlCount; }
    void SetControlCount(qint32 value) override { m_controlCount = value; }
    qint32 ControlNum(int index) const override;
    void SetControlNum(int index, qint32 code) override;

private:
    qint32 m_courseIndex = 0;
    qint32 m_controlCount = 0;
    std::array<qint32, MaxControls + 1> m_controlNum{};
};

} // namespace Vantrel2
