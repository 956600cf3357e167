/*
 * Prints penalty reports when an e-card read has been applied. The handler picks the runner out of
 * the event, drops those without a card log or not disqualified, and calls
 * basPrintLap::OutputPenaReport once per copy. No exception leaves it: each one becomes an error
 * message.
 */
#include "clsPrintPenaReport.h"

#include "PersonalPrintSources.h"
#include "PrintJobParts.h"

#include <common/NumberText.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <exception>

namespace {
using PrintJobParts::PrintFailed;
const QString CountItem = QStringLiteral("PENA_REPORT_COUNT");
} // namespace

clsPrintPenaReport::clsPrintPenaReport(basStandardFunction& refs, QObject* parent) : QObject(parent), m_refs(refs)
{
    if (refs.dataEvent)
        mDataEvent = connect(refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataStatusChange, this,
                             &clsPrintPenaReport::mDataEvent_MainDataStatusChange);
}

clsPrintPenaReport::~clsPrintPenaReport()
{
    disconnect(mDataEvent);
}

void clsPrintPenaReport::mDataEvent_MainDataStatusChange(const QString& item, const QString& value)
{
    if (item != u"自動計時変更")
        return;
    // The event comes in the middle of the data refresh: whatever the
    // printer does, the refresh must go on and the records be applied.
    try {
        const clsMainData* data = m_refs.mainData;
        if (!data || !m_refs.config)
            return;
        const qint32 id = NumberText::leadingWholeNumber(value);
        if (!data->IsIDExist(id))
            return;
        const auto runner = data->RunnerData(id);
        // OutputPenaReport tests disqualification too; asking here first avoids touching the copy
        // count for runners who get no report.
        if (runner->EcardLog().isEmpty() || !runner->Disquarify())
            return;
        qint32 copies = NumberText::leadingWholeNumber(m_refs.config->Value(PrintItems::Key, CountItem));
        // A count of 0 cannot switch the print off: it is replaced by 2, in the configuration as
        // well.
        if (copies == 0) {
            // A store that cannot be written says so itself.
            (void)m_refs.config->setValue(PrintItems::Key, CountItem, QStringLiteral("2"));
            copies = 2;
        }
        const basPrintLap::EcardPrintSources sources = PersonalPrintSources(m_refs);
        // A negative count runs the loop zero times, so nothing is printed. The empty name and -1
        // leave printer and paper to the configuration.
        for (qint32 copy = 1; copy <= copies; ++copy)
            basPrintLap::OutputPenaReport(sources, id, QString(), -1);
    } catch (const std::exception& failure) {
        m_refs.raiseError(PrintJobParts::failureText(failure));
    } catch (...) {
        m_refs.raiseError(PrintFailed);
    }
}
