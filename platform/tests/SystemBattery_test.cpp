/*
 * Reads battery states from made-up power supply folders laid out like the Linux kernel's: a
 * folder per supply, a small text file per attribute. Each row writes its supplies into a fresh
 * temporary folder and compares status, percent and remaining seconds. The second test checks how
 * seconds are shown as hours.
 */
#include <platform/battery/SystemBattery.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using Attributes = std::map<QString, QString>;

// Ends the text with a line feed, as the kernel's files do, so the reader has to cope with it.
void writeSupply(const QString& folder, const QString& name, const Attributes& attributes)
{
    QDir(folder).mkpath(name);
    for (const auto& [file, text] : attributes) {
        QFile out(folder + "/" + name + "/" + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toLatin1() + "\n");
    }
}

TEST(SystemBattery, ReadsTheFirstBatteryOfThePowerSupplyClass)
{
    struct Row {
        const char* name;
        std::map<QString, Attributes> supplies;
        int status;
        int percent;
        int seconds;
    };
    // The time is the kernel's estimate where given, otherwise what is left over the draw:
    // 20000000 / 10000000 is 2 hours, 7200 s, and 1500000 / 3000000 is half an hour, 1800 s.
    // Without a capacity the percent is charge_now over charge_full, 50. A time of -1 means
    // unknown, as when charging, even with an estimate present, or with a draw of 0, which must
    // not be divided by. A battery without a "present" file counts as present.
    const Row rows[] = {
        {"no supplies", {}, SystemBattery::NoSystemBattery, 0, -1},
        {"mains only", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, SystemBattery::NoSystemBattery, 0, -1},
        {"an empty bay", {{"BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "0"}}}},
         SystemBattery::NoSystemBattery, 0, -1},
        {"kernel estimate", {{"BAT0", {{"type", "Battery"}, {"capacity", "85"}, {"status", "Discharging"},
                                       {"time_to_empty_now", "9000"}}}},
         SystemBattery::Present, 85, 9000},
        {"energy over power", {{"BAT0", {{"type", "Battery"}, {"capacity", "50"}, {"status", "Discharging"},
                                         {"energy_now", "20000000"}, {"power_now", "10000000"}}}},
         SystemBattery::Present, 50, 7200},
        {"charge over current, percent from charge",
         {{"BAT1", {{"type", "Battery"}, {"status", "Discharging"}, {"charge_now", "1500000"},
                    {"charge_full", "3000000"}, {"current_now", "3000000"}}}},
         SystemBattery::Present, 50, 1800},
        {"charging: time unknown", {{"BAT0", {{"type", "Battery"}, {"capacity", "40"}, {"status", "Charging"},
                                              {"time_to_empty_now", "100"}}}},
         SystemBattery::Charging, 40, -1},
        {"no draw: time unknown", {{"BAT0", {{"type", "Battery"}, {"capacity", "99"}, {"status", "Discharging"},
                                             {"energy_now", "1"}, {"power_now", "0"}}}},
         SystemBattery::Present, 99, -1},
        {"a mouse before the battery",
         {{"AAA", {{"type", "Mains"}}}, {"BAT0", {{"type", "Battery"}, {"capacity", "7"}, {"status", "Full"}}}},
         SystemBattery::Present, 7, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        for (const auto& [name, attributes] : row.supplies)
            writeSupply(folder.path(), name, attributes);
        const SystemBattery::State state = SystemBattery::read(folder.path());
        EXPECT_EQ(state.status, row.status);
        // The percent has no meaning without a battery, so it is left unchecked there.
        if (row.status != SystemBattery::NoSystemBattery) {
            EXPECT_EQ(state.lifePercent, row.percent);
        }
        EXPECT_EQ(state.lifeSeconds, row.seconds);
    }
    // A missing folder reads as no battery, not as a failure.
    EXPECT_EQ(SystemBattery::read("/no/such/folder").status, SystemBattery::NoSystemBattery);
}

TEST(SystemBattery, HoursWithOneDecimal)
{
    // Rounded to the nearest tenth of an hour, 360 s, with a half going up: 179 s gives .0 and 180
    // s gives .1, while 3599 s gives 1.0. Below one hour the zero before the point is dropped.
    const std::pair<int, const char*> rows[] = {
        {9000, "2.5"}, {1800, ".5"}, {0, ".0"}, {179, ".0"}, {180, ".1"}, {36 * 3600, "36.0"}, {3599, "1.0"},
    };
    for (const auto& [seconds, text] : rows) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(SystemBattery::hoursText(seconds), QString::fromLatin1(text));
    }
}

} // namespace
