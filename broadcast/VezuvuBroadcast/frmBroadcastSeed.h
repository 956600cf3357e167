#pragma once

#include "BroadcastGridModel.h"
#include "BroadcastSeedRows.h"
#include "frmBroadcastView.h"

#include <QTimer>

class QComboBox;
class QTableView;

// The seed view: the seeded runners of one class in start order, with the
// running clock of each runner still out and the rank that time is worth;
// a click stops a runner's clock at that moment, a second click lets it run.
class frmBroadcastSeed : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastSeed(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastSeed"); }

    // Fills the class choice, chooses nothing, hides the grid and forgets
    // every stop.
    void SetupView();
    // Rebuilds the rows of the chosen class, then ticks once.
    void RefreshData();
    // One second of the clocks.
    void Timer1_Timer();
    // A click on a runner row (1 the first runner): stops or restarts his clock.
    void ToggleStopAt(int gridRow);
    void ShowRunnerAt(int gridRow);

    const BroadcastRows& Rows() const { return m_model.rows(); }
    bool GridShown() const { return m_gridShown; }
    const BroadcastSeedRows::StopTimes& StopTimes() const { return m_stopTimes; }
    QTimer& timer() { return m_timer; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

private:
    void choose(int index);
    int chosenClass() const;
    void setGridShown(bool shown);

    BroadcastViewContext m_context;
    BroadcastGridModel m_model;
    BroadcastSeedRows::StopTimes m_stopTimes;
    QTimer m_timer;
    QComboBox* m_cboClass = nullptr;
    QTableView* m_grdBroadcast = nullptr;
    bool m_gridShown = false;
};
