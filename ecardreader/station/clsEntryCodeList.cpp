/*
 * Holds the event's entry-code table, keyed by code, together with the names of its free columns.
 * A network section fills it: the heading line decides what each column means, and the rows become
 * shared entries. Change records then edit those entries in place, and a disconnect empties the
 * table. The output method writes the current state back as comma-separated text, with the free
 * columns last.
 */
#include "clsEntryCodeList.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/NumberText.h>
#include <common/WholeFile.h>


namespace {

// What a heading makes of its column. Unused skips the cells, and Option stores them under the
// heading's own name.
enum class Column { Unused, Code, Name, Kana, Club, Ecard, Age, Option };

Column columnOf(const QString& name)
{
    // The keys must be in full width and upper case, the form headingName produces; a key written
    // otherwise would never match.
    static const QHash<QString, Column> columns{
        {QStringLiteral("コード"), Column::Code},       {QStringLiteral("ＩＤ"), Column::Code},
        {QStringLiteral("エントリーコード"), Column::Code}, {QStringLiteral("管理コード"), Column::Code},
        {QStringLiteral("氏名"), Column::Name},         {QStringLiteral("名前"), Column::Name},
        {QStringLiteral("ふりがな"), Column::Kana},     {QStringLiteral("よみがな"), Column::Kana},
        {QStringLiteral("仮名"), Column::Kana},         {QStringLiteral("かな"), Column::Kana},
        {QStringLiteral("読み仮名"), Column::Kana},     {QStringLiteral("フリガナ"), Column::Kana},
        {QStringLiteral("所属"), Column::Club},         {QStringLiteral("Ｅカード番号"), Column::Ecard},
        {QStringLiteral("Ｅカード"), Column::Ecard},    {QStringLiteral("ＥＭＩＴ"), Column::Ecard},
        {QStringLiteral("年齢"), Column::Age},
    };
    if (name.isEmpty())
        return Column::Unused;
    // A heading not in the table becomes a free column rather than an error, so a misspelt one
    // ends up among the options.
    return columns.value(name, Column::Option);
}

// Heading names compare in full width and upper case, so "emit" and
// "ＥＭＩＴ" name one column.
QString headingName(const QString& text)
{
    return CbasGeneral::ToFullWidth(text.trimmed()).toUpper();
}

void setOption(clsEntryCodeData& entry, const QString& name, const QString& value)
{
    // An existing value is replaced in place, so an edit record can change an option that the
    // table has already loaded.
    if (QString* old = entry.OptionData.find(name))
        *old = value;
    else
        entry.OptionData.add(value, name);
}

} // namespace

clsEntryCodeList::clsEntryCodeList(clsNetworkEventReceiver* networkEvents, clsMainDataEventReceiver* dataEvents,
                                   clsVezuvuErrorSystem* errors)
    : m_errors(errors)
{
    if (networkEvents) {
        m_connections.push_back(QObject::connect(networkEvents, &clsNetworkEventReceiver::OptionDataArrival,
                                                 [this](const QString& key, const QStringList& lines) {
                                                     if (key == u"ENTRY_CODE")
                                                         LoadEntryCodeSection(lines);
                                                 }));
        m_connections.push_back(
            QObject::connect(networkEvents, &clsNetworkEventReceiver::NetworkDisconnect, [this] { Clear(); }));
    }
    if (dataEvents)
        m_connections.push_back(QObject::connect(dataEvents, &clsMainDataEventReceiver::ExtraChangeDataArrival,
                                                 [this](const QString& keyword, const QString& value) {
                                                     ApplyChangeRecord(keyword, value);
                                                 }));
}

clsEntryCodeList::~clsEntryCodeList()
{
    // These lambdas capture this without a context object, so they have to be disconnected by hand
    // before the list goes away.
    for (const auto& connection : m_connections)
        QObject::disconnect(connection);
}

void clsEntryCodeList::error(const QString& text) const
{
    if (m_errors)
        m_errors->RaiseError(text, VEZUVU_ERROR_PRIVATE);
}

void clsEntryCodeList::Clear()
{
    m_entries.clear();
    // The names must go with the entries: LoadEntryCodeSection refuses a heading already in this
    // list, so the section of the next connection would be rejected as a duplicate.
    m_optionList.clear();
}

std::shared_ptr<clsEntryCodeData> clsEntryCodeList::EntryCodeData(const QString& entryCode) const
{
    // The key is the code in plain decimal, as the loader writes it: 123 is filed as "123". The
    // caller shares the entry with the table and sees later edits.
    const auto* entry = m_entries.find(entryCode);
    return entry ? *entry : nullptr;
}

QList<std::shared_ptr<clsEntryCodeData>> clsEntryCodeList::EntryCodeSetByEcard(qint32 ecardNo) const
{
    QList<std::shared_ptr<clsEntryCodeData>> found;
    // Scans the whole table, as several entries may carry one card number. Entries loaded without
    // a card column keep number 0, so asking for 0 returns them.
    for (const auto& entry : m_entries)
        if (entry->EcardNumber == ecardNo)
            found << entry;
    return found;
}

void clsEntryCodeList::LoadEntryCodeSection(const QStringList& lines)
{
    qsizetype n = 0;
    while (n < lines.size() && lines[n].trimmed().isEmpty())
        ++n;
    if (n == lines.size())
        return;
    // Both lists gain one element for each heading cell, unused ones included, so index k means
    // the same column here and in the rows below.
    QList<Column> columns;
    QStringList names;
    for (const QString& cell : lines[n].split(u',')) {
        const QString name = headingName(cell);
        const Column column = columnOf(name);
        if (column == Column::Option) {
            // A repeated free heading ends the load before any row is read. Repeated known
            // headings are let through, and the later column overwrites the earlier one's value.
            if (m_optionList.contains(name)) {
                error(QStringLiteral("エントリーコードデータのフィールド名に重複があります"));
                return;
            }
            m_optionList << name;
        }
        columns << column;
        names << name;
    }
    for (++n; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty())
            continue;
        const QStringList values = lines[n].split(u',');
        auto entry = std::make_shared<clsEntryCodeData>();
        for (qsizetype k = 0; k < columns.size(); ++k) {
            // A row shorter than the heading gives empty text for the cells it lacks.
            const QString value = values.value(k).trimmed();
            switch (columns[k]) {
            case Column::Unused:
                break;
            case Column::Code:
                entry->EntryCode = NumberText::leadingWholeNumber(value);
                break;
            case Column::Name:
                entry->RunnerFullName = value;
                break;
            case Column::Kana:
                entry->RunnerKanaName = value;
                break;
            case Column::Club:
                entry->ClubName = value;
                break;
            case Column::Ecard:
                entry->EcardNumber = NumberText::leadingWholeNumber(value);
                break;
            case Column::Age:
                entry->Age = NumberText::leadingWholeNumber(value);
                break;
            case Column::Option:
                setOption(*entry, names[k], value);
                break;
            }
        }
        // Zero is also the initial code, so a row is skipped when its table has no code column at
        // all.
        if (entry->EntryCode == 0)
            continue;
        const QString key = QString::number(entry->EntryCode);
        // The first entry with a code stays and later ones are reported and skipped. This holds
        // across sections too, because loading does not clear the table.
        if (m_entries.contains(key)) {
            error(QStringLiteral("エントリーコード ") + key
                  + QStringLiteral(" が重複しています。Option.datを修正してください。"));
            continue;
        }
        m_entries.add(entry, key);
    }
}

void clsEntryCodeList::ApplyChangeRecord(const QString& keyword, const QString& value)
{
    if (keyword == u"エントリーコード欠場") {
        // The whole value is the code here; a code not in the table is ignored.
        if (const auto entry = EntryCodeData(value))
            entry->IsAbsent = true;
        return;
    }
    if (keyword != u"Divezuz３Ｄａｙｓエントリー編集")
        return;
    QStringList fields = value.split(u',');
    for (QString& field : fields)
        field = field.trimmed();
    // The fields run: 0 code, 1 name, 2 kana, 3 club, 4 club in Roman letters, 5 age, 6 sex, 7
    // card return date. A record that ends early sets the remaining texts to empty instead of
    // keeping the old ones.
    const auto entry = EntryCodeData(fields.value(0));
    if (!entry)
        return;
    entry->RunnerFullName = fields.value(1);
    entry->RunnerKanaName = fields.value(2);
    entry->ClubName = fields.value(3);
    entry->Age = NumberText::leadingWholeNumber(fields.value(5));
    const QString romanClub = QStringLiteral("クラブ名（ローマ字）");
    const QString sex = QStringLiteral("性別");
    const QString returnDate = QStringLiteral("Ｅカード返却日");
    setOption(*entry, romanClub, fields.value(4));
    setOption(*entry, sex, fields.value(6));
    setOption(*entry, returnDate, fields.value(7));
    // Options set by an edit need their names in the list as well, since OutputEntryCodeList
    // writes only the columns it finds there.
    for (const QString& name : {romanClub, sex, returnDate})
        if (!m_optionList.contains(name, Qt::CaseInsensitive))
            m_optionList << name;
}

Status clsEntryCodeList::OutputEntryCodeList(const QString& fileName) const
{
    QStringList lines;
    // These headings are among those columnOf knows, so a written table can be loaded again. The
    // absence mark has no column and is not written.
    QStringList header{QStringLiteral("エントリーコード"), QStringLiteral("Ｅカード番号"), QStringLiteral("氏名"),
                       QStringLiteral("ふりがな"), QStringLiteral("所属"), QStringLiteral("年齢")};
    header << m_optionList;
    lines << header.join(u',');
    for (const auto& entry : m_entries) {
        QStringList cells{QString::number(entry->EntryCode), QString::number(entry->EcardNumber),
                          entry->RunnerFullName, entry->RunnerKanaName, entry->ClubName,
                          QString::number(entry->Age)};
        // An entry without this option still gets an empty cell, which keeps the later columns
        // under their headings.
        for (const QString& name : m_optionList) {
            const QString* value = entry->OptionData.find(name);
            cells << (value ? *value : QString());
        }
        // Both the loader and the edit record cut their text at commas, so the values they set
        // contain none and need no quoting.
        lines << cells.join(u',');
    }
    QByteArray bytes;
    for (const QString& line : std::as_const(lines))
        bytes += Cp932::encode(line) + "\r\n";
    // The first line of the writer's message is replaced by the Japanese one, and the lines after
    // it are kept as detail.
    if (const Status written = WholeFile::Write(fileName, bytes); !written)
        return Status::failure(fileName + QStringLiteral(" に書き込めませんでした\n") + written.error().section(u'\n', 1));
    return Status::success();
}
