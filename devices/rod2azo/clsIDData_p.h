#pragma once

// Library-internal: one ID entry of a bunch.

#include <QString>

// The ID side of a finish record: a start number as a package gave it or an
// edit set it.
class clsIDData {
public:
    QString Value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    // The entry's sort key in its bunch.
    double SerialNumber() const { return m_serialNumber; }
    void setSerialNumber(double value) { m_serialNumber = value; }
    QString Memo() const { return m_memo; }
    void setMemo(const QString& value) { m_memo = value; }
    bool IsRegular() const { return m_isRegular; }
    void setIsRegular(bool value) { m_isRegular = value; }

private:
    QString m_value;
    double m_serialNumber = 0;
    QString m_memo;
    bool m_isRegular = false;
};
