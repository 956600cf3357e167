#pragma once

#include <system/network/frmNetworkServer.h>

#include <system/network/SlotTable.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/TestFiles.h>

#include <QSysInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The journal of the fixture's event, as a joining station is sent it.
inline const QString Journal = QString::fromUtf8("Version,1;成績,1,\"10:00:00\"");

// A server on a small event folder and the stations of one test, which speak
// the line in bytes.
class ServerLine : public ::testing::Test {
protected:
    LoopbackServer line;
    std::vector<std::unique_ptr<RawLineClient>> stations;

    void SetUp() override
    {
        TestFiles::writeBytes(line.file("Class.dat"), TestFiles::cp932(QString::fromUtf8("クラス,距離\r\nM21,5.0\r\n")));
        TestFiles::writeBytes(line.file("Control.dat"), TestFiles::cp932("1,31\r\n"));
        TestFiles::writeBytes(line.file("Startlist.dat"),
                              TestFiles::utf16WithMark(QString::fromUtf8("ID,氏名\r\n1,\"山田\"\r\n")));
        TestFiles::writeBytes(line.file("Spare.dat"), TestFiles::cp932("900001\r\n"));
        TestFiles::writeBytes(line.file("Open.dat"), TestFiles::cp932("ID\r\n5001\r\n"));
        TestFiles::writeBytes(line.file("Option.dat"), TestFiles::cp932("#OPTA\r\n1;2\r\n"));
        TestFiles::writeBytes(line.file("Change.dat"),
                              TestFiles::utf16WithMark(QString::fromUtf8("Version,1\r\n成績,1,\"10:00:00\"\r\n")));
    }

    frmNetworkServer& server() { return line.server(); }

    void start(const QString& password = QString())
    {
        line.setPassword(password);
        ASSERT_TRUE(line.start()) << line.errors.join("\n").toStdString();
    }

    RawLineClient& connectStation(const QString& from = QString())
    {
        stations.push_back(std::make_unique<RawLineClient>());
        EXPECT_TRUE(stations.back()->connectTo(line.port(), from));
        return *stations.back();
    }

    // A loopback address of its own for every few links, so that many links
    // that have not logged in come from as many hosts as they may.
    static QString hostOf(int link) { return QStringLiteral("127.0.0.%1").arg(1 + link / SlotTable::LoginLinksPerAddress); }

    RawLineClient& joinStation(qint32 mask, const QString& programName = QStringLiteral("Raw"),
                               const QString& programType = QString(), const QString& password = QString())
    {
        RawLineClient& station = connectStation();
        EXPECT_TRUE(station.join(mask, programName, password, programType));
        return station;
    }

    // Sends a marker the server relays back to the station itself and waits
    // for it: the server has handled everything the station sent before.
    QStringList roundTrip(RawLineClient& station)
    {
        static int marker = 0;
        const qsizetype before = station.messages().size();
        const QString text = QStringLiteral("Marker:%1").arg(++marker);
        station.send(QStringLiteral("SendData:%1;%2").arg(station.machineNum()).arg(text));
        EXPECT_TRUE(station.waitForMessage(QStringLiteral("SendData:%1;%2").arg(station.machineNum()).arg(text), before));
        QStringList since = station.messagesFrom(before);
        since.removeLast();
        return since;
    }

    // What a station received from `from` on, without the markers.
    static QStringList traffic(const RawLineClient& station, qsizetype from)
    {
        QStringList kept;
        for (const QString& message : station.messagesFrom(from))
            if (!message.contains(";Marker:"))
                kept << message;
        return kept;
    }

    QString networkLog() const { return QString::fromLocal8Bit(TestFiles::readBytes(line.file("Network.log"))); }

    static bool has(const RawLineClient& station, const QString& prefix)
    {
        return std::any_of(station.messages().cbegin(), station.messages().cend(),
                           [&](const QString& message) { return message.startsWith(prefix); });
    }

    // A login that the server has taken in when this returns: the answer to
    // the RequestInitDataSize sent behind its ClientType has come (or the
    // login was answered).
    RawLineClient& login(const QString& password)
    {
        RawLineClient& station = connectStation();
        station.send("Connect:guesser");
        station.send("RequestInitDataSize:");
        station.send(QStringLiteral("ClientType:4096,Bad,,,") + password);
        station.send("RequestInitDataSize:");
        EXPECT_TRUE(LineTest::waitUntil([&] {
            return station.messages().filter("InitDataSize:").size() >= 2 || has(station, "WrongPassword:")
                   || has(station, "InitDataFinish:");
        }));
        return station;
    }

    QString serverEntry() const
    {
        return QStringLiteral("-1,%1,%2,ServerCore,36864")
            .arg(MainLine::properCase(QSysInfo::machineHostName()), line.server().ClientIP(-1));
    }
};

