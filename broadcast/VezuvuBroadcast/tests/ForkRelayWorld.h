#pragma once

#include "BroadcastWorld.h"

#include <data/main/clsRunnerData_p.h>

// An event whose start list carries the four fork relay options. Runner
// rows are "ID,name,relay class,team code,team name,leg"; a row of the ID
// alone is a runner without the options.
class ForkRelayWorld : public BroadcastWorld {
public:
    void joinRelay(const QStringList& rows)
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        classes({QStringLiteral("R,1")});
        QStringList lines{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属,"
                                         "フォークリレークラス,フォークリレーチームコード,フォークリレーチーム名,"
                                         "フォークリレー区間")};
        for (const QString& row : rows) {
            const QStringList f = row.split(u',');
            const QString id = f.value(0);
            lines << id + QStringLiteral(",R,10:00:00,0,") + f.value(1, QStringLiteral("走者") + id)
                         + QStringLiteral(",,20,クラブ,") + QStringList(f.mid(2)).join(u',');
        }
        line.RaiseStartListArrival(lines);
        journal({});
        fake->connected = true;
        line.RaiseNetworkConnect();
        clsMainDataPrivate::get(mainData()).SetStatusChanged(true);
        clsMainDataPrivate::get(mainData()).DataSort();
    }

    // Sets a result as the results centre would, without a refresh.
    void setResult(qint32 id, const QString& result)
    {
        clsMainDataPrivate::get(mainData()).runner(id)->matrix().SetKsenResult(result);
    }

    std::shared_ptr<const clsRunnerData> runner(qint32 id)
    {
        return mainData().Runners().item(QString::number(id));
    }
};
