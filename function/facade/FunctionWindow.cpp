/*
 * Keeps a window alive and in order while one of its handlers waits inside a nested event loop.
 * Each Step raises a counter; closeEvent refuses to close while it is above zero and notes the
 * wish, and the last Step to end queues the close. runHandler and request both work under such a
 * Step.
 */
#include "FunctionWindow.h"

#include "basStandardFunction.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/network/clsNetwork.h>

#include <QCloseEvent>

FunctionWindow::FunctionWindow(basStandardFunction& refs, DisconnectRule rule, QWidget* parent)
    : QWidget(parent), m_refs(refs)
{
    // Since Qt deletes the window on closing, it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // Bound to the library's receiver for the window's life; the connection
    // goes when the window is deleted.
    if (rule == CloseOnDisconnect && refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::NetworkDisconnect, this,
                &FunctionWindow::NetworkDisconnected);
}

FunctionWindow::Step::Step(FunctionWindow& window)
    : m_window(&window)
{
    ++window.m_steps;
}

FunctionWindow::Step::~Step()
{
    FunctionWindow* window = m_window;
    if (!window)
        return;
    // Steps nest: a request inside runHandler counts to 2, and its end leaves 1, so the held close
    // waits for the outer handler.
    if (--window->m_steps > 0 || !window->m_closeHeld)
        return;
    window->m_closeHeld = false;
    // Queued: the handler that held the step is still on the stack and
    // reads the window until it returns.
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
    // Comes after both refusals, so nothing is given back while the window stays open.
    Unload();
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    basCommonGeneral::FocusMainForm(m_refs.mainForm);
}

bool FunctionWindow::runHandler(const std::function<void()>& handler)
{
    if (stepRunning())
        return false;
    Step step(*this);
    handler();
    return true;
}

std::optional<QString> FunctionWindow::request(qint32 target, const QString& command)
{
    if (m_requestWaiting || closeHeld() || !m_refs.connected())
        return std::nullopt;
    clsNetwork* network = m_refs.network;
    QPointer<FunctionWindow> self(this);
    Step step(*this);
    m_requestWaiting = true;
    const QString answer = network->RequestData(target, command);
    // The window may have been deleted during the wait, so no member may be touched before this
    // test. The Step guards itself with its own QPointer.
    if (!self)
        return std::nullopt;
    m_requestWaiting = false;
    if (closeHeld())
        return std::nullopt;
    return answer;
}
