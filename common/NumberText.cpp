#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NumberText {

namespace {

bool isSkippedBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Parses sign, digits, point, digits and exponent starting at i; blanks are
// skipped when skipBlanks is set. Returns the number of characters consumed
// that belong to the number (0 when there is none) and the digits read.
struct Scan {
    QString digits;   // in C locale form, for strtod
    bool anyDigit = false;
    qsizetype end = 0;
};

Scan scanNumber(const QString& text, qsizetype i, bool skipBlanks)
{
    Scan s;
    auto skip = [&] {
        if (skipBlanks)
            while (i < text.size() && isSkippedBlank(text[i]))
                ++i;
    };
    skip();
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        s.digits += text[i];
        ++i;
        skip();
    }
    while (i < text.size() && isDigit(text[i])) {
        s.digits += text[i];
        s.anyDigit = true;
        ++i;
        skip();
    }
    if (i < text.size() && text[i] == u'.') {
        s.digits += u'.';
        ++i;
        skip();
        while (i < text.size() && isDigit(text[i])) {
            s.digits += text[i];
            s.anyDigit = true;
            ++i;
            skip();
        }
    }
    s.end = i;
    if (!s.anyDigit)
        return s;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exp += text[j++];
        bool expDigits = false;
        while (j < text.size() && isDigit(text[j])) {
            exp += text[j++];
            expDigits = true;
        }
        if (expDigits) {
            s.digits += exp;
            s.end = j;
        }
    }
    return s;
}

double toDouble(const QString& digits)
{
    QByteArray latin = digits.toLatin1();
    return std::strtod(latin.constData(), nullptr);
}

} // namespace

std::optional<qint64> plainDigits(QStringView text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > std::min<qsizetype>(maxDigits, 18))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

double leadingNumber(const QString& text)
{
    // Fifteen digits or fewer are exact in a double, as strtod gives them.
    if (const std::optional<qint64> plain = plainDigits(text, 15))
        return double(*plain);
    Scan s = scanNumber(text, 0, true);
    if (!s.anyDigit)
        return 0.0;
    return toDouble(s.digits);
}

std::optional<double> readNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    Scan s = scanNumber(t, 0, false);
    if (!s.anyDigit || s.end != t.size())
        return std::nullopt;
    double v = toDouble(s.digits);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

std::optional<qint32> toWholeNumber(const QString& text)
{
    auto v = readNumber(text);
    if (!v)
        return std::nullopt;
    double r = roundHalfEven(*v);
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(r);
}

qint32 leadingWholeNumber(const QString& text)
{
    const double value = roundHalfEven(leadingNumber(text));
    if (!std::isfinite(value))
        return 0;
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

qint32 wholeNumberOr(const QString& text, qint32 fallback)
{
    auto v = toWholeNumber(text);
    return v ? *v : fallback;
}

} // namespace NumberText
