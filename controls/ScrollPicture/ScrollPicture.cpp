#include "ScrollPicture.h"

#include "ScrollPictureCanvas.h"

#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// One bar unit moves the canvas 5 twips.
constexpr int TwipsPerStep = 5;
constexpr int BarThickness = 255;

void place(QWidget* child, int left, int top, int width, int height)
{
    // Edges rounded to pixels, not sizes: where a twip is a fraction of a
    // pixel, a part placed against the far edge ends on it.
    const auto px = basCommonGeneral::TwipsToPixels;
    const QPoint from(px(left), px(top));
    child->setGeometry(QRect(from, QPoint(px(left + std::max(0, width)), px(top + std::max(0, height))) - QPoint(1, 1)));
}

QScrollBar* makeBar(Qt::Orientation orientation, QWidget* parent, const char* name)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 100);
    bar->setPageStep(10);
    bar->setSingleStep(1);
    return bar;
}

// Whole bar units, halves to even, with at least 0.
int steps(qint64 twips)
{
    const double units = NumberText::roundHalfEven(double(twips) / TwipsPerStep);
    return int(std::clamp(units, 0.0, double(std::numeric_limits<int>::max())));
}

} // namespace

ScrollPicture::ScrollPicture(QWidget* parent)
    : QWidget(parent)
{
    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setAutoFillBackground(true);
    QPalette grey = m_picture1->palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_picture1->setPalette(grey);

    m_picMain = new ScrollPictureCanvas(m_picture1);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->move(0, 0);

    m_vScroll = makeBar(Qt::Vertical, this, "VScroll1");
    m_hScroll = makeBar(Qt::Horizontal, this, "HScroll1");
    m_picture2 = new QWidget(this);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_picture2->setAutoFillBackground(true);

    place(m_picture1, 0, 0, 4575, 3375);
    place(m_vScroll, 4560, 0, 255, 3375);
    place(m_hScroll, 0, 3360, 4575, 255);
    place(m_picture2, 4560, 3360, 255, 255);

    connect(m_hScroll, &QScrollBar::valueChanged, this, &ScrollPicture::HScroll1_Change);
    connect(m_vScroll, &QScrollBar::valueChanged, this, &ScrollPicture::VScroll1_Change);
    m_hScroll->installEventFilter(this);
    m_vScroll->installEventFilter(this);

    resize(basCommonGeneral::TwipsToPixels(5070), basCommonGeneral::TwipsToPixels(3900));
}

ScrollPicture::~ScrollPicture()
{
    // No focus hand-over while the children are destroyed.
    m_hScroll->removeEventFilter(this);
    m_vScroll->removeEventFilter(this);
}

void ScrollPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ScrollPicture::arrange()
{
    const int w = basCommonGeneral::PixelsToTwips(width());
    const int h = basCommonGeneral::PixelsToTwips(height());
    m_viewWidth = std::max(0, w - BarThickness);
    m_viewHeight = std::max(0, h - BarThickness);
    place(m_picture1, 0, 0, m_viewWidth, m_viewHeight);
    place(m_hScroll, 0, h - BarThickness, m_viewWidth, BarThickness);
    place(m_vScroll, w - BarThickness, 0, BarThickness, m_viewHeight);
    place(m_picture2, w - BarThickness, h - BarThickness, BarThickness, BarThickness);
}

void ScrollPicture::HScroll1_Change(int value)
{
    // value never passes the bar's maximum, itself a fifth of a canvas size
    // in twips, so five times it stays a 32-bit number.
    m_canvasLeft = -TwipsPerStep * value;
    placeCanvas();
}

void ScrollPicture::VScroll1_Change(int value)
{
    m_canvasTop = -TwipsPerStep * value;
    placeCanvas();
}

void ScrollPicture::placeCanvas()
{
    m_picMain->move(basCommonGeneral::TwipsToPixels(m_canvasLeft), basCommonGeneral::TwipsToPixels(m_canvasTop));
}

void ScrollPicture::fitBar(QScrollBar* bar, int canvasTwips, int viewportTwips)
{
    const int overhang = steps(qint64(canvasTwips) - viewportTwips);
    if (overhang < bar->value())
        bar->setValue(overhang);
    bar->setPageStep(steps(viewportTwips));
    bar->setMaximum(overhang);
}

void ScrollPicture::RefreshPosition()
{
    // A hidden control gets its resize event only when shown.
    arrange();
    fitBar(m_hScroll, m_picMain->widthTwips(), m_viewWidth);
    fitBar(m_vScroll, m_picMain->heightTwips(), m_viewHeight);
}

bool ScrollPicture::eventFilter(QObject* watched, QEvent* event)
{
    // Keys belong to the canvas: a bar that gets the focus hands it on.
    if ((watched == m_hScroll || watched == m_vScroll) && event->type() == QEvent::FocusIn)
        basCommonGeneral::SafeSetFocus(m_picMain);
    return QWidget::eventFilter(watched, event);
}
