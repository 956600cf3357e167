#pragma once

// Library-internal: one time entry of a bunch.

#include <common/TimeValue.h>

#include <QString>

// The time side of a finish record: a time of day with the milliseconds the
// package gave.
class clsTimeData {
public:
    // The time as shown: the package's text, an edited time as "hh:nn:ss",
    // or "--:--:--" for a blank.
    QString ToString() const { return m_toString; }
    void setToString(const QString& value) { m_toString = value; }
    TimeValue Value() const { return m_value; }
    void setValue(TimeValue value) { m_value = value; }
    // The entry's sort key in its bunch.
    double SerialNumber() const { return m_serialNumber; }
    void setSerialNumber(double value) { m_serialNumber = value; }
    qint32 Msec() const { return m_msec; }
    void setMsec(qint32 value) { m_msec = value; }
    bool IsRegular() const { return m_isRegular; }
    void setIsRegular(bool value) { m_isRegular = value; }

private:
    QString m_toString;
    TimeValue m_value;
    double m_serialNumber = 0;
    qint32 m_msec = 0;
    bool m_isRegular = false;
};
