/*
 * Assigns a user to a spare card in the caution window and follows the effect through the server.
 * The double click opens an input box, the typed ID goes out as a change, and the card's stored
 * read is scored for that runner. The test first checks the four journal records, then waits for
 * the relay and compares the grid and the runner in the client's model with times worked out from
 * the read.
 */
#include "FacadeOnServer.h"

#include "EcardWindowWorld.h"

#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>
#include <timing/EcardCautionModels.h>
#include <timing/frmEcardCaution.h>

#include <QFile>
#include <QStringDecoder>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A client program with the function library on the real server and the
// sample event, whose spare card 900001 was read at the finish by nobody
// known: the operator sets its user in the caution window.
class EcardCautionEndToEnd : public FacadeOnServer {
protected:
    EcardCautionEndToEnd() : FacadeOnServer(QStringLiteral("CautionTest")) {}
    void TearDown() override
    {
        for (QWidget* window : m_mainForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            window->close();
        FacadeOnServer::TearDown();
    }
    static QStringList journalLines(const QString& path)
    {
        return readAll(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(EcardCautionEndToEnd, SettingASpareCardsUserScoresTheReadForThatRunner)
{
    ASSERT_TRUE(join());
    const clsMainData& data = *m_client->MainDataObject();

    // A W21A runner (punching finish) still out, with a card of its own,
    // started before the read's card.
    qint32 user = 0;
    // The start limit is the time at which the read's card began, so the extra time added to leg 1
    // below can't be negative.
    for (const auto& runner : data.Runners())
        if (runner->ClassName() == u"W21A" && runner->Result().isEmpty() && runner->EcardNum() != 0
            && runner->StartTime() <= TimeValue::fromHms(10, 30, 0)) {
            user = runner->ID();
            break;
        }
    ASSERT_NE(user, 0);
    const auto runner = data.RunnerData(user);

    m_facade->ShowEcardCaution();
    const auto windows = m_mainForm.findChildren<frmEcardCaution*>();
    ASSERT_EQ(windows.size(), 1);
    auto* grid = windows.constFirst()->findChild<QTableView*>(QStringLiteral("grdYobi"));
    // The pointer is kept for the whole test: the same model is read again after the relay to see
    // the user and result filled in.
    const SpareCardModel* cards = windows.constFirst()->spareModel();
    int row = -1;
    for (int r = 0; r < cards->rowCount(); ++r)
        if (cards->cardAt(r) == 900001)
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_EQ(cards->text(row, SpareCardModel::ColUsed), QStringLiteral("はい"));
    ASSERT_TRUE(cards->text(row, SpareCardModel::ColUserId).isEmpty());

    const qsizetype before = journalLines(m_server.file(QStringLiteral("Change.dat"))).size();
    Prompter prompts;
    // The answer is queued before the double click because the input box is modal and blocks
    // inside the emit. The prompter's timer fires in the box's own event loop, types the ID and
    // accepts it.
    prompts.expect({Prompter::typed(QString::number(user))});
    // The row was found in the spare card model but is used on the grid's model, so the two must
    // list the cards in the same order.
    const QModelIndex cell = grid->model()->index(row, SpareCardModel::ColUserId);
    grid->setCurrentIndex(cell);
    emit grid->doubleClicked(cell);
    EXPECT_EQ(prompts.left(), 0);

    QStringList added;
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        added = journalLines(m_server.file(QStringLiteral("Change.dat"))).mid(before);
        return added.size() >= 4;
    })) << added.join(u'\n').toStdString();
    const QString id = QString::number(user);
    ASSERT_EQ(added.size(), 4);
    EXPECT_EQ(added[0], QStringLiteral("Ｅカード予備使用者,900001,") + id);
    EXPECT_TRUE(added[1].startsWith(QStringLiteral("Ｅカードログ,%1,REGNLY,").arg(id)));
    // The log carries the runner's own card number, not 900001, although the times come from the
    // spare card.
    EXPECT_TRUE(added[1].contains(QStringLiteral("Card No. (%1)").arg(runner->EcardNum())));
    EXPECT_TRUE(added[2].startsWith(QStringLiteral("自動計時データ,%1,,").arg(id))) << added[2].toStdString();
    EXPECT_TRUE(added[3].startsWith(QStringLiteral("ラップ,%1,").arg(id)));

    // After the relay: the grid shows the user, the runner the read.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !runner->Result().isEmpty(); }));
    EXPECT_EQ(cards->text(row, SpareCardModel::ColUserId), id);
    EXPECT_EQ(cards->text(row, SpareCardModel::ColName).trimmed(), runner->Namae());
    // A finish at 11:58:45 with this result means the chosen runner started at 10:01:00, so
    // another choice of runner in the loop above would change this value.
    EXPECT_EQ(runner->Result(), QStringLiteral("01:57:45")) << "the finish at 11:58:45";
    EXPECT_EQ(cards->text(row, SpareCardModel::ColResult).trimmed(), QStringLiteral("1:57'45\""));
    // The read ran from 10:30:00 with legs of 3:00, 3:25, 3:50 ... and its
    // finish 1:28:45 after the card's start: leg 1 from the runner's start.
    const auto laps = runner->LapData();
    // For a start at 10:01:00 this is 29:00, which makes leg 1 32:00 instead of 3:00.
    const TimeValue late = TimeValue::fromHms(10, 30, 0) - runner->StartTime();
    EXPECT_EQ(laps->LapTime(1), TimeValue::fromSeconds(180) + late);
    // Each leg is 25 s longer than the one before, up to 180 + 350 = 530 s for leg 15. The fifteen
    // legs add up to 5325 s, the finish time used below.
    for (int leg = 2; leg <= 15; ++leg)
        EXPECT_EQ(laps->LapTime(leg), TimeValue::fromSeconds(180 + 25 * (leg - 1))) << "leg " << leg;
    EXPECT_EQ(runner->GoalTime(), TimeValue::fromHms(10, 30, 0) + TimeValue::fromSeconds(5325));
}
