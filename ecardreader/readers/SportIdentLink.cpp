#include "SportIdentLink.h"

#include "clsSportIdentTipData.h"

#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QMessageBox>
#include <QPointer>

const QString SportIdentLink::MessageTitle = QStringLiteral("SPORTIdent Reader");
const QString SportIdentLink::InvalidDataMessage = QStringLiteral("不正データです");

namespace {

const QColor Grey(0x80, 0x80, 0x80);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);

const QString NotConnected = QStringLiteral("× 接続していません");
const QString CannotConnect = QStringLiteral("× 接続できません");
const QString IsConnected = QStringLiteral("○ 接続しました");
const QString LineLost = QStringLiteral("× 回線断 再接続待ち");

const QByteArray OpeningCommand = QByteArray::fromHex("0202704D03");
const QByteArray ReadCardCommand = QByteArray::fromHex("02023103");
const QByteArray Acknowledge(1, SportIdentFramer::Ack);

const QString TurnOff = QStringLiteral("027810026003");
const QString CardInserted = QStringLiteral("02464903");
const QString CardRemoved = QStringLiteral("02464F03");

// The card's contents in full: STX, the command byte, the station code, the
// card's 128 bytes and ETX, once the escapes are out.
constexpr qsizetype WholeContentsBytes = 132;

// Contents cut right after an escaping DLE take the STX of the station's
// next frame for an escaped data byte, and close at that frame's ETX. The
// frames a station sends after a cut answer are the card taken out, the next
// card put in, or its turning off: the frame that closed the contents, when
// it is one of them and the contents are not whole, or none. (A cut right
// after the escape of the 30th punch's code is made whole by the frame
// after it; those contents hold the card's data up to there and are read as
// the card.)
QByteArray frameBehindCut(const QByteArray& contents)
{
    if (SportIdentFramer::unescape(contents).size() == WholeContentsBytes)
        return {};
    for (const QString& message : {CardRemoved, CardInserted, TurnOff}) {
        const QByteArray bytes = QByteArray::fromHex(message.toLatin1());
        if (contents.size() > bytes.size() + 1 && contents.endsWith(SportIdentFramer::Dle + bytes))
            return bytes;
    }
    return {};
}

// The station answers the opening command with its own code between the
// command byte and "M": any code of one byte, escaped when below 0x20. A
// read-out station answers with the code it was given, not one fixed value.
bool connectAnswer(const QByteArray& frame, int* stationCode)
{
    const QByteArray bytes = SportIdentFramer::unescape(frame);
    if (bytes.size() != 5 || bytes.at(0) != SportIdentFramer::Stx || bytes.at(1) != 0x70 || bytes.at(3) != 0x4D
        || bytes.at(4) != SportIdentFramer::Etx || bytes.at(2) == 0)
        return false;
    *stationCode = uchar(bytes.at(2));
    return true;
}

} // namespace

SportIdentLink::SportIdentLink(QObject* parent)
    : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(DefaultAnswerTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &SportIdentLink::onTimeout);
    connect(&m_port, &QSerialPort::readyRead, this, &SportIdentLink::readWaiting);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SportIdentLink::onPortError);
    connect(&m_keeper, &SerialLineKeeper::lineLost, this, &SportIdentLink::onLineLost);
    connect(&m_keeper, &SerialLineKeeper::lineRegained, this, &SportIdentLink::onLineRegained);
    m_presenter = [](const QString& text, const QString& title) {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
        box.exec();
    };
    Disconnect();
}

SportIdentLink::~SportIdentLink()
{
    m_timeout.stop();
    m_keeper.stop();
    disconnect(&m_port, nullptr, this, nullptr);
    disconnect(&m_keeper, nullptr, this, nullptr);
    if (m_port.isOpen())
        m_port.close();
}

void SportIdentLink::setStatus(const QString& text, const QColor& color)
{
    m_statusText = text;
    m_statusColor = color;
    emit displayChanged();
}

void SportIdentLink::Connect()
{
    if (m_connected || m_timeout.isActive())
        return;
    m_portChoiceEnabled = false;
    setStatus(QStringLiteral("　 接続中です ..."), Grey);
    m_timeout.start();

    bool opened = openPort();
    if (opened)
        opened = m_port.write(OpeningCommand) == OpeningCommand.size();
    if (!opened)
        failConnect();
}

bool SportIdentLink::openPort()
{
    forgetHalfFrames();
    const QString configured =
        clsVezuvuConfigSystem().Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(m_comPort));
    return SerialPortNumber::openLine(m_port, SerialPortNumber::deviceFor(m_comPort, configured), 4800,
                                      QSerialPort::OneStop);
}

void SportIdentLink::forgetHalfFrames()
{
    // A card half read is gone with the line; the station sends it again
    // when it is inserted again. Its bytes that came are no frame's start:
    // joined to the station's next frame they would keep its answer to the
    // opening command from being seen.
    m_receiving = false;
    m_framer.clear();
}

void SportIdentLink::onLineLost()
{
    forgetHalfFrames();
    setStatus(LineLost, Red);
}

void SportIdentLink::onLineRegained()
{
    // A station that lost its power has left the mode it was opened in: it
    // is opened again, and shown connected only once it has answered.
    if (m_port.write(OpeningCommand) != OpeningCommand.size())
        m_keeper.markLost();
}

void SportIdentLink::failConnect()
{
    // A port that opened but could not be set up is not left open behind a
    // "cannot connect".
    closePort();
    m_timeout.stop();
    Disconnect();
    setStatus(CannotConnect, Red);
}

void SportIdentLink::onTimeout()
{
    failConnect();
}

void SportIdentLink::closePort()
{
    if (m_port.isOpen())
        m_port.close();
    forgetHalfFrames();
}

void SportIdentLink::Disconnect()
{
    m_keeper.stop();
    m_portChoiceEnabled = true;
    if (!m_connected) {
        // Still waiting for the answer: the station must not connect after
        // the host let go of it.
        if (m_timeout.isActive()) {
            m_timeout.stop();
            closePort();
        }
        setStatus(NotConnected, Red);
        return;
    }
    // A lost line has its port closed already; it was connected all the
    // same, and the host hears that it is not any more.
    m_connected = false;
    m_receiving = false;
    setStatus(NotConnected, Red);
    closePort();
    emit StationDisconnected();
}

void SportIdentLink::onPortError(QSerialPort::SerialPortError error)
{
    // The adapter pulled out while the station's answer is awaited: it
    // cannot come. A connected line is the line keeper's.
    if (error == QSerialPort::ResourceError && m_port.isOpen() && !m_connected && m_timeout.isActive())
        failConnect();
}

void SportIdentLink::readWaiting()
{
    receive(m_port.readAll());
}

void SportIdentLink::send(const QByteArray& bytes)
{
    if (m_port.isOpen())
        m_port.write(bytes);
}

void SportIdentLink::receive(const QByteArray& bytes)
{
    m_framer.append(bytes);
    QPointer<SportIdentLink> alive(this);
    while (const std::optional<SportIdentFramer::Frame> frame = m_framer.takeFrame()) {
        if (!m_framer.waiting().isEmpty())
            m_log.write(QStringLiteral("Buffer: ") + SportIdentFramer::toHex(m_framer.waiting()));
        if (frame->cut)
            handleCutFrame(frame->bytes);
        else
            handleFrame(frame->bytes);
        // A host may end the control from one of its events.
        if (!alive)
            return;
    }
}

void SportIdentLink::handleCutFrame(const QByteArray& frame)
{
    // The card's contents stopped and the station has started another
    // frame: the card is not read, and the station reads it again when it
    // is inserted again. Unacknowledged, it does not beep for it. A frame
    // after this one is no card's contents.
    if (!m_receiving)
        return;
    m_log.write(QStringLiteral("ＳＩチップデータ中断: ") + SportIdentFramer::toHex(frame));
    m_receiving = false;
}

void SportIdentLink::handleFrame(const QByteArray& frame)
{
    const QString hex = SportIdentFramer::toHex(frame);
    int stationCode = 0;
    if (m_receiving) {
        if (const QByteArray next = frameBehindCut(frame); !next.isEmpty()) {
            handleCutFrame(frame.left(frame.size() - next.size()));
            handleFrame(next);
            return;
        }
        m_log.write(QStringLiteral("ＳＩチップデータ: ") + hex);
        m_receiving = false;
        send(Acknowledge);
        auto tip = std::make_shared<clsSportIdentTipData>();
        tip->setDebugLog(m_log);
        tip->Parse(hex);
        if (tip->IsValid())
            emit ReadTip(tip);
        else if (m_presenter)
            m_presenter(InvalidDataMessage, MessageTitle);
    } else if (connectAnswer(frame, &stationCode)) {
        m_log.write(QStringLiteral("接続開始: ") + hex);
        m_log.write(QStringLiteral("Station ") + QString::number(stationCode));
        m_receiving = false;
        m_timeout.stop();
        // After a lost line the keeper watches already, and the host, which
        // never heard the station go, is not told it came: it hears each
        // change once.
        const bool change = !m_connected;
        if (change)
            m_keeper.watch();
        m_connected = true;
        setStatus(IsConnected, Blue);
        if (change)
            emit StationConnected();
    } else if (hex == TurnOff) {
        m_log.write(QStringLiteral("ターンオフ: ") + hex);
        m_receiving = false;
        m_keeper.stop();
        closePort();
        m_connected = false;
        m_portChoiceEnabled = true;
        setStatus(NotConnected, Red);
        emit StationDisconnected();
    } else if (hex == CardInserted) {
        m_log.write(QStringLiteral("ＳＩデータ受信開始: ") + hex);
        m_receiving = true;
        send(ReadCardCommand);
    }
}
