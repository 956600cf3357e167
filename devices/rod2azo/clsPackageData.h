#pragma once

#include <common/Result.h>
#include <common/TimeValue.h>

#include <QString>

// One package line of an RTR2 reader read into its fields: the package type,
// a start number, a time of day with milliseconds, or a bunch marker's
// numbers.
//
// The 22 characters of a line, counted from 1: 1 the type ("A" a start
// number with a time, "B" a start number without one, "C" a time without a
// start number, "D" a bunch marker); 4-9 the start number (A, B); 10-15 the
// time as minutes (3 digits), ":" and seconds (A, C); 17-19 milliseconds
// (A, C); 4-7 the bunch number and 9-12 the total number (D); 20 the package
// number, read by the polling reader.
class clsPackageData {
public:
    qint32 SerialNumber() const { return m_serialNumber; }
    void setSerialNumber(qint32 value) { m_serialNumber = value; }
    QString PackageType() const { return m_packageType; }
    void setPackageType(const QString& value) { m_packageType = value; }
    TimeValue TimeDataValue() const { return m_timeDataValue; }
    void setTimeDataValue(TimeValue value) { m_timeDataValue = value; }
    QString TimeDataString() const { return m_timeDataString; }
    void setTimeDataString(const QString& value) { m_timeDataString = value; }
    QString StartNo() const { return m_startNo; }
    void setStartNo(const QString& value) { m_startNo = value; }
    qint32 Msec() const { return m_msec; }
    void setMsec(qint32 value) { m_msec = value; }
    qint32 BunchNo() const { return m_bunchNo; }
    void setBunchNo(qint32 value) { m_bunchNo = value; }
    qint32 TotalNo() const { return m_totalNo; }
    void setTotalNo(qint32 value) { m_totalNo = value; }

    // Stores the line and reads its fields by its type; a type other than
    // A to D changes only PackageType. A time or a bunch number that cannot
    // be read fails with the reason, the fields read before it already set.
    // SerialNumber is the host's and stays as it was.
    Status setPackageData(const QString& line);
    QString packageLine() const { return m_packageData; }

private:
    QString m_packageData;
    qint32 m_serialNumber = 0;
    QString m_packageType;
    TimeValue m_timeDataValue;
    QString m_timeDataString;
    QString m_startNo;
    qint32 m_msec = 0;
    qint32 m_bunchNo = 0;
    qint32 m_totalNo = 0;
};
