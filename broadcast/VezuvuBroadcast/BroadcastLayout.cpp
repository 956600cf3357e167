/*
 * Converts child window places to and from one comma-joined text, and works out where tiled
 * windows go. SaveText writes any kind it is given, while RestoreList brings back only the
 * restorable ones. For tiling, TileOrder sorts the windows by activation stamp and TileCells gives
 * the cells, so the k-th position of one belongs to the k-th cell of the other.
 */
#include "BroadcastLayout.h"

#include <common/CclsSort.h>

#include <cmath>

namespace BroadcastLayout {

namespace {

constexpr int FieldsPerWindow = 5;
constexpr int StampWrap = 100000;
// The gap the tiling leaves between neighbouring windows.
constexpr double CellGap = 15;

// Written as a single-precision number is: whole twips as plain integers.
QString numberText(double value)
{
    // Seven significant digits keep values below ten million free of an exponent: 1234.5 is
    // written as "1234.5".
    return QString::number(float(value), 'g', 7);
}

double numberValue(const QString& text)
{
    // The conversion also accepts "inf" and "nan", so the finite check is needed to keep them out
    // of a window's place.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

int roundHalfEven(double value)
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

} // namespace

QString SaveText(const QList<WindowPlace>& windows)
{
    QStringList fields;
    fields.reserve(windows.size() * FieldsPerWindow);
    for (const WindowPlace& window : windows)
        fields << window.kind << numberText(window.left) << numberText(window.top) << numberText(window.width)
               << numberText(window.height);
    return fields.join(u',');
}

const QStringList& RestorableKinds()
{
    static const QStringList kinds{
        QStringLiteral("frmBroadcastCountDown"),     QStringLiteral("frmBroadcastGoalReport"),
        QStringLiteral("frmBroadcastInformation"),   QStringLiteral("frmBroadcastIntermediate"),
        QStringLiteral("frmBroadcastKakuteiReport"), QStringLiteral("frmBroadcastResult"),
        QStringLiteral("frmBroadcastRunnerReport"),  QStringLiteral("frmBroadcastSeed"),
        QStringLiteral("frmBroadcastSelection"),     QStringLiteral("frmBroadcastStartlist"),
        QStringLiteral("frmBroadcastTeam"),          QStringLiteral("frmBroadcastTimeWatcher"),
        QStringLiteral("frmBroadcastEstimate"),
    };
    return kinds;
}

QList<WindowPlace> RestoreList(const QString& text)
{
    QStringList parts = text.split(u',');
    for (QString& part : parts)
        part = part.trimmed();
    // A text cut off inside a group reads its lacking fields as empty, which then count as 0.
    auto part = [&parts](qsizetype index) { return index < parts.size() ? parts.at(index) : QString(); };
    QList<WindowPlace> windows;
    for (qsizetype first = 0; first < parts.size(); first += FieldsPerWindow) {
        const QString kind = part(first);
        if (kind.isEmpty())
            break;
        // Skipping still steps over all five fields, so the next group stays aligned.
        if (!RestorableKinds().contains(kind))
            continue;
        windows << WindowPlace{kind, numberValue(part(first + 1)), numberValue(part(first + 2)),
                               numberValue(part(first + 3)), numberValue(part(first + 4))};
    }
    return windows;
}

QList<Cell> TileCells(int n, int rows, double clientWidth, double clientHeight)
{
    QList<Cell> cells;
    if (n <= 0 || rows < 1 || rows > 3)
        return cells;
    // Division rounded up: 7 windows in 3 rows gives 3 a row, so the rows hold 3, 3 and 1.
    const int perRow = (n + rows - 1) / rows;
    // A width of 9000 with 3 a row gives 2985, and the cells start at 0, 2985 and 5970.
    const int width = roundHalfEven(clientWidth / perRow - CellGap);
    const int height = roundHalfEven(clientHeight / rows - CellGap);
    for (int k = 0; k < n; ++k) {
        const int row = k / perRow;
        cells << Cell{(k - row * perRow) * width, row * height, width, height};
    }
    return cells;
}

QList<int> TileOrder(const QStringList& stamps)
{
    SortData order;
    for (int i = 0; i < stamps.size(); ++i) {
        bool ok = false;
        const double stamp = stamps.at(i).trimmed().toDouble(&ok);
        // The window's index travels as the key beside its stamp and is read back after sorting.
        order.Add(ok ? stamp : 0.0, QString::number(i));
    }
    QList<int> positions;
    for (int i = 1; i <= order.Count(); ++i)
        positions << order.Key(i).toInt();
    return positions;
}

QString ActivationCounter::Next()
{
    const QString stamp = QString::number(m_value);
    // Reset before the increment, so 100000 is handed out and the next stamp is 1.
    if (m_value == StampWrap)
        m_value = 0;
    ++m_value;
    return stamp;
}

} // namespace BroadcastLayout
