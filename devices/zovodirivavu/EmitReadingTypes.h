#pragma once

#include "clsEmitCardData.h"
#include "clsEmitMtrData.h"
#include "clsEmitMtrStatus.h"

#include <QList>

#include <memory>

// The connection states and hardware kinds of the Emit reading service.
enum VezuvuEmitReadingStatus : int {
    medsDisconnect = 0,
    medsConnecting = 1,
    medsConnect = 2,
};

enum VezuvuEmitHardwareType : int {
    mehtReadingUnit = 0,
    mehtMtr = 1,
};

// Every record the service hands out is made for that event and never
// changed afterwards, so a receiver may keep it as long as it likes.
using EmitCardDataPtr = std::shared_ptr<const clsEmitCardData>;
using EmitMtrDataPtr = std::shared_ptr<const clsEmitMtrData>;
using EmitMtrStatusPtr = std::shared_ptr<const clsEmitMtrStatus>;
using EmitMtrDataList = QList<EmitMtrDataPtr>;
