#pragma once

#include "SportIdentLink.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

class PropertyBag;
class QComboBox;
class QLabel;
class QPushButton;
class clsSportIdentTipData;

// The reading station's SPORTident reader control: a port list, a connect
// button and a status line over the link it owns. The host sets the port,
// connects, and takes each card read from ReadTip.
class ctlSportIdentReader : public QWidget {
    Q_OBJECT
public:
    static constexpr int PortCount = 15;
    static constexpr int DefaultComPort = 1;
    // &H00E0E0E0&, a Windows colour value.
    static constexpr qint32 DefaultBackColor = 0x00E0E0E0;

    explicit ctlSportIdentReader(QWidget* parent = nullptr);

    void Connect() { m_link.Connect(); }
    void Disconnect() { m_link.Disconnect(); }
    bool Connected() const { return m_link.Connected(); }

    // The selected position + 1. A value outside 1-15 is ignored; another
    // selects that port without raising ComPortChanged.
    int ComPort() const;
    void setComPort(int value);
    // A Windows colour value (&H00BBGGRR).
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);

    // Loading reads the stored properties and from then on tells that bag
    // which property changed; saving writes those that differ from their
    // defaults.
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    SportIdentLink& link() { return m_link; }
    QComboBox* portList() const { return m_cboComPort; }
    QPushButton* button() const { return m_cmdConnect; }
    QLabel* statusLine() const { return m_lblStatus; }

signals:
    void ComPortChanged(qint32 NewPortNumber);
    void StationConnected();
    void StationDisconnected();
    void ReadTip(const std::shared_ptr<clsSportIdentTipData>& TipData);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(const QString& name);
    void layoutRow();
    void showLink();
    void onButton();
    void onPortChosen(int index);

    SportIdentLink m_link;
    QComboBox* m_cboComPort = nullptr;
    QPushButton* m_cmdConnect = nullptr;
    QLabel* m_lblStatus = nullptr;
    // The design size, wider where a state's text needs it.
    QSize m_fixedSize;
    qint32 m_backColor = DefaultBackColor;
    QPointer<PropertyBag> m_bag;
    // Set while the control selects a port itself.
    bool m_updating = false;
};
