#pragma once

#include "BroadcastGoalReportRows.h"
#include "BroadcastGridModel.h"
#include "frmBroadcastView.h"

#include <QColor>

class QComboBox;
class QTableView;

// The grid of an event report: the fixed first column and the header in the
// report's own colour, the highlight on the other columns only.
class BroadcastReportGridModel : public BroadcastGridModel {
    Q_OBJECT
public:
    BroadcastReportGridModel(QColor fixedColour, QObject* parent) : BroadcastGridModel(parent), m_fixed(fixedColour) {}

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QColor m_fixed;
};

// A running log of the goals or the confirmations of the current
// connection, read from the program's event log and filtered by class; the
// rows of the latest changes are highlighted. The goal report and the
// confirmation report differ only in the settings they hand over here.
class frmBroadcastEventReport : public frmBroadcastView {
    Q_OBJECT
public:
    struct Kind {
        qint32 eventKind = 0;
        QString caption;
        QString captionSuffix;
        QColor fixedColour;
        int widthTwips = 4680;
        // A click on the grid takes a new activation stamp.
        bool stampOnClick = false;
    };

    frmBroadcastEventReport(const BroadcastViewContext& context, Kind kind, QWidget* parent = nullptr);

    // Fills the class filter, chooses every class and builds the list.
    void SetupView();
    // Rebuilds the list from the event log.
    void RefreshData();

    const BroadcastRows& Rows() const { return m_model.rows(); }
    bool GridShown() const { return m_gridShown; }
    const BroadcastGoalReportRows::Counters& Counters() const { return m_counters; }
    // Double click on a grid row (1 the first event).
    void ShowRunnerAt(int gridRow);

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

private:
    void cboClass_Click(int index);
    void grdBroadcast_Click();

    BroadcastViewContext m_context;
    Kind m_kind;
    BroadcastReportGridModel m_model;
    BroadcastGoalReportRows::Counters m_counters;
    QComboBox* m_cboClass = nullptr;
    QTableView* m_grdBroadcast = nullptr;
    bool m_gridShown = false;
};

// The goal report: every runner who has just come in, newest at the bottom.
class frmBroadcastGoalReport : public frmBroadcastEventReport {
    Q_OBJECT
public:
    explicit frmBroadcastGoalReport(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastGoalReport"); }
};
