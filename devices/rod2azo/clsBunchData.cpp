#include "clsBunchData_p.h"

#include "clsPackageData.h"

#include <common/CbasGeneral.h>

#include <algorithm>

template<typename T>
void clsBunchData::SortedSet<T>::add(double key, std::shared_ptr<T> entry)
{
    const auto at = std::lower_bound(m_lines.begin(), m_lines.end(), key,
                                     [](const auto& line, double k) { return line.first < k; });
    m_lines.insert(at, {key, std::move(entry)});
}

// The key of a blank to go before the current row `row` of a list, between
// the keys of its neighbours; the bunch's markers bound the first and the
// last row. Each list uses its own keys, which differ after corrections.
template<typename T>
double clsBunchData::keyBefore(const SortedSet<T>& set, int row) const
{
    if (row == 1)
        return (double(m_topSyncSerial) + set.rank(1)->SerialNumber()) / 2;
    if (row == m_recordCount + 1)
        return (set.rank(m_recordCount)->SerialNumber() + double(m_bottomSyncSerial)) / 2;
    return (set.rank(row - 1)->SerialNumber() + set.rank(row)->SerialNumber()) / 2;
}

Status clsBunchData::noRow(int row) const
{
    return Status::failure(QStringLiteral("Bunch %1 に %2 行目はありません").arg(m_bunchNo).arg(row));
}

void clsBunchData::report(bool isActive, const QString& id, TimeValue finishTime, qint32 msec)
{
    if (m_parentControl)
        m_parentControl->RaiseFinishTime(isActive, id, finishTime, msec);
}

std::shared_ptr<clsIDData> clsBunchData::blankID(double key)
{
    auto id = std::make_shared<clsIDData>();
    id->setValue(QStringLiteral("------"));
    id->setSerialNumber(key);
    return id;
}

std::shared_ptr<clsTimeData> clsBunchData::blankTime(double key)
{
    auto time = std::make_shared<clsTimeData>();
    time->setToString(QStringLiteral("--:--:--"));
    time->setSerialNumber(key);
    return time;
}

Status clsBunchData::InsertRecord(bool, int recordIndex)
{
    // An empty bunch has no neighbour to put a key beside.
    if (m_recordCount == 0 || recordIndex < 1 || recordIndex > m_recordCount + 1)
        return noRow(recordIndex);
    if (recordIndex == m_recordCount + 1 && m_bottomSyncSerial == 0)
        return Status::success();

    const double timeKey = keyBefore(m_timeSet, recordIndex);
    const double idKey = keyBefore(m_idSet, recordIndex);
    m_timeSet.add(timeKey, blankTime(timeKey));
    m_idSet.add(idKey, blankID(idKey));
    ++m_recordCount;
    return Status::success();
}

Status clsBunchData::DeleteTime(bool isActive, int recordIndex)
{
    if (!hasRow(recordIndex))
        return noRow(recordIndex);
    const std::shared_ptr<clsTimeData> time = m_timeSet.rank(recordIndex);
    const std::shared_ptr<clsIDData> id = m_idSet.rank(recordIndex);
    time->setIsRegular(false);
    if (id->IsRegular()) {
        // The ID keeps its time slot empty by moving down one row together
        // with every later ID; the last ID meets a blank time at the end.
        m_timeSet.add(AppendKey, blankTime(AppendKey));
        const double idKey = keyBefore(m_idSet, recordIndex);
        m_idSet.add(idKey, blankID(idKey));
        ++m_recordCount;
    }
    CheckRegular(isActive);
    return Status::success();
}

Status clsBunchData::DeleteID(bool isActive, int recordIndex)
{
    if (!hasRow(recordIndex))
        return noRow(recordIndex);
    const std::shared_ptr<clsTimeData> time = m_timeSet.rank(recordIndex);
    const std::shared_ptr<clsIDData> id = m_idSet.rank(recordIndex);
    report(isActive, id->Value(), TimeValue(), 0);
    id->setIsRegular(false);
    if (time->IsRegular()) {
        m_idSet.add(AppendKey, blankID(AppendKey));
        const double timeKey = keyBefore(m_timeSet, recordIndex);
        m_timeSet.add(timeKey, blankTime(timeKey));
        ++m_recordCount;
    }
    CheckRegular(isActive);
    return Status::success();
}

Status clsBunchData::EditID(bool isActive, int recordIndex, const QString& newValue, const QString& memoData)
{
    if (!hasRow(recordIndex))
        return noRow(recordIndex);
    const std::shared_ptr<clsIDData> id = m_idSet.rank(recordIndex);
    const std::shared_ptr<clsTimeData> time = m_timeSet.rank(recordIndex);
    report(isActive, id->Value(), TimeValue(), 0);
    id->setIsRegular(true);
    id->setValue(newValue);
    id->setMemo(memoData);
    if (m_isRegular)
        report(isActive, id->Value(), time->Value(), time->Msec());
    CheckRegular(isActive);
    return Status::success();
}

Status clsBunchData::EditTime(bool isActive, int recordIndex, const QString& newValue)
{
    if (!hasRow(recordIndex))
        return noRow(recordIndex);
    // A mistyped time must not become 00:00:00 and go out as a finish time.
    const std::optional<TimeValue> value = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(newValue));
    if (!value)
        return Status::failure(QStringLiteral("「%1」は時刻として読めません").arg(newValue));
    const std::shared_ptr<clsIDData> id = m_idSet.rank(recordIndex);
    const std::shared_ptr<clsTimeData> time = m_timeSet.rank(recordIndex);
    time->setIsRegular(true);
    time->setValue(*value);
    time->setToString(CbasGeneral::FormatTime(*value, QStringLiteral("hh:nn:ss")));
    if (m_isRegular)
        report(isActive, id->Value(), time->Value(), time->Msec());
    CheckRegular(isActive);
    return Status::success();
}

void clsBunchData::CheckRegular(bool isActive)
{
    const bool before = m_isRegular;
    m_isRegular = true;
    const int count = m_recordCount;
    for (int row = 1; row <= count; ++row) {
        if (m_idSet.rank(row)->IsRegular() != m_timeSet.rank(row)->IsRegular()) {
            m_isRegular = false;
            return;
        }
    }
    if (before)
        return;
    // Becoming regular settles every row that pairs two valid sides, the
    // ones that arrived while the bunch was irregular included.
    for (int row = 1; row <= count; ++row) {
        const auto& id = m_idSet.rank(row);
        const auto& time = m_timeSet.rank(row);
        if (id->IsRegular() && time->IsRegular())
            report(isActive, id->Value(), time->Value(), time->Msec());
    }
}

void clsBunchData::AddPackage(bool isActive, const std::shared_ptr<clsPackageData>& newValue, const QString& memoData)
{
    if (!newValue)
        return;
    m_packageSet.push_back(newValue);

    const double key = newValue->SerialNumber();
    auto id = std::make_shared<clsIDData>();
    id->setValue(newValue->StartNo());
    id->setMemo(memoData);
    id->setSerialNumber(key);
    auto time = std::make_shared<clsTimeData>();
    time->setValue(newValue->TimeDataValue());
    time->setToString(newValue->TimeDataString());
    time->setSerialNumber(key);
    time->setMsec(newValue->Msec());

    // A package of any other type has no side to trust: both stay invalid,
    // which keeps the row consistent and out of the finish times.
    const QString type = newValue->PackageType();
    if (type == QLatin1String("A")) {
        id->setIsRegular(true);
        time->setIsRegular(true);
    } else if (type == QLatin1String("B")) {
        id->setIsRegular(true);
        m_isRegular = false;
    } else if (type == QLatin1String("C")) {
        time->setIsRegular(true);
        m_isRegular = false;
    }

    m_idSet.add(key, id);
    m_timeSet.add(key, time);
    if (m_isRegular && id->IsRegular() && time->IsRegular())
        report(isActive, id->Value(), time->Value(), time->Msec());
    ++m_recordCount;
}

std::optional<clsRecordData> clsBunchData::RecordData(int index) const
{
    if (!hasRow(index))
        return std::nullopt;
    return clsRecordData{m_idSet.rank(index), m_timeSet.rank(index)};
}
