/*
 * Lets an operator pick a serial port and one of two hardware types, then open or close the card
 * reader with a single button. Choices and host setters both pass through the set methods, which
 * hand the value to the reader, bring the controls into line and announce the property. The
 * reader's signals come back to switch the caption and to lock the choices while a connection is
 * open. Two flags keep this from looping: one marks control changes made by code, the other
 * silences announcements while stored properties load.
 */
#include "ctlEmitCardReaderWidget_p.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/ElidedComboBox.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Twips at 15 a pixel.
constexpr int px(int twips)
{
    return twips / 15;
}

// 780 twips give 52 pixels, which holds the option row: it starts at 28 and is 22 high, so it ends
// at 50.
constexpr int HeightPx = px(780);
constexpr int MinWidthPx = px(2715);
constexpr int OptionTop = 28;

} // namespace

ctlEmitCardReaderWidget::ctlEmitCardReaderWidget(QWidget* parent)
    : QWidget(parent)
    // A port with its device path runs longer than the row: it shows cut
    // short, whole in its tooltip.
    , m_cboComPort(new ElidedComboBox(this))
    , m_cmdMode(new QPushButton(this))
{
    setAutoFillBackground(true);
    m_optHardware[0] = new QRadioButton(this);
    m_optHardware[1] = new QRadioButton(this);
    m_cboComPort->setGeometry(0, 0, 120, 24);
    m_cmdMode->setGeometry(124, 0, 100, 24);

    // The list is filled and the first row chosen before the signals are connected, so neither
    // reaches a handler.
    m_updating = true;
    fillPortList();
    m_cboComPort->setCurrentIndex(0);
    m_optHardware[0]->setChecked(true);
    m_updating = false;

    connect(m_cmdMode, &QPushButton::clicked, this, &ctlEmitCardReaderWidget::onButton);
    connect(m_cboComPort, &QComboBox::currentIndexChanged, this, &ctlEmitCardReaderWidget::onPortChosen);
    for (QRadioButton* option : m_optHardware)
        connect(option, &QRadioButton::clicked, this, &ctlEmitCardReaderWidget::onHardwareClicked);

    // The reader emits this before it opens the port, so the port and type cannot be changed by
    // hand while the attempt runs.
    connect(&m_reader, &ctlEmitCardReader::Connecting, this, [this] {
        m_cmdMode->setEnabled(false);
        setChoicesEnabled(false);
        selectHardwareOption();
    });
    // The caption needs no change here, because it still shows the connect text.
    connect(&m_reader, &ctlEmitCardReader::ConnectFailed, this, [this] {
        m_cmdMode->setEnabled(true);
        setChoicesEnabled(true);
    });
    // The choices stay disabled until Disconnected arrives. The reader sets its status before it
    // emits, so the caption already reads the new state.
    connect(&m_reader, &ctlEmitCardReader::Connected, this, [this] {
        showButtonCaption();
        m_cmdMode->setEnabled(true);
    });
    connect(&m_reader, &ctlEmitCardReader::Disconnected, this, [this] {
        showButtonCaption();
        m_cmdMode->setEnabled(true);
        setChoicesEnabled(true);
    });

    // Running the defaults through the setters gives the captions, colours and first layout
    // without announcing any change.
    ReadProperties(StoredProperties{});
}

// Row 0 must be port 1: setComPort and onPortChosen convert between row and port number by one.
void ctlEmitCardReaderWidget::fillPortList()
{
    // Each number with the device it opens, so the operator can tell the
    // reader's cable from the other adapters.
    const clsVezuvuConfigSystem config;
    m_cboComPort->addItems(SerialPortNumber::describeAll(PortCount, [&config](int n) {
        return config.Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(n));
    }));
}

void ctlEmitCardReaderWidget::report(const QString& name)
{
    if (!m_readingProperties)
        emit propertyChanged(name);
}

void ctlEmitCardReaderWidget::ReadProperties(const StoredProperties& values)
{
    m_readingProperties = true;
    setBackColor(values.BackColor);
    setComPort(values.ComPort);
    setConnectString(values.ConnectString);
    setDisconnectString(values.DisconnectString);
    setReadingUnitString(values.ReadingUnitString);
    setMtrString(values.MtrString);
    setHardwareType(values.HardwareType);
    m_readingProperties = false;
}

// The values fill StoredProperties by position, so their order here must follow the order of its
// fields.
ctlEmitCardReaderWidget::StoredProperties ctlEmitCardReaderWidget::WriteProperties() const
{
    return {m_backColor, ComPort(), m_connectString, m_disconnectString,
            m_readingUnitString, m_mtrString, HardwareType()};
}

void ctlEmitCardReaderWidget::setBackColor(const QColor& color)
{
    m_backColor = color;
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_optHardware[0]),
                            static_cast<QWidget*>(m_optHardware[1])}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    report(QStringLiteral("BackColor"));
}

// A number outside the list still goes to the reader, while the list keeps its row. For port 3 row
// 2 is selected; without the flag that selection would call onPortChosen, which would set port 3
// and announce it a second time.
void ctlEmitCardReaderWidget::setComPort(int value)
{
    m_reader.setComPort(value);
    if (value >= 1 && value <= PortCount) {
        m_updating = true;
        m_cboComPort->setCurrentIndex(value - 1);
        m_updating = false;
    }
    report(QStringLiteral("ComPort"));
}

void ctlEmitCardReaderWidget::setHardwareType(int value)
{
    m_reader.setHardwareType(value);
    selectHardwareOption();
    report(QStringLiteral("HardwareType"));
}

// The type serves as the index into the option buttons, so the two constants must match their
// positions. Any other type leaves the selection as it is.
void ctlEmitCardReaderWidget::selectHardwareOption()
{
    const int type = m_reader.HardwareType();
    if (type != mehtReadingUnit && type != mehtMtr)
        return;
    m_updating = true;
    m_optHardware[type]->setChecked(true);
    m_updating = false;
}

void ctlEmitCardReaderWidget::setConnectString(const QString& text)
{
    m_connectString = text;
    showButtonCaption();
    report(QStringLiteral("ConnectString"));
}

void ctlEmitCardReaderWidget::setDisconnectString(const QString& text)
{
    m_disconnectString = text;
    showButtonCaption();
    report(QStringLiteral("DisconnectString"));
}

void ctlEmitCardReaderWidget::setReadingUnitString(const QString& text)
{
    m_readingUnitString = text;
    m_optHardware[0]->setText(text);
    layOut();
    report(QStringLiteral("ReadingUnitString"));
}

void ctlEmitCardReaderWidget::setMtrString(const QString& text)
{
    m_mtrString = text;
    m_optHardware[1]->setText(text);
    layOut();
    report(QStringLiteral("MtrString"));
}

// With a first caption 60 pixels wide, the first option gets 60 + 24 = 84 and the second starts at
// 90. If the size hint asks for 100 instead, the second moves to 106, so the two never overlap.
void ctlEmitCardReaderWidget::layOut()
{
    // The second option follows the first one's caption.
    const int firstText = CaptionFit::TextSize(*m_optHardware[0], m_readingUnitString).width();
    const int secondText = CaptionFit::TextSize(*m_optHardware[1], m_mtrString).width();
    // A larger screen font needs more than the design's room around them.
    const int firstWidth = std::max(firstText + px(360), m_optHardware[0]->sizeHint().width());
    const int secondWidth = std::max(secondText + px(360), m_optHardware[1]->sizeHint().width());
    m_optHardware[0]->setGeometry(0, OptionTop, firstWidth, 22);
    m_optHardware[1]->setGeometry(std::max(firstText + px(450), firstWidth + px(90)), OptionTop, secondWidth, 22);
    m_cmdMode->resize(std::max(100, CaptionFit::ButtonWidth(*m_cmdMode)), m_cmdMode->height());
    // QRect's right() is the last pixel inside, hence the added 1 to get a width.
    setFixedSize(std::max({MinWidthPx, m_optHardware[1]->geometry().right() + 1, m_cmdMode->geometry().right() + 1}),
                 HeightPx);
}

// Only a completed connection shows the disconnect text. The layout is redone because the two
// captions may differ in width.
void ctlEmitCardReaderWidget::showButtonCaption()
{
    m_cmdMode->setText(m_reader.ConnectionStatus() == medsConnect ? m_disconnectString : m_connectString);
    layOut();
}

void ctlEmitCardReaderWidget::setChoicesEnabled(bool enabled)
{
    m_cboComPort->setEnabled(enabled);
    m_optHardware[0]->setEnabled(enabled);
    m_optHardware[1]->setEnabled(enabled);
}

// Caption and enabled state are left to the reader's signals, as Disconnect can return without
// closing anything and then emits no Disconnected.
void ctlEmitCardReaderWidget::onButton()
{
    if (m_reader.ConnectionStatus() != medsDisconnect)
        m_reader.Disconnect();
    else
        m_reader.Connect();
}

void ctlEmitCardReaderWidget::onPortChosen(int index)
{
    if (!m_updating)
        setComPort(index + 1);
}

// The two options exclude each other under one parent, so the state of the first tells which was
// chosen.
void ctlEmitCardReaderWidget::onHardwareClicked()
{
    if (!m_updating)
        setHardwareType(m_optHardware[0]->isChecked() ? mehtReadingUnit : mehtMtr);
}
