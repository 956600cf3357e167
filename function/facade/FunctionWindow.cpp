#include "FunctionWindow.h"

#include "basStandardFunction.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/network/clsNetwork.h>

#include <QCloseEvent>
#include <QPointer>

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
    if (!event->isAccepted())
        return;
    if (m_waiting > 0)
        m_closedWhileWaiting = true;
    basCommonGeneral::FocusMainForm(m_refs.mainForm);
}

bool FunctionWindow::event(QEvent* event)
{
    // Closed while a request waits: the deletion that closing asked for
    // would pull the window from under the handler that waits, so it is
    // put off until the wait is over.
    if (event->type() == QEvent::DeferredDelete && m_waiting > 0) {
        m_deleteWhenIdle = true;
        return true;
    }
    return QWidget::event(event);
}

bool FunctionWindow::runHandler(const std::function<void()>& handler)
{
    if (m_handlerRunning)
        return false;
    QPointer<FunctionWindow> self(this);
    m_handlerRunning = true;
    handler();
    if (self)
        m_handlerRunning = false;
    return true;
}

std::optional<QString> FunctionWindow::request(qint32 target, const QString& command)
{
    if (m_waiting > 0 || !m_refs.connected())
        return std::nullopt;
    clsNetwork* network = m_refs.network;
    QPointer<FunctionWindow> self(this);
    ++m_waiting;
    const QString answer = network->RequestData(target, command);
    // Deleted outright meanwhile (its owner went): nothing of it is left to
    // touch.
    if (!self)
        return std::nullopt;
    --m_waiting;
    const bool closed = m_closedWhileWaiting;
    if (m_waiting == 0) {
        m_closedWhileWaiting = false;
        if (m_deleteWhenIdle) {
            m_deleteWhenIdle = false;
            deleteLater();
        }
    }
    if (closed)
        return std::nullopt;
    return answer;
}
