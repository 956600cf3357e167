#include "ctlSportIdentReader.h"

#include "clsSportIdentTipData.h"
#include <common/ui/CaptionFit.h>
#include <common/ui/ColorValue.h>
#include <common/ui/ElidedComboBox.h>

#include <controls/PropertyBag.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Twips at 15 a pixel: 3780 × 435.
constexpr int SportIdentWidthPx = 3780 / 15;
constexpr int SportIdentHeightPx = 435 / 15;

} // namespace

ctlSportIdentReader::ctlSportIdentReader(QWidget* parent)
    : QWidget(parent)
    , m_cboComPort(new ElidedComboBox(this))
    , m_cmdConnect(new QPushButton(this))
    , m_lblStatus(new QLabel(this))
{
    setAutoFillBackground(true);
    m_cboComPort->setGeometry(0, 2, 70, SportIdentHeightPx - 4);
    m_cmdConnect->setGeometry(72, 2, 50, SportIdentHeightPx - 4);
    m_lblStatus->setGeometry(126, 0, SportIdentWidthPx - 126, SportIdentHeightPx);
    m_fixedSize = QSize(SportIdentWidthPx, SportIdentHeightPx);
    setFixedSize(m_fixedSize);

    // Each number with the device it opens, so the operator can tell the
    // station's cable from the other adapters.
    const clsVezuvuConfigSystem config;
    m_updating = true;
    m_cboComPort->addItems(SerialPortNumber::describeAll(PortCount, [&config](int n) {
        return config.Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(n));
    }));
    m_cboComPort->setCurrentIndex(0);
    m_updating = false;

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
    if (event->size() != m_fixedSize)
        resize(m_fixedSize);
}

void ctlSportIdentReader::showLink()
{
    m_cboComPort->setEnabled(m_link.portChoiceEnabled());
    m_cmdConnect->setText(m_link.Connected() ? QStringLiteral("切断") : QStringLiteral("接続"));
    m_lblStatus->setText(m_link.statusText());
    // A state wider than the line widens it and the control with it: the
    // status is never cut.
    const int need = CaptionFit::LabelWidth(*m_lblStatus, {m_lblStatus->text()}) + 4;
    if (need > m_lblStatus->width()) {
        m_lblStatus->resize(need, m_lblStatus->height());
        m_fixedSize = QSize(std::max(m_fixedSize.width(), m_lblStatus->geometry().right() + 1), m_fixedSize.height());
        setFixedSize(m_fixedSize);
    }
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
    if (m_bag)
        m_bag->PropertyChanged(name);
}

void ctlSportIdentReader::ReadProperties(PropertyBag& bag)
{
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
