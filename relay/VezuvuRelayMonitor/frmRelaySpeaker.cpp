/*
 * Shows speaker lines in a list and keeps, beside it, a map from list row to the number that
 * starts each line. The constructor copies the lines made so far and then NewData brings further
 * ones; both ways go through addLine, which keeps list and map in step. A double-click looks the
 * selected row up in the map and passes the number to the shared showRunnerInformation callback.
 */
#include "frmRelaySpeaker.h"

#include "clsRelaySpeakerData.h"

#include <common/CclsSplit.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QListWidget>
#include <QMdiSubWindow>
#include <QResizeEvent>

#include <algorithm>

#include <cmath>

namespace {

using basCommonGeneral::TwipsToPixels;

} // namespace

frmRelaySpeaker::frmRelaySpeaker(RelayMonitorObjects objects, QWidget* parent)
    : QWidget(parent), m_objects(std::move(objects))
{
    setObjectName(QStringLiteral("frmRelaySpeaker"));
    setWindowTitle(QStringLiteral("総合レポート"));
    m_lstMain = new QListWidget(this);
    m_lstMain->setObjectName(QStringLiteral("lstMain"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(15.75);
    m_lstMain->setFont(font);
    m_lstMain->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_lstMain, &QListWidget::itemDoubleClicked, this, [this] { lstMain_DblClick(); });

    // Load: every line so far, then the new ones.
    if (m_objects.networkEvents)
        connect(m_objects.networkEvents, &clsNetworkEventReceiver::NetworkDisconnect, this,
                &frmRelaySpeaker::networkDisconnect);
    if (m_objects.speakerData) {
        connect(m_objects.speakerData, &clsRelaySpeakerData::NewData, this, &frmRelaySpeaker::newData);
        for (const QString& line : m_objects.speakerData->SpeakerData())
            addLine(line);
    }
    if (m_lstMain->count() > 0) {
        m_lstMain->setCurrentRow(m_lstMain->count() - 1);
        m_lstMain->scrollToBottom();
    }
    resize(TwipsToPixels(9000), TwipsToPixels(3000));
}

frmRelaySpeaker::~frmRelaySpeaker() = default;

void frmRelaySpeaker::addLine(const QString& line)
{
    CclsSplit fields;
    fields.setExpression(QStringLiteral(","), line);
    // The display text may hold commas of its own: all after the first one.
    const int comma = line.indexOf(u',');
    // For "12,A,B" the list shows "A,B" and the map receives 12. A line without a comma still adds
    // a row, an empty one, so that rows and map entries stay paired.
    m_lstMain->addItem(comma < 0 ? QString() : line.mid(comma + 1));
    // Must follow addItem: the count less one is then the row just added. Lines are only appended
    // here, never removed or sorted, which keeps the earlier keys valid.
    m_index.insert(m_lstMain->count() - 1, qint32(std::trunc(NumberText::leadingNumber(fields.Value(0)))));
}

void frmRelaySpeaker::newData(const QString& expression)
{
    addLine(expression);
    m_lstMain->setCurrentRow(m_lstMain->count() - 1);
    m_lstMain->scrollToBottom();
}

void frmRelaySpeaker::lstMain_DblClick()
{
    // currentRow is -1 when nothing is selected. The double-click then does nothing, as it also
    // does when no callback is set.
    const int row = m_lstMain->currentRow();
    const auto found = m_index.constFind(row);
    if (row < 0 || found == m_index.constEnd() || !m_objects.showRunnerInformation)
        return;
    m_objects.showRunnerInformation(found.value());
}

void frmRelaySpeaker::networkDisconnect()
{
    // Inside the client area the parent is the MDI frame, and closing that takes the frame away
    // along with its content. Without such a frame the widget closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void frmRelaySpeaker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int margin = TwipsToPixels(60);
    // The lower bound keeps the size from going negative in a very small window: with a margin of
    // 4 and a width of 5, 5 - 8 would give -3, and the list gets 0.
    m_lstMain->setGeometry(margin, margin, std::max(0, width() - 2 * margin), std::max(0, height() - 2 * margin));
}
