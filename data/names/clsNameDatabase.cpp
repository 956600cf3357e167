#include "clsNameDatabase.h"
#include "clsNameDatabase_p.h"

#include <common/CbasGeneral.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace NameKeys {

namespace {

std::u16string_view units(const QString& text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
}

// Full-width blanks become plain ones first, so a value padded with either
// kind comes out clean.
QString cleanValue(const QString& value)
{
    QString text = value;
    text.replace(QChar(0x3000), u' ');
    return CbasGeneral::Trim(text);
}

} // namespace

QString ReadingKey(const QString& furigana)
{
    // Half-width katakana is widened (joining voiced marks) before the kana
    // fold, so "ﾀﾞ", "ダ" and "だ" give one key.
    return CbasGeneral::HiraganaToKatakana(CbasGeneral::ToFullWidth(CbasGeneral::RemoveSpaces(furigana)));
}

QString NameKey(const QString& namae)
{
    return CbasGeneral::ToFullWidth(CbasGeneral::RemoveSpaces(namae));
}

bool KeyLess(const QString& a, const QString& b)
{
    return units(a) < units(b);
}

clsNameDatabaseItem MakeItem(const QString& namae, const QString& furigana, const QString& shozoku)
{
    clsNameDatabaseItem item;
    item.Namae = cleanValue(namae);
    item.Shozoku = cleanValue(shozoku);
    item.Furigana = cleanValue(furigana);
    item.Key = ReadingKey(furigana);
    item.KeyKanji = NameKey(namae);
    return item;
}

NameLists SortItems(std::vector<clsNameDatabaseItem> items)
{
    // Inserting each item before the first of equal key leaves equal keys in
    // reverse order of adding: a stable sort of the reversed batch.
    std::reverse(items.begin(), items.end());
    NameLists lists;
    lists.byKey = items;
    std::stable_sort(lists.byKey.begin(), lists.byKey.end(),
                     [](const clsNameDatabaseItem& a, const clsNameDatabaseItem& b) { return KeyLess(a.Key, b.Key); });
    lists.byKeyKanji = std::move(items);
    std::stable_sort(lists.byKeyKanji.begin(), lists.byKeyKanji.end(),
                     [](const clsNameDatabaseItem& a, const clsNameDatabaseItem& b) { return KeyLess(a.KeyKanji, b.KeyKanji); });
    return lists;
}

bool IsInKeyOrder(const NameLists& lists)
{
    return std::is_sorted(lists.byKey.begin(), lists.byKey.end(),
                          [](const clsNameDatabaseItem& a, const clsNameDatabaseItem& b) { return KeyLess(a.Key, b.Key); })
        && std::is_sorted(lists.byKeyKanji.begin(), lists.byKeyKanji.end(),
                          [](const clsNameDatabaseItem& a, const clsNameDatabaseItem& b) { return KeyLess(a.KeyKanji, b.KeyKanji); });
}

} // namespace NameKeys

namespace {

using ItemList = std::vector<clsNameDatabaseItem>;
using KeyField = QString clsNameDatabaseItem::*;

// The first position whose key is at least the text.
ItemList::const_iterator lowerBound(const ItemList& list, KeyField key, const QString& text)
{
    return std::lower_bound(list.begin(), list.end(), text,
                            [key](const clsNameDatabaseItem& item, const QString& t) { return NameKeys::KeyLess(item.*key, t); });
}

void collectPrefix(const ItemList& list, KeyField key, const QString& prefix, Collection<clsNameDatabaseItem>& found)
{
    for (auto it = lowerBound(list, key, prefix); it != list.end() && ((*it).*key).startsWith(prefix); ++it)
        found.add(*it);
}

void insertSorted(ItemList& list, KeyField key, const clsNameDatabaseItem& item)
{
    const auto at = lowerBound(list, key, item.*key);
    list.insert(at, item);
}

// The new items go first on equal keys: std::merge takes from its first range
// while the two compare equal.
ItemList mergeSorted(ItemList added, ItemList& held, KeyField key)
{
    if (held.empty())
        return added;
    ItemList merged;
    merged.reserve(added.size() + held.size());
    std::merge(std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()), std::back_inserter(merged),
               [key](const clsNameDatabaseItem& a, const clsNameDatabaseItem& b) { return NameKeys::KeyLess(a.*key, b.*key); });
    return merged;
}

} // namespace

void clsNameDatabase::Find(const QString& furigana, Collection<clsNameDatabaseItem>& findResult) const
{
    findResult = Collection<clsNameDatabaseItem>();
    if (furigana.isEmpty())
        return;
    collectPrefix(m_itemsByKey, &clsNameDatabaseItem::Key, NameKeys::ReadingKey(furigana), findResult);
    // Typed kanji match no reading, so the name is tried next.
    if (findResult.isEmpty())
        collectPrefix(m_itemsByKeyKanji, &clsNameDatabaseItem::KeyKanji, NameKeys::NameKey(furigana), findResult);
}

void clsNameDatabase::Add(const QString& namae, const QString& furigana, const QString& shozoku)
{
    const clsNameDatabaseItem item = NameKeys::MakeItem(namae, furigana, shozoku);
    insertSorted(m_itemsByKey, &clsNameDatabaseItem::Key, item);
    insertSorted(m_itemsByKeyKanji, &clsNameDatabaseItem::KeyKanji, item);
}

void clsNameDatabasePrivate::MergeLists(NameLists lists)
{
    m_itemsByKey = mergeSorted(std::move(lists.byKey), m_itemsByKey, &clsNameDatabaseItem::Key);
    m_itemsByKeyKanji = mergeSorted(std::move(lists.byKeyKanji), m_itemsByKeyKanji, &clsNameDatabaseItem::KeyKanji);
}
