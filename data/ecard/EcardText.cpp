#include "EcardText.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <QRegularExpression>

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

std::optional<TimeValue> readRegnlyDate(const QString& text)
{
    static const QRegularExpression dateRe(QStringLiteral(
        "^(\\d{2}|\\d{4})/(\\d{1,2})/(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = dateRe.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(1).toInt();
    if (m.capturedLength(1) == 2)
        year += year >= 30 ? 1900 : 2000;
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    const int h = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int n = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int s = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    return TimeValue::fromSeconds(DayOrigin.daysTo(date) * 86400) + TimeValue::fromHms(h, n, s);
}

std::optional<TimeValue> readTimeOfDay(const QString& text)
{
    static const QRegularExpression timeRe(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = timeRe.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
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

std::optional<qint32> regnlyCardNumber(const QString& text)
{
    QString element = CbasGeneral::GetField(text, 2, QStringLiteral(","));
    // In the labelled form the card number follows the label: a bracket
    // inside the label must not be taken for the one before the number.
    const qsizetype open = element.indexOf(u'[');
    const qsizetype close = element.indexOf(u']');
    if (open >= 0 && close == open + 25)
        element = element.mid(close + 1);
    element.replace(u'(', u',').replace(u')', u',');
    const QString number = CbasGeneral::GetField(element, 2, QStringLiteral(","));
    if (!beginsWithNumber(number))
        return std::nullopt;
    return NumberText::leadingWholeNumber(number);
}

} // namespace EcardText
