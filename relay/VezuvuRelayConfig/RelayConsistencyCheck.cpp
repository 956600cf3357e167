#include "RelayConsistencyCheck.h"

#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/clsRelayData.h>
#include <system/error/clsVezuvuErrorSystem.h>

namespace RelayConsistencyCheck {

namespace {

QString legText(const clsRelayTeamData& team, int leg)
{
    return QStringLiteral("チームコード ") + team.RelayTeamCode() + u' ' + team.RelayTeamName() + u' '
           + QString::number(leg) + QStringLiteral("走 (") + QString::number(team.RunnerID(leg)) + QStringLiteral(") ");
}

} // namespace

QStringList CheckLines(const clsRelayData& relay, const clsMainData& mainData)
{
    QStringList lines;
    for (const auto& relayClass : relay.RelayClasses()) {
        if (relayClass->RunnerCount() <= 0) {
            lines << relayClass->RelayClassName() + QStringLiteral("の走者数が不正です");
            continue;
        }
        // A start time of midnight counts as none: the class file cannot
        // tell the two apart.
        if (relayClass->StartTime() == TimeValue()) {
            lines << relayClass->RelayClassName() + QStringLiteral("のスタート時間が未設定です");
            continue;
        }
        for (const auto& team : relayClass->Teams()) {
            const int legs = relayClass->RunnerCount();
            for (int leg = 1; leg <= legs; ++leg) {
                const qint32 id = team->RunnerID(leg);
                if (!mainData.IsIDExist(id)) {
                    lines << legText(*team, leg) + QStringLiteral("のデータがスタートリストにありません");
                    continue;
                }
                const auto runner = mainData.RunnerData(id);
                // To the millisecond: a first runner half a second off
                // the class start is reported.
                if (leg == 1 && runner->StartTime() != relayClass->StartTime())
                    lines << legText(*team, leg) + QStringLiteral("のスタート時刻が不正です");
                // The next leg's ID is compared whether or not it names a
                // runner; the last leg hands over to nobody.
                if (leg < legs && runner->NextRunnerID() != team->RunnerID(leg + 1))
                    lines << legText(*team, leg) + QStringLiteral("の次走者ＩＤが不正です");
            }
        }
    }
    return lines;
}

void Run(const clsRelayData& relay, const clsMainData& mainData, clsVezuvuErrorSystem& errors,
         const std::function<void()>& noProblem)
{
    errors.setStockItem(true);
    for (const QString& line : CheckLines(relay, mainData))
        errors.RaiseError(line, VEZUVU_ERROR_PRIVATE);
    // ErrorCheck shows and empties the whole list, so a second run shows
    // its own findings only.
    if (errors.ErrorCheck() == VEZUVU_ERROR_NONE && noProblem)
        noProblem();
}

} // namespace RelayConsistencyCheck
