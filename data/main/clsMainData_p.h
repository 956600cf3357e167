#pragma once

// Library-internal: the write side of the main data object, with typed
// access to the library's own classes, runners, lanes and laps.

#include "clsClassData_p.h"
#include "clsGsysData_p.h"
#include "clsLaneData_p.h"
#include "clsLapData_p.h"
#include "clsMainData.h"
#include "clsRunnerData_p.h"

#include <QHash>

#include <vector>

class clsVezuvuDataSystemPrivate;

// The main data object as the data system object makes it. Without a data
// system (nullptr) it works alone: the main line counts as disconnected and
// no goal events are queued.
class clsMainDataPrivate final : public clsMainData {
public:
    explicit clsMainDataPrivate(clsVezuvuDataSystemPrivate* dataSystem = nullptr);
    ~clsMainDataPrivate();

    static clsMainDataPrivate& get(clsMainData& mainData) { return static_cast<clsMainDataPrivate&>(mainData); }
    static const clsMainDataPrivate& get(const clsMainData& mainData)
    {
        return static_cast<const clsMainDataPrivate&>(mainData);
    }

    clsVezuvuDataSystemPrivate* dataSystem() const { return m_dataSystem; }
    clsVezuvuErrorSystem* errorSystem() const { return m_errorSystem; }
    bool lineConnected() const;

    // Empties the event: nothing of it is kept, so a reconnect to another
    // event starts clean. Runners and lap records that programs still hold
    // are cut loose from the model.
    void Clear();
    // Trims the name; false when a class of that name exists.
    bool AddClass(const QString& className);
    // The ID must be free and the class must exist (CollectionError
    // otherwise, nothing added). Name, reading and club are trimmed and their
    // full-width blanks made plain.
    void AddRunner(qint32 id, const QString& className, TimeValue startTime, qint32 ecardNum, const QString& namae,
                   const QString& furigana, qint32 age, const QString& shozoku, mdEntryTypeConst entryType);
    // Numbers of 0 or less are never filed; repeated or missing IDs are ignored.
    void AddEcardIndex(qint32 id, qint32 ecardNum);
    void RemoveEcardIndex(qint32 id, qint32 ecardNum);
    void AddLane(const QString& laneName);
    // Makes the lane when missing, puts the runner in it and marks its start order.
    void SetRunnerLane(qint32 id, const QString& laneName);
    void RemoveRunnerFromLane(qint32 id, const QString& laneName);
    // The filed lap record of the ID, made and filed when missing.
    std::shared_ptr<clsLapData> AddLapData(qint32 id);
    // The same, for writing to it at once.
    clsLapDataPrivate& LapRecord(qint32 id);
    void SetCheckListChecked(bool value) { m_checkListChecked = value; }
    void SetRefreshType(const QString& value) { m_refreshType = value; }
    void SetIgnoreEcardCautionMark(bool value) { m_ignoreEcardCautionMark = value; }
    // The confirmation clock time the server announced last.
    TimeValue ServerKakuteiTime() const { return m_serverKakuteiTime; }
    void SetServerKakuteiTime(TimeValue value) { m_serverKakuteiTime = value; }
    // While the main line is connected the statuses follow at once.
    void SetPenacheckTime(TimeValue value);
    void SetKakuteiTime(TimeValue value) { m_kakuteiTime = value; }

    // Event-wide marks: the data sort redoes that pass for every class.
    bool StartOrderChanged() const { return m_startOrderChanged; }
    void SetStartOrderChanged(bool value) { m_startOrderChanged = value; }
    bool StatusChanged() const { return m_statusChanged; }
    void SetStatusChanged(bool value) { m_statusChanged = m_everyStatusChanged = value; }
    bool RankChanged() const { return m_rankChanged; }
    void SetRankChanged(bool value) { m_rankChanged = value; }
    // Sets StatusChanged for the results of one runner. The data sort then
    // redoes the statuses of the runner's class, and of every class only
    // when the runner's goal moves the confirmation time they all hang on:
    // the same result as for every class, at the cost of one.
    void MarkResultsOf(const clsRunnerDataPrivate& runner)
    {
        m_statusChanged = true;
        m_goalsToCheck.push_back(runner.ID());
    }

    // The data sort: rebuilds what the marks name (start orders, statuses
    // and counts, ranks), raises the queued goal events and, while the line
    // is connected, the refresh. Each step clears the marks it used.
    void DataSort();
    void SortStartOrders();
    void UpdateStatusCounts();
    void RankAllClasses();
    // Ranks one class (1 to the class count) when it or the event is marked.
    void RankClass(qint32 classIndex);

    // nullptr when there is none.
    clsRunnerDataPrivate* runner(qint32 id) const;
    clsClassDataPrivate* classAt(qint32 classIndex) const;
    clsLaneDataPrivate* lane(const QString& laneName) const;
    clsGsysDataPrivate& gsysData() const { return clsGsysDataPrivate::get(*m_gsysData); }
    // The applier re-keys and removes runners and lap records through these,
    // which keep the lookups by ID in step.
    void RekeyRunner(qint32 oldId, qint32 newId);
    void RemoveRunnerRecord(qint32 id);
    // The lap record goes to the new ID, in place of any filed there.
    void RekeyLapData(qint32 oldId, qint32 newId);
    // Anything else that changes the collections in place; the lookups by ID
    // are then made again on their next use.
    RunnerCollection& runners()
    {
        m_runnerIdsStale = true;
        return m_runners;
    }
    Collection<std::shared_ptr<clsLapData>>& laps()
    {
        m_lapIdsStale = true;
        return m_laps;
    }
    Collection<QString>& runnerOptionList() { return m_runnerOptionList; }
    Collection<QString>& runnerOptionCaptionList() { return m_runnerOptionCaptionList; }
    Collection<QString>& classOptionList() { return m_classOptionList; }
    Collection<QString>& classOptionCaptionList() { return m_classOptionCaptionList; }

    // The comparison form of class names: upper case, half-width.
    static QString classKey(const QString& className);

private:
    void detachRecords();
    // The confirmation time the latest goal and the server's announcement
    // give; latestGoal is the latest goal time of all runners.
    TimeValue kakuteiTimeFor(TimeValue latestGoal) const;
    // The latest goal time of all runners, each runner noting the goal time
    // it was counted with.
    TimeValue scanLatestGoal();
    // Brings the latest goal time up to date with the runners whose results
    // changed.
    void updateLatestGoal();

    clsVezuvuDataSystemPrivate* m_dataSystem = nullptr;
    // StatusChanged was set for more than the results of some runners.
    bool m_everyStatusChanged = false;
    // The runners whose results changed since the last data sort.
    std::vector<qint32> m_goalsToCheck;
    TimeValue m_latestGoal;

private:
    const std::shared_ptr<clsLapData>& lapSlot(qint32 id);
    void indexRunnerIds() const;
    void indexLapIds() const;

    // Runners and lap records by their IDs as numbers: the replay of a
    // journal looks one up for nearly every record, and the keyed lookup
    // makes and folds the ID's text each time.
    mutable QHash<qint32, clsRunnerDataPrivate*> m_runnerIds;
    mutable QHash<qint32, std::shared_ptr<clsLapData>> m_lapIds;
    mutable bool m_runnerIdsStale = false;
    mutable bool m_lapIdsStale = false;
};
