#pragma once

#include "BroadcastGridModel.h"
#include "BroadcastRows.h"
#include "frmBroadcastView.h"

class QComboBox;
class QFileDialog;
class QTableView;
class QToolButton;

// The frame of the commentary list views: a choice of class or shared
// course, a grid of runners rebuilt on every data refresh, print and CSV
// buttons, and the row map behind the double click. A view supplies its
// rows, its caption suffix and its printed columns.
class frmBroadcastListView : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastListView(const BroadcastViewContext& context, QWidget* parent = nullptr);

    // Fills the choice list, chooses nothing and hides the grid.
    void SetupView();
    // Rebuilds the grid for the chosen entry; nothing while none is chosen.
    void RefreshData();

    // The rows on the grid now (the model's).
    const BroadcastRows& Rows() const { return m_model.rows(); }
    bool GridShown() const { return m_gridShown; }

    // Double click on a grid row (1 the first runner).
    void ShowRunnerAt(int gridRow);
    void Print();
    void SaveCsv();

protected:
    virtual QString CaptionSuffix() const = 0;
    virtual QString InitialCaption() const = 0;
    virtual BroadcastRows BuildRows(qint32 patternNo) const = 0;
    virtual QList<BroadcastPrintColumn> PrintColumns() const = 0;
    // Widths in twips and alignments of the grid's columns.
    virtual void PrepareGrid() = 0;

    void setColumnWidthTwips(int column, int twips);

    // A view with a choice of its own besides the class: false while that
    // one is missing, and a refresh then leaves the grid as it stands.
    virtual bool ChoicesMade() const { return true; }
    // A click on the class list; by default the caption, then a refresh.
    virtual void ClassChosen(int index);
    // What the print button hands the print dialog: the block of
    // PrintColumns at the dialog's own body size unless a view says more.
    virtual QString PrintText() const;
    virtual std::optional<float> PrintFontSize() const { return std::nullopt; }
    QComboBox* classList() const { return m_cboClass; }
    QTableView* grid() const { return m_grdBroadcast; }
    // Hides the grid until the next refresh; print and save wait for it.
    void hideGrid() { setGridShown(false); }

    const BroadcastViewContext& context() const { return m_context; }
    BroadcastGridModel& model() { return m_model; }

    void resizeEvent(QResizeEvent* event) override;
    // The size the window opens with: the frame has no layout to say it.
    QSize sizeHint() const override;

private:
    void choose(int index);
    void setGridShown(bool shown);
    void applyColumnWidths();

    BroadcastViewContext m_context;
    BroadcastGridModel m_model;
    QComboBox* m_cboClass = nullptr;
    QToolButton* m_cmdSave = nullptr;
    QToolButton* m_cmdPrint = nullptr;
    QTableView* m_grdBroadcast = nullptr;
    // Made at the first save and kept, so the next save starts where the last ended.
    QFileDialog* m_dlgSave = nullptr;
    bool m_gridShown = false;
    // Column widths in twips, kept because a model reset forgets them.
    QList<int> m_columnTwips;
};
