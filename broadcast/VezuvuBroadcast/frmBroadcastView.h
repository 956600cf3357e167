#pragma once

#include "BroadcastPrint.h"

#include <QString>
#include <QWidget>

#include <functional>

class QFileDialog;
struct BroadcastRows;
class clsMainData;
class clsEventLog;
class clsIntermediateData;
class clsMainDataEventReceiver;
class clsPrivateEventReceiver;
class clsVezuvuErrorSystem;

// What every commentary view is handed by the main window: the data model
// and its event receivers, the program's event log and intermediate data,
// the runner information window, the error object, and the print dialog and
// save dialog (tests record those two).
struct BroadcastViewContext {
    const clsMainData* mainData = nullptr;
    clsMainDataEventReceiver* dataEvent = nullptr;
    // The program's private events ("INTERMEDIATE" and the like).
    clsPrivateEventReceiver* privateEvent = nullptr;
    clsEventLog* eventLog = nullptr;
    clsIntermediateData* intermediate = nullptr;
    std::function<void(qint32 id)> showRunnerInformation;
    clsVezuvuErrorSystem* errors = nullptr;
    BroadcastPrint::Opener print = BroadcastPrint::DefaultOpener();
    // Shows the save dialog as CbasControl::ShowFileDialog does; empty means
    // that one.
    std::function<QString(QFileDialog& dialog, int mode, const QString& title, const QString& filter)> chooseFile;
};

// A child window of the commentary window: its kind (the window class name
// the saved layout holds) and its activation stamp.
class frmBroadcastView : public QWidget {
    Q_OBJECT
public:
    explicit frmBroadcastView(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual QString WindowKind() const = 0;
    // False for a view that takes no activation stamp (the clock).
    virtual bool TakesStamp() const { return true; }

    // The activation stamp as decimal text; empty until first activated.
    QString Tag;

protected:
    // Closes the view and the child window around it.
    void Unload();
    // Follows the data model's events: a refresh redraws, a new connection
    // starts the view over (when it has a start of its own), a lost one
    // closes it. Nothing without a receiver.
    void FollowDataEvents(clsMainDataEventReceiver* events, const std::function<void()>& refresh,
                          const std::function<void()>& restart = {});
};

// The double click on a grid row (1 the first runner): the runner
// information window for the runner the row maps to. The runner may have
// gone since the last refresh; whatever fails here leaves the view as it is.
void ShowRunnerOfRow(const BroadcastViewContext& context, const BroadcastRows& rows, int gridRow);
