/*
 * Turns a checked card read into key and value records for the network. The class settings for
 * punching finish and lift-up start decide which times are filled in and whether laps are splits
 * or clock times. Records go into the caller's sender, or into a local one that is sent at the
 * end.
 */
#include "clsEcardRegister.h"

#include <data/ecard/EcardCourseSettings.h>
#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsRunnerData.h>
#include <system/send/clsNetworkSend.h>

#include <common/CbasGeneral.h>

#include <QStringList>

namespace {

QString clock(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("hh:nn:ss"));
}

QString elapsed(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("h:nn:ss"));
}

const QString NoLap = QStringLiteral("-2");

} // namespace

clsEcardRegister::clsEcardRegister(clsNetwork* network, const EcardCourseSettings& settings)
    : m_network(network)
    , m_settings(settings)
{
}

void clsEcardRegister::SendReaderLog(const clsEcardTagData& tagData, clsNetworkSend* networkSender) const
{
    const QString key = QStringLiteral("Ｅカードリーダー");
    const QString fields = QStringLiteral("ログ,") + tagData.RegnlyFormat();
    if (networkSender) {
        networkSender->AddKeyData(key, fields);
        return;
    }
    clsNetworkSend(m_network).SendKeyData(key, fields);
}

void clsEcardRegister::SendNormalData(const clsEcardPenaChecker& penaCheckData, clsRunnerData& runnerData,
                                      clsNetworkSend* networkSender) const
{
    clsNetworkSend own(m_network);
    clsNetworkSend& sender = networkSender ? *networkSender : own;
    const clsEcardTagData& tagData = penaCheckData.TagData;
    const QString id = QString::number(runnerData.ID());
    const qint32 c = runnerData.ClassIndex();
    const bool pf = m_settings.IsPunchingFinish(c);
    const bool lu = m_settings.IsLiftUpStart(c);
    const TimeValue fu = penaCheckData.FinishUnitTime();
    const TimeValue ru = penaCheckData.ReadingUnitTime();
    const TimeValue a = tagData.ActivateTime;
    const TimeValue s = runnerData.StartTime();

    sender.AddKeyData(QStringLiteral("Ｅカードログ"), id + QStringLiteral(",REGNLY,") + tagData.RegnlyFormat());

    QString record;
    QString goal;
    // The reading time is the fallback handed to the next runner; the branches below replace it
    // when a usable finish time exists.
    TimeValue next = ru;
    if (pf && lu) {
        goal = clock(fu);
        // The running time counts from activation and is laid onto the listed start. Start
        // 10:00:00, activation 10:00:20 and finish 10:45:20 give a record of 00:45:00 and a next
        // start of 10:45:00.
        if (fu > TimeValue()) {
            record = clock(fu - a);
            next = s + (fu - a);
        } else {
            record = clock(TimeValue());
        }
    } else if (pf) {
        goal = clock(fu);
        if (s > TimeValue() && fu > TimeValue())
            next = fu;
    }
    runnerData.SetNextRunnerStartTime(next);
    sender.AddKeyData(QStringLiteral("自動計時データ"),
                      clsNetworkSend::JoinValues({id, penaCheckData.PenaCheckResult, record, goal}));

    QStringList laps{id};
    const qint32 n = m_settings.EcardControlCount(c);
    if (pf && lu) {
        // A missed post leaves base alone, so the next split runs from the last post punched.
        // Activation 10:00:00, post 1 at 10:05:00, post 2 missed and post 3 at 10:12:00 give
        // 0:05:00, -2 and 0:07:00.
        TimeValue base = a;
        for (qint32 post = 1; post <= n; ++post) {
            const TimeValue time = penaCheckData.PostTime(post);
            if (time.isZero()) {
                laps << NoLap;
            } else {
                laps << elapsed(time - base);
                base = time;
            }
        }
        laps << (fu.isZero() ? NoLap : elapsed(fu - base));
    } else {
        for (qint32 post = 1; post <= n; ++post) {
            const TimeValue time = penaCheckData.PostTime(post);
            laps << (time.isZero() ? NoLap : clock(time));
        }
        laps << (fu.isZero() ? NoLap : clock(fu));
    }
    sender.AddKeyData(QStringLiteral("ラップ"), clsNetworkSend::JoinValues(laps));

    // A caller's sender is left unsent, because its owner decides when the stock leaves.
    if (!networkSender)
        own.SendStock();
}
