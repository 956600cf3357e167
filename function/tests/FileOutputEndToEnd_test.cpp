// The exports of a station on the real server with the sample event: a card
// read goes through the server, and the files written afterwards show it.

#include "FacadeOnServer.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <data/main/clsLapData.h>
#include <function/facade/basStandardFunction.h>
#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <system/send/clsNetworkSend.h>
#include <tests/support/TestFiles.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

class FileOutputEndToEnd : public FacadeOnServer {
protected:
    FileOutputEndToEnd() : FacadeOnServer(QStringLiteral("FileOutputTest")) {}

    // The read of the first runner still out, sent as the reader sends it:
    // the log, the timing and the laps in one change message.
    qint32 sendRead()
    {
        const clsRunnerData* runner = runnerOut();
        EXPECT_TRUE(runner);
        if (!runner)
            return 0;
        const qint32 id = runner->ID();
        const QString goal =
            CbasGeneral::FormatTime(runner->StartTime() + TimeValue::fromHms(0, 42, 10), QStringLiteral("hh:nn:ss"));
        const QString log = QStringLiteral("26/11/15 ") + goal + QStringLiteral(", Card No. (")
            + QString::number(runner->EcardNum())
            + QStringLiteral("), (2019,Week 12), 0, 00:00:00, 113, 00:12:00, 69, 00:30:00, 250, 00:42:10");
        clsNetworkSend send(m_client->NetworkObject());
        send.Clear();
        send.AddKeyData(QStringLiteral("Ｅカードログ"), QString::number(id) + QStringLiteral(",REGNLY,") + log);
        send.AddKeyData(QStringLiteral("自動計時データ"),
                        QString::number(id) + QStringLiteral(",,0:42:10,") + goal);
        send.AddKeyData(QStringLiteral("ラップ"), QString::number(id) + QStringLiteral(",00:12:00,00:18:00,00:12:10"));
        send.SendStock();
        EXPECT_TRUE(ServerProcess::waitFor([&] { return mainData().RunnerData(id)->Result() == u"00:42:10"; }));
        return id;
    }
    QString csvLineOf(const QString& path, qint32 id)
    {
        const QStringList lines = Cp932::decode(TestFiles::readBytes(path)).split(QStringLiteral("\r\n"));
        for (const QString& line : lines)
            if (line.startsWith(QString::number(id) + u','))
                return line;
        return QString();
    }

    TestFiles::TempFolder m_files;
    TestFiles::TempFolder m_noLibrary;
};

TEST_F(FileOutputEndToEnd, TheExportsShowACardReadSentThroughTheServer)
{
    ASSERT_TRUE(join());
    const qint32 id = sendRead();
    ASSERT_NE(id, 0);
    const clsRunnerData& runner = *mainData().RunnerData(id);

    const QString csv = m_files.file(QStringLiteral("Result.csv"));
    m_facade->SaveResultCsv(csv);
    const QString line = csvLineOf(csv, id);
    EXPECT_TRUE(line.contains(QStringLiteral(",00:42:10,")));
    EXPECT_TRUE(line.contains(QString::number(runner.EcardNum()) + QStringLiteral(",")));
    EXPECT_TRUE(line.contains(QStringLiteral(",0,113,69,250,")));
    EXPECT_TRUE(line.contains(QStringLiteral(",0:00:00,0:12:00,0:30:00,0:42:10,")));
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file(QStringLiteral("Operation.log"))).contains(QStringLiteral("【参加者データ一覧ＣＳＶ出力】"));
    }));

    // Without the lap library the own lap text holds the runner's legs.
    m_facade->references().lapLibraryFolder = m_noLibrary.path();
    const QString text = m_files.file(QStringLiteral("event.lap"));
    m_facade->SaveLapFile(text);
    const QString lapText = Cp932::decode(TestFiles::readBytes(text));
    EXPECT_TRUE(lapText.startsWith(QStringLiteral("$LAPFILE Ver=2\r\n$LAPFILE Rev=2\r\n$名称=サンプル大会\r\n")));
    EXPECT_TRUE(lapText.contains(runner.Namae() + u',' + runner.Shozoku() + u',')) << lapText.toStdString();
    EXPECT_TRUE(lapText.contains(QStringLiteral(",0:12:00,0:18:00,0:12:10")));

    // With the library beside the program: a lap file a fresh root reads.
    m_facade->references().lapLibraryFolder = QCoreApplication::applicationDirPath();
    const QString lxm = m_files.file(QStringLiteral("event.lxm"));
    m_facade->SaveLapFile(lxm);
    QLibrary library;
    const std::shared_ptr<Vantrel2::_clsVantrel2> fresh =
        Vantrel2::CreateRootByName(library, QCoreApplication::applicationDirPath());
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh->FileControl()->LoadLapFile(lxm)) << fresh->ErrorComment().toStdString();
    EXPECT_EQ(fresh->EventData()->EventName(), QStringLiteral("サンプル大会"));
    const std::shared_ptr<Vantrel2::_clsClassData> lapClass = fresh->ClassData(runner.ClassName());
    ASSERT_TRUE(lapClass);
    bool found = false;
    for (int r = 1; r <= lapClass->LapCount(); ++r) {
        const std::shared_ptr<Vantrel2::_clsLapData> lap = lapClass->LapData(r);
        if (lap->ID() != id)
            continue;
        found = true;
        EXPECT_EQ(lap->Result(), QStringLiteral("0:42:10"));
        EXPECT_DOUBLE_EQ(lap->Lap(2)->Value(), TimeValue::fromHms(0, 18, 0).days());
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file(QStringLiteral("Operation.log"))).contains(QStringLiteral("【ラップファイル出力】"));
    }));
}

// The centre set a runner DNF over its timed finish; its own lap file,
// loaded back, sends nothing: the server's journal stays as it was, and the
// runner keeps the DNF over the timing, which is there when the DNF goes.
TEST_F(FileOutputEndToEnd, TheCentresLapFileLoadedBackLeavesTheJournalAsItWas)
{
    ASSERT_TRUE(join());
    const qint32 id = sendRead();
    ASSERT_NE(id, 0);
    clsNetworkSend send(m_client->NetworkObject());
    send.Clear();
    send.AddKeyData(QStringLiteral("計セン記録変更"), QString::number(id) + QStringLiteral(",DNF,"));
    send.SendStock();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return mainData().RunnerData(id)->Result() == u"DNF"; }));

    m_facade->references().lapLibraryFolder = QCoreApplication::applicationDirPath();
    const QString lxm = m_files.file(QStringLiteral("event.lxm"));
    m_facade->SaveLapFile(lxm);
    ASSERT_TRUE(QFileInfo::exists(lxm));
    const QString journal = readAll(m_server.file(QStringLiteral("Change.dat")));
    m_facade->LoadLapFile(lxm);
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file(QStringLiteral("Operation.log"))).contains(QStringLiteral("【ラップファイル取込】"));
    }));
    EXPECT_EQ(readAll(m_server.file(QStringLiteral("Change.dat"))).mid(journal.size()), QString());
    EXPECT_EQ(mainData().RunnerData(id)->Result(), QStringLiteral("DNF"));
    EXPECT_EQ(mainData().RunnerData(id)->ResultMatrix().AutoRecordTime().roundedSeconds(), 42 * 60 + 10);
}

} // namespace
