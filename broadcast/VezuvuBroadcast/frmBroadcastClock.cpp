#include "frmBroadcastClock.h"

#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiSubWindow>

namespace {

using basCommonGeneral::TwipsToPixels;

// The clock's digits: 48 points, or the largest size below that at which
// every time of day fits the room whole in the face in use (the window
// never grows, and faces differ in the width of their digits).
QFont fittedFont(QFont font, const QSize& room)
{
    constexpr int LargestPoints = 48;
    constexpr int SmallestPoints = 6;
    for (int points = LargestPoints; points > SmallestPoints; --points) {
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        QChar widest = u'0';
        for (char16_t digit = u'1'; digit <= u'9'; ++digit)
            if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
                widest = QChar(digit);
        const QString longest = QString(2, widest) + u':' + QString(2, widest) + u':' + QString(2, widest);
        if (metrics.horizontalAdvance(longest) <= room.width() && metrics.height() <= room.height())
            return font;
    }
    font.setPointSize(SmallestPoints);
    return font;
}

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
    m_label->setFont(fittedFont(QFont(QStringLiteral("ＭＳ ゴシック")), m_label->contentsRect().size()));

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
    return QSize(TwipsToPixels(4185), TwipsToPixels(1125));
}

bool frmBroadcastClock::event(QEvent* event)
{
    const bool handled = frmBroadcastView::event(event);
    if (event->type() == QEvent::ParentChange)
        HoldFrameSize(this, FixedSizeTwips());
    return handled;
}

void frmBroadcastClock::HoldFrameSize(QWidget* view, QSize twips)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
        frame->setFixedSize(TwipsToPixels(twips.width()), TwipsToPixels(twips.height()));
}
