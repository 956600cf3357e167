#include "SystemBattery.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace SystemBattery {

namespace {

QString readText(const QDir& supply, const QString& name)
{
    QFile file(supply.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Attribute files are one short line; a larger read is not a value.
    return QString::fromLatin1(file.read(64)).trimmed();
}

std::optional<qint64> readNumber(const QDir& supply, const QString& name)
{
    bool ok = false;
    const qint64 value = readText(supply, name).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Seconds left while discharging: the kernel's own estimate when it gives
// one, else the stored energy (or charge) over the present draw.
int secondsLeft(const QDir& supply)
{
    if (readText(supply, QStringLiteral("status")) != QLatin1String("Discharging"))
        return UnknownSeconds;
    if (const auto seconds = readNumber(supply, QStringLiteral("time_to_empty_now")); seconds && *seconds >= 0)
        return int(*seconds);
    const std::pair<const char*, const char*> pairs[] = {{"energy_now", "power_now"}, {"charge_now", "current_now"}};
    for (const auto& [stored, draw] : pairs) {
        const auto left = readNumber(supply, QLatin1String(stored));
        const auto rate = readNumber(supply, QLatin1String(draw));
        if (left && rate && *rate > 0 && *left >= 0)
            return int(*left * 3600 / *rate);
    }
    return UnknownSeconds;
}

std::optional<int> percentOf(const QDir& supply)
{
    if (const auto capacity = readNumber(supply, QStringLiteral("capacity")))
        return int(qBound(qint64(0), *capacity, qint64(100)));
    const std::pair<const char*, const char*> pairs[] = {{"energy_now", "energy_full"}, {"charge_now", "charge_full"}};
    for (const auto& [now, full] : pairs) {
        const auto left = readNumber(supply, QLatin1String(now));
        const auto whole = readNumber(supply, QLatin1String(full));
        if (left && whole && *whole > 0)
            return int(qBound(qint64(0), *left * 100 / *whole, qint64(100)));
    }
    return std::nullopt;
}

} // namespace

State read(const QString& powerSupplyFolder)
{
    const QDir folder(powerSupplyFolder);
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QDir supply(folder.filePath(name));
        if (readText(supply, QStringLiteral("type")) != QLatin1String("Battery"))
            continue;
        if (readNumber(supply, QStringLiteral("present")) == std::optional<qint64>(0))
            continue;
        const auto percent = percentOf(supply);
        if (!percent)
            continue;
        State state;
        state.status = readText(supply, QStringLiteral("status")) == QLatin1String("Charging") ? Charging : Present;
        state.lifePercent = *percent;
        state.lifeSeconds = secondsLeft(supply);
        return state;
    }
    return {};
}

QString hoursText(int seconds)
{
    // Whole tenths, halves up, so no double rounding can drift a digit.
    const qint64 tenths = (qint64(qMax(seconds, 0)) + 180) / 360;
    const qint64 whole = tenths / 10;
    return (whole > 0 ? QString::number(whole) : QString()) + u'.' + QString::number(tenths % 10);
}

} // namespace SystemBattery
