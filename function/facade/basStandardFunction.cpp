/*
 * Sets up the references that the library's windows share and takes them apart again. The
 * constructor fills in the real message boxes, program starter and lap file writers, so that a
 * test can replace them one by one afterwards. The system pointers stay null until the facade's
 * setters fill them, which is why connected() and raiseError() test before they use one. Taking
 * apart runs from the users to the used: services first, then the function objects, then the event
 * receivers.
 */
#include "basStandardFunction.h"

#include <common/ui/frmDialog.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <function/grids/clsEventLog.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <function/timing/basFileOutput.h>
#include <function/timing/clsEcardControl.h>
#include <function/timing/clsEcardPreRun.h>
#include <function/timing/clsEcardYomikae.h>
#include <system/history/clsHistoryChangeData.h>
#include <system/history/clsHistoryNetwork.h>
#include <system/history/clsHistoryServer.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/send/clsChangeManager.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/send/clsChangeManager.h>

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>

// programFolder must stay declared before lapLibraryFolder, which is initialised from it. The two
// lap writers capture this, so they are tied to this one object.
basStandardFunction::basStandardFunction()
    : beep([] { QApplication::beep(); })
    , messageBox([](QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, title, text, buttons, owner);
        return QMessageBox::StandardButton(box.exec());
    })
    , inputBox([](QWidget* owner, const QString& prompt, const QString& defaultText) -> std::optional<QString> {
        bool ok = false;
        const QString answer = QInputDialog::getText(owner, QCoreApplication::applicationName(), prompt,
                                                     QLineEdit::Normal, defaultText, &ok);
        // Cancel and an emptied input line both give an empty text; ok is what tells them apart.
        if (!ok)
            return std::nullopt;
        return answer;
    })
    , starter(&ProgramLaunching::startDetached)
    , programFolder(QCoreApplication::applicationDirPath())
    , lapLibraryFolder(programFolder)
    , libraryLapFileWriter(
          [this](const QString& fileName) { return basFileOutput::WriteLapFileByLibrary(*this, fileName); })
    , lapTextFileWriter([this](const QString& fileName) { return basFileOutput::WriteLapFile(*this, fileName); })
{
}

basStandardFunction::~basStandardFunction()
{
    // The services read the objects below; they go first.
    telopService.set(false);
    lapPersonalPrintService.set(false);
    webServerService.set(false);
    penaReportService.set(false);
    releaseFunctionObjects();
    // The function objects were made on these receivers, so Release comes after they are gone.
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
    // The web server reads the objects below.
    webServerService.set(false);
    // The history server holds the recorders by reference.
    historyServer.reset();
    historyChangeData.reset();
    historyNetwork.reset();
    // These two point at the e-card objects reset below, so they are cleared before their targets
    // go.
    ecardSettings = nullptr;
    ecardSubstitution = nullptr;
    eventLog.reset();
    intermediateData.reset();
    ecardPreRun.reset();
    ecardControl.reset();
    ecardYomikae.reset();
}

std::shared_ptr<Vantrel2::_clsVantrel2> basStandardFunction::createLapRoot() const
{
    // A library that is there but breaks while making its data set counts
    // as not installed: the callers then fall back on their own readers.
    try {
        QLibrary library;
        // A QLibrary going out of scope does not unload its library, so the returned root stays
        // usable.
        return Vantrel2::CreateRootByName(library, lapLibraryFolder);
    } catch (...) {
        return nullptr;
    }
}
