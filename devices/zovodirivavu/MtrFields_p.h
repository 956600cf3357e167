#pragma once

// Library-internal: the number and date fields both MTR messages share.

#include <common/TimeValue.h>
#include <data/ecard/EcardText.h>

#include <QByteArray>
#include <QDate>

#include <stdexcept>

namespace MtrFields {

inline void requireSize(const QByteArray& message, int size)
{
    if (message.size() < size)
        throw std::out_of_range("MTR message shorter than its layout");
}

inline int byteAt(const QByteArray& message, int position)
{
    return uchar(message[position]);
}

// Least significant byte first.
inline qint32 number(const QByteArray& message, int position, int length)
{
    quint32 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = value * 256 + quint32(byteAt(message, position + i));
    return qint32(value);
}

// A package number: unsigned, and a terminal may number from high values
// (an MTR4 starts near 2^32), so it may wrap.
inline quint32 packageNumber(const QByteArray& message, int position)
{
    return quint32(number(message, position, 4));
}

// Two-digit years up to 90 are 20xx, later ones 19xx.
inline int year(int twoDigits)
{
    return twoDigits <= 90 ? 2000 + twoDigits : 1900 + twoDigits;
}

// Year, month, day, hour, minute, second from position on. A month or day
// out of its range rolls over into the next, so a damaged stamp still gives
// a date rather than none.
inline TimeValue dateTime(const QByteArray& message, int position)
{
    const QDate date = QDate(year(byteAt(message, position)), 1, 1)
                           .addMonths(byteAt(message, position + 1) - 1)
                           .addDays(byteAt(message, position + 2) - 1);
    return EcardText::fromDateTime(QDateTime(date, QTime(0, 0)))
        + TimeValue::fromHms(byteAt(message, position + 3), byteAt(message, position + 4),
                             byteAt(message, position + 5));
}

} // namespace MtrFields
