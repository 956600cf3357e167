#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class clsMainData;
class clsMainDataEventReceiver;
class clsPrivateEventReceiver;
class clsRelayData;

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
};
