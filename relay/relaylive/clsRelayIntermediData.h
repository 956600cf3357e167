#pragma once

#include "clsRelayIntermediItem.h"

#include <common/CclsSort.h>
#include <common/TimeValue.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class clsIntermediateData;
class clsMainData;
class clsRelayData;

// A standings list: lines in ascending key order, a line added with a key
// equal to others standing before them (so tied teams read in the reverse
// of the class's team order), each line with its rank once ranked and an
// item it owns. Positions count from 1.
class RelayIntermediList {
public:
    RelayIntermediList() = default;
    RelayIntermediList(RelayIntermediList&&) noexcept = default;
    RelayIntermediList& operator=(RelayIntermediList&&) noexcept = default;

    int Count() const { return m_sort.Count(); }
    const clsRelayIntermediItem& Item(int index) const { return *m_sort.ObjectItemAs<clsRelayIntermediItem>(index); }
    // The rank CalcRankOrder gave the line (1, 1, 3 for a tie); 0 before.
    int RankOrder(int index) const { return m_sort.LineObject(index).RankOrder; }
    // The key in milliseconds.
    qint64 SortKey(int index) const { return m_sort.SortKey(index).toLongLong(); }

    void Add(qint64 key, std::unique_ptr<clsRelayIntermediItem> item);
    void CalcRankOrder() { m_sort.CalcRankOrder(); }
    clsRelayIntermediItem& item(int index) { return *m_sort.ObjectItemAs<clsRelayIntermediItem>(index); }

private:
    CclsSort m_sort;
    std::vector<std::unique_ptr<clsRelayIntermediItem>> m_items;
};

// Where the teams of a relay class stand while the race runs: the race
// order (finished legs, then the points passed on the leg being run, then
// time) and the standings at one point of one leg. Nothing is kept: every
// call works the list out afresh from the relay model and the intermediate
// times, and the caller owns what it gets.
class clsRelayIntermediData {
public:
    // Both are borrowed and outlive the object.
    clsRelayIntermediData(std::shared_ptr<const clsRelayData> relayData, const clsMainData& mainData);

    // The program's intermediate times; set once, before any other call.
    void IntermediateData(const clsIntermediateData* data) { m_intermediate = data; }
    const clsIntermediateData* IntermediateData() const { return m_intermediate; }

    // The class's intermediate points in order: its options 中間：１,
    // 中間：２, ... read up to the first empty one. Empty for an unknown class.
    QStringList IntermediatePointList(const QString& className) const;

    // Every team of the class in race order; DISQ, then DNS teams last,
    // unranked. Only qualified teams are ranked, and the ranks count only
    // them. Empty for an unknown class.
    RelayIntermediList ResultOrder(const QString& className) const;

    // The teams that have passed point pointIndex (from 1) of leg leg (from
    // 1), by team time at the point, ranked. Empty for an unknown class or a
    // point outside the class's list.
    RelayIntermediList IntermediateItemList(const QString& className, int leg, int pointIndex) const;

    // A team time as the items carry it ("h:nn:ss").
    static QString FormatTeamTime(TimeValue time);
    // A result read as a time; nothing for "DISQ", "DNS" and the empty text.
    static std::optional<TimeValue> ReadTeamTime(const QString& result);

private:
    TimeValue pointTime(qint32 runnerID, const QString& pointName) const;

    std::shared_ptr<const clsRelayData> m_relayData;
    const clsMainData& m_mainData;
    const clsIntermediateData* m_intermediate = nullptr;
};
