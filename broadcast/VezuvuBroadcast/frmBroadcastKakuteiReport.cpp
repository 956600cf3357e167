/*
 * Sets up the shared event report for confirmation events: its caption, a pale orange fixed
 * colour, the width, and no new stamp on a click.
 */
#include "frmBroadcastKakuteiReport.h"

#include <function/grids/clsEventLog.h>

frmBroadcastKakuteiReport::frmBroadcastKakuteiReport(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastEventReport(context,
                              Kind{clsEventLog::Confirmation, QStringLiteral("確定レポート"),
                                   QStringLiteral(" - 確定レポート"), QColor(255, 224, 192), 4680, false},
                              parent)
{
    setObjectName(WindowKind());
}
