#pragma once

#include "clsEntryCodeData.h"

#include <common/Collection.h>
#include <common/Result.h>

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsVezuvuErrorSystem;

// The event's entry-code table as the option data's ENTRY_CODE section
// brings it on each connection: entries by code, looked up by e-card
// number, marked absent or amended by change records, and written out as a
// CSV list. Emptied when the connection is lost.
class clsEntryCodeList {
public:
    // The receivers and the error object are borrowed and must outlive the
    // list; any of them may be missing.
    clsEntryCodeList(clsNetworkEventReceiver* networkEvents, clsMainDataEventReceiver* dataEvents,
                     clsVezuvuErrorSystem* errors);
    ~clsEntryCodeList();
    clsEntryCodeList(const clsEntryCodeList&) = delete;
    clsEntryCodeList& operator=(const clsEntryCodeList&) = delete;

    // The entry of that code (exactly the key text), or nullptr.
    std::shared_ptr<clsEntryCodeData> EntryCodeData(const QString& entryCode) const;
    // Every entry of the card number, in list order.
    QList<std::shared_ptr<clsEntryCodeData>> EntryCodeSetByEcard(qint32 ecardNo) const;
    const Collection<std::shared_ptr<clsEntryCodeData>>& EntryCodeSet() const { return m_entries; }
    qint32 EntryCodeCount() const { return m_entries.count(); }
    const QStringList& OptionList() const { return m_optionList; }

    // Code page 932, CR LF; the file is replaced whole or left as it was.
    Status OutputEntryCodeList(const QString& fileName) const;

    // The handlers of the events the list follows.
    void LoadEntryCodeSection(const QStringList& lines);
    void ApplyChangeRecord(const QString& keyword, const QString& value);
    void Clear();

private:
    void error(const QString& text) const;

    clsVezuvuErrorSystem* m_errors = nullptr;
    Collection<std::shared_ptr<clsEntryCodeData>> m_entries;
    QStringList m_optionList;
    std::vector<QMetaObject::Connection> m_connections;
};
