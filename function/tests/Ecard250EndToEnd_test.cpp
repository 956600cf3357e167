/*
 * Feeds a simulated Emit 250 card read through a whole client and server. Bytes from the unit
 * enter a pseudo-terminal, the built-in reader window turns them into journal records, and the
 * relay brings those back into the client's model. The records appended to Change.dat after each
 * card are the measure. The order matters: join, set the clock, configure the port, open the
 * reader, then lay the card. The same window is later switched to pre-run mode.
 */
#include "FacadeOnServer.h"

#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <function/timing/frmEcard250.h>
#include <function/timing/frmEcardPreRunView.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>

#include <gtest/gtest.h>

namespace {

// A client program with the function library on the real server and the
// sample event, its built-in Emit 250 reader on a pseudo-terminal (COM5)
// that a simulated unit feeds.
class Ecard250EndToEnd : public FacadeOnServer {
protected:
    Ecard250EndToEnd() : FacadeOnServer(QStringLiteral("Emit250Test")) {}
    // The clock source belongs to the program, not to the fixture; left in place it would hold
    // later tests in this process at the fixed read time.
    void TearDown() override
    {
        for (QWidget* window : m_mainForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            window->close();
        FacadeOnServer::TearDown();
        ProgramClock::setSystemTimeSource({});
    }
    QStringList journal() { return readAll(m_server.file(QStringLiteral("Change.dat"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
    template <typename Window>
    Window* only()
    {
        // Closed windows may still be waiting for deferred deletion, and flushing it keeps them
        // out of the count. Null means either no such window or more than one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto windows = m_mainForm.findChildren<Window*>();
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }

    PseudoTerminal m_device;
    Emit250Unit m_unit{m_device};
};

} // namespace

TEST_F(Ecard250EndToEnd, AReadBecomesTheRunnersResultAndLaps)
{
    ASSERT_TRUE(join());
    const clsMainData& data = *m_client->MainDataObject();
    // A W21A runner still out (course 2: 14 controls, finish unit 249).
    qint32 id = 0;
    for (const auto& runner : data.Runners())
        if (runner->ClassName() == u"W21A" && runner->Result().isEmpty() && runner->EcardNum() != 0
            && runner->StartTime() >= TimeValue::fromHms(9, 0, 0) && runner->StartTime() <= TimeValue::fromHms(12, 0, 0)) {
            id = runner->ID();
            break;
        }
    ASSERT_NE(id, 0);
    const auto runner = data.RunnerData(id);
    // The card's clock started at the runner's start; read 90 minutes on.
    const QDateTime readAt(QDate(2026, 11, 15), QTime(0, 0).addMSecs(int(runner->StartTime().milliseconds())).addSecs(5400));
    ProgramClock::setSystemTimeSource([readAt] { return readAt; });
    const int units[] = {48, 92, 54, 172, 139, 46, 242, 175, 62, 88, 192, 191, 180, 178};
    Emit250FrameBuilder card;
    card.card(runner->EcardNum()).week(7).year(11).slot(1, 0, 0);
    // Slot 1 holds the start, so control q goes into slot q + 1: control 1 at 180 s into slot 2,
    // control 14 at 2520 s into slot 15.
    for (int q = 1; q <= 14; ++q)
        card.slot(q + 1, units[q - 1], 180 * q);
    card.slot(16, 249, 2640).slot(17, 250, 5400);

    clsVezuvuConfigSystem& config = *m_client->ConfigSystemObject();
    // The first setting maps COM5 to the pseudo-terminal and the second selects port 5. Both come
    // before the reader is shown, as it must be in read mode at once.
    config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM5"), m_device.slavePath());
    config.setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QStringLiteral("5"));
    m_facade->ShowBuildinEcard250Reader();
    frmEcard250* reader = only<frmEcard250>();
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->ReadMode()) << reader->statusText().toStdString();

    // The class record goes to the journal only while the class is not an
    // Emit class yet.
    const bool emitClass = data.ClassData(QStringLiteral("W21A"))->PunchType() == u"ＥＭＩＴ";
    const qsizetype records = emitClass ? 3 : 4;
    const qsizetype before = journal().size();
    m_unit.lay(card);
    QStringList added;
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        added = journal().mid(before);
        return added.size() >= records;
    })) << added.join(u'\n').toStdString();
    const QString key = QString::number(id) + u',';
    ASSERT_EQ(added.size(), records) << added.join(u'\n').toStdString();
    if (!emitClass) {
        EXPECT_EQ(added.takeFirst(), QStringLiteral("クラス情報,W21A,,14,,,,,,ＥＭＩＴ"));
    }
    // With the class record taken off, this empty entry puts laps, log and timing at 1, 2 and 3 in
    // both cases.
    added.prepend(QString());
    // These are leg times, not elapsed times: the last is 2640 - 2520 = 120 s.
    EXPECT_EQ(added[1], QStringLiteral("ラップ,") + key
                            + QStringLiteral("00:03:00,00:03:00,00:03:00,00:03:00,00:03:00,00:03:00,00:03:00,00:03:00,"
                                             "00:03:00,00:03:00,00:03:00,00:03:00,00:03:00,00:03:00,00:02:00"));
    EXPECT_TRUE(added[2].startsWith(QStringLiteral("Ｅカードログ,") + key + QStringLiteral("REGNLY,")));
    // The finish is counted back from the reading by 2760 s: a start at 10:00:00, read at
    // 11:30:00, finishes at 10:44:00.
    EXPECT_EQ(added[3], QStringLiteral("自動計時データ,") + key + QStringLiteral(",00:44:00,")
                            + readAt.addSecs(2640 - 5400).toString(QStringLiteral("hh:mm:ss")));

    // The client's model after the relay.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !runner->Result().isEmpty(); }));
    EXPECT_EQ(runner->Result(), QStringLiteral("00:44:00"));
    EXPECT_EQ(runner->LapData()->LapTime(1), TimeValue::fromSeconds(180));
    EXPECT_EQ(runner->LapData()->LapTime(15), TimeValue::fromSeconds(120));

    // The same read again, after an unknown card: nothing more is journaled.
    m_unit.lay(Emit250FrameBuilder().card(1).slot(1, 0, 0).slot(2, 250, 60));
    // The new list line shows that the reader has handled the card; an unchanged journal alone
    // could also mean a read still on its way.
    ASSERT_TRUE(waitUntil([&] { return reader->listLines().size() == 2; }));
    m_unit.lay(card);
    ASSERT_TRUE(waitUntil([&] { return reader->listLines().size() == 3; }));
    settle();
    EXPECT_EQ(journal().size(), before + records);

    // In pre-run mode the read comes back into the pre-run view.
    m_facade->ShowEcardPreRunInfomation();
    frmEcardPreRunView* view = only<frmEcardPreRunView>();
    ASSERT_TRUE(view);
    const int columns = view->model()->columnCount();
    m_facade->ShowBuildinEcard250PreRunReader();
    EXPECT_EQ(reader->windowTitle(), QStringLiteral("試走Ｅカードリーダー（２５０ユニット）"));
    m_unit.lay(Emit250FrameBuilder().card(424242).slot(1, 0, 0).slot(2, 48, 180).slot(3, 250, 600));
    // The old column count is also the index of the new column.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return view->model()->columnCount() == columns + 1; }));
    EXPECT_EQ(view->model()->text(0, columns), QStringLiteral("424242"));
    EXPECT_TRUE(journal().last().startsWith(QStringLiteral("Ｅカード試走データ,")));
}
