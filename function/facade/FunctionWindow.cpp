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
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::NetworkDisconnect, this,
                &FunctionWindow::NetworkDisconnected);
}

FunctionWindow::Step::Step(FunctionWindow& window)
    : m_window(window)
{
    ++m_window.m_steps;
}

FunctionWindow::Step::~Step()
{
    if (--m_window.m_steps > 0 || !m_window.m_closeHeld)
        return;
    m_window.m_closeHeld = false;
    // Queued: the handler that held the step is still on the stack and
    // reads the window until it returns.
    FunctionWindow* window = &m_window;
    QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
}

void FunctionWindow::NetworkDisconnected()
{
    close();
}

void FunctionWindow::closeEvent(QCloseEvent* event)
{
    if (m_steps > 0) {
        m_closeHeld = true;
        event->ignore();
        return;
    }
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    Unload();
    QWidget::closeEvent(event);
    if (event->isAccepted())
        basCommonGeneral::FocusMainForm(m_refs.mainForm);
}
