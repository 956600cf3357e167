#include "clsClassData.h"

#include "VantrelContext.h"
#include "VantrelGeneral.h"
#include "basVantrelCommon.h"
#include "clsLapData.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>

#include <QStringList>

namespace Vantrel2 {

namespace {

// What the system's file-name cleaning leaves may still hold a separator
// (it cleans paths) or, once full-width forms turn half-width, a "／" become
// "/": a class's stem is one bare name.
QString bareName(const QString& text)
{
    QString name = ::CbasGeneral::MakeValidFileName(text);
    name.remove(u'/');
    name.remove(u'\\');
    for (;;) {
        const QString before = name;
        name.remove(QStringLiteral(".."));
        while (name.startsWith(u'.'))
            name.remove(0, 1);
        if (name == before)
            return name;
    }
}

// A stored result as a sort key in milliseconds: its time, or its status
// code as that many days, so every time comes before every status.
qint64 sortKey(const QString& result)
{
    // A stored time always holds ":"; the result setter never leaves a bare
    // number, which would be no time here either.
    if (const auto time = CbasGeneral::ReadResultTime(result); time && result.contains(u':'))
        return time->milliseconds();
    return qint64(basVantrelCommon::ResultStatusCode(result)) * TimeValue::MsPerDay;
}

} // namespace

QString clsClassData::deriveFileName(const QString& text)
{
    return bareName(::CbasGeneral::ToHalfWidth(bareName(text).toLower(), true, true, true, true));
}

void clsClassData::SetClassName(const QString& name)
{
    m_className = name;
    m_fileName = deriveFileName(name);
}

void clsClassData::SetFileName(const QString& value)
{
    m_fileName = deriveFileName(value.isEmpty() ? m_className : value);
}

QString clsClassData::ClassInfo() const
{
    if (m_length == 0)
        return QString();
    QString info = QString::number(m_length) + u'm';
    if (m_climb != 0)
        info += QStringLiteral(" ↑") + QString::number(m_climb) + u'm';
    return info;
}

std::shared_ptr<_clsLapData> clsClassData::AddLap()
{
    auto record = std::make_shared<clsLapData>();
    record->SetClassName(m_className);
    record->SetSerialNum(VantrelContext::instance().nextSerialNum());
    m_records.push_back(record);
    return record;
}

void clsClassData::RemoveLap(int index)
{
    if (index >= 1 && index <= LapCount())
        m_records.erase(m_records.begin() + (index - 1));
}

std::shared_ptr<_clsLapData> clsClassData::LapData(int index) const
{
    if (index < 1 || index > LapCount())
        return nullptr;
    return m_records[size_t(index - 1)];
}

bool clsClassData::addRecord(const std::shared_ptr<clsLapData>& record)
{
    record->SetSerialNum(VantrelContext::instance().nextSerialNum());
    m_records.push_back(record);
    return true;
}

std::shared_ptr<clsLapData> clsClassData::findMatch(const clsLapData& incoming, int kind) const
{
    // A record without an ID or without a name matches nothing: every
    // runner without one would otherwise collapse into the first of them.
    if (kind == VN_LOADMODE_MERGE_ID) {
        if (incoming.ID() == 0)
            return nullptr;
        for (const auto& record : m_records)
            if (record->ID() == incoming.ID())
                return record;
    } else if (kind == VN_LOADMODE_MERGE_NAME) {
        const QString key = incoming.nameKey();
        if (key.isEmpty())
            return nullptr;
        for (const auto& record : m_records)
            if (record->nameKey() == key)
                return record;
    }
    return nullptr;
}

void clsClassData::merge(clsLapData& target, const clsLapData& incoming, bool newDataWins)
{
    auto takeText = [newDataWins](QString own, const QString& fresh) {
        return own.isEmpty() || (newDataWins && !fresh.isEmpty());
    };
    auto takeNumber = [newDataWins](qint64 own, qint64 fresh) { return own == 0 || (newDataWins && fresh != 0); };

    if (takeText(target.Age(), incoming.Age()))
        target.SetAge(incoming.Age());
    if (takeText(target.ClubName(), incoming.ClubName()))
        target.SetClubName(incoming.ClubName());
    if (takeNumber(target.ID(), incoming.ID()))
        target.SetID(incoming.ID());
    if (takeNumber(target.Ecard(), incoming.Ecard()))
        target.SetEcard(incoming.Ecard());
    if (takeText(target.Rank(), incoming.Rank()))
        target.SetRank(incoming.Rank());
    if (takeText(target.Result(), incoming.Result()))
        target.SetResult(incoming.Result());
    if (takeText(target.RunnerName(), incoming.RunnerName()))
        target.SetRunnerName(incoming.RunnerName());
    if (takeText(target.Seed(), incoming.Seed()))
        target.SetSeed(incoming.Seed());
    if (takeText(target.Sex(), incoming.Sex()))
        target.SetSex(incoming.Sex());
    if (takeNumber(target.startTime().milliseconds(), incoming.startTime().milliseconds()))
        target.setStartTime(incoming.startTime());
    if (takeNumber(target.LegCount(), incoming.LegCount())) {
        // Legs beyond the fifty a record holds are skipped.
        const int legs = qMin(incoming.LegCount(), qint32(clsLapData::MaxLegs));
        for (int leg = 1; leg <= legs; ++leg)
            target.setLapTime(leg, incoming.lapTime(leg));
    }
}

bool clsClassData::AddLapObject(std::shared_ptr<_clsLapData> lapObject, int lapFileLoadMode)
{
    auto incoming = std::dynamic_pointer_cast<clsLapData>(lapObject);
    if (!incoming)
        return false;
    incoming->SetClassName(m_className);
    if (lapFileLoadMode == VN_LOADMODE_NORMAL || lapFileLoadMode == VN_LOADMODE_APPEND)
        return addRecord(incoming);

    if (auto match = findMatch(*incoming, lapFileLoadMode & 0xFFF)) {
        merge(*match, *incoming, (lapFileLoadMode & VN_LOADMODE_PRIORITY_NEWDATA) != 0);
        return false;
    }
    if (lapFileLoadMode & VN_LOADMODE_NOTADD_NEWDATA)
        return false;
    return addRecord(incoming);
}

void clsClassData::SortLap()
{
    // The sorted list places a record before earlier ones of an equal key,
    // so runners with equal results change places on every sort.
    CclsSort sorted;
    for (auto& record : m_records)
        sorted.AddObject(QVariant::fromValue(sortKey(record->Result())), &record);
    std::vector<std::shared_ptr<clsLapData>> ordered;
    ordered.reserve(m_records.size());
    for (int i = 1; i <= sorted.Count(); ++i)
        ordered.push_back(*sorted.ObjectItemAs<std::shared_ptr<clsLapData>>(i));
    m_records = std::move(ordered);
}

} // namespace Vantrel2
