#pragma once

// Library-internal: what the reading service owns.

#include "ctlEmitCardReader_p.h"

#include <QObject>

// The owner of the reading service's reader. The reader's own face (port
// list, hardware choice, button) is never shown by the service, so nothing
// here is a window: the service drives the reader's core alone.
class frmEmitReadingService : public QObject {
    Q_OBJECT
public:
    explicit frmEmitReadingService(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    ctlEmitCardReader comReader;
};
