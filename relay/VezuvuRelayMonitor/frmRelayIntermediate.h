#pragma once

#include "RelayViewWindow.h"

// "中間情報": the standings of one relay class at one point of one leg (the
// last choice, "ゴール", the finish of the leg), a child of the relay
// monitor's main window: rank, team time, code, team, minutes since the
// team passed, and the gaps to the first team and to the team above.
class frmRelayIntermediate : public RelayViewWindow {
    Q_OBJECT
public:
    explicit frmRelayIntermediate(RelayMonitorObjects objects, QWidget* parent = nullptr);
    ~frmRelayIntermediate() override;

    void RefreshData() override;
    // Refreshes only while the line stands.
    void Timer_Timer() override;

    QComboBox* cboOrder() const { return m_cboOrder; }
    QComboBox* cboPoint() const { return m_cboPoint; }

protected:
    void MakeClassList() override;
    QString PrintBlock() const override;

private:
    void cboClass_Click();

    QComboBox* m_cboOrder = nullptr;
    QComboBox* m_cboPoint = nullptr;
};
