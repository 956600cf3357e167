#pragma once

#include "EcardWorld.h"

#include <data/main/clsMainData.h>

// A small event of lap data worked out by hand, joined through the main
// line's arrival events. Legs in seconds; "-1" a skipped control, "-2" no
// data, which the reading station writes for a control it did not match.
//
// M21 (class 1, course 1, 3 controls):
//   101  5:00 4:00  6:00 2:00   = 17:00
//   102  5:00 5:00  5:00 3:00   = 18:00
//   103  6:00 4:30  7:00 2:30   = 20:00
//   104  7:00  -1  12:00 3:00   = 22:00 (the 12:00 covers legs 2 and 3)
//   expected times 5:20 4:30 6:00 2:30, in all 18:20
// W21 (class 2, course 1): 201 5:00 5:30 8:20 0:50, 202 without a usable
// lap (DNF), 203 7:00 6:00 8:20 1:10. Course 1 together: expected times
// 5:00 4:30 6:00 1:20.
// M35 (class 3): no controls. M40 (class 4, course 5): one runner, 401.
// T (class 5, course 6, 3 controls): one runner for each lap shape, 506
// disqualified. R (class 6, course 7, 1 control): results of every kind.
// L (class 7, course 8, 5 controls): 701 runs for more than a day.
// E (class 8, course 9, 3 controls): no lap data. Q (class 9, course 10, 3
// controls): two runners whose legs all expect 1:40. X (class 10, course
// 11): 60 controls, more than the per-leg tables hold.
class LapWorld : public EcardWorld {
public:
    LapWorld()
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseClassListArrival(QStringList{
            QStringLiteral("クラス名,ポスト数,コース番号"), QStringLiteral("M21,3,1"), QStringLiteral("W21,3,1"),
            QStringLiteral("M35,0,0"), QStringLiteral("M40,3,5"), QStringLiteral("T,3,6"), QStringLiteral("R,1,7"),
            QStringLiteral("L,5,8"), QStringLiteral("E,3,9"), QStringLiteral("Q,3,10"), QStringLiteral("X,60,11")});
        QStringList starts{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        auto runner = [&](int id, const char* className, const char* name, const char* club) {
            starts << QStringLiteral("%1,%2,10:00:00,0,%3,,30,%4")
                          .arg(id)
                          .arg(QString::fromUtf8(className), QString::fromUtf8(name), QString::fromUtf8(club));
        };
        runner(101, "M21", "山田 一郎", "東京 ＯＬＣ");
        runner(102, "M21", "佐藤 二郎", "大阪ＯＬＣ");
        runner(103, "M21", "鈴木 三郎", "京都ＯＬＣ");
        runner(104, "M21", "高橋 四郎", "東京ＯＬＣ");
        runner(201, "W21", "伊藤 花子", "大阪ＯＬＣ");
        runner(202, "W21", "渡辺 桜", "京都ＯＬＣ");
        runner(203, "W21", "中村 葵", "東京ＯＬＣ");
        runner(301, "M35", "小林 健", "大阪ＯＬＣ");
        runner(401, "M40", "加藤 誠", "京都ＯＬＣ");
        for (int id = 501; id <= 506; ++id)
            runner(id, "T", "形", "");
        for (int id = 601; id <= 607; ++id)
            runner(id, "R", "結果", "");
        runner(701, "L", "長い", "");
        runner(702, "L", "短い", "");
        runner(901, "Q", "速い", "");
        runner(902, "Q", "遅い", "");
        runner(1001, "X", "多い", "");
        line.RaiseStartListArrival(starts);

        QStringList records{QStringLiteral("Version,1")};
        auto finish = [&](int id, const char* record) {
            records << QStringLiteral("自動計時データ,%1,,%2,").arg(id).arg(QString::fromUtf8(record));
        };
        auto result = [&](int id, const char* text) {
            records << QStringLiteral("計セン記録変更,%1,%2,*").arg(id).arg(QString::fromUtf8(text));
        };
        auto laps = [&](int id, const char* legs) {
            records << QStringLiteral("ラップ,%1,%2").arg(id).arg(QString::fromUtf8(legs));
        };
        finish(101, "0:17:00");
        laps(101, "0:05:00,0:04:00,0:06:00,0:02:00");
        finish(102, "0:18:00");
        laps(102, "0:05:00,0:05:00,0:05:00,0:03:00");
        finish(103, "0:20:00");
        laps(103, "0:06:00,0:04:30,0:07:00,0:02:30");
        finish(104, "0:22:00");
        laps(104, "0:07:00,-1,0:12:00,0:03:00");
        finish(201, "0:19:40");
        laps(201, "0:05:00,0:05:30,0:08:20,0:00:50");
        result(202, "DNF");
        laps(202, "-1,-2,-2,-2");
        finish(203, "0:22:30");
        laps(203, "0:07:00,0:06:00,0:08:20,0:01:10");
        finish(301, "0:30:00");
        laps(301, "0:10:00,0:20:00");
        finish(401, "0:13:00");
        laps(401, "0:03:00,0:04:00,0:05:00,0:01:00");

        // T: one shape each.
        const char* shapes[] = {
            "0:01:00,-1,0:03:00,0:01:00", // a skip before a valid lap
            "-1,-1,0:05:00,0:01:00",      // two skips in a row
            "0:01:00,-1,-2,0:01:00",      // a skip followed by the no-data mark
            "0:01:00,0:02:00,0:03:00,-1", // a skip followed by the finish
            "0:01:00,-2,0:03:00,0:01:00", // the no-data mark in mid-course
            "0:01:00,-2,0:03:00,0:01:00", // the same, disqualified
        };
        for (int i = 0; i < 6; ++i) {
            finish(501 + i, "0:10:00");
            laps(501 + i, shapes[i]);
        }
        result(506, "DNF");

        // R: results of every kind, in this collection order.
        const char* results[] = {"0:30:00", "P3", "DNS", "0:25:00", "P", "P120", "DNF"};
        for (int i = 0; i < 7; ++i) {
            if (QString::fromUtf8(results[i]).contains(u':'))
                finish(601 + i, results[i]);
            else
                result(601 + i, results[i]);
            laps(601 + i, "0:10:00,0:10:00");
        }

        finish(701, "1:00:00");
        laps(701, "5:00:00,5:00:00,5:00:00,5:00:00,5:00:00,0:30:00");
        finish(702, "2:00:00");
        laps(702, "0:20:00,0:20:00,0:20:00,0:20:00,0:20:00,0:20:00");

        finish(901, "0:06:00");
        laps(901, "0:01:00,0:01:20,0:01:40,0:02:00");
        finish(902, "0:07:20");
        laps(902, "0:02:20,0:02:00,0:01:40,0:01:20");

        finish(1001, "1:00:00");
        laps(1001, "0:05:00,0:05:00,0:05:00");
        line.RaiseChangeDataArrival(records, 0);
        fake->connected = true;
        line.RaiseNetworkConnect();
    }

    static TimeValue seconds(qint64 s) { return TimeValue::fromSeconds(s); }
};
