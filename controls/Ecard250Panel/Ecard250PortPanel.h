#pragma once

#include <QIODevice>
#include <QPointer>
#include <QSerialPort>
#include <QWidget>

class PropertyBag;
class SerialLineKeeper;
class QComboBox;
class QLabel;
class QPushButton;

// The panel an Emit 250 reading unit's control is built on: the port list,
// the connect button and the status line, the stored properties "ComPort"
// and "BackColor", and the unit's serial port (9600 baud, no parity, 8 data
// bits, 2 stop bits). What the received bytes mean, and the signals the host
// sees, stay the control's own: it is told through the protected hooks.
// A line that fails while connected (the unit's cable pulled) shows as lost
// and the control hears portDisconnected; the port is opened again as soon
// as the unit is back, and the control hears portConnected, until the
// operator disconnects.
class Ecard250PortPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr qint32 DefaultBackColor = 0xE0E0E0;
    static constexpr int HeightTwips = 435;

    // Closes an open port without telling portDisconnected.
    ~Ecard250PortPanel() override;

    // The Connected property.
    bool isConnected() const { return m_connected; }

    // The chosen entry's number, 1 to portCount. Writing selects the entry
    // without portChosen; a number outside 1 to portCount changes nothing.
    int ComPort() const;
    void setComPort(int value);

    // 0x00BBGGRR, the panel's background.
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);

    // Stored properties "ComPort" and "BackColor". Reading keeps the bag, so
    // a later change of either tells it through PropertyChanged.
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    QString statusText() const;
    // Watches the open line and opens it again after a loss.
    SerialLineKeeper& lineKeeper() { return *m_keeper; }

protected:
    // portCount entries in the list, widthTwips wide, the status line from
    // statusLeftTwips; the port opens in openMode.
    Ecard250PortPanel(int portCount, int widthTwips, int statusLeftTwips, QIODevice::OpenMode openMode,
                      QWidget* parent);

    void connectPort();
    void disconnectPort();

    QSerialPort& port() { return m_port; }
    // The device the port was last opened on.
    const QString& portDevice() const { return m_device; }
    // Hands every byte waiting on the port to received() now; false when
    // none was waiting (the line was quiet at this moment).
    bool readWaitingNow();
    // The list's top and height in pixels, for controls placed in its row.
    int rowTop() const;
    // Moves the status line right to start no further left than left (in
    // pixels), for a control of the row that grew with the screen's font;
    // the panel widens to keep the line inside.
    void placeStatusFrom(int left);

    // The operator chose entry number (1 to portCount) in the list.
    virtual void portChosen(int number) = 0;
    virtual void portConnected() = 0;
    // Told only when an open port was closed.
    virtual void portDisconnected() = 0;
    // Bytes arrived on the connected port (never empty).
    virtual void received(const QByteArray& bytes) = 0;

private:
    void cmdMode_Click();
    void cboComPort_Click(int index);
    void readPort();
    void showStatus(const QString& text, qint32 color);
    void fillPortList();
    bool openPort(const QString& device);
    void onLineLost();
    void onLineRegained();
    void notify(const QString& name);

    const int m_portCount;
    const QIODevice::OpenMode m_openMode;
    QSerialPort m_port;
    QString m_device;
    bool m_connected = false;
    // How many times bytes were handed to received().
    quint64 m_reads = 0;
    // On while the list is set from the property or from loading, so that
    // the change is not taken for the operator's.
    bool m_settingPort = false;
    qint32 m_backColor = DefaultBackColor;
    QPointer<PropertyBag> m_bag;

    SerialLineKeeper* m_keeper = nullptr;
    QComboBox* m_cboComPort = nullptr;
    QPushButton* m_cmdMode = nullptr;
    QLabel* m_lblInfo = nullptr;
};
