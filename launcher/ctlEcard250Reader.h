#pragma once

#include <data/ecard/Ecard250FrameAssembler.h>

#include <QPointer>
#include <QSerialPort>
#include <QWidget>

class PropertyBag;
class QComboBox;
class QLabel;
class QPushButton;
class clsEcardTagData;

// The launcher's own Emit 250 reader: a small panel (port list, connect
// button, status line) that reads one reading unit on a serial port by
// itself, without the device libraries, and hands each new card to its host
// once. The bytes go through the e-card codec's frame assembler, which
// lives as long as the panel: connecting and disconnecting keep its state.
class ctlEcard250Reader : public QWidget {
    Q_OBJECT
public:
    static constexpr int PortCount = 15;
    static constexpr qint32 DefaultBackColor = 0xE0E0E0;
    // The panel's fixed size in twips.
    static constexpr int WidthTwips = 3780;
    static constexpr int HeightTwips = 435;

    // The clock stamps headers and reads; without one the program's clock
    // is read.
    explicit ctlEcard250Reader(QWidget* parent = nullptr, Ecard250FrameAssembler::Clock clock = {});
    // Closes an open port without raising Disconnected.
    ~ctlEcard250Reader() override;

    // The Connected property (the name is also the event's).
    bool isConnected() const { return m_connected; }

    // The chosen entry's number, 1 to 15. Writing selects the entry without
    // ComPortChanged; a number outside 1 to 15 changes nothing.
    int ComPort() const;
    void setComPort(int value);

    // 0x00BBGGRR, the panel's background.
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);

    // Stored properties "ComPort" and "BackColor". Reading keeps the bag, so
    // a later change of either tells it through PropertyChanged.
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    void Connect();
    void Disconnect();

    QString statusText() const;

signals:
    void ComPortChanged(qint32 NewPortNumber);
    void Connected();
    void Disconnected();
    void ReadTag(const clsEcardTagData& TagData);
    void Reading(qint32 EcardNo);

private:
    void cmdMode_Click();
    void cboComPort_Click(int index);
    void readPort();
    void showStatus(const QString& text, qint32 color);
    void fillPortList();
    void notify(const QString& name);

    Ecard250FrameAssembler m_frames;
    QSerialPort m_port;
    bool m_connected = false;
    // On while the list is set from the property or from loading, so that
    // the change is not taken for the operator's.
    bool m_settingPort = false;
    qint32 m_backColor = DefaultBackColor;
    QPointer<PropertyBag> m_bag;

    QComboBox* m_cboComPort = nullptr;
    QPushButton* m_cmdMode = nullptr;
    QLabel* m_lblInfo = nullptr;
};
