#pragma once

#include <data/ecard/Ecard250FrameAssembler.h>

#include <QPointer>
#include <QSerialPort>
#include <QWidget>

class PropertyBag;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// One Emit 250 reading unit watched for the card numbers going by: a small
// panel (port list, connect button, debug box, status line) that raises
// Reading each time a header of a card other than the last raised one
// passes. Only the header stage of the e-card codec's assembler is used;
// the punches are not taken in. With the debug box ticked every byte
// received is dumped to "Debug.log".
class ctlEcardOnline : public QWidget {
    Q_OBJECT
public:
    static constexpr int PortCount = 20;
    static constexpr qint32 DefaultBackColor = 0xE0E0E0;
    // The panel's fixed size in twips.
    static constexpr int WidthTwips = 4980;
    static constexpr int HeightTwips = 435;

    // "Debug.log" goes into debugFolder (the program's folder).
    explicit ctlEcardOnline(const QString& debugFolder, QWidget* parent = nullptr);
    // Closes an open port without raising DisConnected.
    ~ctlEcardOnline() override;

    // The Connected property (the name is also the event's).
    bool isConnected() const { return m_connected; }
    void Connect();
    void DisConnect();

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);

    // The chosen entry, 1 to 20; writing selects it without ComPortChanged,
    // and a number outside 1 to 20 changes nothing.
    int ComPort() const;
    void setComPort(int value);
    // The device the open port is (empty while closed).
    QString device() const { return m_connected ? m_device : QString(); }

    // Stored properties "ComPort" and "BackColor". Reading keeps the bag, so
    // a later change of either tells it through PropertyChanged.
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // Writes Text and CR LF to the open port.
    void Output(const QString& Text);

    QString statusText() const;

signals:
    void ComPortChanged(qint32 PortNumber);
    void Connected();
    void DisConnected();
    void Reading(qint32 CardNumber);

private:
    void cmdMode_Click();
    void cboComPort_Click(int index);
    void chkDebug_Click(bool ticked);
    void readPort();
    void dump(const QByteArray& received);
    void showStatus(const QString& text, qint32 color);
    void notify(const QString& name);

    QString m_debugFolder;
    Ecard250FrameAssembler m_headers{{}, Ecard250FrameAssembler::Stage::HeadersOnly};
    QSerialPort m_port;
    QString m_device;
    bool m_connected = false;
    bool m_settingPort = false;
    qint32 m_backColor = DefaultBackColor;
    qint32 m_lastRaised = 0;
    QPointer<PropertyBag> m_bag;
    // The dump line in the making: 16 bytes raw and decoded, as hex and as
    // characters.
    int m_debugCount = 0;
    QString m_rawHex, m_rawText, m_decodedHex, m_decodedText;

    QComboBox* m_cboComPort = nullptr;
    QPushButton* m_cmdMode = nullptr;
    QCheckBox* m_chkDebug = nullptr;
    QLabel* m_lblInfo = nullptr;
};
