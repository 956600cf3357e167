#pragma once

#include "PrintWorld.h"

#include <data/main/clsClassData.h>
#include <data/main/clsRunnerData.h>
#include <function/grids/clsLapAnalyzedData.h>
#include <function/printing/basPrintLap.h>
#include <function/printing/basPrintLapList.h>

#include <QMap>

#include <memory>

// An event written as lines for the lap prints: classes with their control
// count and course, runners who finished after 30 minutes and more, and,
// where asked, their legs.
struct LapEvent {
    QStringList classes{QStringLiteral("クラス名,ポスト数,コース番号")};
    QStringList starts;
    QStringList records;

    void addClass(const QString& name, int controls, int course)
    {
        classes << QStringLiteral("%1,%2,%3").arg(name).arg(controls).arg(course);
    }
    // count runners from firstId on, 30 minutes and a few seconds each; with
    // legs, each has a lap record of that many legs of 1:40 and more (one
    // leg is enough to give the class lap data).
    void addRunners(const QString& className, int firstId, int count, int legs = 1)
    {
        for (int id = firstId; id < firstId + count; ++id) {
            starts << QStringLiteral("%1,%2,10:00:00,0,走者%1,そうしゃ,30,クラブ%1").arg(id).arg(className);
            records << QStringLiteral("自動計時データ,%1,,0:30:%2,").arg(id).arg(id % 60, 2, 10, QChar(u'0'));
            if (legs > 0) {
                QStringList laps;
                for (int k = 1; k <= legs; ++k)
                    laps << QStringLiteral("0:01:%1").arg(40 + (id + k) % 19, 2, 10, QChar(u'0'));
                records << QStringLiteral("ラップ,%1,").arg(id) + laps.join(u',');
            }
        }
    }
};

// Analyses given by the test: for each item code the runners in print order,
// and for each runner his analysis (legs of 1:40 and more, ranked by ID,
// unless the test gives its own).
class FixedLapAnalyses {
public:
    QMap<qint32, QStringList> runners;
    QMap<qint32, std::shared_ptr<clsLapAnalyzedData>> data;
    int made = 0;

    void item(qint32 code, int firstId, int count, int legs)
    {
        QStringList& ids = runners[code];
        for (int id = firstId; id < firstId + count; ++id) {
            ids << QString::number(id);
            if (data.contains(id))
                continue;
            auto d = std::make_shared<clsLapAnalyzedData>();
            d->SetID(id);
            TimeValue total;
            for (int k = 1; k <= legs; ++k) {
                const TimeValue lap = TimeValue::fromSeconds(100 + (id + k) % 19);
                total += lap;
                d->SetLapTime(k, lap);
                d->SetLapRank(k, id - firstId + 1);
                d->SetTotalTime(k, total);
                d->SetTotalRank(k, id - firstId + 1);
                d->SetLapTimeRate(k, 1.0f + float(id - firstId) / 10);
            }
            d->SetCruisingRate(1.05f);
            data.insert(id, d);
        }
    }

    basPrintLap::LapAnalysisFactory factory()
    {
        return [this](const clsMainData&) {
            ++made;
            return std::make_unique<Analysis>(*this);
        };
    }

private:
    class Analysis : public basPrintLap::LapAnalysis {
    public:
        explicit Analysis(const FixedLapAnalyses& all) : m_all(all) {}
        void Analyze(qint32 code) override { m_code = code; }
        QStringList ExistRankOrderID() const override { return m_all.runners.value(m_code); }
        std::shared_ptr<const clsLapAnalyzedData> AnalyzedData(qint32 id) const override
        {
            const auto found = m_all.data.value(id);
            return found ? found : std::make_shared<clsLapAnalyzedData>();
        }

    private:
        const FixedLapAnalyses& m_all;
        qint32 m_code = 0;
    };
};
