#include "ctlEcard250Reader.h"

#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/PropertyBag.h>
#include <data/ecard/clsEcardTagData.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

const QString Connecting = QStringLiteral("　 接続中です ...");
const QString IsConnected = QStringLiteral("○ 接続しました");
const QString NotConnected = QStringLiteral("× 接続していません");
const QString CannotConnect = QStringLiteral("× 接続できません");
constexpr qint32 Grey = 0x808080;
constexpr qint32 Blue = 0xFF0000;
constexpr qint32 Red = 0x0000FF;

const QString ConnectCaption = QStringLiteral("接続");
const QString DisconnectCaption = QStringLiteral("切断");

// The unit reads 9600 baud, no parity, 8 data bits and 2 stop bits; the
// reader only listens.
constexpr qint64 InputBufferSize = 1024;

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

} // namespace

ctlEcard250Reader::ctlEcard250Reader(QWidget* parent, Ecard250FrameAssembler::Clock clock)
    : QWidget(parent)
    , m_frames(std::move(clock))
    , m_cboComPort(new QComboBox(this))
    , m_cmdMode(new QPushButton(this))
    , m_lblInfo(new QLabel(this))
{
    m_cboComPort->setObjectName(QStringLiteral("cboComPort"));
    m_cmdMode->setObjectName(QStringLiteral("cmdMode"));
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    // Transparent: the panel's colour shows through.
    m_lblInfo->setAutoFillBackground(false);
    m_lblInfo->setTextFormat(Qt::PlainText);

    setFixedSize(px(WidthTwips), px(HeightTwips));
    const int top = (height() - px(315)) / 2;
    m_cboComPort->setGeometry(px(45), top, px(1110), px(315));
    m_cmdMode->setGeometry(px(1200), top, px(735), px(315));
    m_lblInfo->move(px(2010), (height() - m_lblInfo->sizeHint().height()) / 2);

    fillPortList();
    m_cboComPort->setCurrentIndex(0);
    setBackColor(DefaultBackColor);

    connect(m_cboComPort, &QComboBox::currentIndexChanged, this, &ctlEcard250Reader::cboComPort_Click);
    connect(m_cmdMode, &QPushButton::clicked, this, &ctlEcard250Reader::cmdMode_Click);
    connect(&m_port, &QSerialPort::readyRead, this, &ctlEcard250Reader::readPort);

    Disconnect();
}

ctlEcard250Reader::~ctlEcard250Reader()
{
    if (m_port.isOpen())
        m_port.close();
}

void ctlEcard250Reader::fillPortList()
{
    // Each number with the device it opens, so the operator can tell the
    // reader's cable from the other adapters.
    const clsVezuvuConfigSystem config;
    m_cboComPort->addItems(SerialPortNumber::describeAll(PortCount, [&config](int n) {
        return config.Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(n));
    }));
    // The list stays narrow on the panel; its entries show whole.
    m_cboComPort->view()->setMinimumWidth(m_cboComPort->view()->sizeHintForColumn(0) + px(300));
}

int ctlEcard250Reader::ComPort() const
{
    return m_cboComPort->currentIndex() + 1;
}

void ctlEcard250Reader::setComPort(int value)
{
    // Below 1 would leave no entry chosen and every Connect failing.
    if (value < 1 || value > PortCount)
        return;
    m_settingPort = true;
    m_cboComPort->setCurrentIndex(value - 1);
    m_settingPort = false;
    notify(QStringLiteral("ComPort"));
}

void ctlEcard250Reader::setBackColor(qint32 color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorValue::toQColor(color, palette));
    setPalette(palette);
    setAutoFillBackground(true);
    notify(QStringLiteral("BackColor"));
}

void ctlEcard250Reader::ReadProperties(PropertyBag& bag)
{
    m_bag = nullptr;
    setBackColor(bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toInt());
    setComPort(bag.ReadProperty(QStringLiteral("ComPort"), 1).toInt());
    m_bag = &bag;
}

void ctlEcard250Reader::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("ComPort"), ComPort(), 1);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
}

void ctlEcard250Reader::notify(const QString& name)
{
    if (m_bag)
        m_bag->PropertyChanged(name);
}

QString ctlEcard250Reader::statusText() const
{
    return m_lblInfo->text();
}

void ctlEcard250Reader::showStatus(const QString& text, qint32 color)
{
    QPalette palette = m_lblInfo->palette();
    palette.setColor(QPalette::WindowText, ColorValue::toQColor(color));
    m_lblInfo->setPalette(palette);
    m_lblInfo->setText(text);
    m_lblInfo->adjustSize();
}

void ctlEcard250Reader::Connect()
{
    if (m_connected)
        return;
    showStatus(Connecting, Grey);
    m_lblInfo->repaint();

    const int number = ComPort();
    const QString configured =
        clsVezuvuConfigSystem().Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(number));
    const QString device = SerialPortNumber::deviceFor(number, configured);
    bool opened = false;
    if (!device.isEmpty()) {
        m_port.setPortName(device);
        m_port.setReadBufferSize(InputBufferSize);
        opened = m_port.open(QIODevice::ReadOnly) && m_port.setBaudRate(QSerialPort::Baud9600)
            && m_port.setParity(QSerialPort::NoParity) && m_port.setDataBits(QSerialPort::Data8)
            && m_port.setStopBits(QSerialPort::TwoStop) && m_port.setFlowControl(QSerialPort::NoFlowControl);
    }
    if (!opened) {
        // A port that opened before a later step failed is closed again, or
        // it would stay busy and every later attempt would fail.
        if (m_port.isOpen())
            m_port.close();
        Disconnect();
        showStatus(CannotConnect, Red);
        return;
    }
    m_cboComPort->setEnabled(false);
    m_cmdMode->setText(DisconnectCaption);
    showStatus(IsConnected, Blue);
    m_connected = true;
    emit Connected();
    // Bytes that were waiting before the port was opened are read now.
    if (m_port.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ctlEcard250Reader::readPort, Qt::QueuedConnection);
}

void ctlEcard250Reader::Disconnect()
{
    m_cboComPort->setEnabled(true);
    m_cmdMode->setText(ConnectCaption);
    showStatus(NotConnected, Red);
    if (!m_connected)
        return;
    m_connected = false;
    if (m_port.isOpen()) {
        m_port.close();
        emit Disconnected();
    }
}

void ctlEcard250Reader::cmdMode_Click()
{
    if (m_connected)
        Disconnect();
    else
        Connect();
}

void ctlEcard250Reader::cboComPort_Click(int index)
{
    if (m_settingPort)
        return;
    emit ComPortChanged(index + 1);
}

void ctlEcard250Reader::readPort()
{
    if (!m_connected || !m_port.isOpen())
        return;
    const QByteArray received = m_port.readAll();
    if (received.isEmpty())
        return;
    // Every event of the arrival is raised, as the unit sent it, even when a
    // host's handler disconnects on the way; only a deleted panel stops.
    const QPointer<ctlEcard250Reader> alive(this);
    for (const Ecard250FrameAssembler::Event& event : m_frames.FeedEvents(received)) {
        if (!alive)
            return;
        if (event.kind == Ecard250FrameAssembler::Event::NewCard) {
            emit Reading(event.cardNumber);
            continue;
        }
        clsEcardTagData tag;
        tag.ReadData(event.frame, event.time);
        emit ReadTag(tag);
    }
}
