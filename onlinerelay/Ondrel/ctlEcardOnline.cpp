#include "ctlEcardOnline.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/PropertyBag.h>
#include <platform/clock/ProgramClock.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString Connecting = QStringLiteral("　 接続中です ...");
const QString IsConnected = QStringLiteral("○ 接続しました");
const QString NotConnected = QStringLiteral("× 接続していません");
const QString CannotConnect = QStringLiteral("× 接続できません");
constexpr qint32 Grey = 0x808080;
constexpr qint32 Blue = 0xFF0000;
constexpr qint32 Red = 0x0000FF;

constexpr qint64 InputBufferSize = 1024;
constexpr int DumpWidth = 16;

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

QString hexOf(quint8 b)
{
    return QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QChar charOf(quint8 b)
{
    return b >= 32 && b <= 126 ? QChar(b) : QChar(u'.');
}

QString configuredDevice(int number)
{
    return clsVezuvuConfigSystem().Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(number));
}

} // namespace

ctlEcardOnline::ctlEcardOnline(const QString& debugFolder, QWidget* parent)
    : QWidget(parent)
    , m_debugFolder(debugFolder)
    , m_cboComPort(new QComboBox(this))
    , m_cmdMode(new QPushButton(this))
    , m_chkDebug(new QCheckBox(QStringLiteral("デバッグ"), this))
    , m_lblInfo(new QLabel(this))
{
    m_cboComPort->setObjectName(QStringLiteral("cboComPort"));
    m_cmdMode->setObjectName(QStringLiteral("cmdMode"));
    m_chkDebug->setObjectName(QStringLiteral("chkDebug"));
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setTextFormat(Qt::PlainText);

    setFixedSize(px(WidthTwips), px(HeightTwips));
    const int top = (height() - px(315)) / 2;
    m_cboComPort->setGeometry(px(45), top, px(1110), px(315));
    m_cmdMode->setGeometry(px(1200), top, px(735), px(315));
    m_chkDebug->setGeometry(px(1980), top, px(1000), px(315));
    m_lblInfo->move(px(3030), (height() - m_lblInfo->sizeHint().height()) / 2);

    // Each number with the device it opens, so the operator can tell the
    // unit's cable from the other adapters.
    m_cboComPort->addItems(SerialPortNumber::describeAll(PortCount, configuredDevice));
    m_cboComPort->view()->setMinimumWidth(m_cboComPort->view()->sizeHintForColumn(0) + px(300));
    m_cboComPort->setCurrentIndex(0);
    setBackColor(DefaultBackColor);

    connect(m_cboComPort, &QComboBox::currentIndexChanged, this, &ctlEcardOnline::cboComPort_Click);
    connect(m_cmdMode, &QPushButton::clicked, this, &ctlEcardOnline::cmdMode_Click);
    connect(m_chkDebug, &QCheckBox::toggled, this, &ctlEcardOnline::chkDebug_Click);
    connect(&m_port, &QSerialPort::readyRead, this, &ctlEcardOnline::readPort);

    DisConnect();
}

ctlEcardOnline::~ctlEcardOnline()
{
    if (m_port.isOpen())
        m_port.close();
}

int ctlEcardOnline::ComPort() const
{
    return m_cboComPort->currentIndex() + 1;
}

void ctlEcardOnline::setComPort(int value)
{
    if (value < 1 || value > PortCount)
        return;
    m_settingPort = true;
    m_cboComPort->setCurrentIndex(value - 1);
    m_settingPort = false;
    notify(QStringLiteral("ComPort"));
}

void ctlEcardOnline::setBackColor(qint32 color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorValue::toQColor(color, palette));
    setPalette(palette);
    setAutoFillBackground(true);
    notify(QStringLiteral("BackColor"));
}

void ctlEcardOnline::ReadProperties(PropertyBag& bag)
{
    m_bag = nullptr;
    setBackColor(bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toInt());
    setComPort(bag.ReadProperty(QStringLiteral("ComPort"), 1).toInt());
    m_bag = &bag;
}

void ctlEcardOnline::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("ComPort"), ComPort(), 1);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
}

void ctlEcardOnline::notify(const QString& name)
{
    if (m_bag)
        m_bag->PropertyChanged(name);
}

QString ctlEcardOnline::statusText() const
{
    return m_lblInfo->text();
}

void ctlEcardOnline::showStatus(const QString& text, qint32 color)
{
    QPalette palette = m_lblInfo->palette();
    palette.setColor(QPalette::WindowText, ColorValue::toQColor(color));
    m_lblInfo->setPalette(palette);
    m_lblInfo->setText(text);
    m_lblInfo->adjustSize();
}

void ctlEcardOnline::Connect()
{
    if (m_connected)
        return;
    showStatus(Connecting, Grey);
    m_lblInfo->repaint();

    const int number = ComPort();
    const QString device = SerialPortNumber::deviceFor(number, configuredDevice(number));
    bool opened = false;
    if (!device.isEmpty()) {
        m_port.setPortName(device);
        m_port.setReadBufferSize(InputBufferSize);
        opened = m_port.open(QIODevice::ReadWrite) && m_port.setBaudRate(QSerialPort::Baud9600)
            && m_port.setParity(QSerialPort::NoParity) && m_port.setDataBits(QSerialPort::Data8)
            && m_port.setStopBits(QSerialPort::TwoStop) && m_port.setFlowControl(QSerialPort::NoFlowControl);
    }
    if (!opened) {
        // A port that opened before a later step failed would stay busy.
        if (m_port.isOpen())
            m_port.close();
        DisConnect();
        showStatus(CannotConnect, Red);
        return;
    }
    m_device = device;
    m_cboComPort->setEnabled(false);
    m_cmdMode->setText(QStringLiteral("切断"));
    showStatus(IsConnected, Blue);
    m_connected = true;
    emit Connected();
    if (m_port.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ctlEcardOnline::readPort, Qt::QueuedConnection);
}

void ctlEcardOnline::DisConnect()
{
    m_cboComPort->setEnabled(true);
    m_cmdMode->setText(QStringLiteral("接続"));
    showStatus(NotConnected, Red);
    if (!m_connected)
        return;
    m_connected = false;
    if (m_port.isOpen()) {
        m_port.close();
        emit DisConnected();
    }
}

void ctlEcardOnline::cmdMode_Click()
{
    if (m_connected)
        DisConnect();
    else
        Connect();
}

void ctlEcardOnline::cboComPort_Click(int index)
{
    if (!m_settingPort)
        emit ComPortChanged(index + 1);
}

void ctlEcardOnline::Output(const QString& Text)
{
    if (!m_port.isOpen())
        return;
    m_port.write(Cp932::encode(Text) + "\r\n");
}

void ctlEcardOnline::chkDebug_Click(bool ticked)
{
    if (!ticked)
        return;
    QFile file(CbasGeneral::AddPathDelimiter(m_debugFolder) + QStringLiteral("Debug.log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(ProgramClock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1() + "\r\n");
}

void ctlEcardOnline::readPort()
{
    if (!m_connected || !m_port.isOpen())
        return;
    const QByteArray received = m_port.readAll();
    if (received.isEmpty())
        return;
    if (m_chkDebug->isChecked())
        dump(received);
    const QPointer<ctlEcardOnline> alive(this);
    for (const Ecard250FrameAssembler::Event& event : m_headers.FeedEvents(received)) {
        if (!alive)
            return;
        // The unit repeats a card's frame while it lies there: only a card
        // other than the last raised one is told.
        if (event.kind != Ecard250FrameAssembler::Event::NewCard || event.cardNumber == m_lastRaised)
            continue;
        m_lastRaised = event.cardNumber;
        emit Reading(event.cardNumber);
    }
}

void ctlEcardOnline::dump(const QByteArray& received)
{
    QByteArray lines;
    for (const char c : received) {
        const quint8 raw = quint8(c);
        const quint8 decoded = raw ^ Ecard250FrameAssembler::LineCode;
        m_rawHex += hexOf(raw);
        m_rawText += charOf(raw);
        m_decodedHex += hexOf(decoded);
        m_decodedText += charOf(decoded);
        if (++m_debugCount < DumpWidth)
            continue;
        lines += (m_rawHex + m_rawText + u' ' + m_decodedHex + m_decodedText).toLatin1() + "\r\n";
        m_rawHex.clear();
        m_rawText.clear();
        m_decodedHex.clear();
        m_decodedText.clear();
        m_debugCount = 0;
    }
    if (lines.isEmpty())
        return;
    QFile file(CbasGeneral::AddPathDelimiter(m_debugFolder) + QStringLiteral("Debug.log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(lines);
}
