#pragma once

#include "RunnerChangeWindow.h"

// Removes one runner ID from the event, under its lock.
class frmDeleteID : public RunnerChangeWindow {
    Q_OBJECT
public:
    explicit frmDeleteID(basStandardFunction& refs, QWidget* parent = nullptr);

private:
    void IdChanged() override;
    void commitStep();

    QPushButton* m_cmdOK = nullptr;
};
