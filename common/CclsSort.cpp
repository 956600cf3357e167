/*
 * Orders values and gives equal ones a shared rank, in two ways. CclsSort finds each new line's
 * place by binary search while adding, so its collection is in order after every add. SortData
 * only appends, and sorts a list of entry indexes at the first read that needs the order. In both,
 * equal values stand latest first, and ranks are 0 until CalcRankOrder or Calc runs; a later add
 * moves positions but leaves the ranks already given, so rank after the last add.
 */
#include "CclsSort.h"

#include "CbasGeneral.h"
#include "TimeValue.h"

#include <QDateTime>

#include <algorithm>
#include <string>

namespace {

// The position (1 to count + 1) before which a new key goes: after every
// smaller key, before every equal or greater one, so equal keys stand latest
// first. Reads a logarithmic number of keys.
template<typename IsLess>
int insertionPosition(int count, IsLess keyAtIsLessThanNew)
{
    // Keys 10, 20, 20, 30 and a new 20: low 1 and high 5 try position 3 (not less, high 3), then 2
    // (not less, high 2), then 1 (less, low 2), giving 2, before both equal keys. The keys must
    // already be in order for this to hold.
    int low = 1;
    int high = count + 1;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (keyAtIsLessThanNew(mid))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool isNumberKey(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isDateKey(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QTime;
}

} // namespace

// Numbers of different types compare with each other as doubles, but dates only with their own
// type. Every other pair, such as a number against a text, falls through to the text order of its
// string forms.
int CclsSort::compareKeys(const QVariant& a, const QVariant& b)
{
    if (isNumberKey(a) && isNumberKey(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateKey(a) && isDateKey(b) && a.typeId() == b.typeId()) {
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        return 0;
    }
    return CbasGeneral::CompareText(a.toString(), b.toString());
}

void CclsSort::insert(Line newLine, const QString& key)
{
    const QVariant& k = newLine->SortKey;
    const int position = insertionPosition(Count(), [&](int p) { return compareKeys(m_lines.item(p)->SortKey, k) < 0; });
    // addBefore accepts only positions 1 to count, so a key greater than all others, or the first
    // line of an empty list, is appended instead.
    if (position > Count())
        m_lines.add(std::move(newLine), key);
    else
        m_lines.addBefore(position, std::move(newLine), key);
}

void CclsSort::AddString(const QVariant& sortKey, const QString& item)
{
    if (m_lines.contains(item))
        throw CollectionError("sort line already holds item " + item.toStdString());
    auto l = std::make_shared<CclsSortLine>();
    l->SortKey = sortKey;
    l->Item = item;
    insert(std::move(l), item);
}

// The line goes in without a collection key, so the same pointer may be added repeatedly and
// RankOrder cannot look it up. Only the pointer is held; it is not deleted here.
void CclsSort::AddObject(const QVariant& sortKey, void* item)
{
    auto l = std::make_shared<CclsSortLine>();
    l->SortKey = sortKey;
    l->ObjectItem = item;
    insert(std::move(l), QString());
}

void CclsSort::AddLong(const QVariant& sortKey, qint64 item)
{
    auto l = std::make_shared<CclsSortLine>();
    l->SortKey = sortKey;
    l->Item = item;
    insert(std::move(l), QString());
}

// The key is both sort key and collection key. A repeat, even in other letter case, keeps the
// first line with its item and labels; an empty key is never found, so each such line is added.
void CclsSort::AddObjectByStringKey(const QString& key, void* item, const QVariant& itemLabel, void* objectLabel)
{
    if (m_lines.contains(key))
        return;
    auto l = std::make_shared<CclsSortLine>();
    l->SortKey = key;
    l->ObjectItem = item;
    l->ItemLabel = itemLabel;
    l->ObjectLabel = objectLabel;
    insert(std::move(l), key);
}

int CclsSort::RankOrder(const QString& key) const
{
    return m_lines.item(key)->RankOrder;
}

void CclsSort::CalcRankOrder()
{
    const CclsSortLine* groupFirst = nullptr;
    int groupRank = 0;
    for (int p = 1; p <= Count(); ++p) {
        CclsSortLine& l = *m_lines.item(p);
        // Each line is compared with the first of its group, and a new group takes its own
        // position as rank: keys 10, 10, 20 rank 1, 1, 3.
        if (!groupFirst || compareKeys(l.SortKey, groupFirst->SortKey) != 0) {
            groupFirst = &l;
            groupRank = p;
        }
        l.RankOrder = groupRank;
    }
}

void CclsSort::Clear()
{
    m_lines.clear();
}

void SortData::Add(const QVariant& value, const QString& key)
{
    if (!key.isEmpty()) {
        const QString folded = key.toCaseFolded();
        if (m_keys.contains(folded))
            throw CollectionError("sort data already holds key " + key.toStdString());
        // The size before the append is the index the new entry will get. Sorting moves only
        // m_order, so this index stays valid.
        m_keys.insert(folded, int(m_entries.size()));
    }
    m_entries.push_back(SortDataSub{value, 0, key});
}

void SortData::sortIfAdded() const
{
    // Entries are only ever added, so equal sizes mean the order is current. Values 5, 3, 5 give
    // the indexes 1, 2, 0.
    if (m_order.size() == m_entries.size())
        return;
    m_order.resize(m_entries.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    // Ascending values; among equal ones the later added first.
    std::sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        const int order = compareValues(m_entries[size_t(a)].Value, m_entries[size_t(b)].Value);
        return order != 0 ? order < 0 : a > b;
    });
}

const SortDataSub& SortData::entry(int index) const
{
    if (index < 1 || index > Count())
        throw CollectionError("sort data has no position " + std::to_string(index));
    sortIfAdded();
    return m_entries[size_t(m_order[size_t(index - 1)])];
}

int SortData::RankOrder(const QString& key) const
{
    // An empty key is not filed by Add, so it throws like an unknown one.
    const auto found = key.isEmpty() ? m_keys.cend() : m_keys.constFind(key.toCaseFolded());
    if (found == m_keys.cend())
        throw CollectionError("sort data has no key " + key.toStdString());
    return m_entries[size_t(found.value())].RankOrder;
}

void SortData::Calc()
{
    // The ranks are written through m_order, which must cover every entry first.
    sortIfAdded();
    const SortDataSub* groupFirst = nullptr;
    int groupRank = 0;
    for (int p = 1; p <= Count(); ++p) {
        SortDataSub& e = m_entries[size_t(m_order[size_t(p - 1)])];
        if (!groupFirst || compareValues(e.Value, groupFirst->Value) != 0) {
            groupFirst = &e;
            groupRank = p;
        }
        e.RankOrder = groupRank;
    }
}

int SortData::compareValues(const QVariant& a, const QVariant& b)
{
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    // Lists of laps, totals and results hold one number type throughout and
    // are sorted at every refresh: compared in place, without conversion.
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
        return sign(*static_cast<const qlonglong*>(a.constData()), *static_cast<const qlonglong*>(b.constData()));
    if (isNumberKey(a) && isNumberKey(b)) {
        // Whole numbers compare exactly: a double holds IDs and seconds
        // exactly only up to 2^53.
        if (a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float && b.typeId() != QMetaType::Double
            && b.typeId() != QMetaType::Float)
            return sign(a.toLongLong(), b.toLongLong());
        return sign(a.toDouble(), b.toDouble());
    }
    // Times compare by their milliseconds, not by their text.
    const int timeValueType = QMetaType::fromType<TimeValue>().id();
    if (a.typeId() == timeValueType && b.typeId() == timeValueType)
        return sign(a.value<TimeValue>().milliseconds(), b.value<TimeValue>().milliseconds());
    if (isDateKey(a) && isDateKey(b) && a.typeId() == b.typeId()) {
        const QPartialOrdering order = QVariant::compare(a, b);
        return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
    }
    // Whatever is left, mixed types included, compares as text, where "10" comes before "9".
    return sign(QStringView(a.toString()).compare(QStringView(b.toString()), Qt::CaseSensitive), 0);
}
