/*
 * Turns a typed runner ID into one line of text computed for that moment and puts it on top of a
 * list. The Enter key and the button both lead to cmdCalc_Click, which looks the runner up, asks
 * BroadcastRunnerTime for the line and empties the field. The list widget is the sole store of the
 * lines; Lines reads them back from it.
 */
#include "frmBroadcastTimeWatcher.h"

#include "BroadcastRunnerTime.h"

#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

namespace {

using basCommonGeneral::TwipsToPixels;

QFont pointFont(const QString& family, int points)
{
    QFont font(family);
    font.setPointSize(points);
    return font;
}

} // namespace

frmBroadcastTimeWatcher::frmBroadcastTimeWatcher(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastView(parent), m_context(context)
{
    setObjectName(WindowKind());
    setWindowTitle(QStringLiteral("タイム計算"));
    resize(TwipsToPixels(5400), TwipsToPixels(6075));

    m_txtID = new QLineEdit(this);
    m_txtID->setObjectName(QStringLiteral("txtID"));
    m_txtID->setFont(pointFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    m_txtID->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(1155), TwipsToPixels(345));

    m_cmdCalc = new QPushButton(QStringLiteral("計算"), this);
    m_cmdCalc->setObjectName(QStringLiteral("cmdCalc"));
    m_cmdCalc->setDefault(true);
    m_cmdCalc->setGeometry(TwipsToPixels(1320), TwipsToPixels(60), TwipsToPixels(735), TwipsToPixels(360));

    m_lstBroadcast = new QListWidget(this);
    m_lstBroadcast->setObjectName(QStringLiteral("lstBroadcast"));
    // A fixed pitch font, so that characters in successive lines stand under each other.
    m_lstBroadcast->setFont(pointFont(QStringLiteral("ＭＳ ゴシック"), 12));
    m_lstBroadcast->setGeometry(TwipsToPixels(60), TwipsToPixels(480), TwipsToPixels(2955), TwipsToPixels(2220));

    connect(m_cmdCalc, &QPushButton::clicked, this, &frmBroadcastTimeWatcher::cmdCalc_Click);
    // A child window is no dialog: Enter in the ID field presses the
    // default button by hand.
    connect(m_txtID, &QLineEdit::returnPressed, m_cmdCalc, &QPushButton::click);
    // Connected directly and not through FollowDataEvents: a refresh or a new connection must
    // leave the lines as they were calculated, and just a lost connection closes the view.
    if (m_context.dataEvent)
        connect(m_context.dataEvent, &clsMainDataEventReceiver::NetworkDisconnect, this,
                &frmBroadcastTimeWatcher::Unload);
}

void frmBroadcastTimeWatcher::cmdCalc_Click()
{
    const qint32 id = NumberText::leadingWholeNumber(m_txtID->text());
    if (m_context.mainData && m_context.mainData->IsIDExist(id)) {
        const std::shared_ptr<clsRunnerData> runner = m_context.mainData->RunnerData(id);
        // The result is optional; for a runner without a line nothing is added.
        if (const std::optional<QString> line =
                BroadcastRunnerTime::TimeCalcLine(*runner, BroadcastRunnerTime::TimeOfDayNow()))
            m_lstBroadcast->insertItem(0, *line);
    }
    // Cleared after a failed lookup too, so the next ID can be typed at once.
    m_txtID->clear();
}

// In display order, the newest line first.
QStringList frmBroadcastTimeWatcher::Lines() const
{
    QStringList lines;
    for (int i = 0; i < m_lstBroadcast->count(); ++i)
        lines << m_lstBroadcast->item(i)->text();
    return lines;
}

QSize frmBroadcastTimeWatcher::sizeHint() const
{
    return QSize(TwipsToPixels(5400), TwipsToPixels(6075));
}

void frmBroadcastTimeWatcher::resizeEvent(QResizeEvent* event)
{
    frmBroadcastView::resizeEvent(event);
    if (isMinimized())
        return;
    // The list keeps its top and fills the rest with a margin of 60 twips: a window 5400 wide
    // gives a list 5280 wide. The size set in the constructor lasts only until the first resize
    // event.
    m_lstBroadcast->setGeometry(TwipsToPixels(60), m_lstBroadcast->y(), std::max(0, width() - TwipsToPixels(120)),
                                std::max(0, height() - m_lstBroadcast->y() - TwipsToPixels(60)));
}
