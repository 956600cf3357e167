#pragma once

#include "LayoutGeometry.h"

#include <QObject>

#include <array>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class clsMainGridControl;
class clsPanelControl;
class clsVezuvuConfigSystem;

// Lays out the console's main window: how the list-view area is split among
// the four views, the two splitter bars the operator drags, the views' title
// bars, and the main area and control bar between the side panels. Every
// position is worked out in twips (LayoutGeometry) and kept so, so that
// rounding to pixels never creeps into the stored splitter places.
class clsLayoutControl : public QObject {
    Q_OBJECT
public:
    // The main window's widgets; borrowed.
    struct Widgets {
        // The main window (minimised or not) and its client area less the
        // status bar, in which the panels and the main area are placed.
        QWidget* form = nullptr;
        QWidget* client = nullptr;
        QWidget* picMain = nullptr;
        std::array<QTableView*, 4> grdMain{};
        std::array<QLabel*, 4> lblGridTitle{};
        std::array<QWidget*, 4> shpGridTitle{};
        // Bar 0 across the area, bar 1 upright; the drag bar shown while
        // either is dragged.
        std::array<QWidget*, 2> imgSplitter{};
        QWidget* picSplitter = nullptr;
        QWidget* picControlBar = nullptr;
        QComboBox* cboKeyValue = nullptr;
        QComboBox* cboItemType = nullptr;
        QLineEdit* txtSearch = nullptr;
        QPushButton* cmbSearch = nullptr;
        QWidget* picLeftButton = nullptr;
        QWidget* picPanelInfo = nullptr;
        // The menu entries of the split kinds 0 to 5, and of the titles.
        std::array<QAction*, LayoutGeometry::SplitKindCount> mnuMainGrid{};
        QAction* mnuMainGridTitleVisible = nullptr;
    };

    clsLayoutControl(const Widgets& widgets, clsVezuvuConfigSystem* config, QObject* parent = nullptr);
    ~clsLayoutControl() override;

    bool MainGridTitleVisible() const { return m_titleVisible; }
    void setMainGridTitleVisible(bool visible);
    void setPanelControl(clsPanelControl* panels) { m_panels = panels; }
    void setMainGridControl(clsMainGridControl* grids) { m_grids = grids; }
    // A splitter bar's drag; x and y are the mouse's place within the bar,
    // in twips.
    void SplitterMouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void SplitterMouseMove(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void SplitterMouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    int MainGridCount() const { return m_count; }
    void setMainGridCount(int kind);
    void MainPanelResize();
    void MainGridResize();

    // The splitter bars' places in twips (bar 0 across, bar 1 upright); the
    // main window sets the stored ones at load.
    const LayoutGeometry::Rect& splitter(int index) const { return m_bars.at(size_t(index)); }
    void setSplitterTop(int top);
    void setSplitterLeft(int left);
    // The drag bar's place while dragging.
    const LayoutGeometry::Rect& dragBar() const { return m_dragBar; }
    bool dragging() const { return m_dragging; }
    // What the last fitting gave, in twips.
    const LayoutGeometry::PanelFrame& panelFrame() const { return m_frame; }
    const std::array<LayoutGeometry::Rect, 4>& viewRects() const { return m_views; }

    // The header colour of each grid, titles hidden (0x00BBGGRR), and of all
    // of them while titles show.
    static qint32 HeaderColor(int view, bool titlesShown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGridVisible(int view, bool visible);
    void applyBar(int index);
    void applyHeaderColors();
    bool minimised() const;
    int mainWidth() const;
    int mainHeight() const;
    int leftPaneGrowth(int barLeft) const;
    void watchColumns();
    void writeSetting(const QString& item, const QString& value);

    Widgets m_widgets;
    clsVezuvuConfigSystem* m_config = nullptr;
    clsPanelControl* m_panels = nullptr;
    clsMainGridControl* m_grids = nullptr;
    int m_count = 2;
    bool m_titleVisible = true;
    bool m_dragging = false;
    std::array<LayoutGeometry::Rect, 2> m_bars{};
    // Twips bar 1 stands right of its design place, so that the views left
    // of it hold the columns the font in use widened; a place the operator
    // chose has none.
    int m_barGrowth = 0;
    bool m_resizeQueued = false;
    LayoutGeometry::Rect m_dragBar;
    LayoutGeometry::PanelFrame m_frame;
    std::array<LayoutGeometry::Rect, 4> m_views{};
};
