/*
 * Joins three widgets to a SPORTident link and keeps both sides in step. The button and the list
 * act on the link; the link answers with displayChanged, and showLink then writes caption, state
 * text and colour and lays the row out again. The link's station and read signals go on to the
 * host unchanged. A port chosen by the operator and one set through setComPort both reach the
 * link, and m_updating tells them apart. layoutRow works out the size from the texts, and
 * resizeEvent holds the control to it.
 */
#include "ctlSportIdentReader.h"

#include "clsSportIdentTipData.h"
#include <common/ui/CaptionFit.h>
#include <common/ui/ColorValue.h>
#include <common/ui/ElidedComboBox.h>
#include <common/ui/basCommonGeneral.h>

#include <controls/PropertyBag.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Twips in the screen's pixels.
int stationPx(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// The control's design, 3780 × 435 twips: the port list 1050 twips wide,
// the button 750.
constexpr int SportIdentWidthTwips = 3780;
constexpr int SportIdentHeightTwips = 435;
constexpr int ListWidthTwips = 1050;
constexpr int ButtonWidthTwips = 750;

} // namespace

ctlSportIdentReader::ctlSportIdentReader(QWidget* parent)
    : QWidget(parent)
    , m_cboComPort(new ElidedComboBox(this))
    , m_cmdConnect(new QPushButton(this))
    , m_lblStatus(new QLabel(this))
{
    setAutoFillBackground(true);

    // Each number with the device it opens, so the operator can tell the
    // station's cable from the other adapters.
    const clsVezuvuConfigSystem config;
    m_updating = true;
    m_cboComPort->addItems(SerialPortNumber::describeAll(PortCount, [&config](int n) {
        return config.Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(n));
    }));
    m_cboComPort->setCurrentIndex(0);
    m_updating = false;
    layoutRow();

    // Wired after the list is filled, so filling it neither reaches onPortChosen nor hands the
    // link a port; that comes with setComPort or the operator's first choice.
    connect(m_cmdConnect, &QPushButton::clicked, this, &ctlSportIdentReader::onButton);
    connect(m_cboComPort, &QComboBox::currentIndexChanged, this, &ctlSportIdentReader::onPortChosen);
    connect(&m_link, &SportIdentLink::displayChanged, this, &ctlSportIdentReader::showLink);
    connect(&m_link, &SportIdentLink::StationConnected, this, &ctlSportIdentReader::StationConnected);
    connect(&m_link, &SportIdentLink::StationDisconnected, this, &ctlSportIdentReader::StationDisconnected);
    connect(&m_link, &SportIdentLink::ReadTip, this, &ctlSportIdentReader::ReadTip);
    setBackColor(DefaultBackColor);
    showLink();
}

void ctlSportIdentReader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The size asked for here comes back as a second resize event, which equals m_fixedSize and
    // ends the exchange.
    if (event->size() != m_fixedSize)
        resize(m_fixedSize);
}

void ctlSportIdentReader::layoutRow()
{
    // The design's row, each part as large as its text needs: the list
    // shows a port's name whole, the button either caption, and a state
    // wider than the line widens it and the control with it (never
    // narrower again: the status is never cut).
    const int rowHeight = std::max({stationPx(SportIdentHeightTwips) - 4, CaptionFit::ButtonHeight(*m_cmdConnect),
                                    CaptionFit::LineHeight(*m_lblStatus)});
    const int listWidth = std::max(stationPx(ListWidthTwips), m_cboComPort->minimumSizeHint().width());
    const int buttonWidth = std::max(stationPx(ButtonWidthTwips), CaptionFit::ButtonWidth(*m_cmdConnect, {QStringLiteral("接続"), QStringLiteral("切断")}));
    m_cboComPort->setGeometry(0, 2, listWidth, rowHeight);
    m_cmdConnect->setGeometry(listWidth + 2, 2, buttonWidth, rowHeight);
    // QRect's right edge is its last pixel, hence the + 1 before the gap of 4. At 15 twips a pixel
    // and with short texts the list takes 70, the button 50 from 72, so the line starts at 126 and
    // is 126 wide, ending at the design's 252.
    const int statusLeft = m_cmdConnect->geometry().right() + 1 + 4;
    const int statusWidth = std::max({stationPx(SportIdentWidthTwips) - statusLeft, m_lblStatus->width(),
                                      CaptionFit::LabelWidth(*m_lblStatus, {m_lblStatus->text()}) + 4});
    m_lblStatus->setGeometry(statusLeft, 0, statusWidth, rowHeight + 4);
    // Stored before setFixedSize, because a resize event raised by that call is compared with this
    // value.
    m_fixedSize = QSize(std::max({m_fixedSize.width(), stationPx(SportIdentWidthTwips), m_lblStatus->geometry().right() + 1}),
                        std::max(stationPx(SportIdentHeightTwips), rowHeight + 4));
    setFixedSize(m_fixedSize);
}

void ctlSportIdentReader::showLink()
{
    m_cboComPort->setEnabled(m_link.portChoiceEnabled());
    m_cmdConnect->setText(m_link.Connected() ? QStringLiteral("切断") : QStringLiteral("接続"));
    // The text goes in before layoutRow, which measures the label as it stands.
    m_lblStatus->setText(m_link.statusText());
    layoutRow();
    QPalette palette = m_lblStatus->palette();
    palette.setColor(QPalette::WindowText, m_link.statusColor());
    m_lblStatus->setPalette(palette);
    // "Connecting" must show before the port is opened, which may take a
    // while on a busy adapter.
    if (m_lblStatus->isVisible())
        m_lblStatus->repaint();
}

void ctlSportIdentReader::onButton()
{
    if (m_link.Connected())
        m_link.Disconnect();
    else
        m_link.Connect();
}

int ctlSportIdentReader::ComPort() const
{
    return m_cboComPort->currentIndex() + 1;
}

void ctlSportIdentReader::setComPort(int value)
{
    if (value >= 1 && value <= PortCount) {
        m_updating = true;
        m_cboComPort->setCurrentIndex(value - 1);
        m_updating = false;
        // Needed beside the list's own signal: selecting the position already current raises none,
        // as with port 1 on a new control, and the link would not hear of it.
        m_link.setComPort(value);
    }
    report(QStringLiteral("ComPort"));
}

void ctlSportIdentReader::onPortChosen(int index)
{
    m_link.setComPort(index + 1);
    if (!m_updating)
        emit ComPortChanged(index + 1);
}

void ctlSportIdentReader::setBackColor(qint32 color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorValue::toQColor(color));
    setPalette(palette);
    report(QStringLiteral("BackColor"));
}

void ctlSportIdentReader::report(const QString& name)
{
    // Silent until ReadProperties has stored a bag, and again once that bag is gone, since the
    // QPointer then reads null.
    if (m_bag)
        m_bag->PropertyChanged(name);
}

void ctlSportIdentReader::ReadProperties(PropertyBag& bag)
{
    // Cleared while loading, or on a second loading the two setters below would report the stored
    // values as changes to the bag of the first.
    m_bag = nullptr;
    setComPort(bag.ReadProperty(QStringLiteral("ComPort"), DefaultComPort).toInt());
    setBackColor(bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toInt());
    m_bag = &bag;
}

void ctlSportIdentReader::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("ComPort"), ComPort(), DefaultComPort);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
}
