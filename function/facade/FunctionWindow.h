#pragma once

#include <QWidget>

class basStandardFunction;

// What every window of the function library shares: it reads the library's
// references, deletes itself when closed (the facade holds single-instance
// windows by QPointer, so the next call loads one afresh), gives the focus
// back to the main form on closing, and, when asked, closes itself when the
// main line drops.
class FunctionWindow : public QWidget {
    Q_OBJECT
public:
    enum DisconnectRule { StayOnDisconnect, CloseOnDisconnect };

    FunctionWindow(basStandardFunction& refs, DisconnectRule rule, QWidget* parent = nullptr);

protected:
    // A handler that waits for the server's answer or for the operator in a
    // message box lets the event loop run, and with it the close box, the
    // main line's drop and the window's other handlers. Held for the whole
    // handler, a step keeps the window alive: a close that comes meanwhile
    // is held back and done once the last step ends, and the handler can ask
    // closeHeld() to stop early.
    class Step {
    public:
        explicit Step(FunctionWindow& window);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        FunctionWindow& m_window;
    };
    // Another handler is waiting further down the stack: a new one must not
    // start, since it would run in the middle of the first.
    bool stepRunning() const { return m_steps > 0; }
    bool closeHeld() const { return m_closeHeld; }

    // False keeps the window open (a question answered Cancel).
    virtual bool QueryUnload() { return true; }
    // The window goes: give back what it holds.
    virtual void Unload() {}
    // The main line dropped (only with CloseOnDisconnect); closes by default.
    virtual void NetworkDisconnected();

    void closeEvent(QCloseEvent* event) override;

    basStandardFunction& m_refs;

private:
    int m_steps = 0;
    bool m_closeHeld = false;
};
