#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // The width comes from the layout, never from the text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidedLabel::setFullText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

void ElidedLabel::setElideMiddle(qsizetype keptEnd)
{
    m_mode = Qt::ElideMiddle;
    m_keptEnd = qMax<qsizetype>(0, keptEnd);
    update();
}

QString ElidedLabel::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    const int room = qMax(0, contentsRect().width());
    const QString whole = text();
    if (m_keptEnd <= 0 || m_keptEnd >= whole.size() || metrics.horizontalAdvance(whole) <= room)
        return metrics.elidedText(whole, m_mode, room);
    // The end stays whole and what comes before it gives way; an end wider
    // than the room is cut like any text.
    const QString end = whole.right(m_keptEnd);
    // The two parts measured apart may join a pixel wider than they
    // measured: the head gives way until the joined text fits.
    for (int left = room - metrics.horizontalAdvance(end); left > 0; --left) {
        const QString head = metrics.elidedText(whole.chopped(m_keptEnd), m_mode, left);
        if (head.isEmpty())
            break;
        if (metrics.horizontalAdvance(head + end) <= room)
            return head + end;
        if (head.size() <= 1)
            break;
    }
    return metrics.elidedText(whole, m_mode, room);
}

QSize ElidedLabel::sizeHint() const
{
    const QSize whole = QLabel::sizeHint();
    return {fontMetrics().averageCharWidth() * 8, whole.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shownText(), foregroundRole());
}
