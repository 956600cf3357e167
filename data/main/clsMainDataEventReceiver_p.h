#pragma once

// Library-internal: raising the data library's events on one receiver.

#include "clsMainDataEventReceiver.h"

// The receiver as the data system object makes it.
class clsMainDataEventReceiverPrivate final : public clsMainDataEventReceiver {
public:
    clsMainDataEventReceiverPrivate() = default;

    // Only for a receiver the data system object made (all of them are).
    static clsMainDataEventReceiverPrivate& get(clsMainDataEventReceiver& receiver)
    {
        return static_cast<clsMainDataEventReceiverPrivate&>(receiver);
    }

    void RaiseMainDataStatusChange(const QString& item, const QString& value)
    {
        emit MainDataStatusChange(item, value);
    }
    void RaiseExtraChangeDataArrival(const QString& keyword, const QString& value)
    {
        emit ExtraChangeDataArrival(keyword, value);
    }
    void RaiseMainDataRefresh() { emit MainDataRefresh(); }
    void RaiseNetworkConnect() { emit NetworkConnect(); }
    void RaiseNetworkConstructionChange() { emit NetworkConstructionChange(); }
    void RaiseNetworkDisconnect() { emit NetworkDisconnect(); }
};
