#pragma once

#include "Collection.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// One line of a CclsSort: its key, its rank once ranked, and what it carries.
struct CclsSortLine {
    QVariant SortKey;
    int RankOrder = 0;
    // A text or whole number item; an object item is kept in ObjectItem.
    QVariant Item;
    void* ObjectItem = nullptr;
    QVariant ItemLabel;
    void* ObjectLabel = nullptr;
};

// Keeps lines in ascending key order while they are added (equal keys: the
// latest first) and ranks them with shared ranks for equal keys (1, 1, 3).
// Text keys compare in the locale's text order ignoring case, width and kana
// type; number and date keys by value. Runner lists of results, intermediate
// times and laps are ordered with it.
class CclsSort {
public:
    using Line = std::shared_ptr<CclsSortLine>;

    CclsSort() { Clear(); }

    // Stored under the collection key item; an item already used throws and
    // nothing is added.
    void AddString(const QVariant& sortKey, const QString& item);
    void AddObject(const QVariant& sortKey, void* item);
    void AddLong(const QVariant& sortKey, qint64 item);
    // Stored under the collection key key; a key already used is ignored.
    void AddObjectByStringKey(const QString& key, void* item, const QVariant& itemLabel = QVariant(),
                              void* objectLabel = nullptr);

    // The rank of the line under a collection key; an unknown key throws.
    int RankOrder(const QString& key) const;
    QString StringItem(int index) const { return line(index).Item.toString(); }
    qint64 LongItem(int index) const { return line(index).Item.toLongLong(); }
    void* ObjectItem(int index) const { return line(index).ObjectItem; }
    template<typename T>
    T* ObjectItemAs(int index) const { return static_cast<T*>(ObjectItem(index)); }
    QVariant SortKey(int index) const { return line(index).SortKey; }
    int Count() const { return m_lines.count(); }
    const CclsSortLine& LineObject(int index) const { return line(index); }
    const Collection<Line>& LineSet() const { return m_lines; }

    void CalcRankOrder();
    void Clear();

    // Text order for text keys, value order for numbers and dates.
    static int compareKeys(const QVariant& a, const QVariant& b);

private:
    const CclsSortLine& line(int index) const { return *m_lines.item(index); }
    void insert(Line line, const QString& key);

    Collection<Line> m_lines;
};

// One entry of a SortData.
struct SortDataSub {
    QVariant Value;
    int RankOrder = 0;
    QString Key;
};

// Values kept in ascending order as they are added, each under a unique
// collection key, with competition ranks (1, 1, 3) once calculated. Numbers,
// dates and times compare by magnitude, texts by UTF-16 code units; a new
// value goes before every equal or greater one, so equal values stand
// latest first. A fresh object is used for each sort.
class SortData {
public:
    // A key already present (regardless of case) throws and nothing is added.
    void Add(const QVariant& value, const QString& key);
    int RankOrder(const QString& key) const;
    QVariant Value(int index) const { return entry(index).Value; }
    QString Key(int index) const { return entry(index).Key; }
    int Count() const { return int(m_entries.size()); }
    void Calc();

    // The order the entries are kept in: negative, zero or positive.
    static int compareValues(const QVariant& a, const QVariant& b);

private:
    const SortDataSub& entry(int index) const;
    void sortIfAdded() const;

    // The entries in the order they were added; the order of the values is
    // worked out once at the first read after adding (a list of 10,000
    // runners sorted at each refresh would otherwise move half the list at
    // every insertion).
    std::vector<SortDataSub> m_entries;
    mutable std::vector<int> m_order;
    QHash<QString, int> m_keys;
};
