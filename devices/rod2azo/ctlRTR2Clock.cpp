/*
 * Shows the time of day in a label filling the widget, rewritten at each timer tick from
 * m_timeSource or, without one, from the program's clock. A click only flips m_showHms, which the
 * next tick reads. The colours are kept in the palettes of the widget and the label.
 */
#include "ctlRTR2Clock.h"

#include <platform/clock/ProgramClock.h>

#include <QLabel>
#include <QMouseEvent>

ctlRTR2Clock::ctlRTR2Clock(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    setAutoFillBackground(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setAutoFillBackground(false);
    // A plain label leaves its clicks to the control, which turns the form
    // over.
    m_label->setToolTip(QStringLiteral("クリックすると表示が変わります"));
    m_label->setGeometry(contentsRect());
    QPalette labelPalette = m_label->palette();
    // ForeColor() reads this same role, so the button text colour becomes its default.
    labelPalette.setColor(QPalette::WindowText, labelPalette.color(QPalette::ButtonText));
    m_label->setPalette(labelPalette);
    setBackColor(m_backColor);

    m_timer.setInterval(TickMs);
    connect(&m_timer, &RTR2Timer::timeout, this, &ctlRTR2Clock::tick);
    // The label stays empty until the first tick, one interval from here.
    m_timer.start();
}

void ctlRTR2Clock::setBackColor(const QColor& color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    emit propertyChanged(QStringLiteral("BackColor"));
}

QColor ctlRTR2Clock::ForeColor() const
{
    return m_label->palette().color(QPalette::WindowText);
}

void ctlRTR2Clock::setForeColor(const QColor& color)
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color);
    m_label->setPalette(palette);
    emit propertyChanged(QStringLiteral("ForeColor"));
}

QFont ctlRTR2Clock::Font() const
{
    return font();
}

void ctlRTR2Clock::setFont(const QFont& font)
{
    // The label sets no font of its own, so Qt passes this one down to it.
    QWidget::setFont(font);
    emit propertyChanged(QStringLiteral("Font"));
}

void ctlRTR2Clock::setTimeSource(std::function<QTime()> source)
{
    // An empty function brings the program's clock back at the next tick.
    m_timeSource = std::move(source);
}

QString ctlRTR2Clock::text() const
{
    return m_label->text();
}

QString ctlRTR2Clock::clockText(const QTime& time, bool showHms)
{
    if (showHms)
        return time.toString(QStringLiteral("HH:mm:ss"));
    // 14:05:09 gives 14 * 60 + 5 = 845, so "845:09"; minutes are not padded, and 00:03:07 reads
    // "3:07".
    return QStringLiteral("%1:%2").arg(time.hour() * 60 + time.minute()).arg(time.second(), 2, 10, QLatin1Char('0'));
}

void ctlRTR2Clock::tick()
{
    const QTime now = m_timeSource ? m_timeSource() : ProgramClock::now().time();
    m_label->setText(clockText(now, m_showHms));
}

void ctlRTR2Clock::mousePressEvent(QMouseEvent* event)
{
    // The new form shows from the next tick on.
    m_showHms = !m_showHms;
    event->accept();
}

void ctlRTR2Clock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout holds the label, so it has to follow each resize here.
    m_label->setGeometry(contentsRect());
}
