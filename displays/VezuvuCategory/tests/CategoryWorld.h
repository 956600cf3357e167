#pragma once

#include <data/main/clsMainData_p.h>
#include <tests/support/ClientModelWorld.h>

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#include <memory>

// An event joined through a fake main line whose start list carries the
// runner options "Team" and "Grade", for the category viewer's regrouping.
class CategoryWorld : public ClientModelWorld {
public:
    CategoryWorld() : ClientModelWorld(QStringLiteral("VezuvuCategoryTests"), ErrorRecord::EachError) {}

    // Start rows "ID,class,start,name,club,team,grade"; records are journal
    // lines.
    void join(const QStringList& startRows, const QStringList& records)
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        classes({QStringLiteral("M21,1"), QStringLiteral("W21,2")});
        QStringList lines{QStringLiteral("ＩＤ,クラス,スタート時間,名前,所属,Team,Grade")};
        lines << startRows;
        line.RaiseStartListArrival(lines);
        journal(records);
        fake->connected = true;
        line.RaiseNetworkConnect();
        // A journal without records leaves the orders unsorted.
        clsMainDataPrivate::get(mainData()).SetStatusChanged(true);
        clsMainDataPrivate::get(mainData()).DataSort();
    }

    // The event every test regroups: the "Team" option splits the runners
    // of two classes into categories that hold every kind of result; the
    // "Grade" option puts them all into one.
    void joinTeams()
    {
        join(
            {
                "101,M21,10:00:00,Aoki,Tokyo,Red,A",
                "102,M21,10:01:00,Baba,Osaka,red,A",
                "103,W21,10:02:00,Chiba,Kyoto,RED,A",
                "104,M21,10:03:00,Doi,Tokyo,Red,A",
                "105,M21,10:04:00,Endo,Osaka,Red,A",
                "106,M21,10:05:00,Fujii,Kyoto,Red,A",
                "107,M21,10:06:00,Goto,Tokyo,Red,A",
                "108,M21,10:07:00,Hara,Osaka,Red,A",
                "109,M21,10:08:00,Ito,Kyoto,Red,A",
                "201,W21,10:00:00,Kato,Tokyo,Blue,A",
                "202,W21,10:01:00,Mori,Osaka,Blue,A",
                "203,W21,10:02:00,Noda,Kyoto,,A",
            },
            {
                "自動計時データ,101,,0:45:00,10:45:00",
                "自動計時データ,102,,0:50:00,10:51:00",
                // 0:49:00 and a minute's addition: level with 102.
                "計セン記録変更,103,0:49:00,0:01:00",
                "計セン記録変更,104,DISQ,*",
                "自動計時データ,105,,0:40:00,10:44:00",
                "参考記録,105,True",
                "自動計時データ,106,,0:55:00,11:00:00",
                "欠席,107",
                "計セン記録変更,109,DNF,*",
                "参考記録,109,True",
                "自動計時データ,203,,1:00:00,11:02:00",
            });
    }
};

// The lap analysis library as the program meets it: loaded by name from the
// program's folder and never unloaded while roots live.
inline std::shared_ptr<Vantrel2::_clsVantrel2> newLapDataSet()
{
    QLibrary library;
    return Vantrel2::CreateRootByName(library, QCoreApplication::applicationDirPath());
}

// A lap class as "rank|name|club|result|ID" lines, in record order.
inline QStringList lapLines(const Vantrel2::_clsClassData& lapClass)
{
    QStringList lines;
    for (int r = 1; r <= lapClass.LapCount(); ++r) {
        const auto lap = lapClass.LapData(r);
        lines << QStringList{lap->Rank(), lap->RunnerName(), lap->ClubName(), lap->Result(), QString::number(lap->ID())}
                     .join(u'|');
    }
    return lines;
}

// The lap data set as "class: records" lines, in class order.
inline QStringList lapDataSetLines(const Vantrel2::_clsVantrel2& lapDataSet)
{
    QStringList lines;
    for (int c = 1; c <= lapDataSet.ClassCount(); ++c) {
        const auto lapClass = lapDataSet.ClassData(c);
        lines << lapClass->ClassName() + QStringLiteral(": ") + lapLines(*lapClass).join(u' ');
    }
    return lines;
}
