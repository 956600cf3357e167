#pragma once

#include <function/facade/FunctionWindow.h>

class QLabel;
class QLineEdit;
class QPushButton;

// Shows and sets the time up to which results have passed the penalty
// check, named by a goal number of the goal timer or by the timer disk whose
// last goal number it is; "適用" sends the goal time of that goal number.
// The facade shows the one window of the library.
class frmPenaCheck : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmPenaCheck(basStandardFunction& refs, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void txtCCnum_Change();
    void txtGsysFD_Change();
    void stepDisk(int step);
    void apply();

    // Stops the two boxes from updating each other while the window sets one.
    bool m_guard = false;
    QLineEdit* m_txtGsysFD = nullptr;
    QLineEdit* m_txtCCnum = nullptr;
    QLabel* m_lblInfo = nullptr;
    QPushButton* m_cmdOK = nullptr;
};
