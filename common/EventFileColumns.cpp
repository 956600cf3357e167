/*
 * Turns a comma-separated heading line into cell positions: each heading is reduced to a key and
 * looked up in a table of accepted spellings, then either fills a known column's position or is
 * kept as a user column. Only the heading is converted, so a table given to Recognise must hold
 * its spellings in key form already. Class names get a separate key, folded to half width instead.
 */
#include "EventFileColumns.h"

#include "CbasGeneral.h"

namespace EventFileColumns {

QString HeadingKey(const QString& heading)
{
    return CbasGeneral::ToFullWidth(CbasGeneral::Trim(heading).toUpper());
}

Headings Recognise(const QString& headingLine, const QList<QStringList>& table)
{
    Headings headings;
    // A column that no heading names keeps -1.
    headings.positions.fill(-1, table.size());
    const QStringList cells = CbasGeneral::Trim(headingLine).split(u',');
    for (int i = 0; i < cells.size(); ++i) {
        const QString key = HeadingKey(cells.at(i));
        if (key.isEmpty())
            continue;
        bool named = false;
        for (int column = 0; column < table.size() && !named; ++column) {
            if (table.at(column).contains(key)) {
                // A later heading for the same column overwrites the position: "クラス名,メモ,クラス" read
                // with ClassListTable leaves positions[0] at 2.
                headings.positions[column] = i;
                named = true;
            }
        }
        if (named)
            continue;
        bool known = false;
        for (const UserColumn& c : std::as_const(headings.user))
            known = known || c.key == key;
        // Of user headings with one key, the first is kept. Empty cells advance i too, so it stays
        // the cell's index in the line.
        if (!known)
            headings.user.append(UserColumn{key, cells.at(i), i});
    }
    return headings;
}

const QList<QStringList>& ClassListTable()
{
    // A row's index here is its index in Headings::positions, so new spellings go inside a row,
    // and reordering rows changes what each position means.
    static const QList<QStringList> table = {
        {QStringLiteral("クラス名"), QStringLiteral("クラス")},
        {QStringLiteral("ポスト数"), QStringLiteral("コントロール数")},
        {QStringLiteral("表彰人数"), QStringLiteral("表彰数"), QStringLiteral("表彰対象数"), QStringLiteral("表彰"),
         QStringLiteral("表彰者数")},
        {QStringLiteral("表彰制限％"), QStringLiteral("表彰％")},
        {QStringLiteral("競技制限％"), QStringLiteral("規定時間％"), QStringLiteral("規定％")},
        {QStringLiteral("競技制限分"), QStringLiteral("規定時間"), QStringLiteral("規定時間分"), QStringLiteral("規定分")},
        {QStringLiteral("通過人数"), QStringLiteral("通過数")},
        {QStringLiteral("半角表記"), QStringLiteral("半角"), QStringLiteral("英語表記"), QStringLiteral("英語"),
         QStringLiteral("小文字"), QStringLiteral("ファイル名"), QStringLiteral("ファイル")},
        {QStringLiteral("コース番号")},
        {QStringLiteral("パンチ方式"), QStringLiteral("方式"), QStringLiteral("パンチ")},
        {QStringLiteral("種類")},
    };
    return table;
}

const QStringList& StartListClassHeadings()
{
    static const QStringList names = {QStringLiteral("クラス"), QStringLiteral("クラス名"), QStringLiteral("ヒート"),
                                      QStringLiteral("コース"), QStringLiteral("コースパターン")};
    return names;
}

// Names that differ only in letter case give the same key.
QString ClassNameKey(const QString& className)
{
    return CbasGeneral::ToHalfWidth(className, true, true, true, true, true, false).toUpper();
}

} // namespace EventFileColumns
