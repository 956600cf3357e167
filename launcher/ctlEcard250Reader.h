#pragma once

#include <controls/Ecard250Panel/Ecard250PortPanel.h>
#include <data/ecard/Ecard250FrameAssembler.h>

class clsEcardTagData;

// The launcher's own Emit 250 reader: a small panel (port list, connect
// button, status line) that reads one reading unit on a serial port by
// itself, without the device libraries, and hands each new card to its host
// once. The bytes go through the e-card codec's frame assembler, which
// lives as long as the panel: connecting and disconnecting keep its state.
// The reader only listens.
class ctlEcard250Reader : public Ecard250PortPanel {
    Q_OBJECT
public:
    static constexpr int PortCount = 15;
    // The panel's fixed width in twips.
    static constexpr int WidthTwips = 3780;

    // The clock stamps headers and reads; without one the program's clock
    // is read.
    explicit ctlEcard250Reader(QWidget* parent = nullptr, Ecard250FrameAssembler::Clock clock = {});

    void Connect() { connectPort(); }
    void Disconnect() { disconnectPort(); }

signals:
    void ComPortChanged(qint32 NewPortNumber);
    void Connected();
    void Disconnected();
    void ReadTag(const clsEcardTagData& TagData);
    void Reading(qint32 EcardNo);

private:
    void portChosen(int number) override { emit ComPortChanged(number); }
    void portConnected() override { emit Connected(); }
    void portDisconnected() override { emit Disconnected(); }
    void received(const QByteArray& bytes) override;

    Ecard250FrameAssembler m_frames;
};
