#include "FacadeOnServer.h"

#include <common/Cp932.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/edit/frmProperty.h>
#include <function/edit/frmRunnerInfo.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A client program on the real server with the sample event, its facade
// wired before the connection, and a raw station beside it.
class RunnerInfoEndToEnd : public FacadeOnServer {
protected:
    RunnerInfoEndToEnd() : FacadeOnServer(QStringLiteral("RunnerInfoTest")) {}
    template <typename Window>
    QList<Window*> windows()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_mainForm.findChildren<Window*>();
    }
    const clsMainData& mainData() { return m_client->DataSystemObject()->MainDataObject(); }
};

} // namespace

TEST_F(RunnerInfoEndToEnd, ARunnerWindowFollowsAResultSentByAnotherStation)
{
    ASSERT_TRUE(join());
    m_facade->ShowRunnerInfomation(1001);
    ASSERT_EQ(windows<frmRunnerInfo>().size(), 1);
    QPointer<frmRunnerInfo> window = windows<frmRunnerInfo>().constFirst();
    auto* result = window->findChild<QLineEdit*>(QStringLiteral("txtData0"));
    ASSERT_FALSE(result->text().contains(u'\''));

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    station.send(QStringLiteral("ChangeData:") + QString::number(station.machineNum())
                 + QStringLiteral(";計セン記録変更,1001,0:45:00,;"));
    EXPECT_TRUE(ServerProcess::waitFor([&] { return !window.isNull() && result->text().contains(QStringLiteral("45'00")); }))
        << (window ? result->text().toStdString() : "closed");
    ASSERT_FALSE(window.isNull()) << "the window stays open";

    std::vector<std::pair<frmRunnerInfo::Request, qint32>> asked;
    QObject::connect(window, &frmRunnerInfo::requested,
                     [&asked](frmRunnerInfo::Request request, qint32 id, const QString&) { asked.emplace_back(request, id); });
    QTest::mouseDClick(result, Qt::LeftButton);
    EXPECT_TRUE(windows<frmRunnerInfo>().isEmpty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), std::make_pair(frmRunnerInfo::Request::RunnerEdit, 1001));
}

TEST_F(RunnerInfoEndToEnd, EventPropertiesReachTheJournalAndComeBackCleaned)
{
    ASSERT_TRUE(join());
    EXPECT_EQ(mainData().TaikaiName(), QStringLiteral("サンプル大会"));
    m_facade->ShowEventProperty();
    ASSERT_EQ(windows<frmProperty>().size(), 1);
    frmProperty* window = windows<frmProperty>().constFirst();
    window->findChild<QLineEdit*>(QStringLiteral("txtData0"))->setText(QStringLiteral("x;ID削除,12"));
    window->findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();

    const QString cleaned = QStringLiteral("x；ID削除，12");
    EXPECT_TRUE(ServerProcess::waitFor([&] { return mainData().TaikaiName() == cleaned; }))
        << mainData().TaikaiName().toStdString();
    const QString journal = readAll(m_server.file(QStringLiteral("Change.dat")));
    EXPECT_TRUE(journal.contains(QStringLiteral("大会データ,") + cleaned + QStringLiteral(",2026/11/15,みなみ公園,,sample")))
        << journal.right(300).toStdString();
    EXPECT_FALSE(journal.contains(QStringLiteral("\nID削除,12")));
    EXPECT_TRUE(mainData().IsIDExist(1001));
}
