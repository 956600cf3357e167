#pragma once

#include <controls/Ecard250Panel/Ecard250PortPanel.h>
#include <data/ecard/Ecard250Framer.h>
#include <data/ecard/Ecard250Silence.h>
#include <system/network/LineClock.h>

class QCheckBox;

// One Emit 250 reading unit watched for the card numbers going by: a small
// panel (port list, connect button, debug box, status line) that raises
// Reading each time a header of a card other than the last raised one
// passes. The headers are found as every Emit 250 reader finds them, so
// the bytes of a frame's body never read as one, a lone byte in front of a
// copy never makes one a byte early, and one in the body of a cut copy
// counts only when a whole copy follows it; a brief touch that leaves a
// header and no whole copy is still told, after a lay that ended whole or
// with a cut copy alike, and after another touch: a silence the line kept
// ends what the bytes before it began. The relay server syncs its day file
// on this thread, so the control may read late: a silence is only one that
// a look at the line found (Ecard250Silence), never the wait of a busy
// program. The punches are not taken in. With the debug box ticked every
// byte received is dumped to "Debug.log".
class ctlEcardOnline : public Ecard250PortPanel {
    Q_OBJECT
public:
    static constexpr int PortCount = 20;
    // The panel's fixed width in twips.
    static constexpr int WidthTwips = 4980;
    // The line kept no byte for this long: the card was lifted. The unit
    // sends its copies back to back, far faster than this.
    static constexpr qint64 SilenceMs = 500;

    // "Debug.log" goes into debugFolder (the program's folder).
    explicit ctlEcardOnline(const QString& debugFolder, QWidget* parent = nullptr);

    void Connect() { connectPort(); }
    void DisConnect() { disconnectPort(); }

    // The device the open port is (empty while closed).
    QString device() const { return isConnected() ? portDevice() : QString(); }

    // Writes Text and CR LF to the open port.
    void Output(const QString& Text);

    // The steady clock that times silences on the line; by default the
    // process's.
    void setLineClock(LineClock* clock) { m_silence.setClock(clock); }

signals:
    void ComPortChanged(qint32 PortNumber);
    void Connected();
    void DisConnected();
    void Reading(qint32 CardNumber);

private:
    void portChosen(int number) override { emit ComPortChanged(number); }
    void portConnected() override;
    void portDisconnected() override { emit DisConnected(); }
    void received(const QByteArray& bytes) override;
    qint64 steadyMs() const { return m_silence.msecs(); }
    // Looks at the line; tells the framer it fell silent when it has kept
    // no byte long enough.
    void lookForSilence();
    void raise(const QList<Ecard250Framer::Piece>& pieces);
    void chkDebug_Click(bool ticked);
    void dump(const QByteArray& received);
    void appendDebugLines(const QStringList& lines) const;

    QString m_debugFolder;
    Ecard250Framer m_framer;
    qint32 m_lastRaised = 0;
    Ecard250Silence m_line{SilenceMs};
    LineClock::Timer m_silence{[this] { lookForSilence(); }};
    // The dump line in the making: 16 bytes raw and decoded, as hex and as
    // characters.
    int m_debugCount = 0;
    QString m_rawHex, m_rawText, m_decodedHex, m_decodedText;

    QCheckBox* m_chkDebug = nullptr;
};
