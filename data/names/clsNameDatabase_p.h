#pragma once

// Library-internal: the write side of the name database, and its keys.

#include "clsNameDatabase.h"

#include <QString>

#include <vector>

// The two ordered lists of one load (Name.dat or its cache), kept apart
// until they join the database, so a damaged cache adds nothing.
struct NameLists {
    std::vector<clsNameDatabaseItem> byKey;
    std::vector<clsNameDatabaseItem> byKeyKanji;
};

// The name database as the library makes it.
class clsNameDatabasePrivate final : public clsNameDatabase {
public:
    clsNameDatabasePrivate() = default;

    // Every database is made as this class, so the cast is always sound.
    static clsNameDatabasePrivate& get(clsNameDatabase& database) { return static_cast<clsNameDatabasePrivate&>(database); }
    static const clsNameDatabasePrivate& get(const clsNameDatabase& database)
    {
        return static_cast<const clsNameDatabasePrivate&>(database);
    }

    const std::vector<clsNameDatabaseItem>& ItemsByKey() const { return m_itemsByKey; }
    const std::vector<clsNameDatabaseItem>& ItemsByKeyKanji() const { return m_itemsByKeyKanji; }

    // Joins the lists of a load. They must be in key order; their items stand
    // before the held items of equal key, as if added one by one after them.
    void MergeLists(NameLists lists);
};

namespace NameKeys {

// A person as Add builds it from the values of a Name.dat line.
clsNameDatabaseItem MakeItem(const QString& namae, const QString& furigana, const QString& shozoku);
// The search key of a reading: no blanks, full-width forms, katakana.
QString ReadingKey(const QString& furigana);
// The search key of a name: no blanks, full-width forms.
QString NameKey(const QString& namae);
// Keys are ordered code unit by code unit, whatever the locale.
bool KeyLess(const QString& a, const QString& b);
// The lists that adding the items one by one, in order, to an empty
// database would give, made by one sort instead of a search per item.
NameLists SortItems(std::vector<clsNameDatabaseItem> items);
// True when both lists are in the order of their keys.
bool IsInKeyOrder(const NameLists& lists);

} // namespace NameKeys
