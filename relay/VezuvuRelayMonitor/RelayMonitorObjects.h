#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsPrivateEventReceiver;
class clsRelayData;
class clsRelayIntermediData;
class clsRelaySpeakerData;
class clsVezuvuErrorSystem;

// What the relay monitor's windows share: the program's main data, its two
// receivers, the relay model, and the calls that open other windows. The
// program wires them once; tests wire recorders. All borrowed objects
// outlive the windows.
struct RelayMonitorObjects {
    // Makes an owned window for a relay class (empty name: no class yet).
    using ClassWindowFunction = std::function<QWidget*(QWidget* owner, const QString& className)>;

    clsMainData* mainData = nullptr;
    clsMainDataEventReceiver* dataEvents = nullptr;
    clsPrivateEventReceiver* privateEvents = nullptr;
    std::shared_ptr<clsRelayData> relayData;
    // The function library's runner information window for a runner ID.
    std::function<void(qint32 id)> showRunnerInformation;
    // Opens a team detail window for a team code.
    std::function<void(const QString& teamCode)> openTeamInfo;
    // The relay result file and print windows; while empty, their menu
    // entries and buttons stay disabled.
    ClassWindowFunction fileWindow;
    ClassWindowFunction printWindow;

    // The live views: the race order model, the speaker lines, the line's
    // own receiver (the speaker window closes on its disconnect), whether
    // the line stands, and the error object. The print and save calls are
    // the real dialogs while empty; tests record them.
    clsRelayIntermediData* intermediModel = nullptr;
    clsRelaySpeakerData* speakerData = nullptr;
    clsNetworkEventReceiver* networkEvents = nullptr;
    std::function<bool()> connected;
    clsVezuvuErrorSystem* errors = nullptr;
    // Hands a text block to a new print dialog.
    std::function<void(const QString& block)> printBlock;
    // The CSV save dialog, asking before a file is replaced: the chosen
    // path for the proposed file name, or empty when cancelled.
    std::function<QString(QWidget* owner, const QString& proposedName)> chooseCsvFile;
};
