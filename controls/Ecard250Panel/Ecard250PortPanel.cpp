#include "Ecard250PortPanel.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/ColorValue.h>
#include <common/ui/ElidedComboBox.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/PropertyBag.h>
#include <platform/serial/SerialLineKeeper.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QString Connecting = QStringLiteral("　 接続中です ...");
const QString IsConnected = QStringLiteral("○ 接続しました");
const QString NotConnected = QStringLiteral("× 接続していません");
const QString CannotConnect = QStringLiteral("× 接続できません");
const QString LineLost = QStringLiteral("× 回線断 再接続待ち");
constexpr qint32 Grey = 0x808080;
constexpr qint32 Blue = 0xFF0000;
constexpr qint32 Red = 0x0000FF;

const QString ConnectCaption = QStringLiteral("接続");
const QString DisconnectCaption = QStringLiteral("切断");

constexpr qint64 InputBufferSize = 1024;
constexpr int RowHeightTwips = 315;

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

QString configuredDevice(int number)
{
    return clsVezuvuConfigSystem().Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(number));
}

} // namespace

Ecard250PortPanel::Ecard250PortPanel(int portCount, int widthTwips, int statusLeftTwips,
                                     QIODevice::OpenMode openMode, QWidget* parent)
    : QWidget(parent)
    , m_portCount(portCount)
    , m_openMode(openMode)
    // A port with its device path runs longer than the row: it shows cut
    // short, whole in its tooltip.
    , m_cboComPort(new ElidedComboBox(this))
    , m_cmdMode(new QPushButton(this))
    , m_lblInfo(new QLabel(this))
{
    m_cboComPort->setObjectName(QStringLiteral("cboComPort"));
    m_cmdMode->setObjectName(QStringLiteral("cmdMode"));
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    // Transparent: the panel's colour shows through.
    m_lblInfo->setAutoFillBackground(false);
    m_lblInfo->setTextFormat(Qt::PlainText);

    setFixedSize(px(widthTwips), px(HeightTwips));
    const int top = rowTop();
    m_cboComPort->setGeometry(px(45), top, px(1110), px(RowHeightTwips));
    m_cmdMode->setGeometry(px(1200), top, px(735), px(RowHeightTwips));
    m_lblInfo->move(px(statusLeftTwips), (height() - m_lblInfo->sizeHint().height()) / 2);
    // A larger screen font needs more than the design's width for the
    // longest status line.
    placeStatusFrom(px(statusLeftTwips));

    fillPortList();
    m_cboComPort->setCurrentIndex(0);
    setBackColor(DefaultBackColor);

    connect(m_cboComPort, &QComboBox::currentIndexChanged, this, &Ecard250PortPanel::cboComPort_Click);
    connect(m_cmdMode, &QPushButton::clicked, this, &Ecard250PortPanel::cmdMode_Click);
    connect(&m_port, &QSerialPort::readyRead, this, &Ecard250PortPanel::readPort);
    m_keeper = new SerialLineKeeper(m_port, [this] {
        const int number = ComPort();
        return openPort(SerialPortNumber::deviceFor(number, configuredDevice(number)));
    }, this);
    connect(m_keeper, &SerialLineKeeper::lineLost, this, &Ecard250PortPanel::onLineLost);
    connect(m_keeper, &SerialLineKeeper::lineRegained, this, &Ecard250PortPanel::onLineRegained);

    disconnectPort();
}

Ecard250PortPanel::~Ecard250PortPanel()
{
    m_keeper->stop();
    m_keeper->disconnect(this);
    if (m_port.isOpen())
        m_port.close();
}

int Ecard250PortPanel::rowTop() const
{
    return (height() - px(RowHeightTwips)) / 2;
}

void Ecard250PortPanel::fillPortList()
{
    // Each number with the device it opens, so the operator can tell the
    // unit's cable from the other adapters.
    m_cboComPort->addItems(SerialPortNumber::describeAll(m_portCount, configuredDevice));
    // The list stays narrow on the panel; its entries show whole.
    m_cboComPort->view()->setMinimumWidth(m_cboComPort->view()->sizeHintForColumn(0) + px(300));
}

int Ecard250PortPanel::ComPort() const
{
    return m_cboComPort->currentIndex() + 1;
}

void Ecard250PortPanel::setComPort(int value)
{
    // Below 1 would leave no entry chosen and every Connect failing.
    if (value < 1 || value > m_portCount)
        return;
    m_settingPort = true;
    m_cboComPort->setCurrentIndex(value - 1);
    m_settingPort = false;
    notify(QStringLiteral("ComPort"));
}

void Ecard250PortPanel::setBackColor(qint32 color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorValue::toQColor(color, palette));
    setPalette(palette);
    setAutoFillBackground(true);
    notify(QStringLiteral("BackColor"));
}

void Ecard250PortPanel::ReadProperties(PropertyBag& bag)
{
    m_bag = nullptr;
    setBackColor(bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toInt());
    setComPort(bag.ReadProperty(QStringLiteral("ComPort"), 1).toInt());
    m_bag = &bag;
}

void Ecard250PortPanel::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("ComPort"), ComPort(), 1);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
}

void Ecard250PortPanel::notify(const QString& name)
{
    if (m_bag)
        m_bag->PropertyChanged(name);
}

QString Ecard250PortPanel::statusText() const
{
    return m_lblInfo->text();
}

void Ecard250PortPanel::placeStatusFrom(int left)
{
    const int widestStatus =
        CaptionFit::LabelWidth(*m_lblInfo, {Connecting, IsConnected, NotConnected, CannotConnect, LineLost});
    m_lblInfo->move(std::max(m_lblInfo->x(), left), m_lblInfo->y());
    setFixedWidth(std::max(width(), m_lblInfo->x() + widestStatus + 2));
}

void Ecard250PortPanel::showStatus(const QString& text, qint32 color)
{
    QPalette palette = m_lblInfo->palette();
    palette.setColor(QPalette::WindowText, ColorValue::toQColor(color));
    m_lblInfo->setPalette(palette);
    m_lblInfo->setText(text);
    m_lblInfo->adjustSize();
}

void Ecard250PortPanel::connectPort()
{
    if (m_connected)
        return;
    showStatus(Connecting, Grey);
    m_lblInfo->repaint();

    const int number = ComPort();
    const QString device = SerialPortNumber::deviceFor(number, configuredDevice(number));
    if (!openPort(device)) {
        disconnectPort();
        showStatus(CannotConnect, Red);
        return;
    }
    m_cboComPort->setEnabled(false);
    m_cmdMode->setText(DisconnectCaption);
    showStatus(IsConnected, Blue);
    m_connected = true;
    m_keeper->watch();
    portConnected();
    // Bytes that were waiting before the port was opened are read now.
    if (m_port.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Ecard250PortPanel::readPort, Qt::QueuedConnection);
}

bool Ecard250PortPanel::openPort(const QString& device)
{
    m_port.setReadBufferSize(InputBufferSize);
    if (!SerialPortNumber::openLine(m_port, device, QSerialPort::Baud9600, QSerialPort::TwoStop, m_openMode))
        return false;
    m_device = device;
    return true;
}

void Ecard250PortPanel::onLineLost()
{
    // Still connected as the operator sees it: the button ends the wait.
    showStatus(LineLost, Red);
    portDisconnected();
}

void Ecard250PortPanel::onLineRegained()
{
    showStatus(IsConnected, Blue);
    portConnected();
    if (m_port.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Ecard250PortPanel::readPort, Qt::QueuedConnection);
}

void Ecard250PortPanel::disconnectPort()
{
    m_keeper->stop();
    m_cboComPort->setEnabled(true);
    m_cmdMode->setText(ConnectCaption);
    showStatus(NotConnected, Red);
    if (!m_connected)
        return;
    m_connected = false;
    if (m_port.isOpen()) {
        m_port.close();
        portDisconnected();
    }
}

void Ecard250PortPanel::cmdMode_Click()
{
    if (m_connected)
        disconnectPort();
    else
        connectPort();
}

void Ecard250PortPanel::cboComPort_Click(int index)
{
    if (m_settingPort)
        return;
    portChosen(index + 1);
}

void Ecard250PortPanel::readPort()
{
    if (!m_connected || !m_port.isOpen())
        return;
    const QByteArray received = m_port.readAll();
    if (received.isEmpty())
        return;
    ++m_reads;
    this->received(received);
}

bool Ecard250PortPanel::readWaitingNow()
{
    if (!m_connected || !m_port.isOpen())
        return false;
    const quint64 before = m_reads;
    const QPointer<Ecard250PortPanel> alive(this);
    if (!SerialPortNumber::fetchHeld(m_port, this))
        return true;
    readPort();
    return !alive || m_reads != before;
}
