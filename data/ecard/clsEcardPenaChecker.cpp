/*
 * Matches the punches of one card to a course in order and turns the outcome into a result text.
 * CheckCourse first sets aside the reading unit's record and, where the course has one, the finish
 * punch, then runs a search over the punches before them. The winning match fills the per-position
 * and per-punch arrays that the accessors read, so these describe the last Execute. ErrorCheck
 * replaces the result text afterwards, and a new Execute clears it again.
 */
#include "clsEcardPenaChecker.h"

#include "EcardCourseSettings.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

void checkIndex(int index, int count)
{
    if (index < 1 || index > count)
        throw std::out_of_range("course check index out of range");
}

// A partial match: the next course position wanted is the state's own
// number; it skipped `missed` positions on the way and keeps its pairs of
// (course position, punch position) in order.
struct PartialMatch {
    // While false, missed and pairs may be leftovers of an earlier match and must not be read.
    bool active = false;
    int missed = 0;
    std::vector<std::pair<int, int>> pairs;
};

} // namespace

clsEcardPenaChecker::clsEcardPenaChecker(const EcardCourseSettings& settings)
    : m_settings(settings)
{
}

TimeValue clsEcardPenaChecker::PostTime(int index) const
{
    checkIndex(index, ReadingUnitPost);
    return m_postTime[size_t(index) - 1];
}

bool clsEcardPenaChecker::PostChecked(int index) const
{
    checkIndex(index, ReadingUnitPost);
    return m_postChecked[size_t(index) - 1];
}

bool clsEcardPenaChecker::IsValidPanch(int panchIndex) const
{
    checkIndex(panchIndex, clsEcardTagData::PunchCount);
    return m_validPunch[size_t(panchIndex) - 1];
}

qint32 clsEcardPenaChecker::ControlIndex(int panchIndex) const
{
    checkIndex(panchIndex, clsEcardTagData::PunchCount);
    return m_controlIndex[size_t(panchIndex) - 1];
}

void clsEcardPenaChecker::Execute(qint32 classIndex)
{
    CheckCourse(classIndex);
}

// A position may list several units and any one of them satisfies it; a position with no units
// accepts no code and so counts as missed.
bool clsEcardPenaChecker::accepts(qint32 classIndex, int post, qint32 code) const
{
    const qint32 count = m_settings.EcardUnitCountValue(classIndex, post);
    for (qint32 i = 1; i <= count; ++i)
        if (m_settings.EcardUnitNumberValue(classIndex, post, i) == code)
            return true;
    return false;
}

void clsEcardPenaChecker::CheckCourse(qint32 classIndex)
{
    m_postTime.fill(TimeValue());
    m_postChecked.fill(false);
    m_validPunch.fill(false);
    m_controlIndex.fill(0);
    PenaCheckResult.clear();

    const int n = m_settings.EcardControlCount(classIndex);
    m_controlCount = n;
    const bool punchingFinish = m_settings.IsPunchingFinish(classIndex);
    // The arrays are already cleared here, so after a setting error the accessors show no punches
    // from an earlier run.
    if (!punchingFinish && n == 0) {
        PenaCheckResult = QStringLiteral("SETTING ERROR");
        return;
    }

    // A valid read without any code has no reading-unit record and nothing
    // to match.
    const int r = TagData.ReadingUnitPosIndex >= 1 && TagData.ReadingUnitPosIndex <= clsEcardTagData::PunchCount
        ? TagData.ReadingUnitPosIndex
        : 0;
    int last = 0;
    if (r > 0) {
        m_postTime[ReadingUnitPost - 1] = TagData.ControlTime(r);
        m_validPunch[size_t(r) - 1] = true;
        m_controlIndex[size_t(r) - 1] = ReadingUnitPost;
        // The matching below looks at punches 1 to last, which keeps the reading unit's own record
        // out of the course.
        last = r - 1;
    }
    if (punchingFinish) {
        // The finish unit is the last one punched before the reading unit;
        // punches between the two are not the course's.
        for (int p = r - 1; p >= 1; --p) {
            if (accepts(classIndex, EcardCourseSettings::FinishPost, TagData.ControlNum(p))) {
                m_postTime[EcardCourseSettings::FinishPost - 1] = TagData.ControlTime(p);
                m_postChecked[EcardCourseSettings::FinishPost - 1] = true;
                m_validPunch[size_t(p) - 1] = true;
                m_controlIndex[size_t(p) - 1] = EcardCourseSettings::FinishPost;
                last = p - 1;
                break;
            }
        }
    }

    // States 1 to n + 1: state s wants course position s next. The states
    // are visited from the furthest down for each punch, so a state filled
    // by a punch is not advanced again by the same punch.
    std::vector<PartialMatch> states(size_t(n) + 2);
    states[1].active = true;
    int best = 99;
    int bestState = 99;
    for (int e = 1; e <= last; ++e) {
        const qint32 code = TagData.ControlNum(e);
        int prev = 99;
        for (int k = n; k >= 1; --k) {
            PartialMatch& state = states[size_t(k)];
            if (!state.active)
                continue;
            const int h = state.missed;
            // The fewest misses this state can still end with. With 3 positions wanted and 2
            // punches left, at least 1 more must be missed.
            const int low = h + std::max(0, (n - k + 1) - (last - e + 1));
            // Drops a state that cannot beat the best total so far, or that has no fewer misses
            // than a state further along the course.
            if (low >= best || h >= prev || (k > bestState && h + (n - k + 1) > best)) {
                state.active = false;
                continue;
            }
            prev = h;
            // Finds the first position from k on that takes this code; the positions jumped over
            // count as missed. If none takes it, the punch is ignored and the state waits on.
            int j = k;
            while (j <= n && !accepts(classIndex, j, code))
                ++j;
            if (j > n)
                continue;
            PartialMatch& next = states[size_t(j) + 1];
            const int missed = h + (j - k);
            if (!next.active || next.missed > missed) {
                next.active = true;
                next.missed = missed;
                next.pairs = state.pairs;
                next.pairs.emplace_back(j, e);
                // h + n - k is the total if no later punch matches. For course 31, 32, 33 and
                // punches 31, 33, the first punch gives 2 and the second gives 1, so the result is
                // P1.
                if (h + n - k < best) {
                    best = h + n - k;
                    bestState = j + 1;
                }
            }
            // A match without a skip costs nothing, so waiting longer for position k cannot do
            // better. After a skip the old state stays, as the skipped position may still be
            // punched.
            if (j == k)
                state.active = false;
        }
    }

    // Positions still wanted at the end count as missing too. On a tie the lower state stays
    // chosen.
    int chosen = 1;
    int missing = 99;
    for (int s = 1; s <= n + 1; ++s) {
        const PartialMatch& state = states[size_t(s)];
        if (state.active && state.missed + (n - s + 1) < missing) {
            missing = state.missed + (n - s + 1);
            chosen = s;
        }
    }
    for (const auto& [post, punch] : states[size_t(chosen)].pairs) {
        m_postTime[size_t(post) - 1] = TagData.ControlTime(punch);
        m_postChecked[size_t(post) - 1] = true;
        m_validPunch[size_t(punch) - 1] = true;
        m_controlIndex[size_t(punch) - 1] = post;
    }

    // The order of these tests matters: a missing finish outranks everything else, and a missing
    // last control gives DNF however many others were found.
    if (punchingFinish && !m_postChecked[EcardCourseSettings::FinishPost - 1])
        PenaCheckResult = QStringLiteral("DNQ");
    else if (n == 0)
        PenaCheckResult = QStringLiteral("OK");
    else if (!m_postChecked[size_t(n) - 1])
        PenaCheckResult = QStringLiteral("DNF");
    else if (missing == 0)
        PenaCheckResult = QStringLiteral("OK");
    else
        PenaCheckResult = QStringLiteral("P") + QString::number(missing);

    // Card times count from the start of the card's clock, so adding ActivateTime makes them times
    // of day. Zero must stay zero, as it means not punched.
    for (TimeValue& time : m_postTime)
        if (!time.isZero())
            time += TagData.ActivateTime;
}

// Position 1 is not compared. Equal times count as an error too, and the walk ends at the first
// code 0. Call it after Execute, which would otherwise clear the result.
void clsEcardPenaChecker::ErrorCheck()
{
    TimeValue previous;
    for (int i = 2; i <= clsEcardTagData::PunchCount && TagData.ControlNum(i) != 0; ++i) {
        if (previous >= TagData.ControlTime(i)) {
            PenaCheckResult = QStringLiteral("ERROR");
            return;
        }
        previous = TagData.ControlTime(i);
    }
}
