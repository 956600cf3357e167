#pragma once

#include "Vantrel2Enums.h"

#include <QString>

#include <QtGlobal>

// The analysis grid: the library fills a grid that belongs to its host
// through this interface (clsGraphicControl::DrawGrid) and owns no grid
// control itself.
namespace Vantrel2 {

// A host's grid as the library sees it. Rows and columns count from 0;
// widths are twips, colours 0x00BBGGRR values.
class clsGridObject {
public:
    virtual ~clsGridObject() = default;

    // The colour the host wants for that kind of cell.
    virtual qint32 Color(VnColorTypeConst colorType) const = 0;
    virtual void SetTextMatrix(qint32 row, qint32 col, const QString& text) = 0;
    // Removes every text.
    virtual void Clear() = 0;
    virtual void SetVisible(bool value) = 0;
    // The title column included.
    virtual void SetCols(qint32 value) = 0;
    virtual void SetRows(qint32 value) = 0;
    virtual void SetColWidth(qint32 index, qint32 width) = 0;
    // Selects the cells from (row, col) to (rowSel, colSel); -1 ends the
    // range at row or col itself.
    virtual void SelectCell(qint32 row, qint32 col, qint32 rowSel = -1, qint32 colSel = -1) = 0;
    // Of the selected cells.
    virtual void SetCellBackColor(qint32 color) = 0;
    virtual void SetCellAlignment(VnAlignTypeConst align) = 0;
    virtual void SetColAlignment(qint32 index, VnAlignTypeConst align) = 0;
    virtual void SetCellForeColor(qint32 color) = 0;
};

} // namespace Vantrel2
