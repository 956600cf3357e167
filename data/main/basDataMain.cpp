#include "basDataMain.h"
#include "basDataMain_p.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <cmath>
#include <limits>

namespace basDataMain {

// A replay reads millions of these (every lap of every card), and the width
// conversion and the general date reader cost most of a replay. The general
// reading gives the same value for this form.
std::optional<std::optional<TimeValue>> ReadPlainTime(QStringView text)
{
    int parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            if (++digits > 2)
                return std::nullopt;
            parts[part] = parts[part] * 10 + (u - u'0');
        } else if (u == u':' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (part == 0 || digits == 0)
        return std::nullopt;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::optional<TimeValue>();
    return std::optional<TimeValue>(TimeValue::fromHms(parts[0], parts[1], parts[2]));
}

std::optional<TimeValue> ReadTimeText(const QString& text)
{
    if (const std::optional<std::optional<TimeValue>> plain = ReadPlainTime(text))
        return *plain;
    return CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(text));
}

bool IsPlainTime(const QString& text)
{
    const std::optional<std::optional<TimeValue>> plain = ReadPlainTime(text);
    return plain && *plain;
}

QString FormatHms(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("hh:nn:ss"));
}

qint32 GetResultCode(const QString& resultText)
{
    // Trimmed again after narrowing: a full-width blank typed after a code
    // becomes a plain blank and must not turn "DNF" into another code.
    const QString t = CbasGeneral::Trim(CbasGeneral::ToHalfWidth(CbasGeneral::Trim(resultText).toUpper()));
    if (t.isEmpty() || t.contains(u'\''))
        return 0;
    if (t.contains(u':'))
        return ReadTimeText(t) ? 0 : 99;
    if (t == u"DNS")
        return 99;
    if (t.startsWith(u'P')) {
        // A code of 0 or below would read as a time and rank the runner, so
        // anything but a positive number is the general code 98.
        const std::optional<double> number = NumberText::readNumber(t.mid(1));
        if (!number)
            return 98;
        const double rounded = NumberText::roundHalfEven(*number);
        if (!(rounded >= 1) || rounded > double(std::numeric_limits<qint32>::max()))
            return 98;
        return qint32(rounded);
    }
    if (t == u"DNF")
        return 90;
    if (t == u"ECL" || t == u"CCL")
        return 91;
    if (t == u"DNQ")
        return 92;
    if (t.startsWith(u'D'))
        return 93;
    return 98;
}

} // namespace basDataMain
