#pragma once

#include "ScoreCard.h"
#include "clsScoreData.h"

#include <data/main/clsMainData_p.h>
#include <tests/support/ClientModelWorld.h>

#include <common/TimeValue.h>

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

// The system objects of the score monitor on a fake main line, with the
// score engine made as the program makes it. Classes and runners are put
// straight into the model's write side, so a case states only the data that
// matters: the class's time limit and options, each runner's punched codes,
// record time and standing.
class ScoreWorld : public ClientModelWorld {
public:
    ScoreWorld() : ClientModelWorld(QStringLiteral("VezuvuScoreMonitor"), ErrorRecord::EachError)
    {
        score = std::make_unique<clsScoreData>(*dataEvents, *networkEvents, mainData(), &events);
    }
    ~ScoreWorld() { score.reset(); }

    clsMainDataPrivate& model() { return clsMainDataPrivate::get(mainData()); }

    // A class with a time limit in minutes (0: none) and option values as
    // "key=value" texts.
    void addClass(const QString& name, int limitMinutes = 0, const QStringList& options = {})
    {
        model().AddClass(name);
        const auto c = model().ClassData(name);
        c->SetLimitTime(TimeValue::fromSeconds(qint64(limitMinutes) * 60));
        Collection<QString> values;
        for (const QString& option : options)
            values.add(option.section(u'=', 1), option.section(u'=', 0, 0));
        c->SetOptionDataValue(std::move(values));
    }

    // The REGNLY text of a card with these codes punched in order.
    static QString regnly(const QList<qint32>& codes, qint32 card = 500123) { return ScoreCardRegnly(card, codes); }

    // A runner with the codes on its card and a record time in seconds.
    clsRunnerDataPrivate& addRunner(qint32 id, const QString& className, const QList<qint32>& codes,
                                    qint64 recordSeconds = 0)
    {
        model().AddRunner(id, className, TimeValue(), 0, QStringLiteral("走者") + QString::number(id), QString(), 0,
                          QStringLiteral("クラブ"), mdePreEntry);
        auto& runner = clsRunnerDataPrivate::get(*model().RunnerData(id));
        runner.SetEcardLogType(QStringLiteral("REGNLY"));
        runner.SetEcardLog(regnly(codes));
        if (recordSeconds > 0)
            runner.matrix().SetKsenRecordTime(TimeValue::fromSeconds(recordSeconds));
        return runner;
    }

    // A disqualified runner's result text and status.
    static void disqualify(clsRunnerDataPrivate& runner, const QString& result)
    {
        runner.matrix().SetKsenResult(result);
        runner.SetStatus(rdsDISQ);
    }

    // The option data of a connection, as the server sends it.
    void optionData(const QStringList& lines) { line.RaiseOptionDataArrival(lines); }

    // The class's list as "id:rank text:result" in display order; "none"
    // when the class has no list.
    QStringList listed(int classIndex) const
    {
        const auto list = score->RankOrder(classIndex);
        if (!list)
            return {QStringLiteral("none")};
        QStringList rows;
        for (const auto& entry : *list)
            rows << QString::number(entry->RunnerData->ID()) + u':' + entry->RankToString() + u':' + entry->Result();
        return rows;
    }

    std::unique_ptr<clsScoreData> score;
};
