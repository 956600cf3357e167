#pragma once

#include "BroadcastGridModel.h"
#include "frmBroadcastView.h"

#include <QTimer>

class QTableView;

// The winner countdown: every class with its leader and how long until
// his win is certain, redrawn every second.
class frmBroadcastCountDown : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastCountDown(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastCountDown"); }

    void SetupView();
    // Redraws every class; the timer's tick and the data refresh.
    void RefreshData();
    // Double click on a grid row (1 the first class).
    void ShowRunnerAt(int gridRow);

    const BroadcastRows& Rows() const { return m_model.rows(); }
    QTimer& timer() { return m_timCountDown; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

private:
    void applyColumnWidths();

    BroadcastViewContext m_context;
    BroadcastGridModel m_model;
    QTimer m_timCountDown;
    QTableView* m_grdBroadcast = nullptr;
};
