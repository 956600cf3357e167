#include "frmBroadcastClock.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>

#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>

namespace {

using basCommonGeneral::TwipsToPixels;

constexpr int DigitPoints = 48;

} // namespace

frmBroadcastClock::frmBroadcastClock(QWidget* parent) : frmBroadcastView(parent)
{
    setObjectName(WindowKind());
    setWindowTitle(QStringLiteral("時計"));
    resize(TwipsToPixels(4185), TwipsToPixels(1125));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_label->setPalette(palette);
    m_label->setGeometry(TwipsToPixels(120), TwipsToPixels(120), TwipsToPixels(3975), TwipsToPixels(915));
    QFont digits(QStringLiteral("ＭＳ ゴシック"));
    digits.setPointSize(DigitPoints);
    m_label->setFont(digits);
    // The digits keep their size whatever face stands in for the designed
    // one: the label and the window grow to the widest time any face's
    // digits make (each digit in every place bounds every time of day).
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const QString pair(2, QChar(digit));
        m_label->setText(pair + u':' + pair + u':' + pair);
        CaptionFit::Grow(*m_label, CaptionFit::LabelSize(*m_label));
    }
    m_room = size();

    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &frmBroadcastClock::Timer1_Timer);
    m_timer.start();
    Timer1_Timer();
}

void frmBroadcastClock::Timer1_Timer()
{
    m_label->setText(ProgramClock::now().time().toString(QStringLiteral("HH:mm:ss")));
}

QString frmBroadcastClock::Text() const
{
    return m_label->text();
}

QSize frmBroadcastClock::sizeHint() const
{
    return m_room;
}

bool frmBroadcastClock::event(QEvent* event)
{
    const bool handled = frmBroadcastView::event(event);
    // The frame's title and borders are known once it is shown, and grow
    // with the screen's font.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        HoldFrameSize(this, FixedSizeTwips(), m_room);
    return handled;
}

void frmBroadcastClock::HoldFrameSize(QWidget* view, QSize twips, QSize room)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    if (!frame)
        return;
    const QMargins edges = frame->contentsMargins();
    const QSize framed = room.isValid() ? room.grownBy(edges) : QSize();
    frame->setFixedSize(QSize(TwipsToPixels(twips.width()), TwipsToPixels(twips.height())).expandedTo(framed));
}
