/*
 * Runs a small X11 window manager on a thread of its own and lets a caller look at the same
 * display and act on it. The constructor takes the root window's redirection, publishes the
 * properties that programs look for, and hands its connection to the loop, which answers map,
 * configure, unmap and client messages one at a time. Raising or reordering in the loop ends by
 * lifting the stay-on-top windows again. The static functions share nothing with the object: each
 * opens and closes its own connection, and activate reaches the loop only through a message sent
 * over the display.
 */
#include "XWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <iterator>

#include <vector>

namespace {

// Set by the error handler when the display refuses this client the
// redirection another manager holds.
std::atomic<bool> s_refused{false};

// Xlib's default handler ends the process on a protocol error, so returning from here is what lets
// the loop outlive a window destroyed between its event and the answer. The handler is
// process-wide, not tied to one connection, and Xlib ignores its return value.
int noteError(Display*, XErrorEvent* event)
{
    if (event->error_code == BadAccess)
        s_refused = true;
    // Windows go while they are handled: nothing else is of interest.
    return 0;
}

// Atom numbers belong to one server, so each connection looks them up afresh. False makes the
// server create a name it does not know yet, so none comes back as None for that reason.
struct Atoms {
    explicit Atoms(Display* display)
        : state(XInternAtom(display, "_NET_WM_STATE", False)),
          above(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)),
          staysOnTop(XInternAtom(display, "_NET_WM_STATE_STAYS_ON_TOP", False)),
          active(XInternAtom(display, "_NET_ACTIVE_WINDOW", False)),
          supported(XInternAtom(display, "_NET_SUPPORTED", False)),
          check(XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False)),
          name(XInternAtom(display, "_NET_WM_NAME", False)),
          utf8(XInternAtom(display, "UTF8_STRING", False))
    {
    }
    Atom state, above, staysOnTop, active, supported, check, name, utf8;
};

// Gives an empty list when the property is absent or of another type. The length 64 counts 32-bit
// units, so at most 64 atoms are read.
std::vector<Atom> statesOf(Display* display, Window window, const Atoms& atoms)
{
    std::vector<Atom> states;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atoms.state, 0, 64, False, XA_ATOM, &type, &format, &count, &left, &data)
            == Success
        && data) {
        // Xlib hands over format 32 data as an array of long, whatever the width of long, which is
        // why the cast to Atom fits: three atoms take 24 bytes where long has eight.
        if (format == 32)
            states.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
        XFree(data);
    }
    return states;
}

bool staysAbove(Display* display, Window window, const Atoms& atoms)
{
    for (const Atom state : statesOf(display, window, atoms))
        if (state == atoms.above || state == atoms.staysOnTop)
            return true;
    return false;
}

// The top-level windows, bottom first.
std::vector<Window> stacking(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

bool viewable(Display* display, Window window)
{
    // The attributes are filled in only when the call succeeds, so the order of the two tests
    // matters; a window already gone counts as not viewable.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

QString titleOf(Display* display, Window window, const Atoms& atoms)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, window, atoms.name, 0, 1024, False, atoms.utf8, &type, &format, &count, &left, &data)
            == Success
        && data) {
        // With 8-bit data count is in bytes. The 1024 units asked for allow 4096 bytes of title;
        // an empty or missing one falls back to the older WM_NAME.
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    if (title.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title;
}

// Windows that stay on top go above the others, in their order.
void keepAboveOnTop(Display* display, const Atoms& atoms)
{
    // The list is taken once, before anything moves, and walked bottom first. With A, B, C from
    // the bottom and A and C staying on top, raising A gives B, C, A and raising C gives B, A, C:
    // the two keep their order. Walking from the top would swap them.
    for (const Window window : stacking(display))
        if (viewable(display, window) && staysAbove(display, window, atoms))
            XRaiseWindow(display, window);
}

void bringForward(Display* display, Window window, const Atoms& atoms)
{
    XRaiseWindow(display, window);
    // The server refuses focus to a window that is not viewable, so a new window must be mapped
    // before it comes here.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    keepAboveOnTop(display, atoms);
}

void changeState(Display* display, const XClientMessageEvent& message, const Atoms& atoms)
{
    std::vector<Atom> states = statesOf(display, message.window, atoms);
    // The first number is the action, 0 to remove, 1 to add, 2 to toggle, and the next two are the
    // states it applies to. With the list holding only above, the message 2, above, None erases it
    // and an empty list is written back. States not named in the message are kept.
    for (int i = 1; i <= 2; ++i) {
        const Atom changed = Atom(message.data.l[i]);
        if (changed == None)
            continue;
        const auto found = std::find(states.begin(), states.end(), changed);
        const bool has = found != states.end();
        const long action = message.data.l[0];
        if (has && (action == 0 || action == 2))
            states.erase(found);
        else if (!has && (action == 1 || action == 2))
            states.push_back(changed);
    }
    XChangeProperty(display, message.window, atoms.state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
}

} // namespace

// On failure it returns before m_connection and m_manages are set and before the thread starts,
// leaving the reason in m_why. XInitThreads has to come before the other Xlib calls, as the
// connection opened here is used on another thread.
XWindowManager::XWindowManager(const QString& display)
    : m_display(display)
{
    // The manager's thread and the test's look at the display each on a
    // connection of its own.
    XInitThreads();
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection) {
        m_why = QStringLiteral("the display %1 cannot be opened").arg(display);
        return;
    }
    s_refused = false;
    XSetErrorHandler(noteError);
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureRedirectMask | SubstructureNotifyMask);
    // XSelectInput is only queued. Waiting for the server here makes sure a refusal has reached
    // noteError before the flag is read; without it the test could pass too early.
    XSync(connection, False);
    if (s_refused) {
        m_why = QStringLiteral("another window manager holds %1").arg(display);
        XCloseDisplay(connection);
        return;
    }
    const Atoms atoms(connection);
    const Window root = DefaultRootWindow(connection);
    // A program asks its window to stay on top in the way the manager says
    // it understands.
    const Window check = XCreateSimpleWindow(connection, root, -10, -10, 1, 1, 0, 0, 0);
    // The root's property can outlive this connection, but the check window goes with it. A
    // program that follows the id and finds the same id on the window itself knows that a manager
    // is present.
    XChangeProperty(connection, root, atoms.check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(connection, check, atoms.check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(connection, check, atoms.name, atoms.utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("stand-in"), 8);
    const Atom supported[] = {atoms.state, atoms.above, atoms.staysOnTop, atoms.active, atoms.check};
    XChangeProperty(connection, root, atoms.supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), int(std::size(supported)));
    XSync(connection, False);
    // Set before the thread is created, since run() reads the connection as its first step.
    m_connection = connection;
    m_manages = true;
    m_thread = std::thread([this] { run(); });
}

XWindowManager::~XWindowManager()
{
    // The loop tests the flag between events and waits at most 20 ms when idle, so the join is
    // short. The connection is closed only after it, because run() uses it to the end.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_connection)
        XCloseDisplay(static_cast<Display*>(m_connection));
}

void XWindowManager::run()
{
    Display* display = static_cast<Display*>(m_connection);
    const Atoms atoms(display);
    pollfd line{ConnectionNumber(display), POLLIN, 0};
    while (!m_stop) {
        // Events Xlib has already read into its queue no longer wake poll, so the queue is asked
        // first. The timeout is what lets an idle loop notice m_stop.
        if (XPending(display) == 0) {
            ::poll(&line, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Each answer is whole before any other program looks: a window
        // raised and the windows that stay on top raised above it again.
        XGrabServer(display);
        // Each case must leave by break so that the ungrab below is reached; a return from here
        // would keep other programs shut out of the display.
        switch (event.type) {
        case MapRequest: {
            // A window that asks to start minimised stays an icon.
            const Window window = event.xmaprequest.window;
            // Null hints, or hints without StateHint, mean the window is shown normally;
            // initial_state has no meaning unless that flag is set.
            XWMHints* hints = XGetWMHints(display, window);
            const bool iconic = hints && (hints->flags & StateHint) && hints->initial_state == IconicState;
            if (hints)
                XFree(hints);
            if (iconic)
                break;
            // A title set after the window shows is seen as a change.
            XSelectInput(display, window, PropertyChangeMask);
            // The client holding the redirection is not redirected itself, so this maps the window
            // instead of raising another MapRequest.
            XMapWindow(display, window);
            bringForward(display, window, atoms);
            break;
        }
        // An unmap reported by the server has send_event unset and is already done. The
        // XUnmapWindow below causes one of those, which ends here without further action.
        case UnmapNotify:
            // A program that hides its window before the manager has shown
            // it unmaps nothing; it then tells the manager so, with an unmap
            // event of its own sending, and the window stays hidden.
            if (event.xunmap.send_event && viewable(display, event.xunmap.window))
                XUnmapWindow(display, event.xunmap.window);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes;
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            // The request is granted as asked. Only fields named in value_mask take effect, so
            // copying the others does no harm: a request for width alone leaves the position as it
            // was. It may also restack, hence the call after it.
            XConfigureWindow(display, request.window, unsigned(request.value_mask), &changes);
            keepAboveOnTop(display, atoms);
            break;
        }
        case ClientMessage:
            if (event.xclient.message_type == atoms.active) {
                bringForward(display, event.xclient.window, atoms);
            } else if (event.xclient.message_type == atoms.state) {
                // The new state must be written first, as keepAboveOnTop reads it back from the
                // window. Removing the state does not lower the window.
                changeState(display, event.xclient, atoms);
                keepAboveOnTop(display, atoms);
            }
            break;
        default:
            break;
        }
        XUngrabServer(display);
        // Done on the display before it is told: a reader after this sees it.
        XSync(display, False);
        // Counts events handled, not visible changes: one that falls to the default case, such as
        // a changed title, counts too.
        ++m_changes;
    }
}

QStringList XWindowManager::shownTitles(const QString& display)
{
    QStringList titles;
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return titles;
    const Atoms atoms(connection);
    const std::vector<Window> windows = stacking(connection);
    // Walked backwards, so the topmost title comes first: A, B, C from the bottom gives C, B, A. A
    // viewable window without a title adds an empty string.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (viewable(connection, *it))
            titles << titleOf(connection, *it, atoms);
    XCloseDisplay(connection);
    return titles;
}

QString XWindowManager::activeTitle(const QString& display)
{
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return QString();
    const Atoms atoms(connection);
    Window focused = None;
    int revert = 0;
    XGetInputFocus(connection, &focused, &revert);
    QString title;
    // The keyboard may be on a window inside a top-level one.
    while (focused != None && focused != PointerRoot && title.isEmpty()) {
        title = titleOf(connection, focused, atoms);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(connection, focused, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        // Stops below the root, whose own name is not wanted. If focus is on an untitled child of
        // a window called Doc, the first round finds nothing and climbs, and the second returns
        // Doc.
        if (parent == root)
            break;
        focused = parent;
    }
    XCloseDisplay(connection);
    return title;
}

bool XWindowManager::activate(const QString& display, const QString& title)
{
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    const Atoms atoms(connection);
    Window found = None;
    // The search goes on after a match, so among windows with the same title the topmost is taken.
    for (const Window window : stacking(connection))
        if (viewable(connection, window) && titleOf(connection, window, atoms) == title)
            found = window;
    if (found != None) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = found;
        message.xclient.message_type = atoms.active;
        message.xclient.format = 32;
        message.xclient.data.l[0] = 2; // from a pager: the operator's own choice
        // Sent to the root with the redirect mask, the message reaches the client that holds the
        // redirection.
        XSendEvent(connection, DefaultRootWindow(connection), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &message);
        XSync(connection, False);
    }
    XCloseDisplay(connection);
    // True means the window was found and the request sent, not that the manager has acted on it
    // yet.
    return found != None;
}

bool XWindowManager::pressKey(const QString& display, unsigned long keysym)
{
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    Window focused = None;
    int revert = 0;
    XGetInputFocus(connection, &focused, &revert);
    const bool sent = focused != None && focused != PointerRoot;
    if (sent) {
        for (const int type : {KeyPress, KeyRelease}) {
            // Zeroed, so no modifier is held: a keysym for capital A finds the A key, but the
            // event arrives as that key without Shift.
            XKeyEvent key{};
            key.type = type;
            key.display = connection;
            key.window = focused;
            key.root = DefaultRootWindow(connection);
            key.subwindow = None;
            key.time = CurrentTime;
            key.same_screen = True;
            key.keycode = XKeysymToKeycode(connection, KeySym(keysym));
            // Propagation is on, so if the focused window does not listen for keys the event may
            // pass to a window around it. Events sent this way carry send_event, which a program
            // can choose to ignore.
            XSendEvent(connection, focused, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       reinterpret_cast<XEvent*>(&key));
        }
        XSync(connection, False);
    }
    XCloseDisplay(connection);
    return sent;
}
