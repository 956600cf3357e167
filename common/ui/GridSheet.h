#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The contents of a grid window as plain data: the size, the fixed (header)
// rows and columns, the column widths and alignments, the cell texts and
// formats, and the current cell with the end of the selection. Lists and
// editors write a sheet; GridSheetModel shows it in a QTableView. Rows and
// columns count from 0, the fixed ones first.
class GridSheet {
public:
    // Alignment codes as the layouts store them.
    enum Alignment : int {
        AlignLeftTop = 0,
        AlignLeftCenter = 1,
        AlignLeftBottom = 2,
        AlignCenterTop = 3,
        AlignCenterCenter = 4,
        AlignCenterBottom = 5,
        AlignRightTop = 6,
        AlignRightCenter = 7,
        AlignRightBottom = 8,
        // Numbers right, texts left.
        AlignGeneral = 9,
    };
    // A width or colour that is not set.
    static constexpr int DefaultWidth = -1;
    static constexpr qint32 NoColor = -1;

    // One cell's format on top of its column's; the unset parts follow the
    // column. Colours are 0x00BBGGRR (ColorValue).
    struct CellFormat {
        qint32 backColor = NoColor;
        qint32 foreColor = NoColor;
        qint8 alignment = -1;
        bool bold = false;
        bool underline = false;
        bool operator==(const CellFormat&) const = default;
    };

    GridSheet();

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    // Growing adds empty cells; shrinking drops the cut cells. Every kept
    // cell keeps its text and format. Negative counts are taken as 0.
    void setRows(int rows);
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }
    void setFixedRows(int rows) { m_fixedRows = qMax(0, rows); }
    void setFixedCols(int cols) { m_fixedCols = qMax(0, cols); }

    // Column properties; a column outside the sheet reads as the default and
    // ignores a write. They survive Clear and size changes of the rows.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    // The alignment of the column's fixed cells.
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int alignment);

    // Row heights in twips: DefaultWidth is the view's own height, 0 hides
    // the row. They follow the rows through size changes and survive Clear.
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);

    // A cell outside the sheet reads as empty and ignores a write.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    CellFormat Format(int row, int col) const;
    // Formats a range given by any two corners, cut to the sheet.
    void setBold(int row1, int col1, int row2, int col2, bool bold);
    void setUnderline(int row1, int col1, int row2, int col2, bool underline);
    void setBackColor(int row1, int col1, int row2, int col2, qint32 color);
    void setForeColor(int row1, int col1, int row2, int col2, qint32 color);
    void setCellAlignment(int row1, int col1, int row2, int col2, int alignment);
    // The alignment a cell is shown with: its own, else its column's (the
    // fixed alignment for a fixed cell).
    int EffectiveAlignment(int row, int col) const;
    bool IsFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    // Empties every cell's text and format; the size and the column
    // properties stay.
    void Clear();

    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void setRow(int row) { m_row = row; }
    void setCol(int col) { m_col = col; }
    // The cell diagonally opposite the current cell in the selection.
    int RowSel() const { return m_rowSel; }
    int ColSel() const { return m_colSel; }
    void setRowSel(int row) { m_rowSel = row; }
    void setColSel(int col) { m_colSel = col; }

private:
    struct Column {
        int width = DefaultWidth;
        int alignment = AlignGeneral;
        int fixedAlignment = AlignGeneral;
    };
    bool contains(int row, int col) const { return row >= 0 && col >= 0 && row < m_rows && col < m_cols; }
    size_t cellIndex(int row, int col) const { return size_t(row) * size_t(m_cols) + size_t(col); }
    template<typename Apply>
    void formatRange(int row1, int col1, int row2, int col2, Apply apply);
    void resize(int rows, int cols);

    int m_rows = 2;
    int m_cols = 2;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    std::vector<Column> m_columns;
    std::vector<int> m_rowHeights;
    std::vector<QString> m_texts;
    // Empty until a cell is first formatted: most lists never are.
    std::vector<CellFormat> m_formats;
    int m_row = 1;
    int m_col = 0;
    int m_rowSel = 1;
    int m_colSel = 0;
};
