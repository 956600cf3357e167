#pragma once

#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastPicture.h>
#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsRunnerData_p.h>

#include <QStringList>

#include <cmath>

// One class "M21" for the rank chart: runners start at the given times,
// finishers carry a result, and the class's prize and qualifying places are
// set after joining.
class RankChartWorld : public BroadcastWorld {
public:
    struct Runner {
        qint32 id = 0;
        // Start time; a zero time starts nobody.
        TimeValue start;
        // Running time of a finisher; zero for a runner still out.
        TimeValue record;
        bool disqualified = false;
    };

    void joinClass(const QList<Runner>& runners, qint32 prizeCount = 0, qint32 capacityCount = 0)
    {
        QStringList starts;
        QStringList records;
        for (const Runner& runner : runners) {
            const QString start = runner.start.isZero() ? QString() : clock(runner.start);
            starts << QStringLiteral("%1,M21,%2,0,選手 %1,,30,東京ＯＬＣ").arg(runner.id).arg(start);
            if (runner.disqualified)
                records << QStringLiteral("計セン記録変更,%1,DNF,*").arg(runner.id);
            else if (!runner.record.isZero())
                records << QStringLiteral("自動計時データ,%1,,%2,%3")
                               .arg(runner.id)
                               .arg(clock(runner.record))
                               .arg(clock(runner.start + runner.record));
        }
        join({QStringLiteral("M21,1"), QStringLiteral("W21,1")}, starts, records);
        const auto m21 = mainData().ClassData(QStringLiteral("M21"));
        m21->SetPrizeCount(prizeCount);
        m21->SetCapacityCount(capacityCount);
    }

    void seed(qint32 id, const QString& seed)
    {
        clsRunnerDataPrivate::get(*mainData().RunnerData(id)).SetSeed(seed);
    }

    static QString clock(TimeValue value) { return CbasGeneral::FormatTime(value, QStringLiteral("h:nn:ss")); }
};

inline TimeValue minutes(int m, int s = 0)
{
    return TimeValue::fromHms(0, m, s);
}

// The texts a chart drew in the marks' cream, as "card:text", split into the
// mark lines right of the finished column and the place symbols left of it;
// the card is counted from 0 at the head.
struct ChartMarks {
    QStringList lines;
    QStringList symbols;
};

inline ChartMarks chartMarks(const RecordedPicture& picture)
{
    ChartMarks marks;
    for (const auto& command : picture.commands()) {
        if (command.kind != RecordedPicture::Kind::Text || command.color != QColor(255, 255, 204)
            || command.text == QStringLiteral(">"))
            continue;
        const int card = int(std::floor((command.y - 360) / 270));
        const QString entry = QString::number(card) + u':' + command.text;
        if (command.x < 600)
            marks.symbols << entry;
        else
            marks.lines << entry;
    }
    return marks;
}
