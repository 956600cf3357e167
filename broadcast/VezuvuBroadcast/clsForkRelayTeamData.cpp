/*
 * Holds a relay team's runners by leg and works out the team's standing from their result texts.
 * RunnerSet hands out a leg's list for filling, and Calc then sorts each list in place and stores
 * the counts, current leg, team time, result text and sort key. Those figures are a snapshot:
 * after a list or a result changes, Calc has to run again.
 */
#include "clsForkRelayTeamData.h"

#include <common/CbasGeneral.h>
#include <common/Collection.h>
#include <data/main/clsRunnerData.h>

#include <algorithm>

namespace {

// A whole-number key (an ID, or the offsets that put statuses last) on the
// scale of the time keys, which are day fractions: one whole number is one
// day. Both kinds then compare exactly in milliseconds.
qint64 wholeKey(qint64 number)
{
    return number * TimeValue::MsPerDay;
}

// Far above the ID keys of open runners, yet the product with the milliseconds of a day, about
// 8.6e15, still fits in 64 bits.
constexpr qint64 StatusOffset = 100000000;

} // namespace

// Asking for leg 3 of an empty team also creates legs 1 and 2, both empty. Do not keep the
// reference across a call for a higher leg, since the resize may move the lists.
clsForkRelayTeamData::RunnerList& clsForkRelayTeamData::RunnerSet(qint32 section)
{
    if (section < 1 || section > MaxSection)
        throw CollectionError("fork relay team has no leg " + std::to_string(section));
    if (section > SectionCount())
        m_sections.resize(size_t(section));
    return m_sections[size_t(section) - 1];
}

const clsForkRelayTeamData::RunnerList* clsForkRelayTeamData::Runners(qint32 section) const
{
    if (section < 1 || section > SectionCount())
        return nullptr;
    return &m_sections[size_t(section) - 1];
}

void clsForkRelayTeamData::Calc()
{
    m_runnerCount = 0;
    m_finishedRunnerCount = 0;
    m_sectionMaxRunnerCount = 0;
    m_currentSection = 1;
    m_teamTime = TimeValue();
    m_teamResult.clear();
    m_sortKey = TimeValue();
    m_isDisq = false;
    m_isDns = false;
    // Over all legs: the team's result shows it even from a leg still under way.
    TimeValue latest;

    struct Keyed {
        qint64 key;
        std::shared_ptr<const clsRunnerData> runner;
    };
    std::vector<Keyed> keyed;
    for (qint32 section = 1; section <= SectionCount(); ++section) {
        RunnerList& runners = m_sections[size_t(section) - 1];
        m_runnerCount += qint32(runners.size());
        m_sectionMaxRunnerCount = std::max(m_sectionMaxRunnerCount, qint32(runners.size()));
        keyed.clear();
        keyed.reserve(size_t(runners.size()));
        TimeValue sectionLatest;
        bool complete = true;
        for (const auto& runner : std::as_const(runners)) {
            const QString result = runner->Result();
            qint64 key = 0;
            if (result.isEmpty()) {
                // An open runner sorts by ID behind the times below 24 hours: 1:30:00 gives
                // 5,400,000 ms, while ID 12 gives 12 days. An empty result is also the only one
                // that keeps the leg from being complete.
                key = wholeKey(runner->ID());
                complete = false;
            } else if (const auto time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result))) {
                key = time->milliseconds();
                ++m_finishedRunnerCount;
                sectionLatest = std::max(sectionLatest, *time);
                latest = std::max(latest, *time);
            } else if (result == QLatin1String("DNS")) {
                key = wholeKey(StatusOffset + 1);
                m_isDns = true;
            } else {
                // Any text that is neither a time nor "DNS" ends up here. Such a runner counts as
                // finished, unlike a DNS runner.
                key = wholeKey(StatusOffset + runner->ID());
                m_isDisq = true;
                ++m_finishedRunnerCount;
            }
            keyed.push_back({key, runner});
        }
        if (complete) {
            // The team time is the latest time within the leg, not a sum over the legs.
            m_teamTime = sectionLatest;
            m_currentSection = section + 1;
        }
        // DNS runners of a leg share one key, so the stable sort keeps them in the order they had.
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        RunnerList sorted;
        sorted.reserve(qsizetype(keyed.size()));
        for (Keyed& entry : keyed)
            sorted.append(std::move(entry.runner));
        runners = std::move(sorted);
    }

    // One DNS runner in any leg decides for the whole team and outweighs a disqualification, so
    // the two flags are never both set after Calc.
    if (m_isDns) {
        m_isDisq = false;
        m_sortKey = TimeValue::fromMilliseconds(wholeKey(100));
        m_teamResult = QStringLiteral("DNS");
    } else if (m_isDisq) {
        m_sortKey = TimeValue::fromMilliseconds(wholeKey(99));
        m_teamResult = QStringLiteral("DISQ");
    } else {
        // More completed legs give a smaller key, and the time decides between equals. With legs 1
        // and 2 complete the current leg is 3 and the key 47 days plus the time; with leg 1 alone
        // it is 48 days plus the time. This holds while team times stay below a day.
        m_sortKey = TimeValue::fromMilliseconds(wholeKey(50 - m_currentSection)) + m_teamTime;
        if (!latest.isZero())
            m_teamResult = CbasGeneral::FormatTime(latest, QStringLiteral("h:nn:ss"));
    }
}
