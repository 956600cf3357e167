/*
 * Checks how a COM number becomes a device: a device named for the number is used, otherwise the
 * number counts from 1 through the system's ports. The expectations are worked out from the ports
 * listed, so they hold on machines with or without any.
 */
#include <platform/serial/SerialPortNumber.h>

#include <gtest/gtest.h>

namespace {

TEST(SerialPortNumber, ANamedDeviceWinsOverTheSystemList)
{
    // Blanks around the name are trimmed.
    EXPECT_EQ(SerialPortNumber::deviceFor(3, QStringLiteral(" /dev/pts/7 ")), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(SerialPortNumber::deviceFor(3, QStringLiteral("/dev/pts/7"), {}), QStringLiteral("/dev/pts/7"));
    EXPECT_TRUE(SerialPortNumber::deviceFor(1, QString(), {}).isEmpty());
}

TEST(SerialPortNumber, NumbersBeyondTheListOpenNothing)
{
    const int listed = int(SerialPortNumber::orderedPorts().size());
    EXPECT_TRUE(SerialPortNumber::deviceFor(0, QString()).isEmpty());
    EXPECT_TRUE(SerialPortNumber::deviceFor(listed + 1, QString()).isEmpty());
    // Number 1 is the first port; without ports there is nothing to compare.
    if (listed > 0) {
        EXPECT_EQ(SerialPortNumber::deviceFor(1, QString()),
                  SerialPortNumber::orderedPorts().first().systemLocation());
    }
}

// A prompt lists only the numbers that open something, each with its device.
TEST(SerialPortNumber, PromptsListEachNumberWithItsDevice)
{
    const int listed = int(SerialPortNumber::orderedPorts().size());
    // With two ports, numbers 1 to 4 are asked: 1, 2 and the named 4 open something, 3 does not,
    // so three lines come back.
    const QStringList lines = SerialPortNumber::describeOpenable(listed + 2, [listed](int n) {
        return n == listed + 2 ? QStringLiteral("/dev/pts/9") : QString();
    });
    ASSERT_EQ(lines.size(), listed + 1);
    EXPECT_EQ(lines.last(), QStringLiteral("COM%1 (/dev/pts/9)").arg(listed + 2));
    EXPECT_EQ(SerialPortNumber::describe(4, QString()), QStringLiteral("COM4"));
}

} // namespace
