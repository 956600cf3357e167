#include "basDataMain.h"
#include "basDataMain_p.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <cmath>
#include <limits>

namespace basDataMain {

std::optional<TimeValue> ReadTimeText(const QString& text)
{
    // A replay reads millions of times, nearly all in the journal's plain
    // form; the width conversion would cost most of it.
    if (const std::optional<std::optional<TimeValue>> plain = CbasGeneral::ReadPlainTime(text))
        return *plain;
    return CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(text));
}

bool IsPlainTime(const QString& text)
{
    const std::optional<std::optional<TimeValue>> plain = CbasGeneral::ReadPlainTime(text);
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
