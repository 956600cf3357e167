#include "frmBroadcastView.h"

#include <QMdiSubWindow>

void frmBroadcastView::Unload()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}
