/*
 * Matches the punches of a read to the positions of a course, working on bit sets.
 * EcardCourseCodes turns the settings into a sorted list of codes, each with a mask of the
 * positions it counts for. MatchPunches looks up each punch's mask once, tries the clean card
 * forms first, and otherwise turns the masks round into one punch set per position and searches
 * from the end of the read towards its start. Punches and positions count from 1, so 0 can stand
 * for no punch.
 */
#include "EcardPunchMatch.h"

#include "EcardCourseSettings.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

constexpr int FinishBit = EcardCourseSettings::FinishPost - 1;
// Punch sets are two words: punch j is bit j (bit 0 unused), so 127 punches
// fit; a stored read holds at most 50.
constexpr int MaxPunches = 127;

struct PunchSet {
    std::array<quint64, 2> words{};

    // j must be 1 to 127: punch 70 becomes bit 6 of the second word.
    void add(int j) { words[size_t(j) / 64] |= quint64(1) << (j % 64); }
    // The highest punch below `below`; 0 when none.
    int highestBelow(int below) const
    {
        // Starts in the word that holds the bound and goes down. With below = 70 the second word
        // counts only punches 64 to 69, then the first word counts whole. The bound can be 128,
        // one past the last punch, hence the cap at word 1.
        for (int w = std::min(1, below / 64); w >= 0; --w) {
            quint64 bits = words[size_t(w)];
            const int limit = below - w * 64; // bits 0 .. limit - 1 of this word count
            if (limit <= 0)
                continue;
            // A limit of 64 or more takes the word unmasked; a shift by 64 would be undefined.
            if (limit < 64)
                bits &= (quint64(1) << limit) - 1;
            if (bits)
                return w * 64 + 63 - std::countl_zero(bits);
        }
        return 0;
    }
};

} // namespace

// The clamp keeps control positions on bits 0 to 49, so they cannot run into the finish at bit 50.
EcardCourseCodes::EcardCourseCodes(const EcardCourseSettings& settings, qint32 classIndex)
    : m_controlCount(std::clamp(settings.EcardControlCount(classIndex), 0, EcardCourseSettings::MaxControl)),
      m_punchingFinish(settings.IsPunchingFinish(classIndex))
{
    auto take = [&](int post) {
        const qint32 count = settings.EcardUnitCountValue(classIndex, post);
        for (qint32 i = 1; i <= count; ++i) {
            const qint32 code = settings.EcardUnitNumberValue(classIndex, post, i);
            if (code == EcardPunchMatching::ReadingUnitCode)
                continue;
            m_codes.emplace_back(code, quint64(1) << (post - 1));
        }
    };
    for (int post = 1; post <= m_controlCount; ++post)
        take(post);
    take(EcardCourseSettings::FinishPost);
    std::sort(m_codes.begin(), m_codes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // One entry per code, its posts joined.
    std::vector<std::pair<qint32, quint64>> joined;
    // Sorting has put equal codes side by side, so comparing with the last joined entry is enough.
    // Code 31 at positions 2 and 5 ends as one entry with mask 2 + 16 = 18.
    for (const auto& [code, bits] : m_codes) {
        if (!joined.empty() && joined.back().first == code)
            joined.back().second |= bits;
        else
            joined.emplace_back(code, bits);
    }
    m_codes = std::move(joined);
}

quint64 EcardCourseCodes::Posts(qint32 code) const
{
    // The binary search relies on the order the constructor left.
    const auto it = std::lower_bound(m_codes.begin(), m_codes.end(), code,
                                     [](const auto& entry, qint32 wanted) { return entry.first < wanted; });
    return it != m_codes.end() && it->first == code ? it->second : 0;
}

namespace EcardPunchMatching {

EcardPunchMatch MatchPunches(const EcardCourseCodes& course, const QList<EcardPunch>& punches, int acceptedCleanForms)
{
    const int u = course.ControlCount();
    // Punches after the 127th are left out of the match.
    const int n = int(std::min<qsizetype>(punches.size(), MaxPunches));
    EcardPunchMatch match;
    match.controlPunch.assign(size_t(u), 0);
    match.controlTime.assign(size_t(u), TimeValue());

    auto punch = [&](int j) -> const EcardPunch& { return punches[j - 1]; };
    auto isReadingUnit = [&](int j) { return punch(j).code == ReadingUnitCode; };
    auto take = [&](int post, int j) {
        if (post <= u) {
            match.controlPunch[size_t(post) - 1] = j;
            match.controlTime[size_t(post) - 1] = punch(j).time;
        } else if (post == EcardCourseSettings::FinishPost) {
            match.finishPunch = j;
            match.finishTime = punch(j).time;
        }
    };
    auto takeReadingUnit = [&](int j) {
        match.readingUnitPunch = j;
        match.readingUnitTime = punch(j).time;
    };

    std::vector<quint64> posts(size_t(n) + 1, 0);
    for (int j = 1; j <= n; ++j)
        posts[size_t(j)] = course.Posts(punch(j).code);

    // Clean card: every control in order, then the reading unit, with or
    // without the finish between them.
    bool inOrder = n >= u;
    // A course without controls passes here at once, and the clean forms then start at punch 1.
    for (int c = 1; inOrder && c <= u; ++c)
        inOrder = ((posts[size_t(c)] >> (c - 1)) & 1U) && !punch(c).time.isZero();
    if (inOrder) {
        // The reading unit's code has no positions, so punch u + 1 cannot fit both forms. A card
        // in a form the caller does not accept goes on to the backward search.
        if ((acceptedCleanForms & EcardPunchMatch::CleanThroughFinish) && n >= u + 2
            && ((posts[size_t(u) + 1] >> FinishBit) & 1U) && isReadingUnit(u + 2))
            match.clean = EcardPunchMatch::CleanThroughFinish;
        else if ((acceptedCleanForms & EcardPunchMatch::CleanToReadingUnit) && n >= u + 1 && isReadingUnit(u + 1))
            match.clean = EcardPunchMatch::CleanToReadingUnit;
    }
    if (match.clean != EcardPunchMatch::NotClean) {
        for (int c = 1; c <= u; ++c)
            take(c, c);
        if (match.clean == EcardPunchMatch::CleanThroughFinish) {
            take(EcardCourseSettings::FinishPost, u + 1);
            takeReadingUnit(u + 2);
        } else {
            takeReadingUnit(u + 1);
        }
        return match;
    }

    // Backward search. For each position the set of punches that count for
    // it, and for the controls before the last only those with a time.
    std::array<PunchSet, EcardCourseSettings::FinishPost> byPost{};
    std::array<PunchSet, EcardCourseSettings::FinishPost> timedByPost{};
    PunchSet readingUnit;
    for (int j = 1; j <= n; ++j) {
        if (isReadingUnit(j))
            readingUnit.add(j);
        quint64 bits = posts[size_t(j)];
        // Each round handles the lowest set bit and clears it, so a punch joins the set of every
        // position it counts for.
        while (bits) {
            const int bit = std::countr_zero(bits);
            bits &= bits - 1;
            byPost[size_t(bit)].add(j);
            if (!punch(j).time.isZero())
                timedByPost[size_t(bit)].add(j);
        }
    }
    // m is the exclusive upper bound for the next search. It moves down only when a punch is
    // taken, so a missing position does not narrow the search for the ones before it.
    int m = n + 1;
    if (const int j = readingUnit.highestBelow(m)) {
        takeReadingUnit(j);
        m = j;
    }
    if (const int j = byPost[FinishBit].highestBelow(m)) {
        take(EcardCourseSettings::FinishPost, j);
        m = j;
    }
    if (u == 0)
        return match;
    if (const int j = byPost[size_t(u) - 1].highestBelow(m)) {
        take(u, j);
        m = j;
    }
    // Taking the highest punch that fits leaves the most room for the earlier controls. For
    // controls 31, 32, 33 and punches 31, 33, 32, 33, 250, the reading unit takes punch 5, then
    // the controls from last to first take 4, 3 and 1; punch 2 is left over and none is missing.
    for (int c = u - 1; c >= 1; --c) {
        // Strictly below the punch taken for a later position: one punch
        // never serves two visits of a repeated unit.
        if (const int j = timedByPost[size_t(c) - 1].highestBelow(m)) {
            take(c, j);
            m = j;
        } else {
            ++match.missing;
        }
    }
    return match;
}

} // namespace EcardPunchMatching
