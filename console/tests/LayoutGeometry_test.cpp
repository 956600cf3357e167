/*
 * Checks the console's layout arithmetic as plain numbers, without opening a window. Each test
 * feeds sizes in twips to the functions of LayoutGeometry and compares the returned rectangles and
 * positions exactly, mostly from tables of named rows whose name goes into the failure trace. The
 * cases cover the grids and their splitter bars, the dragging of those bars, the control bar, the
 * docked panels and the popup menu. Limits are tested on both sides where a single twip decides,
 * and values outside the known kinds must give an empty layout.
 */
#include <console/screen/LayoutGeometry.h>

#include <gtest/gtest.h>

#include <ostream>

namespace LayoutGeometry {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Rect.
// Without it a failed comparison would print the raw bytes of the rectangle instead of its four
// numbers.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}

} // namespace LayoutGeometry

namespace {

using LayoutGeometry::Rect;
using Views = std::array<std::optional<Rect>, 4>;

// Every view and bar of the six split kinds, titles shown and hidden, for
// two main areas: W 9000 x H 6000 and W 12000 x H 7500, with bar 1 at x 4000,
// bar 0 at y 2500 and the bars 60 thick.
TEST(LayoutGeometryTest, TheSixSplitKindsPlaceEveryViewAndBar)
{
    // One expected layout. An empty optional means that the kind has no such bar or view, and the
    // place in views matters: "above and below" fills 0 and 2 and leaves 1 empty.
    struct Row {
        const char* name;
        int kind;
        int W;
        int H;
        bool titles;
        std::optional<Rect> bar0;
        std::optional<Rect> bar1;
        Views views;
    };
    constexpr int x = 4000, y = 2500, s = 60;
    // T is the room a title takes above its view. Views keep 30 from the outer edges and touch the
    // bars: untitled, view 0 of kind 0 is 2470 high, from 30 down to the bar at 2500; titled, it
    // starts at 240 and is 2260 high. In kind 0 bar 1 ends at the lower edge of bar 0, at 2560,
    // and in kind 1 bar 0 starts at bar 1, because the other side is not divided.
    const auto rowsFor = [&](int W, int H, bool titles) {
        const int T = titles ? 210 : 0;
        return std::vector<Row>{
            {"three, upper row divided", 0, W, H, titles, Rect{0, y, W, s}, Rect{x, 0, s, y + s},
             Views{Rect{30, T + 30, x - 30, y - 30 - T}, Rect{x + s, T + 30, W - x - s - 30, y - 30 - T},
                   Rect{30, y + s + T, W - 60, H - y - s - T - 30}, std::nullopt}},
            {"three, right column divided", 1, W, H, titles, Rect{x, y, W - x, s}, Rect{x, 0, s, H},
             Views{Rect{30, T + 30, x - 30, H - 60 - T}, Rect{x + s, T + 30, W - x - s - 30, y - 30 - T},
                   Rect{x + s, y + s + T, W - x - s - 30, H - y - s - T - 30}, std::nullopt}},
            {"four", 2, W, H, titles, Rect{0, y, W, s}, Rect{x, 0, s, H},
             Views{Rect{30, T + 30, x - 30, y - 30 - T}, Rect{x + s, T + 30, W - x - s - 30, y - 30 - T},
                   Rect{30, y + s + T, x - 30, H - y - s - T - 30},
                   Rect{x + s, y + s + T, W - x - s - 30, H - y - s - T - 30}}},
            {"one", 3, W, H, titles, std::nullopt, std::nullopt,
             Views{Rect{30, T + 30, W - 60, H - 60 - T}, std::nullopt, std::nullopt, std::nullopt}},
            {"above and below", 4, W, H, titles, Rect{0, y, W, s}, std::nullopt,
             Views{Rect{30, T + 30, W - 60, y - 30 - T}, std::nullopt, Rect{30, y + s + T, W - 60, H - y - s - T - 30},
                   std::nullopt}},
            {"side by side", 5, W, H, titles, std::nullopt, Rect{x, 0, s, H},
             Views{Rect{30, T + 30, x - 30, H - 60 - T}, Rect{x + s, T + 30, W - x - s - 30, H - 60 - T}, std::nullopt,
                   std::nullopt}},
        };
    };
    // Spot values written out, so that the table above is not only the code
    // restated: kind 0, 9000 x 6000 with titles.
    const LayoutGeometry::GridPlacement spot = LayoutGeometry::placeGrids(0, 9000, 6000, x, y, s, true);
    // The height is 2500 - 30 - 210 = 2260, and the width of 3970 reaches from 30 to bar 1 at
    // 4000.
    EXPECT_EQ(spot.views[0], (Rect{30, 240, 3970, 2260}));
    EXPECT_EQ(spot.views[1], (Rect{4060, 240, 4910, 2260}));
    // The top is 2500 + 60 + 210 = 2770; the height of 3200 ends at 5970, 30 above the bottom of
    // the area.
    EXPECT_EQ(spot.views[2], (Rect{30, 2770, 8940, 3200}));
    EXPECT_EQ(spot.titleBars[2], (Rect{30, 2560, 8940, 225})) << "15 twips into the grid";
    // Only the position of the label is laid down, 30 right of and 30 below the corner of its
    // title bar; width and height stay 0.
    EXPECT_EQ(spot.titleLabels[2], (Rect{60, 2590, 0, 0}));

    // The bars stay at the same place in both areas, so the larger one shows which views take up
    // the extra room: view 2 of kind 0, titled, grows from 8940 x 3200 to 11940 x 4700.
    for (const auto& [W, H] : {std::pair{9000, 6000}, std::pair{12000, 7500}}) {
        for (bool titles : {true, false}) {
            for (const Row& row : rowsFor(W, H, titles)) {
                SCOPED_TRACE(std::string(row.name) + " " + std::to_string(W) + (titles ? " titled" : " untitled"));
                const LayoutGeometry::GridPlacement p = LayoutGeometry::placeGrids(row.kind, W, H, x, y, s, titles);
                EXPECT_EQ(p.bar0, row.bar0);
                EXPECT_EQ(p.bar1, row.bar1);
                for (int v = 0; v < 4; ++v) {
                    SCOPED_TRACE(v);
                    EXPECT_EQ(p.views[v], row.views[v]);
                    // A title bar must exist exactly where titles are on and the view exists; an
                    // untitled layout may not leave one behind.
                    EXPECT_EQ(p.titleBars[v].has_value(), titles && row.views[v].has_value());
                }
                // The flags of splitKind must agree with the rectangles placeGrids gives for the
                // same kind, since both describe one layout. The assertion comes first because the
                // optional is dereferenced below.
                const std::optional<LayoutGeometry::SplitKind> kind = LayoutGeometry::splitKind(row.kind);
                ASSERT_TRUE(kind);
                for (int v = 0; v < 4; ++v)
                    EXPECT_EQ(kind->views[v], row.views[v].has_value()) << "view " << v;
                EXPECT_EQ(kind->bar0, row.bar0.has_value());
                EXPECT_EQ(kind->bar1, row.bar1.has_value());
            }
        }
    }
}

TEST(LayoutGeometryTest, AKindOutsideTheSixPlacesNothing)
{
    // The kinds run from 0 to 5, so -1 and 6 are the nearest values outside on either side.
    for (int kind : {-1, 6, 99}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(LayoutGeometry::splitKind(kind));
        const LayoutGeometry::GridPlacement p = LayoutGeometry::placeGrids(kind, 9000, 6000, 4000, 2500, 60, true);
        EXPECT_FALSE(p.bar0 || p.bar1);
        for (const auto& view : p.views)
            EXPECT_FALSE(view);
    }
}

// The mouse position counts from the bar's own edge, and half the thickness is taken off: 3000 +
// 130 - 30 = 3100. A drag is held between 120 and 5820, a release between 300 and 5640.
TEST(LayoutGeometryTest, SplittersAreClampedWhileDraggedOnReleaseAndWhenTheAreaShrinks)
{
    struct Row {
        const char* name;
        int bar;
        int mouse;
        int drag;
        int release;
    };
    // A bar 60 thick at 3000 in an extent of 6000: the drag bar's middle
    // follows the mouse within 120 of the edges, the release stays 300 away.
    const Row rows[] = {
        {"a small move", 3000, 130, 3100, 3100},
        {"to the very top", 3000, -5000, 120, 300},
        {"to the very bottom", 3000, 9000, 6000 - 60 - 120, 6000 - 60 - 300},
        {"just inside the release margin", 3000, -2670, 300, 300},
        {"one below it", 3000, -2671, 299, 300},
        {"one past the lower release limit", 3000, 2671, 5641, 5640},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int drag = LayoutGeometry::dragPosition(row.bar, row.mouse, 60, 6000);
        EXPECT_EQ(drag, row.drag);
        // The release is given the result of the drag, not the mouse, as the two follow each other
        // in use. A mouse at -2671 drags the bar to 299, and letting go moves it to 300.
        EXPECT_EQ(LayoutGeometry::releasePosition(drag, 60, 6000), row.release);
    }
    // A shrink pulls a splitter back to 150 from the far edge, and leaves
    // one that is already inside alone.
    EXPECT_EQ(LayoutGeometry::shrinkSplitter(3000, 3100), 2950);
    // Exactly on the limit, 3100 - 150 = 2950, the splitter stays, so shrinking again to the same
    // size does not move it further.
    EXPECT_EQ(LayoutGeometry::shrinkSplitter(2950, 3100), 2950);
    EXPECT_EQ(LayoutGeometry::shrinkSplitter(1000, 3100), 1000);
}

// The layout changes in one step: 9000 is still narrow and 9001 already has the wide figures. A
// width of 0 also gets the narrow set.
TEST(LayoutGeometryTest, TheControlBarNarrowsUpTo9000Twips)
{
    const LayoutGeometry::ControlBarFit narrow{1455, 1740, 1275, 3120, 855, 4080};
    const LayoutGeometry::ControlBarFit wide{1950, 2250, 1500, 4200, 1500, 5790};
    EXPECT_EQ(LayoutGeometry::fitControlBar(9000), narrow);
    EXPECT_EQ(LayoutGeometry::fitControlBar(9001), wide);
    EXPECT_EQ(LayoutGeometry::fitControlBar(0), narrow);
}

// The main area is what the panels leave: 15000 - 1125 - 2895 = 10980 wide in the first row. The
// control bar is 30 wider than that and starts 15 further left, so it reaches 15 under each
// neighbour. In the second row it lies on top, and the main area starts at 600 instead of 0.
// Unknown values count as no panel and leave the whole client area to the main area.
TEST(LayoutGeometryTest, PanelsTakeTheirWidthAndTheControlBarItsHeight)
{
    struct Row {
        const char* name;
        LayoutGeometry::PanelKinds kinds;
        Rect main;
        std::optional<Rect> bar;
    };
    // A client area of 15000 x 9000.
    const Row rows[] = {
        {"the first start", {1, 1, 0, 1}, Rect{1125, 0, 15000 - 1125 - 2895, 8400},
         Rect{1110, 8400, 15000 - 1125 - 2895 + 30, 600}},
        {"information left, bar on top", {2, 0, 1, 0}, Rect{2895, 600, 15000 - 2895, 8400},
         Rect{2880, 0, 15000 - 2895 + 30, 600}},
        {"no panels", {0, 0, 0, 0}, Rect{0, 0, 15000, 9000}, std::nullopt},
        {"values no panel has", {7, 3, 2, -1}, Rect{0, 0, 15000, 9000}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LayoutGeometry::PanelFrame frame = LayoutGeometry::fitPanels(15000, 9000, row.kinds);
        EXPECT_EQ(frame.main, row.main);
        EXPECT_EQ(frame.controlBar, row.bar);
    }
    // The right panel starts at 15000 - 2895 = 12105 and keeps the full height of 9000; the
    // control bar takes its 600 from the main area alone.
    EXPECT_EQ(LayoutGeometry::fitPanels(15000, 9000, {1, 1, 0, 1}).rightPanel, (Rect{12105, 0, 2895, 9000}));
}

TEST(LayoutGeometryTest, ThePopupStaysAboveTheStatusBarButNeverAboveTheWindow)
{
    // The four figures share a base of 4200 for this argument. The window height of 4920 is the
    // popup height handed to menuTop below.
    const LayoutGeometry::MenuFrame frame = LayoutGeometry::menuFrame(5);
    EXPECT_EQ(frame.windowHeight, 4200 + 720);
    EXPECT_EQ(frame.backgroundHeight, 4200 + 615);
    EXPECT_EQ(frame.breadcrumbTop, 4200 + 330);
    EXPECT_EQ(frame.closeTop, 4200 + 180);
    // A window at top 1000, 9000 high, with a 300 status bar: the popup's
    // bottom may come down to 1000 + 9000 - 300 - 30.
    EXPECT_EQ(LayoutGeometry::menuTop(2000, 1000, 9000, 300, 4920), 2000);
    // The lowest top allowed is 4750, so the wanted 8000 is pulled up to it, while the 2000 before
    // was above it and stayed.
    EXPECT_EQ(LayoutGeometry::menuTop(8000, 1000, 9000, 300, 4920), 1000 + 9000 - 300 - 4920 - 30);
    // Here the lower limit would give 1000 + 4000 - 300 - 4920 - 30 = -250. The window's top has
    // to win over that limit, even though the popup then reaches below the status bar.
    EXPECT_EQ(LayoutGeometry::menuTop(8000, 1000, 4000, 300, 4920), 1000) << "never above the window";
}

} // namespace
