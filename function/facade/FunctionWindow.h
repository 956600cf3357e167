#pragma once

#include <QPointer>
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
// A handler that waits for the server's answer or for the operator in a
// message box lets the event loop run, and with it the close box, the main
// line's drop and the window's other handlers. So a waiting handler holds a
// step: the window stays alive, a close that comes meanwhile is held back and
// done once the last step ends, and no second handler starts inside the
// first.
class FunctionWindow : public QWidget {
    Q_OBJECT
public:
    enum DisconnectRule { StayOnDisconnect, CloseOnDisconnect };

    FunctionWindow(basStandardFunction& refs, DisconnectRule rule, QWidget* parent = nullptr);

    // Whether a handler of this window is waiting.
    bool isWaiting() const { return m_steps > 0; }

protected:
    // Held for the whole of a handler that may wait. The window may still be
    // deleted outright meanwhile (its owner went); the step then lets it be.
    class Step {
    public:
        explicit Step(FunctionWindow& window);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        QPointer<FunctionWindow> m_window;
    };
    // Another handler is waiting further down the stack: a new one must not
    // start, since it would run in the middle of the first.
    bool stepRunning() const { return m_steps > 0; }
    // The operator closed the window while a step was held: the handler
    // stops early, the close follows when the step ends.
    bool closeHeld() const { return m_closeHeld; }

    // False keeps the window open (a question answered Cancel).
    virtual bool QueryUnload() { return true; }
    // The window goes: give back what it holds.
    virtual void Unload() {}
    // The main line dropped (only with CloseOnDisconnect); closes by default.
    virtual void NetworkDisconnected();

    void closeEvent(QCloseEvent* event) override;

    // Runs a handler under a step unless another handler of this window is
    // still waiting: a second click is dropped, never run inside the first.
    // Returns whether it ran.
    bool runHandler(const std::function<void()>& handler);
    // Asks a station (0 the server) over the main line and waits for the
    // answer. Nothing while the line is down, while another request of the
    // window waits, or when the window was closed or deleted during the wait:
    // the handler then stops without touching the window's data.
    std::optional<QString> request(qint32 target, const QString& command);

    basStandardFunction& m_refs;

private:
    int m_steps = 0;
    bool m_requestWaiting = false;
    bool m_closeHeld = false;
};
