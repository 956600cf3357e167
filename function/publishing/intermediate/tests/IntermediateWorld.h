#pragma once

#include <function/publishing/intermediate/clsIntermediateData.h>

#include <tests/support/ClientModelWorld.h>

#include <QStringList>

#include <memory>

// A process's system objects on a fake main line with its intermediate time
// data: classes M21 and W21; runners 11 and 12 (M21, start 10:00:00), 13
// (M21, start 10:01:00) and 21 (W21). Private events raised are recorded.
class IntermediateWorld : public ClientModelWorld {
public:
    IntermediateWorld() : ClientModelWorld(QStringLiteral("test"), ErrorRecord::Nothing)
    {
        data = std::make_unique<clsIntermediateData>(*dataEvents, *networkEvents, dataSystem.MainDataObject(), fake,
                                                     &events);
    }
    ~IntermediateWorld() { data.reset(); }

    // A connection: reset, option data, classes, start list, the journal.
    void join(const QStringList& options, const QStringList& records = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseOptionDataArrival(options);
        classes({QStringLiteral("M21,1"), QStringLiteral("W21,2")});
        startList({
            QStringLiteral("11,M21,10:00:00,0,山田 一郎,やまだ いちろう,34,東京ＯＬＣ"),
            QStringLiteral("12,M21,10:00:00,0,佐藤 二郎,さとう じろう,30,大阪ＯＬＣ"),
            QStringLiteral("13,M21,10:01:00,0,鈴木 三郎,すずき さぶろう,40,京都ＯＬＣ"),
            QStringLiteral("21,W21,10:00:00,0,伊藤 花子,いとう はなこ,28,大阪ＯＬＣ"),
        });
        journal(records);
        fake->finishHandshake();
    }

    std::unique_ptr<clsIntermediateData> data;
};
