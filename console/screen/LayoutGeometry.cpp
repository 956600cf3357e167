/*
 * Works out in plain integers where the main window's parts go, keeping no state between calls.
 * fitPanels divides the client area into side panels, control bar and main area; placeGrids
 * divides an area among up to four views and two splitter bars. The splitter functions limit the
 * bar positions that placeGrids takes as x and y, and the rest place the control bar's fields and
 * the popup menu.
 */
#include "LayoutGeometry.h"

namespace LayoutGeometry {

// Must agree with the cases of placeGrids. Kinds 0 and 1 use the same parts and differ only in
// placing: in kind 0 view 2 takes the full width below, in kind 1 view 0 the full height at the
// left.
std::optional<SplitKind> splitKind(int kind)
{
    switch (kind) {
    case 0: return SplitKind{true, true, {true, true, true, false}};
    case 1: return SplitKind{true, true, {true, true, true, false}};
    case 2: return SplitKind{true, true, {true, true, true, true}};
    case 3: return SplitKind{false, false, {true, false, false, false}};
    case 4: return SplitKind{true, false, {true, false, true, false}};
    case 5: return SplitKind{false, true, {true, true, false, false}};
    default: return std::nullopt;
    }
}

// Views keep 30 twips from the outer edges and touch the bars. For kind 0 with W 10000, H 8000, x
// 4000, y 3000, s 60 and titles of 210, view 0 is {30, 240, 3970, 2760}, ending at y, and view 2
// is {30, 3270, 9940, 4700}, ending 30 above the bottom.
GridPlacement placeGrids(int kind, int W, int H, int x, int y, int s, bool titlesShown, int titleHeight)
{
    const int T = titlesShown ? titleHeight : 0;
    GridPlacement p;
    // The bars keep their own place across the area: bar 0 stays at y with
    // its thickness, bar 1 at x.
    const auto bar0 = [&](int left, int width) { p.bar0 = Rect{left, y, width, s}; };
    const auto bar1 = [&](int top, int height) { p.bar1 = Rect{x, top, s, height}; };
    auto& v = p.views;
    switch (kind) {
    case 0:
        bar0(0, W);
        // Ends at the lower edge of bar 0, because view 2 fills the whole width beneath it.
        bar1(0, y + s);
        v[0] = Rect{30, T + 30, x - 30, y - 30 - T};
        v[1] = Rect{x + s, T + 30, W - x - s - 30, y - 30 - T};
        v[2] = Rect{30, y + s + T, W - 60, H - y - s - T - 30};
        break;
    case 1:
        bar0(x, W - x);
        bar1(0, H);
        v[0] = Rect{30, T + 30, x - 30, H - 60 - T};
        v[1] = Rect{x + s, T + 30, W - x - s - 30, y - 30 - T};
        v[2] = Rect{x + s, y + s + T, W - x - s - 30, H - y - s - T - 30};
        break;
    case 2:
        bar0(0, W);
        bar1(0, H);
        v[0] = Rect{30, T + 30, x - 30, y - 30 - T};
        v[1] = Rect{x + s, T + 30, W - x - s - 30, y - 30 - T};
        v[2] = Rect{30, y + s + T, x - 30, H - y - s - T - 30};
        v[3] = Rect{x + s, y + s + T, W - x - s - 30, H - y - s - T - 30};
        break;
    case 3:
        v[0] = Rect{30, T + 30, W - 60, H - 60 - T};
        break;
    case 4:
        bar0(0, W);
        v[0] = Rect{30, T + 30, W - 60, y - 30 - T};
        v[2] = Rect{30, y + s + T, W - 60, H - y - s - T - 30};
        break;
    case 5:
        bar1(0, H);
        v[0] = Rect{30, T + 30, x - 30, H - 60 - T};
        v[1] = Rect{x + s, T + 30, W - x - s - 30, H - 60 - T};
        break;
    default:
        return p;
    }
    if (titlesShown) {
        for (int i = 0; i < 4; ++i) {
            if (!v[i])
                continue;
            const Rect& g = *v[i];
            // Only the position is worked out; width and height stay 0.
            p.titleLabels[i] = Rect{g.left + 30, g.top - T + 30, 0, 0};
            // The bar reaches 15 twips into the grid's top edge.
            p.titleBars[i] = Rect{g.left, g.top - T, g.width, T + 15};
        }
    }
    return p;
}

// With an extent of 5000 a position of 4900 becomes 4850, while 4800 stays.
int shrinkSplitter(int position, int extent)
{
    return position > extent - ShrinkMargin ? extent - ShrinkMargin : position;
}

int dragPosition(int barPosition, int mouse, int thickness, int extent)
{
    // A bar at 3000 of thickness 60 with the mouse at 100 moves to 3070. The far limit is applied
    // last, so it wins when the area is too small for both margins.
    int position = barPosition + mouse - thickness / 2;
    if (position < DragMargin)
        position = DragMargin;
    if (position > extent - thickness - DragMargin)
        position = extent - thickness - DragMargin;
    return position;
}

int releasePosition(int dragBarPosition, int thickness, int extent)
{
    int position = dragBarPosition;
    if (position <= ReleaseMargin - 1)
        position = ReleaseMargin;
    if (position > extent - thickness - ReleaseMargin)
        position = extent - thickness - ReleaseMargin;
    return position;
}

// For 15000 by 10000 with shortcuts left, information right and the control bar on top, the main
// area is {1125, 600, 10980, 9400} and the right panel starts at 12105, where the main area ends.
PanelFrame fitPanels(int w, int h, const PanelKinds& kinds, int shortCutWidth, int infoWidth, int controlBarHeight)
{
    PanelFrame frame;
    // w and h shrink below as panels take their share; the side panels and the bottom bar still
    // need the full size.
    const int fullHeight = h;
    const int fullWidth = w;
    int x0 = 0;
    if (kinds.left == 1) {
        x0 = shortCutWidth;
        frame.leftPanel = Rect{0, 0, shortCutWidth, fullHeight};
    } else if (kinds.left == 2) {
        x0 = infoWidth;
        frame.leftPanel = Rect{0, 0, infoWidth, fullHeight};
    }
    w -= x0;
    if (kinds.right == 1) {
        w -= infoWidth;
        frame.rightPanel = Rect{fullWidth - infoWidth, 0, infoWidth, fullHeight};
    }
    int y0 = 0;
    if (kinds.top == 1) {
        // Reaches 15 twips beyond the main area on either side, hence the 30 added to the width.
        frame.controlBar = Rect{x0 - 15, 0, w + 30, controlBarHeight};
        h -= controlBarHeight;
        y0 = controlBarHeight;
    }
    if (kinds.bottom == 1) {
        h -= controlBarHeight;
        frame.controlBar = Rect{x0 - 15, fullHeight - controlBarHeight, w + 30, controlBarHeight};
    }
    frame.main = Rect{x0, y0, w, h};
    return frame;
}

ControlBarFit fitControlBar(int width)
{
    // A width of exactly 9000 is still narrow. There the search box ends at 3975, short of the
    // button at 4080.
    if (width <= NarrowControlBarWidth)
        return ControlBarFit{1455, 1740, 1275, 3120, 855, 4080};
    return ControlBarFit{1950, 2250, 1500, 4200, 1500, 5790};
}

MenuFrame menuFrame(int rows)
{
    // Three rows give 2520, hence heights of 3135 and 3240 and tops of 2850 and 2700.
    const int k = rows * MenuRowPitch;
    return MenuFrame{k + 615, k + 720, k + 330, k + 180};
}

int menuTop(int top, int mainTop, int mainHeight, int statusHeight, int menuHeight)
{
    const int lowest = mainTop + mainHeight - statusHeight - menuHeight - 30;
    if (top > lowest)
        top = lowest;
    // Tested last, so in a window too short for the menu the upper edge wins and the menu runs
    // past the bottom.
    if (top < mainTop)
        top = mainTop;
    return top;
}

} // namespace LayoutGeometry
