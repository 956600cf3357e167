#pragma once

#include <common/Collection.h>

#include <QString>

// One entry of the event's entry-code table: a runner registered before the
// event under a code, with the values of the table's free columns.
struct clsEntryCodeData {
    qint32 EntryCode = 0;
    QString RunnerFullName;
    QString RunnerKanaName;
    qint32 EcardNumber = 0;
    QString ClubName;
    qint32 Age = 0;
    bool IsAbsent = false;
    // Option column values by column name.
    Collection<QString> OptionData;
};
