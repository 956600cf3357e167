#include "frmBroadcastInformation.h"

#include "BroadcastInformationText.h"

#include <common/CclsSplit.h>
#include <common/print/PrintFont.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/clock/ProgramClock.h>
#include <system/event/clsPrivateEventReceiver.h>

#include <QCheckBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace {

using basCommonGeneral::TwipsToPixels;

// The runner of a decimal ID text, or null.
const clsRunnerData* runnerOf(const clsMainData& mainData, const QString& idText)
{
    bool ok = false;
    const qint32 id = idText.trimmed().toInt(&ok);
    if (!ok || !mainData.IsIDExist(id))
        return nullptr;
    return mainData.RunnerData(id).get();
}

} // namespace

frmBroadcastInformation::frmBroadcastInformation(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastView(parent), m_context(context)
{
    setObjectName(WindowKind());
    setWindowTitle(QStringLiteral("総合レポート"));
    resize(TwipsToPixels(6870), TwipsToPixels(3195));

    m_chkIntermediate = new QCheckBox(QStringLiteral("中間通過"), this);
    m_chkIntermediate->setObjectName(QStringLiteral("chkIntermediate"));
    m_chkIntermediate->setChecked(true);
    m_chkIntermediate->setGeometry(TwipsToPixels(60), TwipsToPixels(120), TwipsToPixels(1095), TwipsToPixels(255));

    m_chkFinish = new QCheckBox(QStringLiteral("フィニッシュ"), this);
    m_chkFinish->setObjectName(QStringLiteral("chkFinish"));
    m_chkFinish->setChecked(true);
    m_chkFinish->setGeometry(TwipsToPixels(1320), TwipsToPixels(120), TwipsToPixels(1275), TwipsToPixels(255));
    // The boxes as wide and as tall as their captions in the font in use,
    // the second moving along after the first, and the list below them.
    const QList<QWidget*> boxes{m_chkIntermediate, m_chkFinish};
    CaptionFit::FitRow(boxes);
    for (QWidget* box : boxes) {
        const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box);
        box->resize(box->width(), std::max({box->height(), box->fontMetrics().height(), indicator}));
    }
    m_listTop = std::max(TwipsToPixels(480), CaptionFit::BottomOf(boxes) + TwipsToPixels(60));

    m_lstBroadcast = new QListWidget(this);
    m_lstBroadcast->setObjectName(QStringLiteral("lstBroadcast"));
    // Lines are read down a column: the fixed-pitch Gothic at 12 points.
    QFont font(PrintFontTable::faceFor(QStringLiteral("ＭＳ ゴシック")).family);
    font.setPointSize(12);
    font.setStyleHint(QFont::Monospace);
    m_lstBroadcast->setFont(font);
    m_lstBroadcast->setGeometry(TwipsToPixels(60), m_listTop, TwipsToPixels(3975), TwipsToPixels(2220));
    m_lineHeight = measureLineHeight();
    m_lstBroadcast->clear();

    if (m_context.dataEvent) {
        connect(m_context.dataEvent, &clsMainDataEventReceiver::MainDataStatusChange, this,
                &frmBroadcastInformation::mDataEvent_MainDataStatusChange);
        connect(m_context.dataEvent, &clsMainDataEventReceiver::NetworkDisconnect, this,
                &frmBroadcastInformation::Unload);
    }
    if (m_context.privateEvent) {
        connect(m_context.privateEvent, &clsPrivateEventReceiver::PrivateEvent, this,
                &frmBroadcastInformation::mPrivateEvent_PrivateEvent);
    }
}

QSize frmBroadcastInformation::sizeHint() const
{
    return QSize(TwipsToPixels(6870), TwipsToPixels(3195));
}

QStringList frmBroadcastInformation::Lines() const
{
    QStringList lines;
    for (int row = 0; row < m_lstBroadcast->count(); ++row)
        lines << m_lstBroadcast->item(row)->text();
    return lines;
}

int frmBroadcastInformation::measureLineHeight()
{
    // Measured once on a line of its own: the font never changes, and an
    // empty list has no row to measure.
    m_lstBroadcast->addItem(QStringLiteral("あA"));
    const int height = m_lstBroadcast->sizeHintForRow(0);
    delete m_lstBroadcast->takeItem(0);
    return std::max(1, height);
}

void frmBroadcastInformation::mDataEvent_MainDataStatusChange(const QString& item, const QString& value)
{
    // The data model announces goals only while the line is up.
    if (item != u"ゴール" || !m_context.mainData)
        return;
    const clsRunnerData* runner = runnerOf(*m_context.mainData, value);
    if (!runner || !m_chkFinish->isChecked())
        return;
    addLine(BroadcastInformationText::GoalLine(*m_context.mainData, *runner, ProgramClock::now().time()));
}

void frmBroadcastInformation::mPrivateEvent_PrivateEvent(const QString& key, const QString& value)
{
    // Intermediate times are announced only while the line is up.
    if (key != u"INTERMEDIATE" || !m_context.mainData || !m_context.intermediate)
        return;
    CclsSplit split;
    split.setExpression(QStringLiteral(","), value);
    const clsRunnerData* runner = runnerOf(*m_context.mainData, split.Value(0));
    if (!runner)
        return;
    const QString pointName = split.Value(1);
    const CclsSort ranking = m_context.intermediate->IntermediateItemList(runner->ClassIndex(), pointName);
    for (int i = 1; i <= ranking.Count(); ++i) {
        if (ranking.ObjectItem(i) != runner)
            continue;
        if (m_chkIntermediate->isChecked()) {
            addLine(BroadcastInformationText::IntermediateLine(
                *m_context.mainData, *runner, pointName, TimeValue::fromDays(ranking.SortKey(i).toDouble()),
                ranking.LineObject(i).RankOrder, ProgramClock::now().time()));
        }
        return;
    }
}

void frmBroadcastInformation::addLine(const QString& line)
{
    m_lstBroadcast->addItem(line);
    const int last = m_lstBroadcast->count() - 1;
    m_lstBroadcast->scrollToBottom();
    m_lstBroadcast->setCurrentRow(last);
}

void frmBroadcastInformation::resizeEvent(QResizeEvent* event)
{
    frmBroadcastView::resizeEvent(event);
    if (isMinimized() || m_resizing)
        return;
    m_resizing = true;
    m_lstBroadcast->setGeometry(TwipsToPixels(60), m_listTop, std::max(0, width() - TwipsToPixels(120)),
                                std::max(0, height() - m_listTop - TwipsToPixels(60)));
    // The list holds whole lines: its height is snapped down to them from
    // the line height, with no wait for the window system to settle it.
    const int frame = 2 * m_lstBroadcast->frameWidth();
    const int lines = std::max(1, (m_lstBroadcast->height() - frame) / m_lineHeight);
    m_lstBroadcast->resize(m_lstBroadcast->width(), lines * m_lineHeight + frame);
    const int wanted = m_listTop + m_lstBroadcast->height() + TwipsToPixels(60);
    if (wanted != height()) {
        // The child window around the view is what the commentator sizes.
        if (auto* frameWindow = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frameWindow->resize(frameWindow->width(), frameWindow->height() + wanted - height());
        else
            resize(width(), wanted);
    }
    m_resizing = false;
}
