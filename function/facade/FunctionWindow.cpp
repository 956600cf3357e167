#include "FunctionWindow.h"

#include "basStandardFunction.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>

#include <QCloseEvent>

FunctionWindow::FunctionWindow(basStandardFunction& refs, DisconnectRule rule, QWidget* parent)
    : QWidget(parent), m_refs(refs)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Bound to the library's receiver for the window's life; the connection
    // goes when the window is deleted.
    if (rule == CloseOnDisconnect && refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::NetworkDisconnect, this, &QWidget::close);
}

void FunctionWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        basCommonGeneral::FocusMainForm(m_refs.mainForm);
}
