#pragma once

#include <common/EventReceiver.h>

#include <QString>

// One listener's event source of the data library: a program asks the data
// system object for one (clsVezuvuDataSystem::NewReceiver), connects to its
// signals and keeps it until it calls Release. The library raises every
// event on every receiver of the process, oldest first.
class clsMainDataEventReceiver : public EventReceiver {
    Q_OBJECT
public:
    ~clsMainDataEventReceiver() override;

signals:
    void MainDataStatusChange(const QString& item, const QString& value);
    void ExtraChangeDataArrival(const QString& keyword, const QString& value);
    void NetworkConnect();
    void NetworkDisconnect();
    void NetworkConstructionChange();
    void MainDataRefresh();

protected:
    clsMainDataEventReceiver() = default;
};
