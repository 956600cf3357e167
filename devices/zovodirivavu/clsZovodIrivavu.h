#pragma once

#include "clsEmitReadingService.h"

#include <QObject>

// The entry object of the Emit reading library: a host creates it and
// drives its reading service. Releasing it releases the service, which
// closes an open port.
class clsZovodIrivavu : public QObject {
public:
    explicit clsZovodIrivavu(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    clsEmitReadingService* ReadingServiceObject() { return &m_service; }

private:
    clsEmitReadingService m_service;
};
