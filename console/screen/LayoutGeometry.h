#pragma once

#include <array>
#include <optional>

// The console main window's geometry, worked out in twips (1/1440 inch) and
// apart from any widget, so that every placement can be checked exactly; the
// controllers turn the results into pixels with the one twips conversion.
namespace LayoutGeometry {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The designed sizes of the main window's parts.
inline constexpr int SplitterThickness = 60;
inline constexpr int TitleHeight = 210;
inline constexpr int ControlBarHeight = 600;
inline constexpr int ShortCutPanelWidth = 1125;
inline constexpr int InfoPanelWidth = 2895;
// How near a splitter may come to the main area's far edge when the window
// shrinks, while it is dragged, and where a release leaves it at the least.
inline constexpr int ShrinkMargin = 150;
inline constexpr int DragMargin = 120;
inline constexpr int ReleaseMargin = 300;
// Control bars up to this width use the narrow arrangement.
inline constexpr int NarrowControlBarWidth = 9000;

inline constexpr int SplitKindCount = 6;

// Which views and splitter bars a split kind (0 to 5) uses; nothing for any
// other kind.
struct SplitKind {
    bool bar0 = false; // across the area, dragged up and down
    bool bar1 = false; // upright, dragged left and right
    std::array<bool, 4> views{};
};
std::optional<SplitKind> splitKind(int kind);

// Where the views and bars go: a view or bar left empty keeps its place.
struct GridPlacement {
    std::array<std::optional<Rect>, 4> views;
    std::optional<Rect> bar0;
    std::optional<Rect> bar1;
    // The title bar and label of each placed view, when titles are shown.
    std::array<std::optional<Rect>, 4> titleBars;
    std::array<std::optional<Rect>, 4> titleLabels;
};
// W and H are the main area's inner width and height, x bar 1's left, y bar
// 0's top and s the bar thickness. A kind outside 0 to 5 places nothing.
// Shown titles stand in bars titleHeight high above their views (a font
// taller than the design's needs more than TitleHeight).
GridPlacement placeGrids(int kind, int W, int H, int x, int y, int s, bool titlesShown,
                         int titleHeight = TitleHeight);

// A splitter pulled back from the area's far edge when the area shrank.
int shrinkSplitter(int position, int extent);
// The drag bar's place while a bar is dragged: its middle follows the mouse
// (mouse is the position within the bar), kept 120 twips from either edge.
int dragPosition(int barPosition, int mouse, int thickness, int extent);
// The splitter's place when the drag ends, kept 300 twips from either edge.
int releasePosition(int dragBarPosition, int thickness, int extent);

// The four side panels as the panel controller holds them.
struct PanelKinds {
    int left = 0;   // 1 shortcut buttons, 2 information panel
    int right = 0;  // 1 information panel
    int top = 0;    // 1 control bar
    int bottom = 0; // 1 control bar
};
// The main area and the panels fitted into the window's client area of
// width w and height h (the status bar already taken off).
struct PanelFrame {
    Rect main;
    std::optional<Rect> controlBar;
    std::optional<Rect> leftPanel;
    std::optional<Rect> rightPanel;
};
PanelFrame fitPanels(int w, int h, const PanelKinds& kinds, int shortCutWidth = ShortCutPanelWidth,
                     int infoWidth = InfoPanelWidth, int controlBarHeight = ControlBarHeight);

// The control bar's combos and search box at its width; the type combo
// keeps its left edge.
struct ControlBarFit {
    int keyWidth = 0;
    int itemLeft = 0;
    int itemWidth = 0;
    int searchLeft = 0;
    int searchWidth = 0;
    int buttonLeft = 0;
    friend bool operator==(const ControlBarFit&, const ControlBarFit&) = default;
};
ControlBarFit fitControlBar(int width);

// The popup menu of the shortcut groups with n rows.
struct MenuFrame {
    int backgroundHeight = 0;
    int windowHeight = 0;
    int breadcrumbTop = 0;
    int closeTop = 0;
};
MenuFrame menuFrame(int rows);
inline constexpr int MenuRowPitch = 840;
inline constexpr int MenuWidth = 4050;
// Where a group's popup opens beside the button's click area (its place in
// the shortcut panel) of a main window at (mainLeft, mainTop).
inline constexpr int MenuOffsetX = 1050;
inline constexpr int MenuOffsetY = 600;
// The popup's top lifted so that its bottom stays 30 twips above the main
// window's status bar, but never above the main window's top.
int menuTop(int top, int mainTop, int mainHeight, int statusHeight, int menuHeight);

} // namespace LayoutGeometry
