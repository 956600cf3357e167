#pragma once

#include "EcardWorld.h"

#include <function/publishing/frmWebServer.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/clock/ProgramClock.h>

#include <QDateTime>

#include <memory>

// A web server on a small event joined through a fake main line, with the
// process's own intermediate time data (not quiet). Classes 男子Ａ (limit 60
// minutes), W21 and 初心者; points A1 and B2.
//   男子Ａ: 11 seeded 0:30:00 · 16 0:31:00 · 12 0:35:00 · 13 disqualified
//           · 14 pinch runner 0:40:00 · 15 over the limit 1:10:00
//   W21:   21 free start, not returned · 22 named <b>&" 0:50:00
//   初心者: 31 not returned, a club outside code page 932 · 32 absent
// At A1: 15 0:12:00, 11 0:15:00, 16 0:15:00.
// The program clock reads 10:05.
class WebServerWorld : public EcardWorld {
public:
    WebServerWorld()
    {
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 5, 3), QTime(10, 5, 30)); });
        intermediate = std::make_unique<clsIntermediateData>(*dataEvents, *networkEvents, mainData(), fake, &events);
        WebServerSources sources;
        sources.mainData = &mainData();
        sources.network = fake;
        sources.intermediate = intermediate.get();
        sources.dataEvent = dataEvents.get();
        sources.privateEvent = privateEvents.get();
        server = std::make_unique<frmWebServer>(sources);
    }
    ~WebServerWorld()
    {
        server.reset();
        intermediate.reset();
        ProgramClock::setSystemTimeSource({});
    }

    void joinEvent(const QStringList& extraRecords = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseOptionDataArrival(
            QStringList{QStringLiteral("#INTERMEDIATE"), QStringLiteral("A1"), QStringLiteral("B2")});
        line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,コース番号,競技制限分"),
                                               QStringLiteral("男子Ａ,1,60"), QStringLiteral("W21,2,0"),
                                               QStringLiteral("初心者,3,0")});
        line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属,シード"),
            QStringLiteral("11,男子Ａ,10:00:00,0,山田 一郎,やまだ いちろう,34,東京ＯＬＣ,1"),
            QStringLiteral("12,男子Ａ,10:02:00,0,佐藤 二郎,さとう じろう,30,大阪ＯＬＣ,"),
            QStringLiteral("13,男子Ａ,10:04:00,0,鈴木 三郎,すずき さぶろう,40,京都ＯＬＣ,"),
            QStringLiteral("14,男子Ａ,10:06:00,0,高橋 四郎,たかはし しろう,22,東京ＯＬＣ,"),
            QStringLiteral("15,男子Ａ,10:08:00,0,田中 五郎,たなか ごろう,51,大阪ＯＬＣ,"),
            QStringLiteral("16,男子Ａ,10:10:00,0,渡辺 六郎,わたなべ ろくろう,45,京都ＯＬＣ,"),
            QStringLiteral("21,W21,0:00:00,0,伊藤 花子,いとう はなこ,28,京都ＯＬＣ,"),
            QStringLiteral("22,W21,10:01:00,0,<b>&\",,26,東京ＯＬＣ,"),
            QStringLiteral("31,初心者,10:10:00,0,中村 葵,なかむら あおい,12,Ａ😀,"),
            QStringLiteral("32,初心者,10:12:00,0,小林 健,こばやし けん,13,,"),
        });
        QStringList records{
            QStringLiteral("自動計時データ,11,,0:30:00,10:30:00"),
            QStringLiteral("自動計時データ,12,,0:35:00,10:37:00"),
            QStringLiteral("計セン記録変更,13,DNQ,*"),
            QStringLiteral("代走,14,True,代理 走者,代理クラブ"),
            QStringLiteral("自動計時データ,14,,0:40:00,10:46:00"),
            QStringLiteral("自動計時データ,15,,1:10:00,11:18:00"),
            QStringLiteral("自動計時データ,22,,0:50:00,10:51:00"),
            QStringLiteral("欠席,32"),
            QStringLiteral("自動計時データ,16,,0:31:00,10:41:00"),
            QStringLiteral("中間情報,11,A1,10:15:00"),
            QStringLiteral("中間情報,15,A1,10:20:00"),
            QStringLiteral("中間情報,16,A1,10:25:00"),
        };
        records << extraRecords;
        journal(records);
        fake->connected = true;
        line.RaiseNetworkConnect();
    }
    // The page as a browser gets it, decoded.
    QString page(const QString& path) { return server->MakePage(path); }

    std::unique_ptr<clsIntermediateData> intermediate;
    std::unique_ptr<frmWebServer> server;
};
