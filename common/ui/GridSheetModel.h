#pragma once

#include "GridSheet.h"

#include <QAbstractTableModel>

class QTableView;

// Shows a GridSheet in a plain QTableView. The first fixed row becomes the
// horizontal header and the first fixed column the vertical one; further
// fixed rows and columns show as ordinary cells. So sheet cell (r, c) is
// model index (r - 1, c) for a sheet with one fixed row and no fixed column.
// Texts are plain text; general alignment puts numbers right and texts left.
// The alignment role holds the Qt::Alignment as an int, as views read it.
class GridSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // One rewrite of the sheet as a single model reset: views drop their
    // rows when it starts and read the new ones when it ends, also when the
    // writer throws, so a failed fill never leaves a view without a model.
    class Fill {
    public:
        explicit Fill(GridSheetModel& model);
        ~Fill();
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;
        GridSheet& sheet() { return m_model.m_sheet; }

    private:
        GridSheetModel& m_model;
    };

    // Rewrites texts and formats in place: views keep their current cell and
    // scrolling and repaint the cells. An editor that changes the size
    // anyway gets a reset, so no view reads past the end.
    class Update {
    public:
        explicit Update(GridSheetModel& model);
        // Rewrites the one sheet cell (row, col): views hear of that cell
        // alone (or of its header section), so a grid written cell by cell
        // is not gone over whole for each cell.
        Update(GridSheetModel& model, int row, int col);
        ~Update();
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;
        GridSheet& sheet() { return m_model.m_sheet; }

    private:
        GridSheetModel& m_model;
        int m_rows;
        int m_cols;
        int m_fixedRows;
        int m_fixedCols;
        int m_row = -1;
        int m_col = -1;
    };

    explicit GridSheetModel(QObject* parent = nullptr);

    const GridSheet& sheet() const { return m_sheet; }
    void setSheet(GridSheet sheet);

    // Moves the sheet's current cell (and the selection's end with it),
    // which applyTo gives the view; no cell changes, so nothing is told.
    void setCurrent(int row, int col);

    // The sheet rows and columns that the headers stand for: 1 when there
    // is at least one fixed row (column), else 0.
    int headerRows() const { return m_sheet.FixedRows() > 0 ? 1 : 0; }
    int headerCols() const { return m_sheet.FixedCols() > 0 ? 1 : 0; }
    // The model index of a sheet cell; invalid for a header cell or a cell
    // outside the sheet.
    QModelIndex indexOfCell(int row, int col) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The view's sheet model: the one it shows, else a new one set on it and
    // owned by it.
    static GridSheetModel& of(QTableView& view);
    // Gives the view what a model cannot carry: the column widths and row
    // heights (twips at 15 a pixel at 96 DPI; 0 hides), which headers show,
    // and the current cell with the selection up to RowSel/ColSel.
    void applyTo(QTableView& view) const;

    // The Qt alignment of an alignment code for a text; general looks at
    // whether the text is a number.
    static Qt::Alignment toQtAlignment(int alignment, const QString& text);

private:
    QVariant cellData(int row, int col, int role) const;

    GridSheet m_sheet;
};
