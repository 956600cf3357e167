#pragma once

// Library-internal: the small face of the Emit serial reader.

#include "ctlEmitCardReader_p.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QComboBox;
class QPushButton;
class QRadioButton;

// A port list, the choice between the reading unit and the MTR terminal,
// and a connect button over a reader it owns. Everything the reader does
// stays in the reader; this only shows its state and passes the choices on.
class ctlEmitCardReaderWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int ComPort READ ComPort WRITE setComPort)
    Q_PROPERTY(int HardwareType READ HardwareType WRITE setHardwareType)
    Q_PROPERTY(QString ConnectString READ ConnectString WRITE setConnectString)
    Q_PROPERTY(QString DisconnectString READ DisconnectString WRITE setDisconnectString)
    Q_PROPERTY(QString ReadingUnitString READ ReadingUnitString WRITE setReadingUnitString)
    Q_PROPERTY(QString MtrString READ MtrString WRITE setMtrString)
public:
    static constexpr int PortCount = 20;

    // The properties a host keeps for the control, with their defaults.
    struct StoredProperties {
        QColor BackColor{224, 224, 224};
        int ComPort = 1;
        QString ConnectString = QStringLiteral("Connect");
        QString DisconnectString = QStringLiteral("Disconnect");
        QString ReadingUnitString = QStringLiteral("Reading Unit");
        QString MtrString = QStringLiteral("MTR 2/3");
        int HardwareType = mehtReadingUnit;
    };

    explicit ctlEmitCardReaderWidget(QWidget* parent = nullptr);

    ctlEmitCardReader& reader() { return m_reader; }

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    int ComPort() const { return m_reader.ComPort(); }
    // A number outside the list leaves the list as it was.
    void setComPort(int value);
    int HardwareType() const { return m_reader.HardwareType(); }
    void setHardwareType(int value);
    QString ConnectString() const { return m_connectString; }
    void setConnectString(const QString& text);
    QString DisconnectString() const { return m_disconnectString; }
    void setDisconnectString(const QString& text);
    QString ReadingUnitString() const { return m_readingUnitString; }
    void setReadingUnitString(const QString& text);
    QString MtrString() const { return m_mtrString; }
    void setMtrString(const QString& text);

    // The host's stored values, applied without change reports.
    void ReadProperties(const StoredProperties& values);
    StoredProperties WriteProperties() const;

    QComboBox* portList() const { return m_cboComPort; }
    QRadioButton* hardwareOption(int index) const { return m_optHardware[index]; }
    QPushButton* button() const { return m_cmdMode; }

signals:
    // A stored property changed, by its name.
    void propertyChanged(const QString& name);

private:
    void report(const QString& name);
    void fillPortList();
    void layOut();
    void showButtonCaption();
    void setChoicesEnabled(bool enabled);
    void selectHardwareOption();
    void onButton();
    void onPortChosen(int index);
    void onHardwareClicked();

    ctlEmitCardReader m_reader;
    QComboBox* m_cboComPort = nullptr;
    QRadioButton* m_optHardware[2] = {};
    QPushButton* m_cmdMode = nullptr;

    QColor m_backColor{224, 224, 224};
    QString m_connectString;
    QString m_disconnectString;
    QString m_readingUnitString;
    QString m_mtrString;
    // Set while the control changes its own list or options.
    bool m_updating = false;
    bool m_readingProperties = false;
};
