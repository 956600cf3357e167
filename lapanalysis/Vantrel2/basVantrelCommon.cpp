/*
 * Holds the wording and number rules for leg captions, elapsed times, result statuses and
 * patterned numbers. The status code comes from a chain of tests whose order matters, since a
 * general prefix would swallow the more specific codes. ResultKey tries a text as a time first and
 * falls back on that code, so one sortable value covers both cases.
 */
#include "basVantrelCommon.h"

#include "VantrelGeneral.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/WholeFile.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLocale>

namespace Vantrel2::basVantrelCommon {

namespace {

QString legNumber(int number)
{
    const QString digits = QString::number(number);
    return number < 10 ? CbasGeneral::ToFullWidth(digits, true, true, true, true, false) : digits;
}

// "?CL": any one character, then CL.
bool isCourseLeftCode(const QString& text)
{
    return text.size() == 3 && text.mid(1) == QLatin1String("CL");
}

} // namespace

int CharsetByLocale()
{
    return QLocale().language() == QLocale::Japanese ? 128 : 1;
}

bool IsJapaneseLocale()
{
    return CharsetByLocale() == 128;
}

QString LegCaption(int controlCount, bool withFrom, int legNo)
{
    // With 10 controls leg 1 reads "△→１" and leg 11, one past the last control, reads "10→◎".
    const QString to = legNo == controlCount + 1 ? QStringLiteral("◎") : legNumber(legNo);
    QString from;
    if (withFrom)
        from = legNo == 1 ? QStringLiteral("△") : legNumber(legNo - 1);
    return from + QStringLiteral("→") + to;
}

QString FormatElapsedTime(TimeValue value, int width)
{
    const bool negative = value.milliseconds() < 0;
    const TimeValue magnitude = negative ? -value : value;
    // The pattern follows the rounded seconds, so 59:59.6 shows 1:00:00.
    const qint64 seconds = magnitude.roundedSeconds();
    QString pattern;
    if (seconds >= 3600)
        pattern = QStringLiteral("h:nn:ss");
    else if (seconds >= 600)
        pattern = QStringLiteral("nn:ss");
    else
        pattern = QStringLiteral("n:ss");
    QString text = ::CbasGeneral::FormatTime(magnitude, pattern);
    // The text is tested, not the value: -0.3 s rounds to "0:00" and must not show a sign.
    if (negative && text != QLatin1String("0:00"))
        text.prepend(u'-');
    if (width > 0)
        text = ::CbasGeneral::AlignByteWidth(text, width, true, true);
    return text;
}

qint32 ResultStatusCode(const QString& text)
{
    // Width, outer blanks and case are evened out first, so that "dnf" matches the same code as
    // "DNF".
    const QString t = ::CbasGeneral::Trim(::CbasGeneral::ToHalfWidth(text, true, true, true, true)).toUpper();
    if (t.isEmpty())
        return 98;
    if (t.contains(u'\'') || t.contains(u':'))
        return 0;
    if (t == QLatin1String("DNS"))
        return 99;
    if (t.startsWith(u'P'))
        return NumberText::leadingWholeNumber(t.mid(1));
    if (t == QLatin1String("MP"))
        return 50;
    if (t == QLatin1String("DNF"))
        return 90;
    // This and the DNQ test must stay above the general D test: "DCL" gives 91 and "DNQ" 92, where
    // the prefix alone would give 93 for both.
    if (isCourseLeftCode(t))
        return 91;
    if (t == QLatin1String("DNQ"))
        return 92;
    if (t.startsWith(u'D'))
        return 93;
    return 98;
}

TimeValue ResultKey(const QString& text)
{
    if (const auto time = CbasGeneral::ReadResultTime(text))
        return *time;
    // DNF with code 90 becomes 90 days, so it sorts after MP at 50 days.
    return TimeValue::fromMilliseconds(qint64(ResultStatusCode(text)) * TimeValue::MsPerDay);
}

bool SavePictureAsPng(const QImage& picture, const QString& fileName)
{
    // Made in memory and written whole: a full disk keeps the file it had.
    QByteArray png;
    QBuffer buffer(&png);
    // The tests run left to right, so a null picture or a failed encoding ends here before the
    // target file is written.
    return !picture.isNull() && buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG")
           && WholeFile::Write(fileName, png).ok();
}

bool IsPngWriterAvailable()
{
    return QImageWriter::supportedImageFormats().contains("png");
}

QString FormatNumber(double value, const QString& pattern)
{
    // Finds the span of the digit places; in "(#0.0)" it is "#0.0", and the brackets are put back
    // around the result.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'#' || pattern[i] == u'0' || pattern[i] == u'.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return pattern;
    const QString digits = pattern.mid(first, last - first + 1);
    const qsizetype point = digits.indexOf(u'.');
    const QString integerPart = point < 0 ? digits : digits.left(point);
    const QString fractionPart = point < 0 ? QString() : digits.mid(point + 1);
    const int minIntegers = int(integerPart.count(u'0'));
    const int minDecimals = int(fractionPart.count(u'0'));
    const int maxDecimals = int(fractionPart.size());

    // Rounds to the most decimals allowed, then drops the optional zeros: 2.5 with "0.0#" is first
    // "2.50", then "2.5". QString::number writes "." in any locale, so the search for the point
    // holds.
    QString text = QString::number(value < 0 ? -value : value, 'f', maxDecimals);
    qsizetype dot = text.indexOf(u'.');
    if (dot >= 0) {
        while (text.size() - dot - 1 > minDecimals && text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    const QString rest = dot < 0 ? QString() : text.mid(dot);
    // Without a "0" before the point, 0.5 shows as ".5".
    if (whole == QLatin1String("0") && minIntegers == 0)
        whole.clear();
    while (whole.size() < minIntegers)
        whole.prepend(u'0');
    // The sign depends on the digits shown: -0.04 with "0.0" becomes "0.0" and gets no minus.
    bool showsNonZero = false;
    for (QChar c : whole + rest)
        showsNonZero = showsNonZero || (c >= u'1' && c <= u'9');
    const bool negative = value < 0 && showsNonZero;
    return pattern.left(first) + (negative ? QStringLiteral("-") : QString()) + whole + rest + pattern.mid(last + 1);
}

} // namespace Vantrel2::basVantrelCommon
