/*
 * Hosts the rank chart of one chosen class. Timer, F5, data refresh, click and class choice all
 * end in RefreshChart, which builds a new BroadcastEstimateChart, lets it record its drawing into
 * m_picture and asks the canvas to repaint. The paint handler just replays that recording, so
 * scrolling or uncovering the window doesn't read the race data. A click is stored as a point, and
 * the next drawing turns it into the selected runner.
 */
#include "frmBroadcastEstimate.h"

#include "BroadcastRunnerTime.h"
#include "clsCoursePattern.h"
#include "frmBroadcastEstimateChart.h"

#include <common/ui/basCommonGeneral.h>
#include <controls/ScrollPicture/ScrollPicture.h>
#include <controls/ScrollPicture/ScrollPictureCanvas.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace {

using basCommonGeneral::TwipsToPixels;

// The canvas reports its exposed part in pixels, while the recorded picture is kept in twips.
int twips(int pixels)
{
    return basCommonGeneral::PixelsToTwips(pixels);
}

constexpr int RefreshIntervalMs = 5000;

} // namespace

frmBroadcastEstimate::frmBroadcastEstimate(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastView(parent), m_context(context)
{
    setObjectName(WindowKind());
    setWindowTitle(QStringLiteral("成績予測"));
    resize(TwipsToPixels(7200), TwipsToPixels(6435));

    m_cboClass = new QComboBox(this);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboClass->setEditable(false);
    m_cboClass->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(2535), TwipsToPixels(300));

    m_label1 = new QLabel(QStringLiteral("[F5] 画面更新"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->move(TwipsToPixels(2820), TwipsToPixels(120));

    m_picMain = new ScrollPicture(this);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->setGeometry(TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(5235), TwipsToPixels(5895));
    m_picMain->hide();
    // Until a first chart is built, the canvas is painted in its own palette colour.
    m_backColor = m_picMain->PictureBoxObject()->palette().color(QPalette::Window);
    m_picture.setScaleWidth(BroadcastEstimateChart::PictureWidth);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(RefreshIntervalMs);
    connect(m_timer1, &QTimer::timeout, this, &frmBroadcastEstimate::RefreshChart);
    m_timer1->start();

    // The activated signal comes from a choice by the user, not from clear or setCurrentIndex, so
    // refilling the list doesn't start a refresh by itself.
    connect(m_cboClass, &QComboBox::activated, this, &frmBroadcastEstimate::cboClass_Click);
    FollowDataEvents(m_context.dataEvent, [this] { RefreshChart(); }, [this] { FillClassList(); });
    FillClassList();
}

frmBroadcastEstimate::~frmBroadcastEstimate() = default;

void frmBroadcastEstimate::FillClassList()
{
    m_cboClass->clear();
    if (m_context.mainData) {
        const clsCoursePattern pattern(*m_context.mainData);
        for (const QString& entry : pattern.CourseList()) {
            const clsCoursePattern::Entry choice = clsCoursePattern::Separate(entry);
            // Single classes only: a chart ranks the runners of one class.
            if (choice.patternNo > 0)
                m_cboClass->addItem(choice.text, choice.patternNo);
        }
    }
    // A combo box selects the first item added to it while empty, so that choice is taken back
    // here. Until the user chooses again, RefreshChart stops after emptying the picture.
    m_cboClass->setCurrentIndex(-1);
    ScrollPictureCanvas* canvas = m_picMain->PictureBoxObject();
    // Bound once: a reconnection refills the list but keeps the picture.
    disconnect(canvas, nullptr, this, nullptr);
    connect(canvas, &ScrollPictureCanvas::MouseDown, this, &frmBroadcastEstimate::picture_MouseDown);
    connect(canvas, &ScrollPictureCanvas::Paint, this, &frmBroadcastEstimate::picture_Paint);
}

void frmBroadcastEstimate::cboClass_Click(int index)
{
    if (index < 0)
        return;
    setWindowTitle(m_cboClass->itemText(index) + QStringLiteral(" - 順位状況"));
    RefreshChart();
}

// No card is looked up here: the point goes to Draw with the refresh, which compares it with the
// cards in their new places.
void frmBroadcastEstimate::picture_MouseDown(int, int, float x, float y)
{
    m_clickX = x;
    m_clickY = y;
    RefreshChart();
}

void frmBroadcastEstimate::clearPicture()
{
    m_picture.Clear();
    m_selectedID = 0;
    m_picMain->PictureBoxObject()->update();
}

void frmBroadcastEstimate::RefreshChart()
{
    // Emptied before the checks, so a class without a valid result leaves an empty picture and not
    // the chart of the class before it.
    clearPicture();
    const int index = m_cboClass->currentIndex();
    if (index < 0 || !m_context.mainData)
        return;
    const QString className = m_cboClass->itemText(index);
    // The time of day to the second, taken once for the whole chart.
    const TimeValue now = BroadcastRunnerTime::TimeOfDayNow();

    BroadcastEstimateChart chart(*m_context.mainData);
    if (!chart.Build(className, now))
        return;

    ScrollPictureCanvas* canvas = m_picMain->PictureBoxObject();
    // The height depends on the cards just built, so the canvas gets its size before the scroll
    // position is brought up to date.
    canvas->setSizeTwips(int(BroadcastEstimateChart::PictureWidth), int(chart.PictureHeight()));
    m_backColor = QColor(0, 0, 96);
    const clsRunnerData* selected = chart.Draw(m_picture, m_clickX, m_clickY);
    // Just the ID is kept, because the pointer belongs to the data model and may not outlive the
    // next change there.
    m_selectedID = selected ? selected->ID() : 0;
    m_picMain->RefreshPosition();
    m_picMain->show();
    canvas->update();
}

void frmBroadcastEstimate::picture_Paint(QPainter* painter, const QRect& exposed)
{
    painter->save();
    // Filled before the painter is scaled, since the exposed rectangle is in pixels.
    painter->fillRect(exposed, m_backColor);
    // Painted in twips, through the one conversion every window uses, and
    // only what reaches into the exposed part.
    const double scale = TwipsToPixels(14400) / 14400.0;
    // With 15 twips to a pixel, 14400 twips are 960 pixels and the scale is 1/15. Converting a
    // long length keeps the rounding to whole pixels small.
    painter->scale(scale, scale);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(twips(exposed.left()), twips(exposed.top()), twips(exposed.width()),
                      twips(exposed.height()));
    m_picture.Paint(*painter, area);
    painter->restore();
}

void frmBroadcastEstimate::keyPressEvent(QKeyEvent* event)
{
    // F5 with any shift state, from whichever control has the focus.
    if (event->key() == Qt::Key_F5) {
        RefreshChart();
        // Accepting the event stops it here; other keys go on to the base class.
        event->accept();
        return;
    }
    frmBroadcastView::keyPressEvent(event);
}

void frmBroadcastEstimate::resizeEvent(QResizeEvent* event)
{
    frmBroadcastView::resizeEvent(event);
    if (isMinimized())
        return;
    // The 480 twips are the 420 above the picture and a margin of 60 below it.
    m_picMain->resize(std::max(0, width() - TwipsToPixels(120)), std::max(0, height() - TwipsToPixels(480)));
}

QSize frmBroadcastEstimate::sizeHint() const
{
    return QSize(TwipsToPixels(7200), TwipsToPixels(6435));
}
