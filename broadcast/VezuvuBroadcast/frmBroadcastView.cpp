/*
 * Holds what the views share: closing with their frame, following the data events and opening the
 * runner window from a grid row.
 */
#include "frmBroadcastView.h"

#include "BroadcastRows.h"

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>

#include <QMdiSubWindow>

#include <exception>

void frmBroadcastView::Unload()
{
    // Inside an MDI area the frame must be closed, or it would stay behind empty. Without the
    // attribute, closing would merely hide the window; deleting the frame deletes the view with
    // it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}

void frmBroadcastView::FollowDataEvents(clsMainDataEventReceiver* events, const std::function<void()>& refresh,
                                        const std::function<void()>& restart)
{
    if (!events)
        return;
    // With this as context the connections end when the view is destroyed, so no callback runs on
    // a deleted view.
    connect(events, &clsMainDataEventReceiver::MainDataRefresh, this, refresh);
    // An empty function would throw when the signal calls it.
    if (restart)
        connect(events, &clsMainDataEventReceiver::NetworkConnect, this, restart);
    connect(events, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmBroadcastView::Unload);
}

void ShowRunnerOfRow(const BroadcastViewContext& context, const BroadcastRows& rows, int gridRow)
{
    const auto found = rows.rowMap.constFind(gridRow);
    if (found == rows.rowMap.constEnd() || !context.mainData || !context.showRunnerInformation)
        return;
    try {
        if (context.mainData->IsIDExist(*found))
            context.showRunnerInformation(*found);
    } catch (const std::exception&) {
    }
}
