#pragma once

#include "Emit250Frames.h"
#include "PseudoTerminal.h"

// An Emit 250 reading unit on a pseudo-terminal: a card laid on it goes out
// as its frame, XOR-coded, the chosen number of times in a row, as the unit
// repeats a frame while the card lies on it.
class Emit250Unit {
public:
    // How one read goes on the line.
    struct Read {
        int copies = 2;
        // Line bytes sent before the first copy.
        QByteArray noise;
        // The first copy with its last byte wrong, so its sum fails.
        bool badFirstSum = false;
        // Written in chunks of this many bytes (0: at once).
        int splitEvery = 0;
    };

    explicit Emit250Unit(PseudoTerminal& device) : m_device(device) {}

    // Every read then carries the unit's read counter in the last eight
    // characters of its display text, as a unit that counts its reads does:
    // the same card read twice is then two different frames.
    void countReads(bool on) { m_countReads = on; }
    int reads() const { return m_reads; }

    void lay(const Emit250FrameBuilder& card, int copies = 2) { lay(card, Read{copies, {}, false, 0}); }

    void lay(const Emit250FrameBuilder& card, const Read& read)
    {
        ++m_reads;
        Emit250FrameBuilder counted = card;
        if (m_countReads) {
            QByteArray display = card.displayText().leftJustified(16, ' ', true);
            display += QByteArray::number(m_reads).rightJustified(8, ' ', true);
            counted.display(display);
        }
        QByteArray bytes = read.noise;
        for (int i = 0; i < read.copies; ++i) {
            QByteArray wire = counted.wire();
            if (i == 0 && read.badFirstSum)
                wire[wire.size() - 1] = char(uchar(wire[wire.size() - 1]) ^ 0x01);
            bytes += wire;
        }
        if (read.splitEvery <= 0) {
            m_device.write(bytes);
            return;
        }
        for (qsizetype at = 0; at < bytes.size(); at += read.splitEvery)
            m_device.write(bytes.mid(at, read.splitEvery));
    }

private:
    PseudoTerminal& m_device;
    bool m_countReads = false;
    int m_reads = 0;
};
