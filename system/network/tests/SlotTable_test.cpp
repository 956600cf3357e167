#include <system/network/SlotTable.h>

#include <system/network/LineSocket.h>
#include <tests/support/LoopbackLine.h>

#include <QTcpSocket>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

int lowDelay(QAbstractSocket& socket)
{
    return socket.socketOption(QAbstractSocket::LowDelayOption).toInt();
}

// Short messages must leave at once at both ends, on every connection a
// socket makes, not only its first.
TEST(SlotTable, BothEndsOfEveryLinkSendWithoutDelay)
{
    SlotTable table(SlotTable::Dispatch::Direct);
    ASSERT_TRUE(table.listen(0).ok());

    QTcpSocket station;
    MainLine::setLowDelayOnConnect(&station);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        station.connectToHost(QStringLiteral("127.0.0.1"), table.port());
        ASSERT_TRUE(LineTest::waitUntil([&] {
            return station.state() == QAbstractSocket::ConnectedState && table.isOccupied(1);
        }));
        EXPECT_EQ(lowDelay(station), 1);
        ASSERT_NE(table.slot(1).socket, nullptr);
        EXPECT_EQ(lowDelay(*table.slot(1).socket), 1);

        station.disconnectFromHost();
        ASSERT_TRUE(LineTest::waitUntil([&] {
            return station.state() == QAbstractSocket::UnconnectedState && !table.isOccupied(1);
        }));
    }
}

} // namespace
