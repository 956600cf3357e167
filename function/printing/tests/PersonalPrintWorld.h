#pragma once

#include "PrintWorld.h"

#include <function/printing/basPrintLap.h>
#include <function/timing/clsEcardControl.h>

#include <QList>
#include <QPair>

// The print jobs' world with e-card classes and their courses, for the
// personal lap sheet and the penalty report:
//  M21A (course 1): 101 102 105, punching finish 121
//  W21A: ten controls, no e-cards
//  B (course 3): 111, 112 or 113, 140;  C (course 4): 131 to 136, 140
//  a class of a 24-column name (course 5): 150
//  a class of a 19-column name (course 6): 160 at positions 1 and 2
// Runners: 1 M21A card 501, 2 M21A card 502, 3 M21A without a card
// number, 4 and 5 W21A, 7 M21A card 507.
class PersonalPrintWorld : public PrintWorld {
public:
    static inline const QString Long24 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
    static inline const QString Long19 = QStringLiteral("ABCDEFGHIJKLMNOPQRS");

    PersonalPrintWorld() : control(*networkEvents, *dataEvents, mainData(), &errors, nullptr) {}

    // A REGNLY text read at 10:30:00: the start record, then code/time
    // pairs, the last one the reading unit's.
    static QString read(qint32 card, const QList<QPair<qint32, QString>>& punches)
    {
        QString text = QStringLiteral("26/11/15 10:30:00, Card No. (%1), (2011,Week 7), 0, 00:00:00").arg(card);
        for (const auto& [code, time] : punches)
            text += QStringLiteral(", %1, %2").arg(code).arg(time);
        return text;
    }
    static QString logRecord(qint32 id, const QString& read)
    {
        return QStringLiteral("Ｅカードログ,%1,REGNLY,").arg(id) + read;
    }

    void open(const QStringList& records = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseClassListArrival(QStringList{
            QStringLiteral("クラス名,ポスト数,コース番号,パンチ方式"), QStringLiteral("M21A,3,1,EMIT"),
            QStringLiteral("W21A,10,2,CC"), QStringLiteral("B,3,3,EMIT"), QStringLiteral("C,7,4,EMIT"),
            Long24 + QStringLiteral(",1,5,EMIT"), Long19 + QStringLiteral(",2,6,EMIT")});
        line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("1,M21A,10:00:00,501,山田 太郎,,,東京ＯＬクラブ"),
            QStringLiteral("2,M21A,10:01:00,502,佐藤 花子,,,"),
            QStringLiteral("3,M21A,10:02:00,0,鈴木 一郎,,,"),
            QStringLiteral("4,W21A,10:03:00,0,田中 明,,,"),
            QStringLiteral("5,W21A,10:04:00,0,高橋 翼,,,"),
            QStringLiteral("7,M21A,10:05:00,507,伊藤 光,,,"),
        });
        line.RaiseEmitDataArrival(QString::fromUtf8("**:1\n00:-1\n01:101\n02:102\n03:105\n99:121\n\n"
                                                    "**:3\n00:-1\n01:111\n02:112\n02:113\n03:140\n\n"
                                                    "**:4\n00:-1\n01:131\n02:132\n03:133\n04:134\n05:135\n06:136\n"
                                                    "07:140\n\n"
                                                    "**:5\n00:-1\n01:150\n\n"
                                                    "**:6\n00:-1\n01:160\n02:160")
                                      .split(u'\n'));
        journal(records);
        fake->connected = true;
        line.RaiseNetworkConnect();
    }

    basPrintLap::EcardPrintSources ecardSources()
    {
        basPrintLap::EcardPrintSources s;
        s.print = sources();
        s.ecardSettings = &control;
        return s;
    }

    clsEcardControl control;
};
