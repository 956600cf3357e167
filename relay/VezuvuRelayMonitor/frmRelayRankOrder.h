#pragma once

#include "RelayViewWindow.h"

// "順位情報": the live race order of one relay class, a child of the relay
// monitor's main window: every team by finished legs, points passed on the
// leg being run and time, with marker rows where the teams above have
// finished a leg or passed a point, so that the table reads as a progress
// chart of the race.
class frmRelayRankOrder : public RelayViewWindow {
    Q_OBJECT
public:
    explicit frmRelayRankOrder(RelayMonitorObjects objects, QWidget* parent = nullptr);
    ~frmRelayRankOrder() override;

    void RefreshData() override;

protected:
    QString PrintBlock() const override;

private:
    void cboClass_Click();
};
