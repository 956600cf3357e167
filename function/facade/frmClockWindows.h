#pragma once

#include "FunctionWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Sets this computer's clock to a time the operator types, showing the
// program's current time live. Where the computer's clock may not be set
// (no privilege, or NETWORK / SET_SYSTEM_CLOCK not "1") the clock of every
// program of this computer follows instead, and the window says so.
class frmSetClock : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmSetClock(basStandardFunction& refs, QWidget* parent = nullptr);

private:
    void showNow();
    void onTextChanged();
    void apply();

    QLabel* m_label1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QLabel* m_note = nullptr;
    QTimer* m_timer1 = nullptr;
};

// Asks the server to set every client's clock to its own.
class frmSyncClock : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmSyncClock(basStandardFunction& refs, QWidget* parent = nullptr);

private:
    void execute();
};
