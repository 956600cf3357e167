#pragma once

#include <controls/Ecard250Panel/Ecard250PortPanel.h>
#include <data/ecard/Ecard250Framer.h>

class QCheckBox;

// One Emit 250 reading unit watched for the card numbers going by: a small
// panel (port list, connect button, debug box, status line) that raises
// Reading each time a header of a card other than the last raised one
// passes. The headers are found as every Emit 250 reader finds them, so
// the bytes of a frame's body never read as one, a lone byte in front of a
// copy never makes one a byte early, and one in the body of a cut copy
// counts only when a whole copy follows it; a brief touch that leaves a
// header and no whole copy is still told. The punches are not taken in. With the debug box ticked every byte received is dumped to
// "Debug.log".
class ctlEcardOnline : public Ecard250PortPanel {
    Q_OBJECT
public:
    static constexpr int PortCount = 20;
    // The panel's fixed width in twips.
    static constexpr int WidthTwips = 4980;

    // "Debug.log" goes into debugFolder (the program's folder).
    explicit ctlEcardOnline(const QString& debugFolder, QWidget* parent = nullptr);

    void Connect() { connectPort(); }
    void DisConnect() { disconnectPort(); }

    // The device the open port is (empty while closed).
    QString device() const { return isConnected() ? portDevice() : QString(); }

    // Writes Text and CR LF to the open port.
    void Output(const QString& Text);

signals:
    void ComPortChanged(qint32 PortNumber);
    void Connected();
    void DisConnected();
    void Reading(qint32 CardNumber);

private:
    void portChosen(int number) override { emit ComPortChanged(number); }
    void portConnected() override { emit Connected(); }
    void portDisconnected() override { emit DisConnected(); }
    void received(const QByteArray& bytes) override;
    void chkDebug_Click(bool ticked);
    void dump(const QByteArray& received);
    void appendDebugLines(const QStringList& lines) const;

    QString m_debugFolder;
    Ecard250Framer m_framer;
    qint32 m_lastRaised = 0;
    // The dump line in the making: 16 bytes raw and decoded, as hex and as
    // characters.
    int m_debugCount = 0;
    QString m_rawHex, m_rawText, m_decodedHex, m_decodedText;

    QCheckBox* m_chkDebug = nullptr;
};
