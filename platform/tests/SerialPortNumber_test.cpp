#include <platform/serial/SerialPortNumber.h>

#include <gtest/gtest.h>

namespace {

TEST(SerialPortNumber, ANamedDeviceWinsOverTheSystemList)
{
    EXPECT_EQ(SerialPortNumber::deviceFor(3, QStringLiteral(" /dev/pts/7 ")), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(SerialPortNumber::deviceFor(3, QStringLiteral("/dev/pts/7"), {}), QStringLiteral("/dev/pts/7"));
    EXPECT_TRUE(SerialPortNumber::deviceFor(1, QString(), {}).isEmpty());
}

TEST(SerialPortNumber, NumbersBeyondTheListOpenNothing)
{
    const int listed = int(SerialPortNumber::orderedPorts().size());
    EXPECT_TRUE(SerialPortNumber::deviceFor(0, QString()).isEmpty());
    EXPECT_TRUE(SerialPortNumber::deviceFor(listed + 1, QString()).isEmpty());
    if (listed > 0) {
        EXPECT_EQ(SerialPortNumber::deviceFor(1, QString()),
                  SerialPortNumber::orderedPorts().first().systemLocation());
    }
}

} // namespace
