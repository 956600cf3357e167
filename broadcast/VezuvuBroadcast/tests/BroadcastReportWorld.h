#pragma once

#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/frmBroadcastView.h>
#include <function/grids/clsEventLog.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/clock/ProgramClock.h>

#include <QDateTime>

#include <memory>
#include <optional>

// A commentary event on a fake main line with the program's event log and
// intermediate times, a clock the test sets, and views that record what
// they print and which runner they show.
class BroadcastReportWorld : public BroadcastWorld {
public:
    BroadcastReportWorld()
    {
        ProgramClock::setSystemTimeSource([this] { return clock; });
        eventLog = std::make_unique<clsEventLog>(*dataEvents, mainData());
        intermediate =
            std::make_unique<clsIntermediateData>(*dataEvents, *networkEvents, mainData(), fake, &events);
    }
    ~BroadcastReportWorld()
    {
        intermediate.reset();
        eventLog.reset();
        ProgramClock::setSystemTimeSource({});
    }

    // A connection with the points of the INTERMEDIATE section.
    void joinWithPoints(const QStringList& points, const QStringList& classRows, const QStringList& startRows,
                        const QStringList& records = {})
    {
        join(classRows, startRows, records, QStringList{QStringLiteral("#INTERMEDIATE")} + points);
    }

    BroadcastViewContext context()
    {
        BroadcastViewContext views;
        views.mainData = &mainData();
        views.dataEvent = dataEvents.get();
        views.privateEvent = privateEvents.get();
        views.eventLog = eventLog.get();
        views.intermediate = intermediate.get();
        views.errors = &errors;
        views.showRunnerInformation = [this](qint32 id) { shownRunners << id; };
        views.print = [this](const QString& block, std::optional<float> size) {
            printed << block;
            printSizes << size;
        };
        return views;
    }

    void setClock(int h, int m, int s) { clock = QDateTime(QDate(2026, 11, 15), QTime(h, m, s)); }

    QDateTime clock{QDate(2026, 11, 15), QTime(10, 0, 0)};
    std::unique_ptr<clsEventLog> eventLog;
    std::unique_ptr<clsIntermediateData> intermediate;
    QList<qint32> shownRunners;
    QStringList printed;
    QList<std::optional<float>> printSizes;
};
