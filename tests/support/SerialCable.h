#pragma once

#include "PseudoTerminal.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A device on a cable that can be pulled out and plugged in again, as a USB
// serial adapter is: the program opens one fixed path (a link to the
// current pseudo-terminal, as /dev/ttyUSB0 stands for the adapter). Pulling
// closes the device side, so the program's open line fails and the path is
// gone; plugging in gives a fresh device behind the same path. A simulated
// device is built anew on device() after each plug-in.
class SerialCable {
public:
    SerialCable() { plugIn(); }

    // The path the program is told to open; its name is unique, as a lock
    // taken on a serial device goes by the device's name.
    QString path() const
    {
        return m_folder.path() + QStringLiteral("/ttyReader") + QFileInfo(m_folder.path()).fileName();
    }
    bool isPlugged() const { return m_device != nullptr; }
    PseudoTerminal& device() { return *m_device; }

    void pull()
    {
        QFile::remove(path());
        m_device.reset();
    }
    void plugIn()
    {
        pull();
        m_device = std::make_unique<PseudoTerminal>();
        QFile::link(m_device->slavePath(), path());
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<PseudoTerminal> m_device;
};
