#pragma once

#include <QString>

// One person of the name list: what the entry windows copy into a same-day
// entry, and the two keys the list is searched by.
struct clsNameDatabaseItem {
    // The reading in full-width katakana without blanks.
    QString Key;
    QString Namae;
    QString Shozoku;
    QString Furigana;
    // The name without blanks, in full-width forms.
    QString KeyKanji;
};
