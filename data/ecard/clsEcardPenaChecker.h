#pragma once

#include "clsEcardTagData.h"

#include <common/TimeValue.h>

#include <QString>

#include <array>

class EcardCourseSettings;

// The course check of one read card against a class's course: which course
// positions were punched, at what time of day, which punches were used, and
// the result "OK", "P" + the number of missing controls, "DNF", "DNQ" or
// "SETTING ERROR" ("ERROR" from ErrorCheck). Among all ways of matching the
// punches to the course in order it takes one that misses the fewest
// positions. Set TagData to a valid record, then Execute; a checker may be
// run again with another card or class.
class clsEcardPenaChecker {
public:
    static constexpr int ReadingUnitPost = 52;

    // The settings are borrowed and must outlive the checker.
    explicit clsEcardPenaChecker(const EcardCourseSettings& settings);

    QString PenaCheckResult;
    clsEcardTagData TagData;

    void Execute(qint32 classIndex);
    // "ERROR" when the punch times from position 2 on do not rise.
    void ErrorCheck();

    // Index 1-52 (51: finish unit, 52: reading unit); times of day, 0 when
    // not punched. Another index throws std::out_of_range.
    TimeValue PostTime(int index) const;
    bool PostChecked(int index) const;
    // Punch positions 1-50.
    bool IsValidPanch(int panchIndex) const;
    qint32 ControlIndex(int panchIndex) const;
    TimeValue FinishUnitTime() const { return m_postTime[50]; }
    TimeValue ReadingUnitTime() const { return m_postTime[51]; }
    qint32 ControlCount() const { return m_controlCount; }

    // The settings the check reads (the backup label marks from the same).
    const EcardCourseSettings& settings() const { return m_settings; }

private:
    void CheckCourse(qint32 classIndex);
    bool accepts(qint32 classIndex, int post, qint32 code) const;

    const EcardCourseSettings& m_settings;
    std::array<TimeValue, ReadingUnitPost> m_postTime{};
    std::array<bool, ReadingUnitPost> m_postChecked{};
    std::array<bool, clsEcardTagData::PunchCount> m_validPunch{};
    std::array<qint32, clsEcardTagData::PunchCount> m_controlIndex{};
    qint32 m_controlCount = 0;
};
