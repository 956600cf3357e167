/*
 * Holds a grid's texts and formats in flat vectors, row after row, beside one entry per column and
 * one height per row. A size change goes through resize, which keeps these vectors in step with
 * the row and column counts, as cellIndex relies on. The range setters share formatRange, which
 * cuts the range to the sheet and makes the format vector when it is first needed. Cell, column
 * and row accessors check their position first, so one outside the sheet never reaches a vector.
 */
#include "GridSheet.h"

#include <algorithm>

GridSheet::GridSheet()
{
    // The counts already read 2 by 2 while the vectors are still empty, so this call only fills
    // them: 4 texts, 2 columns, 2 row heights.
    resize(m_rows, m_cols);
}

void GridSheet::setRows(int rows)
{
    resize(qMax(0, rows), m_cols);
}

void GridSheet::setCols(int cols)
{
    resize(m_rows, qMax(0, cols));
}

void GridSheet::resize(int rows, int cols)
{
    m_rowHeights.resize(size_t(rows), DefaultWidth);
    // Without columns both sizes are 0 for any row count, so going from 2 to 5 rows changes only
    // the count and the heights.
    if (cols == m_cols && size_t(rows) * size_t(cols) == m_texts.size()) {
        m_rows = rows;
        return;
    }
    if (cols == m_cols) {
        // Rows only: the kept cells stay where they are.
        m_texts.resize(size_t(rows) * size_t(cols));
        if (!m_formats.empty())
            m_formats.resize(m_texts.size());
        m_rows = rows;
        m_columns.resize(size_t(cols));
        return;
    }
    // A new column count moves cells: (1, 0) goes from index 2 to index 3 when 2 columns become 3.
    // So the kept cells are moved one by one into fresh vectors.
    std::vector<QString> texts(size_t(rows) * size_t(cols));
    std::vector<CellFormat> formats(m_formats.empty() ? 0 : texts.size());
    const int keptRows = std::min(rows, m_rows);
    const int keptCols = std::min(cols, m_cols);
    for (int r = 0; r < keptRows; ++r) {
        for (int c = 0; c < keptCols; ++c) {
            // cellIndex multiplies by m_cols, which must therefore hold the old count until the
            // loop is done.
            const size_t from = cellIndex(r, c);
            const size_t to = size_t(r) * size_t(cols) + size_t(c);
            texts[to] = std::move(m_texts[from]);
            if (!formats.empty())
                formats[to] = m_formats[from];
        }
    }
    m_texts = std::move(texts);
    m_formats = std::move(formats);
    m_rows = rows;
    m_cols = cols;
    m_columns.resize(size_t(cols));
}

int GridSheet::ColWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_columns[size_t(col)].width : DefaultWidth;
}

void GridSheet::setColWidth(int col, int twips)
{
    if (col >= 0 && col < m_cols)
        m_columns[size_t(col)].width = twips;
}

int GridSheet::RowHeight(int row) const
{
    return row >= 0 && row < m_rows ? m_rowHeights[size_t(row)] : DefaultWidth;
}

void GridSheet::setRowHeight(int row, int twips)
{
    if (row >= 0 && row < m_rows)
        m_rowHeights[size_t(row)] = twips;
}

int GridSheet::ColAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_columns[size_t(col)].alignment : int(AlignGeneral);
}

void GridSheet::setColAlignment(int col, int alignment)
{
    if (col >= 0 && col < m_cols)
        m_columns[size_t(col)].alignment = alignment;
}

int GridSheet::FixedAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_columns[size_t(col)].fixedAlignment : int(AlignGeneral);
}

void GridSheet::setFixedAlignment(int col, int alignment)
{
    if (col >= 0 && col < m_cols)
        m_columns[size_t(col)].fixedAlignment = alignment;
}

QString GridSheet::TextMatrix(int row, int col) const
{
    return contains(row, col) ? m_texts[cellIndex(row, col)] : QString();
}

void GridSheet::setTextMatrix(int row, int col, const QString& text)
{
    if (contains(row, col))
        m_texts[cellIndex(row, col)] = text;
}

GridSheet::CellFormat GridSheet::Format(int row, int col) const
{
    if (!contains(row, col) || m_formats.empty())
        return {};
    return m_formats[cellIndex(row, col)];
}

template<typename Apply>
void GridSheet::formatRange(int row1, int col1, int row2, int col2, Apply apply)
{
    const int top = std::max(0, std::min(row1, row2));
    const int bottom = std::min(m_rows - 1, std::max(row1, row2));
    const int left = std::max(0, std::min(col1, col2));
    const int right = std::min(m_cols - 1, std::max(col1, col2));
    // Rows 5 to 7 in a sheet of 3 rows give top 5 and bottom 2: nothing is formatted, and no
    // format vector is made.
    if (top > bottom || left > right)
        return;
    if (m_formats.empty())
        m_formats.resize(m_texts.size());
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            apply(m_formats[cellIndex(r, c)]);
}

void GridSheet::setBold(int row1, int col1, int row2, int col2, bool bold)
{
    formatRange(row1, col1, row2, col2, [bold](CellFormat& f) { f.bold = bold; });
}

void GridSheet::setUnderline(int row1, int col1, int row2, int col2, bool underline)
{
    formatRange(row1, col1, row2, col2, [underline](CellFormat& f) { f.underline = underline; });
}

void GridSheet::setBackColor(int row1, int col1, int row2, int col2, qint32 color)
{
    formatRange(row1, col1, row2, col2, [color](CellFormat& f) { f.backColor = color; });
}

void GridSheet::setForeColor(int row1, int col1, int row2, int col2, qint32 color)
{
    formatRange(row1, col1, row2, col2, [color](CellFormat& f) { f.foreColor = color; });
}

void GridSheet::setCellAlignment(int row1, int col1, int row2, int col2, int alignment)
{
    // A value of -1 hands the cell back to its column's alignment, as EffectiveAlignment reads it.
    formatRange(row1, col1, row2, col2, [alignment](CellFormat& f) { f.alignment = qint8(alignment); });
}

int GridSheet::EffectiveAlignment(int row, int col) const
{
    const CellFormat format = Format(row, col);
    // 0 is a real code (left top), so only a negative value means unset.
    if (format.alignment >= 0)
        return format.alignment;
    return IsFixed(row, col) ? FixedAlignment(col) : ColAlignment(col);
}

void GridSheet::Clear()
{
    std::fill(m_texts.begin(), m_texts.end(), QString());
    // An empty vector stands for a sheet without formats; the texts above keep their count, which
    // cellIndex needs.
    m_formats.clear();
}
