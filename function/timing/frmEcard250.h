#pragma once

#include "Ecard250Registration.h"

#include <function/facade/FunctionWindow.h>

#include <QList>
#include <QString>
#include <QStringList>

class Ecard250FrameAssembler;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSerialPort;
class SerialLineKeeper;
class clsEcard250Separate;

// "Ｅカードリーダー（２５０ユニット）": reads Emit cards from one Emit 250
// reading unit on a serial port and registers each card read on the main
// line: in normal mode as the runner's e-card log, finish data and legs
// (classes that receive a read become Emit classes), in pre-run mode as a
// pre-run record. The port is a number (EMIT/250_COMPORT, shared with the
// reading station); the link is reopened on every reconnection of the main
// line, and the window closes when the line drops. A serial line that fails
// (the unit's cable pulled) shows as lost and is opened again as soon as the
// unit is back, with the reads not yet registered kept.
//
// The frame assembler is borrowed from the facade, which keeps it as long as
// it lives: a card taken before the window was closed is not taken again
// when it is shown anew.
class frmEcard250 : public FunctionWindow {
    Q_OBJECT
public:
    frmEcard250(basStandardFunction& refs, Ecard250FrameAssembler& frames, QWidget* parent = nullptr);
    ~frmEcard250() override;

    // Sets the caption; an open window keeps its link and pending reads.
    void setPreRunMode(bool preRun);
    bool PreRunMode() const { return m_preRunMode; }
    bool ReadMode() const { return m_readMode; }
    // Starts or stops reading; setting the value it has does nothing.
    void setReadMode(bool reading);
    // What the window does once shown: starts reading when the line is up,
    // asking for the port first when none is set.
    void Form_Load();
    // One taken card.
    void LoadLogData(const clsEcard250Separate& card);

    QStringList listLines() const;
    QString statusText() const;
    int pendingCount() const { return int(m_pending.size()); }
    // Watches the unit's serial line while reading.
    SerialLineKeeper& lineKeeper() const { return *m_keeper; }

signals:
    // A card was taken from the unit (after the beep).
    void cardTaken(qint32 cardNumber);

protected:
    void Unload() override;

private:
    void startReading();
    // The port is open: the reading controls show and bytes are read.
    void beginReading();
    void stopReading();
    // Opens the port of m_portNumber with the unit's line settings.
    bool openPort();
    void onLineLost();
    void onLineRegained();
    // Asks for the port number and stores it; false when the answer is 0.
    bool askPort();
    void readPort();
    void addLine(const QString& line);
    void RegisterCard();
    void cmdComPort_Click();
    void chkAuto_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void onNetworkConnect();
    void setReadingControls(bool visible);

    Ecard250FrameAssembler& m_frames;
    bool m_preRunMode = false;
    bool m_readMode = false;
    qint32 m_portNumber = 0;
    // Counts the stops, each of which drops the pending reads.
    int m_stops = 0;
    QList<Ecard250PendingRead> m_pending;

    QSerialPort* m_port = nullptr;
    SerialLineKeeper* m_keeper = nullptr;
    QPushButton* m_cmdComPort = nullptr;
    QListWidget* m_lstEcard = nullptr;
    QCheckBox* m_chkAuto = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QLabel* m_status = nullptr;
};
