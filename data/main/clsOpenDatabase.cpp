/*
 * Keeps prepared rows by ID and turns them back into typed values or a comma-separated line.
 * AddData and the lookups by ID share one key form, the ID's decimal text, while GetData goes by
 * position. The header text is split into the column set, whose order FileFormat follows; Clear,
 * which the constructor calls, restores the default header and drops the rows.
 */
#include "clsOpenDatabase.h"
#include "clsOpenDatabase_p.h"

#include "basDataMain_p.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

QString clsOpenDatabasePrivate::DefaultHeader()
{
    return QStringLiteral("ＩＤ,クラス,名前,ふりがな,年齢,所属,スタート時間,Ｅカード番号");
}

namespace {

const QString IdColumn = QStringLiteral("ＩＤ");
const QString ClassColumn = QStringLiteral("クラス");
const QString StartColumn = QStringLiteral("スタート時間");
const QString EcardColumn = QStringLiteral("Ｅカード番号");

QString key(qint32 id)
{
    return QString::number(id);
}

// Each output changes only when its column is there and reads as its type.
void readSlot(const Collection<QString>& slot, QString& className, TimeValue& startTime, qint32& ecard)
{
    if (const QString* v = slot.find(ClassColumn))
        className = *v;
    if (const QString* v = slot.find(StartColumn))
        if (const std::optional<TimeValue> time = basDataMain::ReadTimeText(*v))
            startTime = *time;
    if (const QString* v = slot.find(EcardColumn))
        if (const std::optional<qint32> number = NumberText::toWholeNumber(*v))
            ecard = *number;
}

} // namespace

void clsOpenDatabase::Find(qint32 id, QString& className, TimeValue& startTime, qint32& ecard) const
{
    // readSlot leaves an output alone when its column is missing or unreadable, so without this
    // reset the caller would keep values from an earlier lookup.
    className.clear();
    startTime = TimeValue();
    ecard = 0;
    if (const Collection<QString>* slot = m_slots.find(key(id)))
        readSlot(*slot, className, startTime, ecard);
}

void clsOpenDatabase::GetData(int index, qint32& id, QString& className, TimeValue& startTime, qint32& ecard) const
{
    if (index < 1 || index > m_slots.count())
        return;
    const Collection<QString>& slot = m_slots.item(index);
    // The ID is read from the row's own column, not from the key the row is filed under.
    if (const QString* v = slot.find(IdColumn))
        if (const std::optional<qint32> number = NumberText::toWholeNumber(*v))
            id = *number;
    readSlot(slot, className, startTime, ecard);
}

Collection<QString> clsOpenDatabase::FindDataObject(qint32 id) const
{
    const Collection<QString>* slot = m_slots.find(key(id));
    return slot ? *slot : Collection<QString>();
}

QString clsOpenDatabase::FileFormat(qint32 id, const Collection<QString>& newData) const
{
    const Collection<QString>* stored = m_slots.find(key(id));
    QString line;
    for (const QString& column : m_headerSet) {
        QString value;
        // A column present in newData wins even when its value is empty, so a stored value can be
        // blanked.
        if (const QString* v = newData.find(column))
            value = *v;
        else if (const QString* v = stored ? stored->find(column) : nullptr)
            value = *v;
        // The line has no quoting: a separator inside a value would shift
        // every later column, so values are cleaned as every record's are.
        line += CbasGeneral::CleanFieldValue(value) + u',';
    }
    return CbasGeneral::CutTail(line, 1, QStringLiteral(","));
}

void clsOpenDatabasePrivate::AddData(qint32 id, Collection<QString> slot)
{
    m_slots.add(std::move(slot), key(id));
}

void clsOpenDatabasePrivate::Clear()
{
    SetDatabaseHeaderString(DefaultHeader());
    m_slots.clear();
}

void clsOpenDatabasePrivate::SetDatabaseHeaderString(const QString& header)
{
    m_headerString = header;
    m_headerSet.clear();
    // Splitting an empty text would still give one empty name, and so one nameless column.
    if (header.isEmpty())
        return;
    for (const QString& name : header.split(u','))
        m_headerSet.add(name);
}
