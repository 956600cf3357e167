#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The commentary window's saved layout and its tiling, apart from the
// windows: the text kept under BROADCAST / POSITION, the windows it brings
// back, the cells of the three tiling commands and the activation stamps
// that order them. Every place and size is in twips of the main window's
// client area.
namespace BroadcastLayout {

// One child window as it is saved: its kind (the window class name) and
// its place.
struct WindowPlace {
    QString kind;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const WindowPlace&) const = default;
};

// Five fields a window, all joined by ",": kind, left, top, width, height.
QString SaveText(const QList<WindowPlace>& windows);

// The windows of a saved text that are brought back, in their order: the
// groups of five up to the first with an empty kind, skipping kinds that
// are not restored (the clock and the fork relay standings among them). A
// field that is not a number counts as 0.
QList<WindowPlace> RestoreList(const QString& text);

// The kinds the restoration recreates.
const QStringList& RestorableKinds();

// A cell of a tiling: the place of the window at that position of the
// stamp order.
struct Cell {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Cell&) const = default;
};

// The cells of n windows in rows (1, 2 or 3) over a client area of
// clientWidth x clientHeight twips. Cell sizes are rounded to the nearest
// whole twip, halves to the even one.
QList<Cell> TileCells(int n, int rows, double clientWidth, double clientHeight);

// The order windows are tiled in: positions into stamps (the activation
// stamps as written in the windows, empty or not a number reading as 0),
// lowest stamp first, equal stamps in the reverse of the order given.
QList<int> TileOrder(const QStringList& stamps);

// The program-wide activation counter: each activation takes the present
// value as the window's stamp, and the count runs 0 to 100000, then again
// from 1.
class ActivationCounter {
public:
    QString Next();
    int value() const { return m_value; }
    void setValue(int value) { m_value = value; }

private:
    int m_value = 0;
};

} // namespace BroadcastLayout
