#include "basStandardFunction.h"

#include <common/ui/frmDialog.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <function/grids/clsEventLog.h>
#include <function/timing/clsEcardControl.h>
#include <function/timing/clsEcardYomikae.h>
#include <server/history/clsHistoryChangeData.h>
#include <server/history/clsHistoryNetwork.h>
#include <server/history/clsHistoryServer.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QApplication>
#include <QCoreApplication>

basStandardFunction::basStandardFunction()
    : beep([] { QApplication::beep(); })
    , starter(&ProgramLaunching::startDetached)
    , programFolder(QCoreApplication::applicationDirPath())
{
}

basStandardFunction::~basStandardFunction()
{
    releaseFunctionObjects();
    if (dataEvent)
        dataEvent->Release();
    if (privateEvent)
        privateEvent->Release();
    if (networkEvent)
        networkEvent->Release();
}

bool basStandardFunction::connected() const
{
    return network && network->Connected();
}

void basStandardFunction::raiseError(const QString& text) const
{
    if (errors)
        errors->RaiseError(text, VEZUVU_ERROR_PRIVATE);
}

void basStandardFunction::releaseFunctionObjects()
{
    ecardSettings = nullptr;
    ecardSubstitution = nullptr;
    // The server holds the recorders it restarts: it goes first.
    historyServer.reset();
    historyChangeData.reset();
    historyNetwork.reset();
    eventLog.reset();
    ecardControl.reset();
    ecardYomikae.reset();
}
