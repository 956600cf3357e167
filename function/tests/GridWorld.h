#pragma once

#include "EcardWorld.h"

#include <common/ui/GridSheet.h>
#include <function/grids/basMakeGrid.h>
#include <function/grids/clsEventLog.h>

#include <memory>

// A small event joined through the main line's arrival events: classes M21
// and W21 (course 1, e-card) and M35 (no course, check card); a free start,
// equal starts, two same-day entries, and a runner in every status after
// the course check up to 10:45:00:
//   no return 104 203 402 · returned 201 · checked 101 102 401
//   rank fixed 301 · checked and rank fixed 202 302 · disqualified 105
//   absent 103 303
// The start orders of the classes are M21 102 101 103 105 401 104 (the free
// start last), W21 201 202 203 402, M35 301 302 303.
class GridWorld : public EcardWorld {
public:
    GridWorld()
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,コース番号,パンチ方式"), QStringLiteral("M21,1,EMIT"),
                                    QStringLiteral("W21,1,EMIT"), QStringLiteral("M35,0,CC")});
        line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("101,M21,10:00:00,500101,山田 一郎,やまだ いちろう,34,東京ＯＬＣ"),
            QStringLiteral("102,M21,10:00:00,500102,佐藤 二郎,さとう じろう,0,大阪ＯＬＣ"),
            QStringLiteral("103,M21,10:02:00,500103,鈴木 三郎,すずき さぶろう,40,京都ＯＬＣ"),
            QStringLiteral("104,M21,0:00:00,0,高橋 四郎,たかはし しろう,22,"),
            QStringLiteral("105,M21,10:04:00,500105,田中 五郎,たなか ごろう,51,東京ＯＬＣ"),
            QStringLiteral("201,W21,10:00:00,500201,伊藤 花子,いとう はなこ,28,大阪ＯＬＣ"),
            QStringLiteral("202,W21,10:01:00,500202,渡辺 桜,わたなべ さくら,31,京都ＯＬＣ"),
            QStringLiteral("203,W21,10:03:00,500203,中村 葵,なかむら あおい,26,東京ＯＬＣ"),
            QStringLiteral("301,M35,09:59:59,0,小林 健,こばやし けん,45,大阪ＯＬＣ"),
            QStringLiteral("302,M35,10:01:00,0,加藤 誠,かとう まこと,47,京都ＯＬＣ"),
            QStringLiteral("303,M35,10:05:00,0,吉田 学,よしだ まなぶ,49,東京ＯＬＣ"),
        });
        journal({
            QStringLiteral("ペナチェック,10:45:00"),
            QStringLiteral("当日申込,401,M21,10:06:00,500401,山本 翔,やまもと しょう,19,個人"),
            QStringLiteral("当日申込,402,W21,10:06:00,500402,松本 結衣,まつもと ゆい,21,個人"),
            QStringLiteral("自動計時データ,101,,0:30:00,10:30:00"),
            QStringLiteral("自動計時データ,102,,0:28:00,10:28:00"),
            QStringLiteral("欠席,103"),
            QStringLiteral("計セン記録変更,105,DNQ,*"),
            QStringLiteral("自動計時データ,201,,0:50:00,10:50:00"),
            QStringLiteral("自動計時データ,202,,0:35:00,10:36:00"),
            QStringLiteral("自動計時データ,301,,0:50:01,10:50:00"),
            QStringLiteral("自動計時データ,302,,0:30:00,10:31:00"),
            QStringLiteral("欠席,303"),
            QStringLiteral("自動計時データ,401,,0:20:00,10:26:00"),
        });
        fake->connected = true;
        line.RaiseNetworkConnect();
    }

    GridSources sources()
    {
        GridSources made;
        made.mainData = &dataSystem.MainDataObject();
        made.network = fake;
        made.eventLog = &eventLog;
        return made;
    }
    // The keys a fill gives, and the sheet it wrote.
    std::optional<QStringList> fill(int gridType, const QString& option)
    {
        basMakeGrid::SetGridLayout(sheet, gridType);
        return basMakeGrid::FillDataGrid(sheet, gridType, option, sources());
    }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < sheet.Cols(); ++c)
            cells << sheet.TextMatrix(r, c);
        return cells;
    }
    // The data model announcing a goal or a confirmation.
    void announce(const QString& item, const QString& id) { emit dataEvents->MainDataStatusChange(item, id); }

    clsEventLog eventLog{*dataEvents, dataSystem.MainDataObject()};
    GridSheet sheet;
};
