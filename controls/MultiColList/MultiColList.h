#pragma once

#include <QFont>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <vector>

class GridSheetModel;
class PropertyBag;
class QTableView;

// Alignment codes of a column, the grid's own: left, centre and right, each
// centred vertically, and general (texts left, numbers right).
enum MultiColListAlignConst : qint32 {
    mcaLeft = 1,
    mcaCenter = 4,
    mcaRight = 7,
    mcaGeneral = 9,
};

// A read-only list of rows with several text columns under a title row,
// striped light and dark, with a free value attached to every row. List
// index i is grid row i + 1; columns count from 0. A cell outside the grid,
// or a row value beyond the list, throws std::out_of_range and changes
// nothing. Colours are 0x00BBGGRR (or a system colour).
class MultiColList : public QWidget {
    Q_OBJECT
public:
    explicit MultiColList(QWidget* parent = nullptr);
    ~MultiColList() override;

    // Empties every cell, the titles too, and starts again with 3 columns
    // and 5 rows, empty row values and no filling column.
    void Clear();
    QString List(qint32 listIndex, qint32 colIndex) const;
    void setList(qint32 listIndex, qint32 colIndex, const QString& text);
    QString Title(qint32 colIndex) const;
    void setTitle(qint32 colIndex, const QString& text);
    // A QObject is held by reference: it reads back as the same object, and
    // as null once it has been destroyed. Other values are copies.
    QVariant ItemData(qint32 listIndex) const;
    void setItemData(qint32 listIndex, const QVariant& value);
    // Twips; -1 makes the column take the width the others leave (less 480
    // twips), again whenever the control is resized.
    void setColWidth(qint32 index, qint32 width);
    void setColAlignment(qint32 index, qint32 alignment);
    // Counts below 0 throw std::invalid_argument; the same count again does
    // nothing at all.
    qint32 ListCount() const { return m_listCount; }
    void setListCount(qint32 count);
    qint32 Cols() const { return m_cols; }
    void setCols(qint32 count);
    qint32 BackColorLight() const { return m_backColorLight; }
    void setBackColorLight(qint32 color);
    qint32 BackColorDark() const { return m_backColorDark; }
    void setBackColorDark(qint32 color);
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 color);
    qint32 TitleForeColor() const { return m_titleForeColor; }
    void setTitleForeColor(qint32 color);
    qint32 TitleBackColor() const { return m_titleBackColor; }
    void setTitleBackColor(qint32 color);
    bool Enabled() const;
    void letEnabled(bool enabled);
    // Whether the grid is shown; QWidget's own visibility is the host's.
    bool Visible() const { return m_visible; }
    void letVisible(bool visible);
    QFont Font() const;
    void setFont(const QFont& font);

    // The width column k gets when it fills the rest of a grid of gridWidth
    // twips: what the other columns leave less 480 twips, or 960 when that
    // comes out at 0 or below.
    static qint32 FillWidth(qint32 gridWidth, const std::vector<qint32>& widths, int k);

    // Design-time properties. A new instance and a loaded one both tell the
    // host's bag from then on which property changed.
    void InitProperties(PropertyBag& bag);
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintStripes();
    void applyColors();
    void applyFill(int col);
    // The column's present width in twips, as shown.
    qint32 presentWidth(int col) const;
    void checkCell(qint32 row, qint32 col) const;
    void notify(const QString& name);

    QTableView* m_grid;
    GridSheetModel* m_model;
    QPointer<PropertyBag> m_bag;

    // One slot per list index 0..ListCount; QObjects are kept as QPointer so
    // a destroyed object reads back as null rather than as a dangling one.
    std::vector<QVariant> m_itemData;
    std::vector<bool> m_fillMarks;
    qint32 m_listCount = 0;
    qint32 m_cols = 0;
    bool m_visible = true;
    qint32 m_backColorDark = 0xF0F0F0;
    qint32 m_backColorLight = 0xFFFFFF;
    qint32 m_foreColor = 0x000000;
    qint32 m_titleBackColor = 0xC00000;
    qint32 m_titleForeColor = 0xFFFFFF;
    qint32 m_selectionBackColor = 0xFFFFFF;
    qint32 m_selectionForeColor = 0x000000;
    qint32 m_groundColor = 0xFFFFFF;
    qint32 m_gridColor = 0xC0C0C0;
    qint32 m_titleGridColor = 0xFFFFFF;
};
