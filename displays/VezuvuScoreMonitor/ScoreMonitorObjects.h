#pragma once

#include "ScoreRows.h"

#include <QString>

#include <functional>

class PrintDevice;
class QFileDialog;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetwork;
class clsPrivateEventReceiver;
class clsVezuvuErrorSystem;

// What the score monitor's windows take from the program: its copy of the
// data model and its receivers, the main line, the score lists, and the
// calls into the function library. The program wires them once; tests wire
// recorders. All borrowed objects outlive the windows.
struct ScoreMonitorObjects {
    // Shows a file dialog as CbasControl::ShowFileDialog does.
    using ChooseFileFunction =
        std::function<QString(QFileDialog& dialog, int mode, const QString& title, const QString& filter)>;

    const clsMainData* mainData = nullptr;
    clsMainDataEventReceiver* dataEvents = nullptr;
    clsPrivateEventReceiver* privateEvents = nullptr;
    const clsNetwork* network = nullptr;
    clsVezuvuErrorSystem* errors = nullptr;
    ScoreListFunction scoreList;

    // The function library's runner information window for a runner ID,
    // and its participant list file (which asks for the file name).
    std::function<void(qint32 id)> showRunnerInformation;
    std::function<void()> saveResultCsv;
    // The network menu: connect with the login dialog, and disconnect.
    std::function<void()> connectServer;
    std::function<void()> disconnectServer;

    // The save dialog; empty means CbasControl::ShowFileDialog.
    ChooseFileFunction chooseFile;
    // Where the printed list goes; null means the program's printer.
    PrintDevice* printDevice = nullptr;
};
