#pragma once

#include "EcardWorld.h"

#include <common/Cp932.h>
#include <data/main/clsMainData_p.h>
#include <function/publishing/HtmlPageFiles.h>

#include <QDir>
#include <QFile>

#include <algorithm>

// A small event for the page writers, joined through a fake main line.
//   男子Ａ (m21a, 2 pass): 11 seeded 10:00 0:30:00 · 12 10:01 0:35:00
//       · 13 "A&B <x>" club "<Club>" 10:02 0:40:00 · 14 10:04 DNQ
//       · 15 10:05 not returned (starts 60, 60, 120, 60 seconds apart)
//   W21 (w21): 21 10:00 0:50:00 · 22 free start, not returned, a club
//       outside code page 932
//   初心者 (beginner): no runners
// With lanes: 11, 12, 21 in lane L1; 13, 14, 15, 22 in lane L2.
class HtmlPagesWorld : public EcardWorld {
public:
    void joinFixture(bool lanes = false)
    {
        joinEvent({QStringLiteral("男子Ａ,2,m21a"), QStringLiteral("W21,0,w21"), QStringLiteral("初心者,0,beginner")},
                  {
                      QStringLiteral("11,男子Ａ,10:00:00,0,山田 一郎,,34,東京ＯＬＣ,1"),
                      QStringLiteral("12,男子Ａ,10:01:00,0,佐藤 二郎,,30,大阪ＯＬＣ,"),
                      QStringLiteral("13,男子Ａ,10:02:00,0,A&B <x>,,40,<Club>,"),
                      QStringLiteral("14,男子Ａ,10:04:00,0,鈴木 三郎,,22,京都ＯＬＣ,"),
                      QStringLiteral("15,男子Ａ,10:05:00,0,高橋 四郎,,51,東京ＯＬＣ,"),
                      QStringLiteral("21,W21,10:00:00,0,伊藤 花子,,28,京都ＯＬＣ,"),
                      QStringLiteral("22,W21,0:00:00,0,中村 葵,,26,Ａ😀,"),
                  },
                  {
                      QStringLiteral("自動計時データ,11,,0:30:00,10:30:00"),
                      QStringLiteral("自動計時データ,12,,0:35:00,10:36:00"),
                      QStringLiteral("自動計時データ,13,,0:40:00,10:42:00"),
                      QStringLiteral("計セン記録変更,14,DNQ,*"),
                      QStringLiteral("自動計時データ,21,,0:50:00,10:50:00"),
                  });
        if (lanes) {
            for (const auto& [id, lane] : {std::pair{11, "L1"}, {12, "L1"}, {21, "L1"}, {13, "L2"}, {14, "L2"},
                                           {15, "L2"}, {22, "L2"}})
                moveToLane(id, QString::fromLatin1(lane));
        }
    }
    // Classes as "name,capacity,half-width name", start list rows as
    // "ID,class,start,e-card,name,reading,age,club,seed".
    void joinEvent(const QStringList& classRows, const QStringList& startRows, const QStringList& records = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        QStringList classLines{QStringLiteral("クラス名,通過人数,半角表記")};
        classLines << classRows;
        line.RaiseClassListArrival(classLines);
        QStringList startLines{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属,シード")};
        startLines << startRows;
        line.RaiseStartListArrival(startLines);
        journal(records);
        fake->connected = true;
        line.RaiseNetworkConnect();
        // A journal without records leaves the counts unsorted.
        clsMainDataPrivate::get(mainData()).SetStatusChanged(true);
        clsMainDataPrivate::get(mainData()).DataSort();
    }
    void moveToLane(qint32 id, const QString& lane)
    {
        auto& data = clsMainDataPrivate::get(mainData());
        data.RemoveRunnerFromLane(id, mainData().RunnerData(id)->LaneName());
        data.SetRunnerLane(id, lane);
        data.DataSort();
    }
};

// Every file of a folder, by name, as the pages' bytes.
inline std::map<QString, QByteArray> filesIn(const QString& folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files[name] = file.readAll();
    }
    return files;
}

// The lines of one written page, decoded; empty when there is no such file.
inline QStringList pageLines(const QString& folder, const QString& name)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}
