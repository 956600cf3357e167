#pragma once

#include "clsForkRelayTeamData.h"
#include "frmBroadcastForkRelayModel.h"
#include "frmBroadcastForkRelayStandings.h"
#include "frmBroadcastView.h"

#include <QList>
#include <QStringList>

#include <memory>

class QFileDialog;
class QLabel;
class QTabBar;
class QTableView;
class QToolButton;

// The fork relay standings: one tab per fork relay class, the teams ranked
// by the legs they have completed and when, every runner of every leg with
// the result, and the same standings written as an HTML page for printing
// or for the web. Classes and teams come from four runner options, read
// once when the window opens; results are read again at every redraw.
class frmBroadcastForkRelay : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastForkRelay(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastForkRelay"); }

    // Reads every runner's options into classes and teams.
    void BuildForkRelayData();
    // One tab per class, the first selected and drawn.
    void FillClassTabs();
    // Recomputes and redraws the selected class; nothing while none is.
    void RefreshData();

    // The runner information of the runner at a grid row (0 the heading)
    // and column; nothing anywhere else.
    void ShowRunnerAt(int row, int column);
    void OutputPrintHtml();
    void OutputWebHtml();

    QStringList ClassNames() const;
    // Empty while no class is selected (and for the class of runners
    // without options).
    QString SelectedClass() const;
    bool HasSelectedClass() const { return m_selected >= 0; }
    const ForkRelayStandings& Standings() const { return m_standings; }
    const ForkRelayGrid& Grid() const { return m_model.grid(); }
    bool GridShown() const { return m_gridShown; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

private:
    void tabChanged(int index);
    void outputHtml(bool forPrint);
    void setGridShown(bool shown);
    void layoutGrid();
    // Pixels down to the tab strip and to the grid, and the heights of the
    // heading, in the fonts in use.
    int tabTop() const;
    int gridTop() const;
    int headingHeight() const;

    BroadcastViewContext m_context;
    ForkRelayClasses m_data;
    qsizetype m_selected = -1;
    ForkRelayStandings m_standings;
    ForkRelayGridModel m_model;
    // Set while the window selects a tab itself, so the tab strip does not
    // redraw on its own.
    bool m_selectingTab = false;
    bool m_gridShown = false;

    QToolButton* m_cmdFile = nullptr;
    QLabel* m_label1 = nullptr;
    QToolButton* m_command1 = nullptr;
    QLabel* m_label2 = nullptr;
    QTabBar* m_tabClass = nullptr;
    QTableView* m_grdBroadcast = nullptr;
    QFileDialog* m_dlgSave = nullptr;
};
