/*
 * Decides which typed characters a field takes and rewrites a committed entry in the form its
 * TextFormat flags ask for. FilterTypedKey sees one character at a time, so whether the entry as a
 * whole can be read is left to Normalise. Nothing is kept between calls.
 */
#include "EditableMatrixText.h"

#include "EditableMatrixConst.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/NumberText.h>

#include <cmath>

namespace EditableMatrixText {

// Narrow is tested first and always returns, so with both flags set the numeric rules are not
// reached.
char32_t FilterTypedKey(qint32 textFormat, char32_t c)
{
    if (textFormat & emtNarrow) {
        // A character the code page cannot hold would be stored as "?".
        if (!Cp932::canEncode(c) || Cp932::charByteLength(c) != 1)
            return 0;
        return c;
    }
    if (textFormat & emtNumeric) {
        if (c >= U'０' && c <= U'９')
            c = U'0' + (c - U'０');
        // This range takes in the space, the signs, the comma and the point.
        if (c >= 0x20 && c <= 0x2F)
            return 0;
        // Past 9 only double-byte characters get through. Control characters below 0x20 meet
        // neither test and pass.
        if (c > U'9' && (!Cp932::canEncode(c) || Cp932::charByteLength(c) == 1))
            return 0;
    }
    return c;
}

QString FinancialText(double value)
{
    // A half goes to the even neighbour: 2.5 gives 2, and 0.5 gives 0 and so an empty text.
    const double whole = NumberText::roundHalfEven(value);
    if (whole == 0)
        return QString();
    // The sign stays off until the digits are grouped, or -123 would become -,123.
    QString digits = QString::number(std::fabs(whole), 'f', 0);
    // Working from the right keeps the later positions valid: 1234567 takes a comma at 4, then at
    // 1, giving 1,234,567.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return whole < 0 ? u'-' + digits : digits;
}

namespace {

QString collapseBlanks(const QString& text)
{
    QString t = text;
    // Full-width blanks are turned first, so that a mixed pair also counts as two blanks.
    t.replace(u'　', u' ');
    // One pass from the left: three blanks in a row leave two.
    QString result;
    result.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u' ' && i + 1 < t.size() && t[i + 1] == u' ') {
            result += u' ';
            ++i;
            continue;
        }
        result += t[i];
    }
    return result;
}

} // namespace

// The first matching kind wins, in the order tested. Collapsing and trimming are reached only when
// no earlier kind matched, and those two can combine.
Entry Normalise(qint32 textFormat, const QString& entry)
{
    // The text starts as the entry itself, so a refused date or number comes back as it was typed.
    Entry result{entry, false};
    if (textFormat & emtLapTimeFormat) {
        result.text = CbasGeneral::ParseTimeText(entry, true, QStringLiteral("h:nn:ss"));
    } else if (textFormat & (emtTime | emtTimeFormat)) {
        result.text = CbasGeneral::ParseTimeText(entry, false, QStringLiteral("hh\\:nn\\:ss"));
        if ((textFormat & emtTime) && !CbasGeneral::ReadDateTime(result.text))
            result.invalid = true;
    } else if (textFormat & emtDate) {
        QString t = entry;
        t.replace(u'.', u'/');
        const auto date = CbasGeneral::ReadDateTime(t);
        // A time of day alone reads as a fraction of day 0, not as a date.
        if (date && date->milliseconds() >= TimeValue::MsPerDay)
            result.text = CbasGeneral::FormatTime(*date, QStringLiteral("yyyy/mm/dd"));
        else
            result.invalid = true;
    } else if (textFormat & emtFinancial) {
        // A stored value carries its grouping commas; editing it must not
        // make it unreadable.
        QString t = entry;
        t.remove(u',');
        if (const auto number = NumberText::readNumber(t); number && std::isfinite(*number))
            result.text = FinancialText(*number);
        else
            result.invalid = true;
    } else if (textFormat & emtNoSpace) {
        result.text = CbasGeneral::RemoveSpaces(entry);
    } else {
        if (textFormat & emtNoDoubleSpace)
            result.text = collapseBlanks(result.text);
        if (textFormat & emtTrim)
            result.text = CbasGeneral::Trim(result.text);
    }
    if (textFormat & emtSmall)
        result.text = result.text.toLower();
    return result;
}

} // namespace EditableMatrixText
