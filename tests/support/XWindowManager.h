#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <thread>

// A window manager on an X display of the test's own, as the desktops an
// organiser uses behave where it matters for what is in front: every window
// that maps comes to the top and takes the keyboard; a program may raise or
// activate its window (a configure request, _NET_ACTIVE_WINDOW); and windows
// that ask to stay on top (_NET_WM_STATE_ABOVE, or the older
// _NET_WM_STATE_STAYS_ON_TOP) stay above the others; a window its program
// withdraws before it was shown stays hidden. It draws no frames.
class XWindowManager {
public:
    // Starts managing the display (":N"); manages() is false, and why() says
    // why, where another manager holds it or it cannot be opened.
    explicit XWindowManager(const QString& display);
    ~XWindowManager();
    XWindowManager(const XWindowManager&) = delete;
    XWindowManager& operator=(const XWindowManager&) = delete;

    bool manages() const { return m_manages; }
    QString why() const { return m_why; }

    // Moves on each time the display has changed in a way the manager sees
    // (a window mapped, raised, gone or renamed), once the change is done.
    // A test reads the windows again only then: reading them over and over
    // keeps a display server on a busy machine from the programs it waits
    // for.
    quint64 changes() const { return m_changes; }

    // The titles of the display's windows in sight, the one in front first.
    static QStringList shownTitles(const QString& display);
    // The title of the window that has the keyboard; empty when none has.
    static QString activeTitle(const QString& display);
    // Asks the manager to bring the window in sight with the title forward
    // and give it the keyboard, as a click on it would; false when no such
    // window is in sight.
    static bool activate(const QString& display, const QString& title);
    // Presses and lets go the key (an X keysym, XK_Escape say) on the
    // window that has the keyboard, as a keyboard would; false when no
    // window has it.
    static bool pressKey(const QString& display, unsigned long keysym);

private:
    void run();

    QString m_display;
    // The manager's own connection to the display (an Xlib Display).
    void* m_connection = nullptr;
    bool m_manages = false;
    QString m_why;
    std::atomic<bool> m_stop{false};
    std::atomic<quint64> m_changes{0};
    std::thread m_thread;
};
