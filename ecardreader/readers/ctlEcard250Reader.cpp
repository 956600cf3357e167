/*
 * Puts a port list, a connect button, two hardware choices and a status line in front of a reading
 * service that does the actual work. What the operator or the host asks for goes straight to the
 * service; its signals come back through the connections made in the constructor, which set the
 * widgets and pass the news on to the host. The service holds the port, the hardware type and the
 * connection status, and the widgets are set from it. m_updating marks changes the control makes
 * to its own widgets, so that they are not taken for the operator's. The layout is measured from
 * the captions, so a changed caption has to be followed by layoutRow.
 */
#include "ctlEcard250Reader.h"
#include <common/ui/CaptionFit.h>
#include <common/ui/ColorValue.h>
#include <common/ui/ElidedComboBox.h>
#include <common/ui/basCommonGeneral.h>

#include <controls/PropertyBag.h>
#include <devices/zovodirivavu/clsZovodIrivavu.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <algorithm>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Twips in the screen's pixels.
int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// The design size in twips; layoutRow turns it into pixels and treats it as the least size of the
// control.
constexpr int Ecard250WidthTwips = 4650;
constexpr int Ecard250HeightTwips = 645;
// Already in pixels, unlike the two sizes above.
constexpr int OptionTop = 24;

// Every text the status line shows: it keeps room for the longest.
const char16_t* const StatusTexts[] = {u"　 接続中です ...", u"○ 接続しました", u"× 接続できません",
                                       u"× 接続していません", u"△ 別のＭＴＲが応答しました"};

// The bytes run blue, green, red from the highest down, so 0x0000FF is red. Read as a QRgb value,
// blue and red would change places, which is why showState goes through ColorValue::toQColor.
constexpr qint32 StatusGrey = 0x808080;
constexpr qint32 StatusBlue = 0xFF0000;
constexpr qint32 StatusRed = 0x0000FF;

} // namespace

ctlEcard250Reader::ctlEcard250Reader(QWidget* parent)
    : QWidget(parent)
    , m_entry(new clsZovodIrivavu(this))
    , m_service(m_entry->ReadingServiceObject())
    , m_cboComPort(new ElidedComboBox(this))
    , m_cmdConnect(new QPushButton(this))
    , m_lblStatus(new QLabel(this))
{
    setAutoFillBackground(true);
    m_optHardware[0] = new QRadioButton(this);
    m_optHardware[1] = new QRadioButton(this);
    m_cboComPort->setObjectName(QStringLiteral("cboComPort"));
    m_cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_optHardware[0]->setObjectName(QStringLiteral("optHardware0"));
    m_optHardware[1]->setObjectName(QStringLiteral("optHardware1"));

    // Each number with the device it opens, so the operator can tell the
    // reader's cable from the other adapters.
    const clsVezuvuConfigSystem config;
    m_updating = true;
    // The list must hold the ports in number order from COM1 on, as the position in it is turned
    // into a port number and back. The lookup gives the configured value for each number: for n =
    // 3 it asks for SERIAL, COM3.
    m_cboComPort->addItems(SerialPortNumber::describeAll(PortCount, [&config](int n) {
        return config.Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(n));
    }));
    m_cboComPort->setCurrentIndex(0);
    m_updating = false;
    m_service->setComPort(DefaultComPort);

    connect(m_cmdConnect, &QPushButton::clicked, this, &ctlEcard250Reader::onButton);
    connect(m_cboComPort, &QComboBox::activated, this, &ctlEcard250Reader::onPortChosen);
    // clicked comes from a press, not from setChecked, so showing the service's choice does not
    // send it back to the service.
    for (QRadioButton* option : m_optHardware)
        connect(option, &QRadioButton::clicked, this, &ctlEcard250Reader::onHardwareClicked);

    clsEmitReadingService* service = m_service;
    // The button is locked as well, so a second press cannot reach the service until Connected,
    // ConnectFailed or Disconnected unlocks it. The host is told first here; after the other three
    // the widgets are set before the host hears.
    connect(service, &clsEmitReadingService::Connecting, this, [this] {
        emit Connecting();
        m_cmdConnect->setEnabled(false);
        setChoicesEnabled(false);
        showState(QStringLiteral("　 接続中です ..."), StatusGrey);
    });
    // The port and hardware choices stay locked from Connecting on, so neither can be changed by
    // hand while connected.
    connect(service, &clsEmitReadingService::Connected, this, [this] {
        m_cmdConnect->setEnabled(true);
        showButtonCaption();
        showState(QStringLiteral("○ 接続しました"), StatusBlue);
        emit Connected();
    });
    // The caption needs no change: Connecting locked the button but left its text alone.
    connect(service, &clsEmitReadingService::ConnectFailed, this, [this] {
        m_cmdConnect->setEnabled(true);
        setChoicesEnabled(true);
        showState(QStringLiteral("× 接続できません"), StatusRed);
        emit ConnectFailed();
    });
    connect(service, &clsEmitReadingService::Disconnected, this, [this] {
        m_cmdConnect->setEnabled(true);
        showButtonCaption();
        setChoicesEnabled(true);
        showState(QStringLiteral("× 接続していません"), StatusRed);
        emit Disconnected();
    });
    // A pulled cable leaves the reader connected while it waits for the
    // device: the button still ends the wait.
    connect(service, &clsEmitReadingService::LineLost, this,
            [this] { showState(QStringLiteral("× 回線断 再接続待ち"), StatusRed); });
    // Only the status line is put back, because the loss changed neither the button nor the
    // choices.
    connect(service, &clsEmitReadingService::LineRegained, this,
            [this] { showState(QStringLiteral("○ 接続しました"), StatusBlue); });
    // The reads of the terminal that was there are not fetched from this
    // one: the operator must know that another terminal took its place.
    connect(service, &clsEmitReadingService::AnotherTerminalAnswered, this,
            [this] { showState(QStringLiteral("△ 別のＭＴＲが応答しました"), StatusRed); });
    // From here on signals are tied to signals: the host gets them with the same arguments, and
    // the control shows nothing of its own for them.
    connect(service, &clsEmitReadingService::GotMtrDataMessage, this, &ctlEcard250Reader::GotMtrDataMessage);
    connect(service, &clsEmitReadingService::GotMtrStatusMessage, this, &ctlEcard250Reader::GotMtrStatusMessage);
    connect(service, &clsEmitReadingService::GettingCardData, this, &ctlEcard250Reader::GettingCardData);
    connect(service, &clsEmitReadingService::GotCardData, this, &ctlEcard250Reader::GotCardData);
    connect(service, &clsEmitReadingService::SearchSessionFinished, this, &ctlEcard250Reader::SearchSessionFinished);
    connect(service, &clsEmitReadingService::SearchTimestampFinished, this,
            &ctlEcard250Reader::SearchTimestampFinished);
    connect(service, &clsEmitReadingService::OwedReadsLost, this, &ctlEcard250Reader::OwedReadsLost);
    connect(service, &clsEmitReadingService::KeptBooksRefused, this, &ctlEcard250Reader::KeptBooksRefused);
    connect(service, &clsEmitReadingService::OwedReadCameAfterAll, this, &ctlEcard250Reader::OwedReadCameAfterAll);
    connect(service, &clsEmitReadingService::UnplacedReads, this, &ctlEcard250Reader::UnplacedReads);

    // The disconnected state, without telling the host.
    showButtonCaption();
    setChoicesEnabled(true);
    showState(QStringLiteral("× 接続していません"), StatusRed);
    setBackColor(DefaultBackColor);
    // Setting the two captions to the values they already have puts them on the options, places
    // the second option and runs layoutRow, which gives the control its first fixed size.
    setReadingUnitString(m_readingUnitString);
    setMtrString(m_mtrString);
}

ctlEcard250Reader::~ctlEcard250Reader()
{
    if (!m_service)
        return;
    // A read held back for reads owed before it goes out as the line is let
    // go: it still reaches the host, as a closing station must not lose a
    // runner. Nothing else of the control's going does.
    clsEmitReadingService* service = m_service;
    disconnect(service, &clsEmitReadingService::Disconnected, this, nullptr);
    // Anything but medsDisconnect counts, so a line that is lost and waiting for its device is let
    // go too.
    if (service->ConnectionStatus() != medsDisconnect)
        service->Disconnect();
    // Disconnect can run the host's slots through the forwarded signals, so m_service is tested
    // again afterwards. Cutting the remaining connections keeps the lambdas above from touching
    // widgets that are being destroyed.
    if (m_service)
        m_service->disconnect(this);
}

// Whatever size a parent or layout gives, the control returns to m_fixedSize. The inner resize
// brings a second event that already has that size, which ends the recursion.
void ctlEcard250Reader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() != m_fixedSize)
        resize(m_fixedSize);
}

void ctlEcard250Reader::layoutRow()
{
    // The port list, the button and the status line share the row: the
    // button as wide as its longer caption, the status as wide as its
    // longest text, the list the rest, but never less than a few
    // characters. Only where even that leaves too little does the control
    // grow beyond its design width.
    const int rowHeight =
        std::max({px(330), CaptionFit::LineHeight(*m_lblStatus), CaptionFit::ButtonHeight(*m_cmdConnect)});
    QStringList states;
    for (const char16_t* text : StatusTexts)
        states << QString::fromUtf16(text);
    const int statusWidth = CaptionFit::LabelWidth(*m_lblStatus, states) + 4;
    // Both captions are measured, not just the one showing, so the row does not shift when the
    // button changes from one to the other.
    const int buttonWidth =
        std::max(60, CaptionFit::ButtonWidth(*m_cmdConnect, {m_connectString, m_disconnectString}));
    constexpr int gap = 2;
    // At 15 twips a pixel the design width is 310. With a button of 80 and a status of 120 the
    // list gets 310 - 80 - 120 - 6 = 104. The button then starts at 106 and the status at 190,
    // which ends exactly at 310.
    const int listWidth = std::max(m_cboComPort->minimumSizeHint().width(),
                                   px(Ecard250WidthTwips) - buttonWidth - statusWidth - 3 * gap);
    m_cboComPort->setGeometry(0, 0, listWidth, rowHeight);
    m_cmdConnect->setGeometry(listWidth + gap, 0, buttonWidth, rowHeight);
    // QRect::right() is the last pixel inside, hence the + 1 to get the edge.
    m_lblStatus->setGeometry(m_cmdConnect->geometry().right() + 1 + 2 * gap, 0, statusWidth, rowHeight);

    // The options sit below the row, never higher than OptionTop. At 15 twips a pixel a row of 22
    // puts them at 24 and leaves 43 - 24 = 19 pixels of height; a row of 30 moves them down to 32.
    const int optionTop = std::max(OptionTop, rowHeight + 2);
    // The x position is kept as setReadingUnitString left it, so the options must be moved before
    // this runs.
    for (QRadioButton* option : m_optHardware)
        option->setGeometry(option->x(), optionTop, option->sizeHint().width(),
                            std::max(option->sizeHint().height(), px(Ecard250HeightTwips) - optionTop));
    int right = px(Ecard250WidthTwips);
    int bottom = px(Ecard250HeightTwips);
    // Every direct child is measured, whether visible or not, so the control grows until none is
    // cut off at the right or bottom.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        right = std::max(right, child->geometry().right() + 1);
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    // Stored before setFixedSize, so that the resize event it causes is compared with the new
    // size.
    m_fixedSize = QSize(right, bottom);
    setFixedSize(m_fixedSize);
}

// Like the other calls that only pass on to the service, this changes no widget itself; the
// display follows when the service sends its signals.
void ctlEcard250Reader::Connect()
{
    m_service->Connect();
}

void ctlEcard250Reader::Disconnect()
{
    m_service->Disconnect();
}

VezuvuEmitReadingStatus ctlEcard250Reader::ConnectionStatus() const
{
    return m_service->ConnectionStatus();
}

int ctlEcard250Reader::ComPort() const
{
    return m_service->ComPort();
}

void ctlEcard250Reader::setEventIdentity(const QString& event)
{
    m_service->setEventIdentity(event);
}

void ctlEcard250Reader::setHeldByHost(std::function<bool(const clsEmitCardData&)> held)
{
    m_service->setHeldByHost(std::move(held));
}

void ctlEcard250Reader::setHostTakesReads(bool takes)
{
    m_service->setHostTakesReads(takes);
}

void ctlEcard250Reader::ReadsHeldChanged()
{
    m_service->ReadsHeldChanged();
}

void ctlEcard250Reader::HandUnheldAgain()
{
    m_service->HandUnheldAgain();
}

void ctlEcard250Reader::setUnplacedReadsOffered(bool offered)
{
    m_service->setUnplacedReadsOffered(offered);
}

void ctlEcard250Reader::setComPort(int value)
{
    m_service->setComPort(value);
    // The port is read back rather than taken from value, so the list shows what the service
    // really holds. COM3 is position 2; a port outside the list leaves the selection as it was,
    // though the change is still reported.
    const int port = m_service->ComPort();
    if (port >= 1 && port <= PortCount) {
        m_updating = true;
        m_cboComPort->setCurrentIndex(port - 1);
        m_updating = false;
    }
    report(QStringLiteral("ComPort"));
}

int ctlEcard250Reader::HardwareType() const
{
    return m_service->HardwareType();
}

void ctlEcard250Reader::setHardwareType(int value)
{
    m_service->setHardwareType(VezuvuEmitHardwareType(value));
    // The value serves directly as the index of the option, so the two types must stay 0 and 1 in
    // the order of the buttons. Another value still goes to the service but checks neither option
    // here.
    if (value == mehtReadingUnit || value == mehtMtr) {
        m_updating = true;
        m_optHardware[size_t(value)]->setChecked(true);
        m_updating = false;
    }
    report(QStringLiteral("HardwareType"));
}

// The options get the colour themselves, besides the control, while the list, the button and the
// status line keep their own palettes. Each palette is copied, changed in one role and put back,
// so its other colours stay.
void ctlEcard250Reader::setBackColor(qint32 color)
{
    m_backColor = color;
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_optHardware[0]),
                            static_cast<QWidget*>(m_optHardware[1])}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, ColorValue::toQColor(color));
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    report(QStringLiteral("BackColor"));
}

void ctlEcard250Reader::setConnectString(const QString& text)
{
    m_connectString = text;
    showButtonCaption();
    layoutRow();
    report(QStringLiteral("ConnectString"));
}

void ctlEcard250Reader::setDisconnectString(const QString& text)
{
    m_disconnectString = text;
    showButtonCaption();
    layoutRow();
    report(QStringLiteral("DisconnectString"));
}

void ctlEcard250Reader::setReadingUnitString(const QString& text)
{
    m_readingUnitString = text;
    m_optHardware[0]->setText(text);
    // The second choice follows the first one's caption.
    m_optHardware[0]->move(0, m_optHardware[0]->y());
    // The caption has to be set before this, as the width is measured from it. At 15 twips a pixel
    // the gap added to that width is 30 pixels. layoutRow must follow, because it keeps this x and
    // widens the control if the second option no longer fits.
    m_optHardware[1]->move(CaptionFit::ButtonWidth(*m_optHardware[0]) + px(450), m_optHardware[1]->y());
    layoutRow();
    report(QStringLiteral("ReadingUnitString"));
}

void ctlEcard250Reader::setMtrString(const QString& text)
{
    m_mtrString = text;
    m_optHardware[1]->setText(text);
    // Nothing stands to the right of this option, so a longer caption moves no other widget;
    // layoutRow only gives it its new width and lets the control grow.
    layoutRow();
    report(QStringLiteral("MtrString"));
}

void ctlEcard250Reader::SearchSession(int sessionNumber)
{
    m_service->SearchSession(sessionNumber);
}

void ctlEcard250Reader::SearchTimestamp(TimeValue startDate, TimeValue endDate)
{
    m_service->SearchTimestamp(startDate, endDate);
}

void ctlEcard250Reader::RequestHistoryMessage(quint32 packageNumber)
{
    m_service->RequestHistoryMessage(packageNumber);
}

void ctlEcard250Reader::SyncClock()
{
    m_service->SyncClock();
}

void ctlEcard250Reader::RequestStatus()
{
    m_service->RequestStatus();
}

void ctlEcard250Reader::ReadAsReadCardData(const EmitMtrDataPtr& mtrDataObject)
{
    m_service->ReadAsReadCardData(mtrDataObject);
}

EmitMtrStatusPtr ctlEcard250Reader::LatestStatusMessage() const
{
    return m_service->LatestStatusMessage();
}

EmitMtrDataPtr ctlEcard250Reader::CurrentSessionStartData() const
{
    return m_service->CurrentSessionStartData();
}

EmitMtrDataPtr ctlEcard250Reader::PreviousSessionStartData(int index) const
{
    return m_service->PreviousSessionStartData(index);
}

// The colour goes into the text role alone and uses the byte order of the Status constants.
// setText only asks for a later paint, whereas repaint draws at once.
void ctlEcard250Reader::showState(const QString& text, qint32 color)
{
    m_lblStatus->setText(text);
    QPalette palette = m_lblStatus->palette();
    palette.setColor(QPalette::WindowText, ColorValue::toQColor(color));
    m_lblStatus->setPalette(palette);
    // "Connecting" must show before the port is opened, which may take a
    // while on a busy adapter.
    if (m_lblStatus->isVisible())
        m_lblStatus->repaint();
}

void ctlEcard250Reader::setChoicesEnabled(bool enabled)
{
    m_updating = true;
    m_cboComPort->setEnabled(enabled);
    for (QRadioButton* option : m_optHardware)
        option->setEnabled(enabled);
    m_updating = false;
    // Called after the flag is cleared, since selectHardwareOption sets and clears the same flag.
    // It is a plain bool, not a count, so a nested call would end the outer guard early.
    selectHardwareOption();
}

void ctlEcard250Reader::selectHardwareOption()
{
    m_updating = true;
    // Any type other than the reading unit shows as the second option. Radio buttons with the same
    // parent exclude each other, so checking one clears the other.
    m_optHardware[m_service->HardwareType() == mehtReadingUnit ? 0 : 1]->setChecked(true);
    m_updating = false;
}

void ctlEcard250Reader::showButtonCaption()
{
    // Goes by the service's status at the moment of the call, not by the signal that led here, so
    // it must be called after the status has changed.
    m_cmdConnect->setText(m_service->ConnectionStatus() == medsConnect ? m_disconnectString : m_connectString);
}

void ctlEcard250Reader::onButton()
{
    // A press while the line is lost lands here too: the service is not disconnected then, so the
    // press ends the wait instead of starting a new attempt.
    if (m_service->ConnectionStatus() != medsDisconnect)
        m_service->Disconnect();
    else
        m_service->Connect();
}

void ctlEcard250Reader::onPortChosen(int index)
{
    // Position 0 is COM1, so choosing position 4 sets port 5.
    if (!m_updating)
        m_service->setComPort(index + 1);
}

void ctlEcard250Reader::onHardwareClicked()
{
    // One option tells enough, as the two exclude each other. Pressing the option already chosen
    // just sends the same type again.
    if (!m_updating)
        m_service->setHardwareType(m_optHardware[0]->isChecked() ? mehtReadingUnit : mehtMtr);
}

void ctlEcard250Reader::report(const QString& name)
{
    // Without a bag, as before the properties are first read and while they are being read, a
    // change goes unreported.
    if (m_bag)
        m_bag->PropertyChanged(name);
}

void ctlEcard250Reader::ReadProperties(PropertyBag& bag)
{
    // Taken away while loading, so that the setters below do not report the loaded values as
    // changes. It is set again at the end and only pointed to, not owned: the bag must outlive
    // later calls of the setters.
    m_bag = nullptr;
    setBackColor(bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toInt());
    setComPort(bag.ReadProperty(QStringLiteral("ComPort"), DefaultComPort).toInt());
    setConnectString(bag.ReadProperty(QStringLiteral("ConnectString"), QStringLiteral("Connect")).toString());
    setDisconnectString(bag.ReadProperty(QStringLiteral("DisconnectString"), QStringLiteral("Disconnect")).toString());
    setReadingUnitString(bag.ReadProperty(QStringLiteral("ReadingUnitString"), QStringLiteral("Reading Unit")).toString());
    setMtrString(bag.ReadProperty(QStringLiteral("MtrString"), QStringLiteral("MTR 2/3")).toString());
    setHardwareType(bag.ReadProperty(QStringLiteral("HardwareType"), DefaultHardwareType).toInt());
    m_bag = &bag;
}

void ctlEcard250Reader::WriteProperties(PropertyBag& bag) const
{
    // Names and defaults have to match those in ReadProperties, or a saved control would come back
    // different. The port and hardware type are asked from the service, so a choice the operator
    // made by hand is saved too.
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
    bag.WriteProperty(QStringLiteral("ComPort"), ComPort(), DefaultComPort);
    bag.WriteProperty(QStringLiteral("ConnectString"), m_connectString, QStringLiteral("Connect"));
    bag.WriteProperty(QStringLiteral("DisconnectString"), m_disconnectString, QStringLiteral("Disconnect"));
    bag.WriteProperty(QStringLiteral("ReadingUnitString"), m_readingUnitString, QStringLiteral("Reading Unit"));
    bag.WriteProperty(QStringLiteral("MtrString"), m_mtrString, QStringLiteral("MTR 2/3"));
    bag.WriteProperty(QStringLiteral("HardwareType"), HardwareType(), DefaultHardwareType);
}
