#pragma once

#include <common/TimeValue.h>

#include <QList>

#include <utility>
#include <vector>

class EcardCourseSettings;

// One punch of a stored read: the unit code and the card time (elapsed since
// the card's clock started).
struct EcardPunch {
    qint32 code = 0;
    TimeValue time;
};

// How the punches of one stored read fall on one class's course: which punch
// each control position, the punching finish and the reading unit took, and
// how many controls before the last found none. The penalty check of a
// stored read and the fit of pre-run reads both read it; each turns it into
// its own result text.
struct EcardPunchMatch {
    enum CleanForm : int {
        NotClean = 0,
        // The controls in order, then the reading unit.
        CleanToReadingUnit = 1,
        // The controls in order, the finish, then the reading unit.
        CleanThroughFinish = 2,
    };

    CleanForm clean = NotClean;
    // Per control position (index 0 is position 1): the punch taken (1-based,
    // 0 when none) and its card time (0 when none).
    std::vector<int> controlPunch;
    std::vector<TimeValue> controlTime;
    int finishPunch = 0;
    TimeValue finishTime;
    int readingUnitPunch = 0;
    TimeValue readingUnitTime;
    // Control positions 1 to count - 1 without a punch; a missing last
    // control, finish or reading unit is not counted here.
    int missing = 0;

    bool lastControlFound() const { return !controlPunch.empty() && controlPunch.back() != 0; }
};

// The positions each unit code counts for on one class's course, read once
// from the settings so that many reads can be matched against it. A code
// counts for every position whose units accept it, so a unit that a course
// visits twice counts at both visits; the reading unit's code (250) counts
// for none, whatever the settings say.
class EcardCourseCodes {
public:
    // A course without controls, finish or start unit.
    EcardCourseCodes() = default;
    EcardCourseCodes(const EcardCourseSettings& settings, qint32 classIndex);

    int ControlCount() const { return m_controlCount; }
    bool IsPunchingFinish() const { return m_punchingFinish; }
    // Bit p - 1 for control position p (1 to 50), bit 50 for the finish (51).
    quint64 Posts(qint32 code) const;
    bool Accepts(int post, qint32 code) const { return post >= 1 && post <= 51 && (Posts(code) >> (post - 1)) & 1U; }

private:
    std::vector<std::pair<qint32, quint64>> m_codes; // sorted by code
    int m_controlCount = 0;
    bool m_punchingFinish = false;
};

namespace EcardPunchMatching {

// The code of the reading unit's own record, whatever a class's settings say.
inline constexpr qint32 ReadingUnitCode = 250;

// Matches the punches (punch 1 first; the card's start record left out)
// against the class's course. A card is clean when punches 1 to N take
// positions 1 to N in order, each with a time other than 0, and then the
// reading unit follows in one of the accepted forms (a mask of CleanForm).
// Any other card is matched backwards from its last reading-unit punch: the
// finish below it, the last control below that, and each earlier control
// strictly below the punch taken for the later one, with a time other than
// 0. Positions beyond the class's control count are never asked for.
EcardPunchMatch MatchPunches(const EcardCourseCodes& course, const QList<EcardPunch>& punches, int acceptedCleanForms);

} // namespace EcardPunchMatching
