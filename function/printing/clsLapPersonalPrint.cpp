/*
 * Turns data change events into personal lap prints. The constructor subscribes to the event
 * source; the handler maps the event to the kind of class it serves, looks up the runner and hands
 * the job to basPrintLap::OutputPersonalLap. No exception leaves the handler: each one is turned
 * into an error message.
 */
#include "clsLapPersonalPrint.h"

#include "PersonalPrintSources.h"
#include "PrintJobParts.h"

#include <common/NumberText.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>

#include <exception>

namespace {
using PrintJobParts::PrintFailed;
}

clsLapPersonalPrint::clsLapPersonalPrint(basStandardFunction& refs, QObject* parent) : QObject(parent), m_refs(refs)
{
    // Without an event source nothing is connected, and the object never prints.
    if (refs.dataEvent)
        mDataEvent = connect(refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataStatusChange, this,
                             &clsLapPersonalPrint::mDataEvent_MainDataStatusChange);
}

clsLapPersonalPrint::~clsLapPersonalPrint()
{
    disconnect(mDataEvent);
}

void clsLapPersonalPrint::mDataEvent_MainDataStatusChange(const QString& item, const QString& value)
{
    bool wantsEcard = false;
    if (item == u"ゴール")
        wantsEcard = false;
    else if (item == u"自動計時変更")
        wantsEcard = true;
    else
        return;
    // The event comes in the middle of the data refresh: whatever the
    // printer does, the refresh must go on and the records be applied.
    try {
        const clsMainData* data = m_refs.mainData;
        if (!data)
            return;
        // The event's value starts with the runner's ID.
        const qint32 id = NumberText::leadingWholeNumber(value);
        if (!data->IsIDExist(id))
            return;
        const auto classData = data->RunnerData(id)->ClassData();
        // The class must be of the kind the event serves, so an e-card runner's finish prints
        // nothing.
        if (!classData || classData->UseEcard() != wantsEcard || !data->IsLapDataExist(id))
            return;
        basPrintLap::OutputPersonalLap(PersonalPrintSources(m_refs), id, QString(), -1, -1);
    } catch (const std::exception& failure) {
        m_refs.raiseError(PrintJobParts::failureText(failure));
    } catch (...) {
        m_refs.raiseError(PrintFailed);
    }
}
