#pragma once

#include <QString>

// The computer's battery as the relay programs report it: whether there is
// one, how full it is and how long it lasts. Read from the kernel's
// power-supply class; tests point the reader at a folder of their own.
namespace SystemBattery {

// The status of a computer without a system battery.
inline constexpr int NoSystemBattery = 128;
inline constexpr int Present = 1;
inline constexpr int Charging = 8;
inline constexpr int UnknownSeconds = -1;

struct State {
    int status = NoSystemBattery;
    // 0 to 100.
    int lifePercent = 0;
    // Seconds left on the battery; UnknownSeconds while charging or when
    // the kernel does not say.
    int lifeSeconds = UnknownSeconds;
};

inline const QString DefaultFolder = QStringLiteral("/sys/class/power_supply");

// The first supply of type "Battery" in the folder; NoSystemBattery when
// there is none or the folder cannot be read.
State read(const QString& powerSupplyFolder = DefaultFolder);

// Seconds as hours with one decimal and no leading zero below one hour
// ("2.5", ".5"), as every battery text of the relay programs shows them.
QString hoursText(int seconds);

} // namespace SystemBattery
