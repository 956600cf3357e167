#include "ConsoleSettings.h"

#include <common/CbasGeneral.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <cmath>

namespace ConsoleSettings {

namespace {

// The leading number of a text, as the stored values were always read:
// "12abc" is 12, letters alone are 0.
double numericValue(const QString& text)
{
    const QString trimmed = CbasGeneral::Trim(text);
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    while (end < trimmed.size() && (trimmed[end].isDigit() || trimmed[end] == u'.'))
        ++end;
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

int number(const clsVezuvuConfigSystem& config, const QString& key, const QString& item, int defaultValue)
{
    const QString text = config.Value(key, item);
    if (text.isEmpty())
        return defaultValue;
    const double value = numericValue(text);
    if (value > 2147483647.0 || value < -2147483648.0)
        return 0;
    return int(std::nearbyint(value));
}

bool flag(const clsVezuvuConfigSystem& config, const QString& key, const QString& item, bool defaultValue)
{
    const QString text = config.Value(key, item);
    if (text.isEmpty())
        return defaultValue;
    return numericValue(text) != 0.0;
}

QString flagText(bool on)
{
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace ConsoleSettings
