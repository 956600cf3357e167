#pragma once

#include "RunnerChangeWindow.h"

// Gives a runner a new ID. The new ID must be free, unlocked by other
// machines and outside the numbers the system keeps for itself.
class frmChangeID : public RunnerChangeWindow {
    Q_OBJECT
public:
    explicit frmChangeID(basStandardFunction& refs, QWidget* parent = nullptr);

    // 1 to 999999 without 9960 to 9999.
    static bool IsUsableID(qint32 id);

private:
    void IdChanged() override;
    void newIdChanged();
    void checkNewID();
    // Counts a lock this machine holds already, by any window, as taken.
    bool lockForChange(qint32 id, QWidget* focusTo);
    void commit();
    void commitStep();

    QLineEdit* m_txtNewID = nullptr;
    QLabel* m_lblNewInfo = nullptr;
    QPushButton* m_cmdOK = nullptr;
};
