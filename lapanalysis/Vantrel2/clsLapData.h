#pragma once

#include "Vantrel2Data.h"
#include "clsTimeValue.h"

#include <array>
#include <memory>

namespace Vantrel2 {

// One runner's lap record. Lap objects are made when a leg is first read or
// set, so a record of a few legs carries no fifty empty objects; a leg
// nobody touched reads as no data, as a new object would.
class clsLapData : public _clsLapData {
public:
    static constexpr int MaxLegs = 50;

    clsLapData();

    QString RunnerName() const override { return m_runnerName; }
    void SetRunnerName(const QString& value) override { m_runnerName = value; }
    QString ClubName() const override { return m_clubName; }
    void SetClubName(const QString& value) override { m_clubName = value; }
    QString Rank() const override { return m_rank; }
    void SetRank(const QString& value) override { m_rank = value; }
    qint32 ID() const override { return m_id; }
    void SetID(qint32 value) override { m_id = value; }
    qint32 Ecard() const override { return m_ecard; }
    void SetEcard(qint32 value) override { m_ecard = value; }
    std::shared_ptr<_clsTimeValue> StartTime() const override { return m_startTime; }
    void SetStartTime(std::shared_ptr<_clsTimeValue> value) override;
    void SetStartTime(double days) override { m_startTime->SetValue(days); }
    QString RankFix() const override { return m_rankFix; }
    void SetRankFix(const QString& value) override { m_rankFix = value; }
    QString Seed() const override { return m_seed; }
    void SetSeed(const QString& value) override { m_seed = value; }
    QString Age() const override { return m_age; }
    void SetAge(const QString& value) override { m_age = value; }
    QString Sex() const override { return m_sex; }
    void SetSex(const QString& value) override { m_sex = value; }
    qint32 SerialNum() const override { return m_serialNum; }
    QString ClassName() const override { return m_className; }
    std::shared_ptr<_clsTimeValue> Lap(int index) override;
    void SetLegCount(qint32 value) override { m_legCount = value; }
    qint32 LegCount() const override { return m_legCount; }
    QString Result() const override { return m_result; }
    void SetResult(const QString& value) override;

    // Library-internal.
    void SetSerialNum(qint32 value) { m_serialNum = value; }
    void SetClassName(const QString& value) { m_className = value; }
    TimeValue startTime() const { return m_startTime->time(); }
    void setStartTime(TimeValue time) { m_startTime->setTime(time); }
    // The time of a leg (1 to 50) without declaring it in use; 0 for a leg
    // never set.
    TimeValue lapTime(int index) const;
    // Sets a leg as a caller writing Lap(index) would, LegCount included.
    void setLapTime(int index, TimeValue time);
    // The merge key of the runner's name: lower case, no blanks, half width.
    QString nameKey() const;

private:
    std::shared_ptr<clsTimeValue>& lapSlot(int index);

    QString m_runnerName;
    QString m_clubName;
    QString m_rank;
    qint32 m_id = 0;
    qint32 m_ecard = 0;
    std::shared_ptr<clsTimeValue> m_startTime;
    QString m_rankFix;
    QString m_seed;
    QString m_age;
    QString m_sex;
    qint32 m_serialNum = 0;
    QString m_className;
    std::array<std::shared_ptr<clsTimeValue>, MaxLegs + 1> m_laps;
    qint32 m_legCount = 0;
    QString m_result;
};

} // namespace Vantrel2
