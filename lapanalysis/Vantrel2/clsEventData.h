/*
 * Holds the descriptive data of a data set: the event itself, and the stamps of who made and last
 * changed its file. The event's date is a shared object, which callers can change in place. The
 * file's stamps are plain values, reached either as days in a double or as a TimeValue.
 */
#pragma once

#include "Vantrel2Data.h"
#include "clsDateValue.h"

#include <common/TimeValue.h>

#include <memory>

namespace Vantrel2 {

// The event a data set belongs to.
class clsEventData : public _clsEventData {
public:
    QString EventName() const override { return m_eventName; }
    void SetEventName(const QString& value) override { m_eventName = value; }
    // Hands out the held object, not a copy: a caller that sets its value changes the date of this
    // event.
    std::shared_ptr<_clsDateValue> EventDate() const override { return m_eventDate; }
    // A null value gives a fresh, unset date, so the event is never left without one.
    void SetEventDate(std::shared_ptr<_clsDateValue> value) override;
    QString Terrain() const override { return m_terrain; }
    void SetTerrain(const QString& value) override { m_terrain = value; }
    QString Memo() const override { return m_memo; }
    void SetMemo(const QString& value) override { m_memo = value; }
    QString FileName() const override { return m_fileName; }
    void SetFileName(const QString& value) override { m_fileName = value; }
    QString OfficialSite() const override { return m_officialSite; }
    void SetOfficialSite(const QString& value) override { m_officialSite = value; }
    // The name, then the terrain in brackets and the date where they are set. Memo, file name and
    // site are left out.
    QString ToString() const override;

private:
    QString m_eventName;
    // Starts as an unset date and is only ever replaced by another object, so ToString can use it
    // without a null check.
    std::shared_ptr<clsDateValue> m_eventDate = std::make_shared<clsDateValue>();
    QString m_terrain;
    QString m_memo;
    QString m_fileName;
    QString m_officialSite;
};

// Who made and who last changed the loaded file.
class clsMetaData : public _clsMetaData {
public:
    QString CreateApplication() const override { return m_createApplication; }
    void SetCreateApplication(const QString& value) override { m_createApplication = value; }
    double CreateDate() const override { return m_createDate.days(); }
    // Takes days with a fraction: 1.5 is one day and twelve hours.
    void SetCreateDate(double days) override { m_createDate = TimeValue::fromDays(days); }
    QString CreateUserName() const override { return m_createUserName; }
    void SetCreateUserName(const QString& value) override { m_createUserName = value; }
    QString LastUpdateApplication() const override { return m_lastUpdateApplication; }
    void SetLastUpdateApplication(const QString& value) override { m_lastUpdateApplication = value; }
    double LastUpdateDate() const override { return m_lastUpdateDate.days(); }
    void SetLastUpdateDate(double days) override { m_lastUpdateDate = TimeValue::fromDays(days); }
    QString LastUpdateUserName() const override { return m_lastUpdateUserName; }
    void SetLastUpdateUserName(const QString& value) override { m_lastUpdateUserName = value; }

    // Library-internal: the stamps exactly, for the file formats.
    TimeValue createDate() const { return m_createDate; }
    // Takes the stamp without a conversion through days, so createDate() gives back just what was
    // set.
    void setCreateDate(TimeValue value) { m_createDate = value; }
    TimeValue lastUpdateDate() const { return m_lastUpdateDate; }
    void setLastUpdateDate(TimeValue value) { m_lastUpdateDate = value; }

private:
    QString m_createApplication;
    // One stamp behind both pairs of accessors: a change through either shows in the other.
    TimeValue m_createDate;
    QString m_createUserName;
    QString m_lastUpdateApplication;
    TimeValue m_lastUpdateDate;
    QString m_lastUpdateUserName;
};

} // namespace Vantrel2
