#pragma once

// Library-internal: the write side of the same-day entry slots.

#include "clsOpenDatabase.h"

// The slot database as the data system object makes it.
class clsOpenDatabasePrivate final : public clsOpenDatabase {
public:
    // The columns of a slot database before a header is read.
    static QString DefaultHeader();

    clsOpenDatabasePrivate() { Clear(); }

    static clsOpenDatabasePrivate& get(clsOpenDatabase& database)
    {
        return static_cast<clsOpenDatabasePrivate&>(database);
    }

    // A second slot of the same ID throws CollectionError and adds nothing.
    void AddData(qint32 id, Collection<QString> slot);
    void AddEntry(qint32 id, Collection<QString> slot) { AddData(id, std::move(slot)); }
    // The default header back, no slots.
    void Clear();
    // The header text and its comma-separated column names, untrimmed.
    void SetDatabaseHeaderString(const QString& header);
    void SetHeader(const QString& header) { SetDatabaseHeaderString(header); }
};
