/*
 * Gathers what the rank order table needs from the shared relay data and intermediate model and
 * shows it for the class chosen in the combo box. A choice sets the window title and calls
 * RefreshData, which passes the order, point count, runner count, start time and current time to
 * RelayViewText. PrintBlock later builds its text from that same title and table.
 */
#include "frmRelayRankOrder.h"

#include <relay/relaylive/clsRelayIntermediData.h>

#include <common/ui/basCommonGeneral.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>

#include <QComboBox>
#include <QPushButton>

namespace {

using basCommonGeneral::TwipsToPixels;

} // namespace

frmRelayRankOrder::frmRelayRankOrder(RelayMonitorObjects objects, QWidget* parent)
    : RelayViewWindow(std::move(objects), QStringLiteral("frmRelayRankOrder"), QStringLiteral("順位情報"),
                      {450, 990, 630, 2100, 510, 1200}, parent)
{
    m_cboClass->resize(TwipsToPixels(2220), m_cboClass->height());
    m_cmdSave->setGeometry(TwipsToPixels(2340), TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(330));
    m_cmdPrint->setGeometry(TwipsToPixels(2820), TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(330));
    connect(m_cboClass, &QComboBox::currentIndexChanged, this, &frmRelayRankOrder::cboClass_Click);

    // Load.
    resize(TwipsToPixels(5100), TwipsToPixels(6000));
    // Filled after the signal is connected, so a change of the current entry during the filling
    // already reaches cboClass_Click.
    MakeClassList();
}

frmRelayRankOrder::~frmRelayRankOrder() = default;

void frmRelayRankOrder::cboClass_Click()
{
    const QString className = selectedClass();
    if (className.isEmpty())
        return;
    setWindowTitle(className + QStringLiteral(" - 順位情報"));
    RefreshData();
}

void frmRelayRankOrder::RefreshData()
{
    const QString className = selectedClass();
    // With no class chosen the table stays as it is.
    if (className.isEmpty())
        return;
    const TimeValue now = Now();
    // A class the relay configuration removed since it was chosen shows an
    // empty table.
    const clsRelayData* relay = m_objects.relayData.get();
    const auto relayClass = relay && relay->IsRelayClassExists(className) ? relay->RelayClass(className) : nullptr;
    RelayIntermediList order;
    int points = 0;
    if (relayClass && m_objects.intermediModel) {
        order = m_objects.intermediModel->ResultOrder(className);
        points = int(m_objects.intermediModel->IntermediatePointList(className).size());
    }
    // Called even when the class or the model is absent: the order is then empty and the point
    // count 0, so the table is set anew instead of keeping its former rows.
    showTable(RelayViewText::RankOrderTable(order, points, relayClass ? relayClass->RunnerCount() : 0,
                                            relayClass ? relayClass->StartTime() : TimeValue(), now));
}

QString frmRelayRankOrder::PrintBlock() const
{
    return RelayViewText::RankOrderPrintBlock(windowTitle(), m_table);
}
