#pragma once

#include <common/TimeValue.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class clsIntermediateData;
class clsMainData;
class clsMainDataEventReceiver;
class clsPrivateEventReceiver;
class clsRelayData;
class clsRelayIntermediData;
class clsRelayTeamData;
class clsRunnerData;

// The speaker report of the relay monitor: a line for every finish and
// every intermediate pass, stamped "hh:nn", with the runner, the team, the
// leg and the team's standing. Finishes wait for the next relay refresh,
// when the team results are new; passes make their line at once. One
// collector a program; its lines last from one connect to the next
// disconnect. A line is the runner ID, "," and the display text.
class clsRelaySpeakerData : public QObject {
    Q_OBJECT
public:
    // Everything is borrowed and outlives the collector.
    clsRelaySpeakerData(const clsMainData& mainData, clsMainDataEventReceiver& dataEvents,
                        clsPrivateEventReceiver& privateEvents, std::shared_ptr<const clsRelayData> relayData,
                        const clsRelayIntermediData& intermediModel, const clsIntermediateData* intermediate,
                        QObject* parent = nullptr);

    // Every line since the last connect, oldest first.
    const QStringList& SpeakerData() const { return m_speakerData; }

    // The leg (from 1) the runner runs for the team; 0 when none.
    static int FindLegOrder(const clsRelayTeamData& team, qint32 runnerID);

    // The display texts; stamp is the "hh:nn" of the moment.
    static QString RelayGoalText(const QString& stamp, const clsMainData& mainData, const clsRunnerData& runner,
                                 const clsRelayTeamData& team);
    static QString GoalText(const QString& stamp, const clsMainData& mainData, const clsRunnerData& runner);
    static QString IntermediateText(const QString& stamp, const clsMainData& mainData, const clsRunnerData& runner,
                                    const clsRelayTeamData& team, const QString& pointName, TimeValue pointTime,
                                    const QString& standing);

signals:
    // A new line, as SpeakerData holds it.
    void NewData(const QString& expression);

private:
    void mainDataStatusChange(const QString& item, const QString& value);
    void networkDisconnect();
    void privateEvent(const QString& key, const QString& value);
    void relayRefresh();
    void intermediatePass(const QString& value);
    void append(qint32 runnerID, const QString& text);

    const clsMainData& m_mainData;
    std::shared_ptr<const clsRelayData> m_relayData;
    const clsRelayIntermediData& m_intermediModel;
    const clsIntermediateData* m_intermediate = nullptr;
    QStringList m_speakerData;
    // "GOAL," and the runner ID text, in notice order.
    QStringList m_pendingGoals;
};
