#pragma once

#include <common/TimeValue.h>

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class clsRunnerData;

// One team of a fork relay class: its runners grouped by leg (a leg may be
// run by several runners at once and is over when all of them have a
// result) and, after Calc, how far it has come, its result text and the key
// the standings sort by. The runners are the data model's own objects, so
// every Calc reads their present results.
class clsForkRelayTeamData {
public:
    using RunnerList = QList<std::shared_ptr<const clsRunnerData>>;

    // The relay model's highest leg; one mistyped leg option must not make
    // a grid of hundreds of thousands of columns.
    static constexpr qint32 MaxSection = 20;

    QString TeamName;
    qint32 TeamCode = 0;

    // The runners of a leg (1 up) for the caller to add to; asking for a
    // leg past SectionCount creates it and every leg before it. A leg
    // outside 1 to MaxSection throws CollectionError and leaves the team as
    // it was.
    RunnerList& RunnerSet(qint32 section);
    // The runners of a leg, or nullptr when the team has no such leg; never
    // creates one.
    const RunnerList* Runners(qint32 section) const;

    qint32 SectionCount() const { return qint32(m_sections.size()); }
    qint32 RunnerCount() const { return m_runnerCount; }
    qint32 FinishedRunnerCount() const { return m_finishedRunnerCount; }
    qint32 SectionMaxRunnerCount() const { return m_sectionMaxRunnerCount; }
    qint32 CurrentSection() const { return m_currentSection; }
    TimeValue TeamTime() const { return m_teamTime; }
    QString TeamResult() const { return m_teamResult; }
    // Whole days: 50 less the leg under way (so more legs done sort first),
    // plus the time of day the last complete leg ended; 99 disqualified,
    // 100 with a runner who did not start.
    TimeValue SortKey() const { return m_sortKey; }
    bool IsDisq() const { return m_isDisq; }
    bool IsDns() const { return m_isDns; }

    // Recomputes progress, result and key from the runners' results and
    // puts each leg in order: times fastest first, then runners without a
    // result by ID, then "DNS", then other statuses by ID; equal keys keep
    // their order, so Calc twice gives the same order.
    void Calc();

private:
    std::vector<RunnerList> m_sections;
    qint32 m_runnerCount = 0;
    qint32 m_finishedRunnerCount = 0;
    qint32 m_sectionMaxRunnerCount = 0;
    qint32 m_currentSection = 0;
    TimeValue m_teamTime;
    QString m_teamResult;
    TimeValue m_sortKey;
    bool m_isDisq = false;
    bool m_isDns = false;
};
