#pragma once

#include "EcardWorld.h"

#include <common/Cp932.h>
#include <common/ui/frmDialog.h>
#include <data/main/clsMainData_p.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/MainLineMessage.h>
#include <tests/support/ConfigDirScope.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <gtest/gtest.h>

// A read activated at 10:00:00 and read at 10:22:00: position 1 holds code 0
// at 0:00:00, then 31, 32, the finish unit 200 and the reading unit 250.
inline const QString FileOutputCardLog = QStringLiteral(
    "26/11/15 10:22:00, Card No. (501), (2019,Week 12), 0, 00:00:00, 31, 00:05:00, 32, 00:12:30, 200, 00:20:00, "
    "250, 00:22:00");

// A small event for the exports, joined through a fake main line, its
// facade wired as a program wires it.
//   男子Ａ (3 controls, 60 minutes, 2 pass, course 1, 4500 m up 180 m):
//       101 seeded, card log, laps · 102 substitute "代理 "走者"", a card
//       log that is no read, laps with a skipped leg · 103 reference record
//       · 104 a name wider than 17 columns · 105 over time (1:10:00)
//       · 106 DNF with a leg without time · 107 absent · 108 free start,
//       not returned, age 0 · 109 not returned
//   女子Ａ (3 controls, course 1): 201 with laps
//   男子Ｂ (3 controls, course 1): 301 without laps
//   初心者 (no controls): 401 with one leg
//   空 (course 2): no runners
class FileOutputWorld : public ::testing::Test {
protected:
    void SetUp() override { joinFixture(); }

    void joinFixture()
    {
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(QStringList{
            QStringLiteral("クラス名,ポスト数,競技制限分,通過人数,半角表記,コース番号,距離,登距離"),
            QStringLiteral("男子Ａ,3,60,2,m21a,1,4500,180"),
            QStringLiteral("女子Ａ,3,,,w21a,1,3800,150"),
            QStringLiteral("男子Ｂ,3,,,m21b,1,,"),
            QStringLiteral("初心者,0,,,beginner,,1.5km,"),
            QStringLiteral("空,5,,,empty,2,,"),
        });
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属,シード,性別,都道府県"),
            QStringLiteral("101,男子Ａ,10:00:00,501,山田 一郎,,34,東京ＯＬＣ,1,男,東京"),
            QStringLiteral("102,男子Ａ,10:01:00,502,佐藤 二郎,,30,大阪ＯＬＣ,,男,"),
            QStringLiteral("103,男子Ａ,10:02:00,0,鈴木 三郎,,22,京都ＯＬＣ,,,"),
            QStringLiteral("104,男子Ａ,10:03:00,504,長い名前のランナーさん,,41,とても長いクラブの名前です,,,"),
            QStringLiteral("105,男子Ａ,10:04:00,505,高橋 四郎,,51,東京ＯＬＣ,,,"),
            QStringLiteral("106,男子Ａ,10:05:00,506,田中 五郎,,28,京都ＯＬＣ,,,"),
            QStringLiteral("107,男子Ａ,10:06:00,507,伊藤 六郎,,33,,,,"),
            QStringLiteral("108,男子Ａ,0:00:00,508,渡辺 七郎,,0,大阪ＯＬＣ,,,"),
            QStringLiteral("109,男子Ａ,10:08:00,509,山本 八郎,,19,,,,"),
            QStringLiteral("201,女子Ａ,10:00:00,601,伊藤 花子,,28,京都ＯＬＣ,,女,京都"),
            QStringLiteral("301,男子Ｂ,10:00:00,701,中村 葵,,26,東京ＯＬＣ,,,"),
            QStringLiteral("401,初心者,10:10:00,0,小林 桜,,9,,,,"),
        });
        world.wire(facade, mainForm, config);
        world.journal({
            QStringLiteral("自動計時データ,101,,0:30:00,10:30:00"),
            QStringLiteral("Ｅカードログ,101,REGNLY,") + FileOutputCardLog,
            QStringLiteral("ラップ,101,00:05:00,00:07:30,00:07:30,00:10:00"),
            QStringLiteral("自動計時データ,102,,0:35:00,10:36:00"),
            QStringLiteral("代走,102,True,代理 \"走者\",代理クラブ"),
            QStringLiteral("Ｅカードログ,102,REGNLY,not a read"),
            QStringLiteral("ラップ,102,00:06:00,-1,00:19:00,00:10:00"),
            QStringLiteral("自動計時データ,103,,0:40:00,10:42:00"),
            QStringLiteral("参考記録,103,True"),
            QStringLiteral("自動計時データ,104,,0:50:00,10:53:00"),
            QStringLiteral("自動計時データ,105,,1:10:00,11:14:00"),
            QStringLiteral("計セン記録変更,106,DNF,*"),
            QStringLiteral("ラップ,106,00:08:00,-2,00:09:00,00:04:00"),
            QStringLiteral("欠席,107"),
            QStringLiteral("自動計時データ,201,,0:45:00,10:45:00"),
            QStringLiteral("ラップ,201,00:11:00,00:12:00,00:13:00,00:09:00"),
            QStringLiteral("自動計時データ,301,,0:55:00,10:55:00"),
            QStringLiteral("自動計時データ,401,,0:20:00,10:30:00"),
            QStringLiteral("ラップ,401,00:20:00"),
        });
        auto& data = clsMainDataPrivate::get(world.mainData());
        data.SetTaikaiName(QStringLiteral("テスト大会"));
        data.SetTaikaiDate(TimeValue::fromSeconds(QDate(1899, 12, 30).daysTo(QDate(2026, 11, 15)) * 86400));
        data.SetTaikaiTerrain(QStringLiteral("富士山麓"));
        data.SetWebPageUrl(QStringLiteral("http://example.org/event"));
        data.SetFileNameKey(QStringLiteral("test2026"));
        data.SetStatusChanged(true);
        data.DataSort();
        world.fake->finishHandshake();
    }

    basStandardFunction& refs() { return facade.references(); }
    clsMainData& mainData() { return world.mainData(); }
    QStringList sentLogs() const { return world.fake->sentBodies(MainLine::Command::OperationLog); }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

// A written file's bytes; empty when there is none.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
