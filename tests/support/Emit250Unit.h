#pragma once

#include "Emit250Frames.h"
#include "PseudoTerminal.h"

// An Emit 250 reading unit on a pseudo-terminal: a card laid on it goes out
// as its frame, XOR-coded, the chosen number of times in a row, as the unit
// repeats a frame while the card lies on it.
class Emit250Unit {
public:
    explicit Emit250Unit(PseudoTerminal& device) : m_device(device) {}

    void lay(const Emit250FrameBuilder& card, int copies = 2)
    {
        QByteArray bytes;
        for (int i = 0; i < copies; ++i)
            bytes += card.wire();
        m_device.write(bytes);
    }

private:
    PseudoTerminal& m_device;
};
