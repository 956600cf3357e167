// A SPORTident results printout read on the real server with the sample
// event: by the own reader without the lap library, and through the built
// library beside the program.

#include "FacadeOnServer.h"
#include "SportIdentWorld.h"

#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>
#include <tests/support/TestFiles.h>

#include <QCoreApplication>

namespace {

class SportIdentEndToEnd : public FacadeOnServer {
protected:
    SportIdentEndToEnd() : FacadeOnServer(QStringLiteral("SportIdentTest")) {}

    // M21A over two header rows: 1001 timed, 1013 missing leg 2.
    QString printout()
    {
        QStringList lines = SiText::head();
        lines += SiText::classBlock(QStringLiteral("M21A"), 3, {"1(31)", "2(32)"}, {"3(33)", "F"});
        lines += SiText::runner("1001", "Ikeda Taro", "45:30", {"10:00", "15:00"}, {"12:00", "8:30"});
        lines << QString();
        lines += SiText::runner("1013", "Maeda Ren", "mp", {"11:00", "-----"}, {"13:00", "9:30"});
        lines << QString() << QString();
        const QString path = m_files.file(QStringLiteral("results.txt"));
        TestFiles::writeBytes(path, TestFiles::cp932(lines.join(QStringLiteral("\r\n"))));
        return path;
    }
    QStringList journal() const
    {
        const auto lines = CbasGeneral::ReadTextLines(m_server.file(QStringLiteral("Change.dat")), false);
        QStringList records = lines && *lines ? **lines : QStringList();
        records.removeAll(QString());
        return records;
    }
    QString resultOf(qint32 id) { return mainData().RunnerData(id)->Result(); }
    TimeValue legOf(qint32 id, int leg)
    {
        return mainData().IsLapDataExist(id) ? mainData().LapData(id)->LapTime(leg) : TimeValue();
    }
    // Reads the printout a second time, then sends a marker record and
    // waits for it: whatever the read sent is in the journal by then.
    QStringList secondRead(const QString& path)
    {
        const qsizetype before = journal().size();
        m_facade->LoadSportIdentLap(path);
        clsNetworkSend(m_client->NetworkObject()).SendChangeData(QStringLiteral("欠席,1002"));
        EXPECT_TRUE(ServerProcess::waitFor([&] { return resultOf(1002) == u"DNS"; }));
        return journal().mid(before);
    }
    void checkModel()
    {
        const TimeValue noTime = clsLapData::MarkNoTime;
        ASSERT_TRUE(ServerProcess::waitFor([&] { return resultOf(1013) == u"P1"; }));
        EXPECT_EQ(resultOf(1001), QStringLiteral("00:45:30"));
        EXPECT_EQ(mainData().ClassData(QStringLiteral("M21A"))->ControlCount(), 3);
        EXPECT_EQ(legOf(1001, 1), TimeValue::fromHms(0, 10, 0));
        EXPECT_EQ(legOf(1001, 4), TimeValue::fromHms(0, 8, 30));
        EXPECT_EQ(legOf(1013, 2), noTime);
        EXPECT_EQ(legOf(1013, 3), TimeValue::fromHms(0, 13, 0));
    }

    TestFiles::TempFolder m_files;
    TestFiles::TempFolder m_noLibrary;
};

TEST_F(SportIdentEndToEnd, TheOwnReaderWithoutTheLapLibrary)
{
    m_facade->references().lapLibraryFolder = m_noLibrary.path();
    ASSERT_TRUE(join());
    const QString path = printout();
    const qsizetype before = journal().size();
    m_facade->LoadSportIdentLap(path);
    checkModel();
    EXPECT_EQ(journal().mid(before),
              (QStringList{"クラス情報,M21A,,3,,,,,,ＳＩ", "自動計時データ,1001,,00:45:30",
                           "ラップ,1001,00:10:00,00:15:00,00:12:00,00:08:30", "自動計時データ,1013,P1",
                           "ラップ,1013,00:11:00,-2,00:13:00,00:09:30"}));
    EXPECT_EQ(m_facade->references().mainData->ClassData(QStringLiteral("M21A"))->PunchType(), QStringLiteral("ＳＩ"));

    EXPECT_EQ(secondRead(path), QStringList{"欠席,1002"});
}

TEST_F(SportIdentEndToEnd, TheImportThroughTheLapLibrary)
{
    m_facade->references().lapLibraryFolder = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(m_facade->references().createLapRoot());
    ASSERT_TRUE(join());
    const QString path = printout();
    const qsizetype before = journal().size();
    m_facade->LoadSportIdentLap(path);
    checkModel();
    EXPECT_EQ(journal().mid(before),
              (QStringList{"クラス情報,M21A,,3,,,,,,", "自動計時データ,1001,,0:45:30",
                           "ラップ,1001,00:10:00,00:15:00,00:12:00,00:08:30", "自動計時データ,1013,P1",
                           "ラップ,1013,00:11:00,-2,00:13:00,00:09:30"}));
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file(QStringLiteral("Operation.log"))).contains(QStringLiteral("【ラップファイル取込】"));
    }));

    EXPECT_EQ(secondRead(path), QStringList{"欠席,1002"});
}

} // namespace
