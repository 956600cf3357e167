/*
 * Checks the announcer's lines of a relay: which event makes one, when, and with what text. A goal
 * notice only queues its runner until RELAY_REFRESH is raised, while an INTERMEDIATE event gives
 * its line at once. The tests store the time or the pass first and raise the event after it, then
 * read the collected lines. The last test shows the same lines in the window.
 */
#include "RelayLiveFixture.h"

#include <relay/VezuvuRelayMonitor/clsRelaySpeakerData.h>
#include <relay/VezuvuRelayMonitor/frmRelaySpeaker.h>

#include <platform/clock/ProgramClock.h>

#include <QListWidget>
#include <QTest>

namespace {

// Class MR: three legs from 10:00:00 and the point 給水所. Team Ａ runs 7, 8
// and 9, team Ｂ 12345, 22 and 23, team Ｃ (open, so never ranked) 31, 32
// and 33; runner 500 runs in no team. The clock stands at 10:45:20.
class SpeakerFixture : public RelayLiveFixture {
protected:
    SpeakerFixture()
    {
        // The clock is fixed before the speaker data exist, so that the expected lines can all say
        // 10:45.
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 45, 20)); });
        model().LoadRelayClassSection(section({"クラス,走者数,スタート時刻,中間:1", "MR,3,10:00:00,給水所"}));
        model().LoadRelayTeamSection(section({"チームコード,クラス,チーム名,資格,1走,2走,3走", "1,MR,Ａ,正規,7,8,9",
                                              "2,MR,Ｂ,正規,12345,22,23", "3,MR,Ｃ,オープン,31,32,33"}));
        for (qint32 id : {7, 8, 9, 12345, 22, 23, 31, 32, 33, 500})
            addRunner(id);
        speaker = std::make_unique<clsRelaySpeakerData>(mainData, *m_dataEvents, *m_privateEvents,
                                                        relaySystem.RelayDataObject(), live, intermediate.get());
        QObject::connect(speaker.get(), &clsRelaySpeakerData::NewData,
                         [this](const QString& line) { announced << line; });
        model().RefreshRelayResults();
    }
    // The time source is set for the whole program and outlives the fixture, so it is taken back
    // here.
    ~SpeakerFixture() override { ProgramClock::setSystemTimeSource({}); }

    void goalNotice(qint32 id) { dataSystemPrivate().RaiseMainDataStatusChange("ゴール", QString::number(id)); }
    void finish(qint32 id, TimeValue time)
    {
        mainData.runner(id)->matrix().SetKsenRecordTime(time);
        goalNotice(id);
    }
    // The relay model's pass, then its announcement.
    void refresh()
    {
        // The team results must be up to date before the event, since the event turns the waiting
        // goals into lines with the team's time and rank.
        model().RefreshRelayResults();
        eventSystem.RaisePrivateEvent("RELAY_REFRESH", "DATA");
    }
    void pass(qint32 id, const QString& point, TimeValue elapsed)
    {
        passes(id, point, elapsed);
        eventSystem.RaisePrivateEvent("INTERMEDIATE", QStringLiteral("%1,%2,10:00:00").arg(id).arg(point));
    }
    void disconnect()
    {
        dataSystemPrivate().raise([](clsMainDataEventReceiverPrivate& r) { r.RaiseNetworkDisconnect(); });
    }

    // Declared before speaker, which is built from the receiver, so that speaker is destroyed
    // first.
    std::shared_ptr<clsPrivateEventReceiver> m_privateEvents = eventSystem.NewReceiver("speaker");
    std::unique_ptr<clsRelaySpeakerData> speaker;
    QStringList announced;
};

TEST_F(SpeakerFixture, GoalsWaitForTheRefreshAndComeInNoticeOrderAsTheirKinds)
{
    finish(12345, hms(0, 31, 0));
    finish(500, hms(0, 40, 0));
    finish(7, hms(0, 30, 0));
    finish(31, hms(0, 29, 0));
    EXPECT_TRUE(speaker->SpeakerData().isEmpty());
    refresh();
    // The lines follow the order of the notices, not of the times. Runner 500 has no team part,
    // the number in brackets is padded to three digits, and team Ｃ's faster 0:29:00 leaves team Ａ
    // at 1位.
    const QStringList expected{
        "12345,10:45 【ゴール情報】  (12345) 名前12345   (MR Ｂ1走)    00:31:00   ［チーム］  0:31:00   2位",
        "500,10:45 【ゴール情報】  (500) 名前500   (M21 クラブ)    00:40:00",
        "7,10:45 【ゴール情報】  (007) 名前7   (MR Ａ1走)    00:30:00   ［チーム］  0:30:00   1位",
        // An unranked team shows its result without the rank.
        "31,10:45 【ゴール情報】  (031) 名前31   (MR Ｃ1走)    00:29:00   ［チーム］  0:29:00",
    };
    EXPECT_EQ(speaker->SpeakerData(), expected);
    EXPECT_EQ(announced, expected);
    // Reported once only.
    refresh();
    EXPECT_EQ(speaker->SpeakerData().size(), 4);
}

TEST_F(SpeakerFixture, APassMakesItsLineAtOnceWithTheTeamsStanding)
{
    finish(7, hms(0, 30, 0));
    refresh();
    pass(8, "給水所", hms(0, 10, 0));
    ASSERT_EQ(speaker->SpeakerData().size(), 2);
    // The team time adds leg 1 to the pass: 0:30:00 + 0:10:00 = 0:40:00.
    EXPECT_EQ(speaker->SpeakerData().last(),
              "8,10:45 【中間情報】  (008) MR 2走 給水所    名前8  (Ａ)   0:10:00   ［チーム］  0:40:00   1位");
    // Runners outside every team and unknown runners make no line.
    pass(500, "給水所", hms(0, 10, 0));
    eventSystem.RaisePrivateEvent("INTERMEDIATE", "999,給水所,10:10:00");
    EXPECT_EQ(speaker->SpeakerData().size(), 2);
}

TEST_F(SpeakerFixture, ADisconnectClearsTheLinesButKeepsTheGoalsNotYetReported)
{
    finish(7, hms(0, 30, 0));
    refresh();
    // Runner 7's line was already made, so the disconnect removes it for good; runner 8's goal is
    // still waiting and must survive.
    finish(8, hms(0, 31, 0));
    disconnect();
    EXPECT_TRUE(speaker->SpeakerData().isEmpty());
    refresh();
    ASSERT_EQ(speaker->SpeakerData().size(), 1);
    EXPECT_TRUE(speaker->SpeakerData().first().startsWith("8,10:45 【ゴール情報】  (008) 名前8   (MR Ａ2走)"));
}

TEST_F(SpeakerFixture, ALateWindowShowsEveryLineWithTheNewestSelectedAndOpensTheRunner)
{
    finish(7, hms(0, 30, 0));
    finish(12345, hms(0, 31, 0));
    refresh();
    QList<qint32> opened;
    RelayMonitorObjects objects;
    objects.speakerData = speaker.get();
    objects.showRunnerInformation = [&opened](qint32 id) { opened << id; };
    // Built only after both lines exist, so the window has to fetch the stored ones rather than
    // wait for NewData.
    frmRelaySpeaker window(objects);
    window.resize(600, 300);
    window.show();
    QListWidget* list = window.lstMain();
    ASSERT_EQ(list->count(), 2);
    // The window leaves out the "7," that leads the stored line.
    EXPECT_EQ(list->item(0)->text(),
              "10:45 【ゴール情報】  (007) 名前7   (MR Ａ1走)    00:30:00   ［チーム］  0:30:00   1位");
    EXPECT_EQ(list->currentRow(), 1);
    // The list fills the window inside its margins.
    EXPECT_EQ(list->geometry().left(), list->geometry().top());
    // QRect::right() is left + width - 1, hence the extra 1 taken off for the right margin.
    EXPECT_EQ(window.width() - list->geometry().right() - 1, list->geometry().left());

    pass(8, "給水所", hms(0, 10, 0));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2);

    list->setCurrentRow(1);
    // The signal is emitted directly instead of by mouse; row 1 is the line of runner 12345.
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(opened, QList<qint32>{12345});
}

} // namespace
