/*
 * Widens ASCII text and converts result times between text and TimeValue. Reading splits off the
 * fraction at the first point, leaves the rest to the system's time parser and adds the fraction
 * back as milliseconds. A text that fails a step gives nothing, which ParseResultTime turns into
 * the caller's fallback.
 */
#include "VantrelGeneral.h"

#include <common/CbasGeneral.h>

namespace Vantrel2::CbasGeneral {

namespace {

bool isFullWidthSymbol(char16_t c)
{
    // The printable ASCII symbols except the backslash (0x5C), which ToFullWidth maps on its own.
    // The others lie exactly 0xFEE0 below their full-width forms, as "!" at 0x21 and 0xFF01.
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || c == 0x5B || (c >= 0x5D && c <= 0x60)
        || (c >= 0x7B && c <= 0x7E);
}

bool isAsciiDigits(const QString& text)
{
    // Without this test an empty text would pass, since the loop finds nothing to refuse.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString ToFullWidth(const QString& text, bool letters, bool digits, bool space, bool symbols, bool toUpper)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z' && letters)
            out += QChar(c + 0xFEE0);
        else if (c >= u'a' && c <= u'z' && letters)
            out += QChar((toUpper ? c - 32 : c) + 0xFEE0);
        else if (c >= u'0' && c <= u'9' && digits)
            out += QChar(c + 0xFEE0);
        else if (c == u' ' && space)
            out += QChar(0x3000);
        else if (c == u'\\' && symbols)
            out += QChar(0xFFE5);
        else if (isFullWidthSymbol(c) && symbols)
            out += QChar(c + 0xFEE0);
        else
            out += ch;
    }
    return out;
}

std::optional<TimeValue> ReadResultTime(const QString& text)
{
    QString before;
    QString fraction;
    ::CbasGeneral::SplitAtFirst(text, QStringLiteral("."), before, fraction, true);
    if (!fraction.isEmpty() && !isAsciiDigits(fraction))
        return std::nullopt;

    const QString normalised = ::CbasGeneral::ParseTimeText(before, true, QStringLiteral("hh\\:nn\\:ss"));
    // The elapsed-time reading hands back a time as "hh:nn:ss" and anything
    // it cannot read as it stood.
    if (normalised.size() != 8 || normalised[2] != u':' || normalised[5] != u':')
        return std::nullopt;
    const auto time = ::CbasGeneral::ReadDateTime(normalised);
    if (!time)
        return std::nullopt;

    qint64 fractionMs = 0;
    // Padding and cutting to three digits turns the fraction into milliseconds: "5" becomes "500",
    // "05" becomes "050" (50 ms) and "12345" becomes "123".
    if (!fraction.isEmpty())
        fractionMs = (fraction.left(3) + QStringLiteral("00")).left(3).toLongLong();
    return *time + TimeValue::fromMilliseconds(fractionMs);
}

TimeValue ParseResultTime(const QString& text, TimeValue fallback)
{
    const auto time = ReadResultTime(text);
    return time ? *time : fallback;
}

QString FormatResultTime(TimeValue value, const QString& formatText, int digits)
{
    if (digits == 0)
        return ::CbasGeneral::FormatTime(value, formatText);
    if (digits < 1 || digits > 3)
        return QString();
    const qint64 ms = value.milliseconds() < 0 ? -value.milliseconds() : value.milliseconds();
    const qint64 part = ms % TimeValue::MsPerSecond;
    // FormatTime gets whole seconds only, so it has no fraction to round up: 3,723,987 ms with one
    // digit shows second 3723 and ".9", not second 3724.
    const QString whole = ::CbasGeneral::FormatTime(TimeValue::fromSeconds(ms / TimeValue::MsPerSecond), formatText);
    switch (digits) {
    case 1: return whole + u'.' + QString::number(part / 100);
    case 2: return whole + u'.' + QStringLiteral("%1").arg(part / 10, 2, 10, QLatin1Char('0'));
    default: return whole + u'.' + QStringLiteral("%1").arg(part, 3, 10, QLatin1Char('0'));
    }
}

} // namespace Vantrel2::CbasGeneral
