#pragma once

#include <relay/relaylive/clsRelayIntermediData.h>

#include <data/relay/tests/RelayTestSupport.h>
#include <function/publishing/intermediate/clsIntermediateData.h>

#include <memory>
#include <ostream>
#include <tests/support/QtPrinters.h>

// The relay model's fixture with the program's intermediate times and the
// race order model over them. Runners start at 10:00:00, so a pass at a
// point is stored as 10:00:00 plus the runner's time there.
class RelayLiveFixture : public RelayFixture {
protected:
    RelayLiveFixture()
    {
        intermediate = std::make_unique<clsIntermediateData>(*m_dataEvents, *m_networkEvents, mainData, nullptr,
                                                             nullptr);
        live.IntermediateData(intermediate.get());
    }

    // A leg runner with a race time, or with a result code.
    void finished(qint32 id, TimeValue time) { addRunner(id).matrix().SetKsenRecordTime(time); }
    void finished(qint32 id, const QString& code) { addRunner(id).matrix().SetKsenResult(code); }
    void passes(qint32 id, const QString& point, TimeValue elapsed)
    {
        auto runner = mainData.RunnerData(id);
        Collection<QString> options = runner->OptionDataValue();
        CbasGeneral::SetCollectionItem(options, CbasGeneral::FormatTime(hms(10, 0, 0) + elapsed, "hh:nn:ss"),
                                       clsIntermediateData::OptionKey(point));
        runner->SetOptionDataValue(std::move(options));
    }

    // "code F/c result #rank" of every line.
    static QStringList lines(const RelayIntermediList& list)
    {
        QStringList out;
        for (int i = 1; i <= list.Count(); ++i) {
            const clsRelayIntermediItem& item = list.Item(i);
            out << QStringLiteral("%1 %2/%3 %4 #%5")
                       .arg(item.TeamData->RelayTeamCode())
                       .arg(item.FinishRunnerCount)
                       .arg(item.CurrentRunnerIntermediateCheckCount)
                       .arg(item.Result)
                       .arg(item.Rank);
        }
        return out;
    }

    std::shared_ptr<clsMainDataEventReceiver> m_dataEvents = dataSystem.NewReceiver();
    std::shared_ptr<clsNetworkEventReceiver> m_networkEvents = networkSystem.NewReceiver();
    std::unique_ptr<clsIntermediateData> intermediate;
    clsRelayIntermediData live{relaySystem.RelayDataObject(), mainData};
};
