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
    void closeEvent(QCloseEvent* event) override;

    basStandardFunction& m_refs;
};
