#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class basStandardFunction;
class clsNetworkSend;

// What every window of the function library shares: it reads the library's
// references, deletes itself when closed (the facade holds single-instance
// windows by QPointer, so the next call loads one afresh), gives the focus
// back to the main form on closing, and, when asked, closes itself when the
// main line drops.
//
// A request to another station waits for its answer with the events
// running, so the operator may close the window or click again meanwhile.
// The window therefore stays in memory until no request of its own waits
// (closing only hides it), and runs one handler at a time.
class FunctionWindow : public QWidget {
    Q_OBJECT
public:
    enum DisconnectRule { StayOnDisconnect, CloseOnDisconnect };

    FunctionWindow(basStandardFunction& refs, DisconnectRule rule, QWidget* parent = nullptr);

    // Whether a request of this window is waiting for its answer.
    bool isWaiting() const { return m_waiting > 0; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

    // Runs a handler unless another handler of this window is still
    // running (waiting for an answer): a second click is dropped, never run
    // inside the first. Returns whether it ran.
    bool runHandler(const std::function<void()>& handler);
    // Asks a station (0 the server) over the main line and waits for the
    // answer. Nothing while the line is down, while another request of the
    // window waits, or when the window was closed during the wait: the
    // handler then stops without touching the window's data.
    std::optional<QString> request(qint32 target, const QString& command);

    basStandardFunction& m_refs;

private:
    int m_waiting = 0;
    bool m_handlerRunning = false;
    bool m_closedWhileWaiting = false;
    bool m_deleteWhenIdle = false;
};
