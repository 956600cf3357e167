#pragma once

#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QString>

// The same-day entry slots: the prepared rows (ID, class, start time, e-card
// number and more) that same-day entrants are given, one slot per ID, each a
// collection of the row's values under the column names. The library's
// write side is in clsOpenDatabase_p.h.
class clsOpenDatabase {
public:
    clsOpenDatabase(const clsOpenDatabase&) = delete;
    clsOpenDatabase& operator=(const clsOpenDatabase&) = delete;

    // Resets the outputs to empty, 0 and 0, then copies the slot's class,
    // start time and e-card number when there is a slot for the ID; a
    // missing or unreadable column keeps its reset value.
    void Find(qint32 id, QString& className, TimeValue& startTime, qint32& ecard) const;
    int Count() const { return m_slots.count(); }
    // The slot at position index (from 1); a missing slot or column leaves
    // the caller's values as they were.
    void GetData(int index, qint32& id, QString& className, TimeValue& startTime, qint32& ecard) const;
    QString DatabaseHeaderString() const { return m_headerString; }
    const Collection<QString>& DatabaseHeaderSet() const { return m_headerSet; }
    // A copy of the slot of the ID, or an empty collection.
    Collection<QString> FindDataObject(qint32 id) const;
    // One line in header order: each column from newData, else from the
    // stored slot of the ID, else empty.
    QString FileFormat(qint32 id, const Collection<QString>& newData) const;

protected:
    clsOpenDatabase() = default;
    ~clsOpenDatabase() = default;

    QString m_headerString;
    Collection<QString> m_headerSet;
    Collection<Collection<QString>> m_slots;
};
