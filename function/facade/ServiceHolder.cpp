#include "ServiceHolder.h"

#include <QWidget>

ServiceHolder::~ServiceHolder()
{
    set(false);
}

void ServiceHolder::set(bool on)
{
    if (on == isOn())
        return;
    if (on) {
        if (m_factory)
            m_object = m_factory();
        return;
    }
    // A service shown as a window (the web server) is closed first, so it
    // stops the way its operator would stop it.
    if (auto* window = qobject_cast<QWidget*>(m_object.get()))
        window->close();
    m_object.reset();
}
