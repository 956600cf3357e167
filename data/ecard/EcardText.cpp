#include "EcardText.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>


namespace EcardText {

namespace {

const QDate DayOrigin(1899, 12, 30);

} // namespace

TimeValue fromDateTime(const QDateTime& value)
{
    return TimeValue::fromMilliseconds(DayOrigin.daysTo(value.date()) * TimeValue::MsPerDay
                                       + value.time().msecsSinceStartOfDay());
}

QDateTime toDateTime(TimeValue value)
{
    qint64 ms = value.milliseconds();
    qint64 days = ms / TimeValue::MsPerDay;
    qint64 rest = ms % TimeValue::MsPerDay;
    if (rest < 0) {
        rest += TimeValue::MsPerDay;
        --days;
    }
    return QDateTime(DayOrigin.addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

QString regnlyDate(TimeValue value)
{
    // Rounded to the second first, so 10:15:29.6 is written as it reads back.
    return toDateTime(value.roundedToSecond()).toString(QStringLiteral("yy/MM/dd HH:mm:ss"));
}

namespace {

// Up to max ASCII digits at pos; the position after them, or -1 when there
// is none.
qsizetype readDigits(QStringView text, qsizetype pos, int max, int& value)
{
    value = 0;
    qsizetype end = pos;
    while (end < text.size() && end - pos < max && text[end] >= u'0' && text[end] <= u'9')
        value = value * 10 + (text[end++].unicode() - u'0');
    return end == pos ? -1 : end;
}

bool isAsciiSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

std::optional<TimeValue> readRegnlyDate(const QString& text)
{
    // "yy/m/d", "yyyy/m/d", each optionally followed by blanks and "h:mm"
    // or "h:mm:ss"; scanned by hand, as every read of a replay passes here.
    const QString t = text.trimmed();
    int year = 0;
    int month = 0;
    int day = 0;
    qsizetype pos = readDigits(t, 0, 4, year);
    if (pos != 2 && pos != 4)
        return std::nullopt;
    const bool shortYear = pos == 2;
    if (pos >= t.size() || t[pos] != u'/')
        return std::nullopt;
    pos = readDigits(t, pos + 1, 2, month);
    if (pos < 0 || pos >= t.size() || t[pos] != u'/')
        return std::nullopt;
    pos = readDigits(t, pos + 1, 2, day);
    if (pos < 0)
        return std::nullopt;
    int h = 0;
    int n = 0;
    int s = 0;
    if (pos < t.size()) {
        const qsizetype blanks = pos;
        while (pos < t.size() && isAsciiSpace(t[pos]))
            ++pos;
        if (pos == blanks)
            return std::nullopt;
        pos = readDigits(t, pos, 2, h);
        if (pos < 0 || pos >= t.size() || t[pos] != u':')
            return std::nullopt;
        pos = readDigits(t, pos + 1, 2, n);
        if (pos < 0)
            return std::nullopt;
        if (pos < t.size()) {
            if (t[pos] != u':')
                return std::nullopt;
            pos = readDigits(t, pos + 1, 2, s);
            if (pos != t.size())
                return std::nullopt;
        }
    }
    if (shortYear)
        year += year >= 30 ? 1900 : 2000;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    return TimeValue::fromSeconds(DayOrigin.daysTo(date) * 86400) + TimeValue::fromHms(h, n, s);
}

std::optional<TimeValue> readTimeOfDay(QStringView text)
{
    // Every punch of every read passes here (a journal replay reads tens of
    // thousands), so the form "h:mm" or "h:mm:ss" is scanned by hand.
    QStringView t = text;
    while (!t.isEmpty() && t.front().isSpace())
        t = t.mid(1);
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    int h = 0;
    int n = 0;
    int s = 0;
    qsizetype pos = readDigits(t, 0, 2, h);
    if (pos < 0 || pos >= t.size() || t[pos] != u':')
        return std::nullopt;
    pos = readDigits(t, pos + 1, 2, n);
    if (pos < 0)
        return std::nullopt;
    if (pos < t.size()) {
        if (t[pos] != u':')
            return std::nullopt;
        pos = readDigits(t, pos + 1, 2, s);
        if (pos != t.size())
            return std::nullopt;
    }
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    return TimeValue::fromHms(h, n, s);
}

QString cleanLabel(const QString& label)
{
    QString out = label;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E || u == u',' || u == u';' || u == u'|')
            c = u' ';
    }
    return out;
}

bool beginsWithNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i < text.size() && text[i] == u'.')
        ++i;
    return i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80;
}

qsizetype labelOpening(QStringView cardPart)
{
    // The first "]" may stand inside the label: only the place of the
    // closing one tells the labelled form.
    constexpr qsizetype LabelWidth = 24;
    const qsizetype open = cardPart.indexOf(u'[');
    if (open < 0 || open + LabelWidth + 1 >= cardPart.size() || cardPart[open + LabelWidth + 1] != u']')
        return -1;
    return open;
}

std::optional<qint32> regnlyCardNumber(const QString& text)
{
    // The second ","-field, found without splitting the whole read.
    const qsizetype first = text.indexOf(u',');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = text.indexOf(u',', first + 1);
    QString element = text.mid(first + 1, second < 0 ? -1 : second - first - 1);
    // In the labelled form the card number follows the label: a bracket
    // inside the label must not be taken for the one before the number.
    const qsizetype open = labelOpening(element);
    if (open >= 0)
        element = element.mid(open + 26);
    element.replace(u'(', u',').replace(u')', u',');
    const QString number = CbasGeneral::GetField(element, 2, QStringLiteral(","));
    if (!beginsWithNumber(number))
        return std::nullopt;
    return NumberText::leadingWholeNumber(number);
}

} // namespace EcardText
