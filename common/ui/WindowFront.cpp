#include "WindowFront.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

const char TakenProperty[] = "frontTakenWhileModal";

bool isModalWindow(const QWidget* widget)
{
    if (!widget->isWindow() || !widget->isModal())
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop: return false;
    default: return true;
    }
}

// Sets or clears the flag without taking the window down, as new widget
// flags would: a modal window's own loop ends when it is hidden, and a
// window taken down and shown again comes to the front.
void setOnTop(QWidget* window, bool onTop)
{
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const Qt::WindowFlags changed = onTop ? flags | Qt::WindowStaysOnTopHint : flags & ~Qt::WindowStaysOnTopHint;
    window->overrideWindowFlags(changed);
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(changed);
}

// The modal windows open, the front one last, and the windows that give up
// their place above the others meanwhile.
class Front : public QObject {
public:
    static Front* instance(bool make)
    {
        static QPointer<Front> front;
        if (!front && make && qApp) {
            front = new Front(qApp);
            qApp->installEventFilter(front);
        }
        return front;
    }

    void keep(QWidget* window)
    {
        if (!frontModal()) {
            if (window->isVisible())
                setOnTop(window, true);
            else
                window->setWindowFlag(Qt::WindowStaysOnTopHint);
            return;
        }
        setOnTop(window, false);
        hold(window);
    }

    QWidget* frontModal()
    {
        m_modals.removeIf([](const QPointer<QWidget>& modal) { return modal.isNull(); });
        return m_modals.isEmpty() ? nullptr : m_modals.last().data();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (type == QEvent::Show && isModalWindow(widget))
            opened(widget);
        // Hidden by the window system (its desktop minimised, say), a modal
        // window is still open.
        else if (type == QEvent::Hide && !event->spontaneous() && m_modals.contains(widget))
            closed(widget);
        return false;
    }

private:
    using QObject::QObject;

    void hold(QWidget* window)
    {
        if (!m_held.contains(window))
            m_held << window;
    }

    void opened(QWidget* modal)
    {
        QWidget* before = frontModal();
        if (before == modal)
            return;
        if (before) {
            setOnTop(before, false);
        } else {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window != modal && window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                    setOnTop(window, false);
                    hold(window);
                }
        }
        m_modals.removeAll(modal);
        m_modals << modal;
        if (!modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            modal->setProperty(TakenProperty, true);
            setOnTop(modal, true);
        }
        if (!m_watched.contains(modal)) {
            m_watched << modal;
            connect(modal, &QObject::destroyed, this, [this](QObject* ended) {
                m_watched.removeAll(ended);
                const auto endedOrGone = [ended](const QPointer<QWidget>& modal) {
                    return modal.isNull() || modal.data() == ended;
                };
                if (m_modals.removeIf(endedOrGone) > 0)
                    handOn();
            });
        }
    }

    void closed(QWidget* modal)
    {
        m_modals.removeAll(modal);
        if (modal->property(TakenProperty).toBool()) {
            modal->setProperty(TakenProperty, QVariant());
            setOnTop(modal, false);
        }
        handOn();
    }

    // The place in front goes to the modal window open before, or back to
    // the windows that gave it up.
    void handOn()
    {
        if (QWidget* front = frontModal()) {
            if (!front->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                front->setProperty(TakenProperty, true);
                setOnTop(front, true);
            }
            front->raise();
            return;
        }
        // Given back once what closed the modal window has run: a message
        // about what it answered closes before it would come back in front,
        // and a question asked right after keeps the place.
        QTimer::singleShot(0, this, [this] {
            if (frontModal())
                return;
            const QList<QPointer<QWidget>> held = std::exchange(m_held, {});
            for (const QPointer<QWidget>& window : held)
                if (window)
                    setOnTop(window, true);
        });
    }

    QList<QPointer<QWidget>> m_modals;
    QList<QPointer<QWidget>> m_held;
    QList<QObject*> m_watched; // modal windows whose end is watched
};

} // namespace

namespace WindowFront {

void Watch()
{
    Front::instance(true);
}

void KeepInFront(QWidget* window)
{
    if (Front* front = Front::instance(true))
        front->keep(window);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
}

QWidget* FrontModal()
{
    Front* front = Front::instance(false);
    return front ? front->frontModal() : nullptr;
}

bool RaiseFrontModal()
{
    QWidget* modal = FrontModal();
    if (!modal)
        return false;
    modal->raise();
    modal->activateWindow();
    return true;
}

} // namespace WindowFront
