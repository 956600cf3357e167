#pragma once

#include "clsNameDatabaseItem.h"

#include <common/Collection.h>

#include <QString>

#include <vector>

// The list of orienteers the entry windows complete a name from: every
// person kept twice in order, by reading and by name, so that the beginning
// of either finds them. The library's write side is in clsNameDatabase_p.h.
class clsNameDatabase {
public:
    clsNameDatabase(const clsNameDatabase&) = delete;
    clsNameDatabase& operator=(const clsNameDatabase&) = delete;

    // FindResult becomes a new collection of the persons whose reading
    // begins with the typed text, in reading order; blanks are ignored, and
    // hiragana, katakana, half-width and full-width forms match alike. When
    // no reading matches, the persons whose name begins with the text (typed
    // kanji). An empty text finds nobody; a text of blanks only finds all.
    void Find(const QString& furigana, Collection<clsNameDatabaseItem>& findResult) const;
    // Adds one person to both lists, without a test for duplicates: among
    // equal keys the person added last stands first.
    void Add(const QString& namae, const QString& furigana, const QString& shozoku);

protected:
    clsNameDatabase() = default;
    ~clsNameDatabase() = default;

    std::vector<clsNameDatabaseItem> m_itemsByKey;
    std::vector<clsNameDatabaseItem> m_itemsByKeyKanji;
};
