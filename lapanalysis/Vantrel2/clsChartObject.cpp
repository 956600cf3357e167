/*
 * Collects the lines, points and border labels of one chart, draws them on a picture or into a
 * print book, and finds the runner at a mouse position. The output has to be set first: its size
 * gives m_width and m_height, against which the Add methods clip or reject at once. Coordinates
 * are kept relative to the plot area; the margins are added in drawing and taken off in the hit
 * test. A runner is known by its index in the analyzer, counted from 1, which yields both the name
 * and the pen from the setting tables.
 */
#include "clsChartObject.h"

#include "clsChartWrapper.h"
#include "basVantrelCommon.h"

#include <common/CbasGeneral.h>
#include <common/CclsSplit.h>
#include <common/print/CclsPrintBook.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace Vantrel2 {

namespace {

// Returned for a line parallel to the border asked for, where the crossing formula would divide by
// zero.
constexpr float FailedIntersection = 999999;
// Replaces a distance that came out NaN or infinite; being above HitDistance, it cannot win the
// hit test.
constexpr float FailedDistance = 9999;
// The hit test counts only items strictly nearer than this.
constexpr float HitDistance = 6;
constexpr float AreaMargins = 104; // 52 left and right

// Automatic colours of runners from the fourth, by index mod 6.
constexpr qint32 AutoColors[6] = {0x80A0A0, 0xA0A080, 0xA080A0, 0x8080C0, 0x80C080, 0xC08080};

} // namespace

void clsChartObject::RunnerList::clear()
{
    lines.clear();
    sequence.clear();
    next = 0;
    sorted = true;
}

void clsChartObject::RunnerList::add(const clsChartLine& line)
{
    // An equal index also breaks the order, because within one runner the newest line must come
    // first. Lines added for runners 1, 2, 1 are read back as the second line of 1, its first,
    // then 2.
    if (!lines.empty() && line.RunnerIndex <= lines.back().RunnerIndex)
        sorted = false;
    sequence.push_back(next++);
    lines.push_back(line);
}

// Sorting waits until the list is read, so a series of additions costs one sort. Reading can
// therefore rewrite the list even on a const object, and a reference obtained earlier should not
// be relied on across further additions.
const std::vector<clsChartLine>& clsChartObject::RunnerList::items() const
{
    if (sorted)
        return lines;
    // Ascending runner index; within one runner the latest line first.
    std::vector<size_t> order(lines.size());
    // Positions are sorted rather than lines, so that each line can still be matched with its
    // sequence number during the comparison.
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        if (lines[a].RunnerIndex != lines[b].RunnerIndex)
            return lines[a].RunnerIndex < lines[b].RunnerIndex;
        return sequence[a] > sequence[b];
    });
    std::vector<clsChartLine> sortedLines;
    sortedLines.reserve(lines.size());
    for (size_t i : order)
        sortedLines.push_back(lines[i]);
    lines = std::move(sortedLines);
    // The new order is the order of record; every later addition counts as
    // newer than all of it.
    for (size_t i = 0; i < sequence.size(); ++i)
        sequence[i] = quint64(sequence.size() - i);
    sorted = true;
    return lines;
}

clsChartObject::clsChartObject()
{
    ResetChart();
}

clsChartObject::~clsChartObject() = default;

const std::vector<clsChartLine>& clsChartObject::RunnerLines() const
{
    return m_runnerLines.items();
}

const std::vector<clsChartLine>& clsChartObject::RunnerPoints() const
{
    return m_runnerPoints.items();
}

// Empties the chart's content and restores the default mode and scale. The analyzer, the runner
// settings and the output with its size stay, so a new chart can be built without setting them
// again.
void clsChartObject::ResetChart()
{
    m_runnerLines.clear();
    m_runnerPoints.clear();
    m_backLines.clear();
    m_chartChars.clear();
    m_chartMode = VN_CHART_NORMAL;
    m_ratioX = 1;
    m_ratioY = 1;
    m_positionX = 0;
    m_positionY = 0;
}

// These values are only kept here: the Add methods do not apply them, so coordinates must arrive
// already scaled and shifted.
void clsChartObject::SetChartParameters(VnChartModeConst chartMode, float ratioX, float ratioY, float positionX,
                                        float positionY)
{
    m_chartMode = chartMode;
    m_ratioX = ratioX;
    m_ratioY = ratioY;
    m_positionX = positionX;
    m_positionY = positionY;
}

// Slot 0 is unused because runners count from 1: 3 runners need 4 entries. Assigning also wipes
// every earlier setting, and 0 as width means automatic drawing.
void clsChartObject::resizeSettings(int count)
{
    const size_t size = size_t(std::max(0, count)) + 1;
    for (auto* table : {&m_foreColor, &m_drawWidth, &m_flag, &m_backLineColor, &m_backLineWidth})
        table->assign(size, 0);
}

void clsChartObject::SetAnalyzer(const std::shared_ptr<_clsAnalyzer>& analyzer)
{
    // Compared with the name and count remembered at binding, not with those of the old analyzer,
    // since the same object may come back holding another data set. Settings survive only when
    // both match; binding after a null analyzer starts afresh.
    const bool sameSet = m_analyzer && analyzer && analyzer->DataSetName() == m_boundDataSetName
        && analyzer->Count() == m_boundRunnerCount;
    m_analyzer = analyzer;
    if (sameSet || !analyzer)
        return;
    m_boundDataSetName = analyzer->DataSetName();
    m_boundRunnerCount = analyzer->Count();
    resizeSettings(m_boundRunnerCount);
}

void clsChartObject::ClearRunnerSetting()
{
    if (m_analyzer)
        resizeSettings(m_analyzer->Count());
}

void clsChartObject::checkRunnerIndex(int runnerIndex) const
{
    // The five tables are always resized together, so the size of one stands for all. With 3
    // runners the valid indexes are 1 to 3.
    if (runnerIndex < 1 || size_t(runnerIndex) >= m_drawWidth.size())
        throw std::out_of_range("clsChartObject: runner index outside the analysed runners");
}

void clsChartObject::SetRunnerSetting(int runnerIndex, qint32 foreColor, qint32 drawWidth, qint32 flag)
{
    if (!m_analyzer)
        return;
    checkRunnerIndex(runnerIndex);
    m_foreColor[runnerIndex] = foreColor;
    m_drawWidth[runnerIndex] = drawWidth;
    m_flag[runnerIndex] = flag;
}

void clsChartObject::GetRunnerSetting(int runnerIndex, qint32& foreColor, qint32& drawWidth, qint32& flag) const
{
    // Without an analyzer the output arguments are left untouched, so the caller has to initialise
    // them.
    if (!m_analyzer)
        return;
    checkRunnerIndex(runnerIndex);
    foreColor = m_foreColor[runnerIndex];
    drawWidth = m_drawWidth[runnerIndex];
    flag = m_flag[runnerIndex];
}

void clsChartObject::SetRunnerSetting2(int runnerIndex, qint32 backLineColor, qint32 backLineWidth)
{
    if (!m_analyzer)
        return;
    checkRunnerIndex(runnerIndex);
    m_backLineColor[runnerIndex] = backLineColor;
    m_backLineWidth[runnerIndex] = backLineWidth;
}

void clsChartObject::GetRunnerSetting2(int runnerIndex, qint32& backLineColor, qint32& backLineWidth) const
{
    if (!m_analyzer)
        return;
    checkRunnerIndex(runnerIndex);
    backLineColor = m_backLineColor[runnerIndex];
    backLineWidth = m_backLineWidth[runnerIndex];
}

// Resolves the pen really used: a stored width of 0 means automatic colour and width, -1 means
// hidden, and other values are taken as stored.
void clsChartObject::GetDrawSetting(int runnerIndex, qint32& foreColor, qint32& drawWidth, qint32& flag) const
{
    // A runner the tables do not cover (the analysis grew after binding) is
    // drawn automatically.
    const bool stored = runnerIndex >= 1 && size_t(runnerIndex) < m_drawWidth.size();
    const qint32 width = stored ? m_drawWidth[runnerIndex] : 0;
    // The stored flag counts only together with an explicit width. An automatic or hidden runner
    // reports 0 and so gets neither the backing line nor the later drawing pass.
    flag = 0;
    if (width == 0) {
        switch (runnerIndex) {
        case 1:
            foreColor = 0x0000FF;
            drawWidth = 2;
            return;
        case 2:
            foreColor = 0xFF0000;
            drawWidth = 2;
            return;
        case 3:
            foreColor = 0x008000;
            drawWidth = 2;
            return;
        default:
            // Adding 6 before the second remainder keeps the subscript in range for a negative
            // index too. Runner 8 gives 8 mod 6 = 2, the third colour.
            foreColor = AutoColors[((runnerIndex % 6) + 6) % 6];
            drawWidth = 1;
            return;
        }
    }
    if (width == -1) {
        foreColor = 0;
        // The drawing methods skip any width of 0 or less, which is what hides the runner.
        drawWidth = 0;
        return;
    }
    foreColor = m_foreColor[runnerIndex];
    drawWidth = width;
    flag = m_flag[runnerIndex];
}

// Fixes the plot size, so it belongs before any Add call; lines already stored are not clipped
// again when the output changes.
void clsChartObject::SetPictureObject(std::shared_ptr<_clsPictureBox> picture)
{
    if (!picture)
        throw std::invalid_argument("clsChartObject: no picture to draw on");
    m_outputKind = 1;
    m_picture = std::move(picture);
    m_picture->SetBackColor(0xFFFFFF);
    m_width = m_picture->ScaleWidth() - AreaLeft - AreaLeft;
    m_height = m_picture->ScaleHeight() - AreaTop - AreaTop;
}

void clsChartObject::SetPrintBookObject(std::shared_ptr<CclsPrintBook> book)
{
    if (!book)
        throw std::invalid_argument("clsChartObject: no print book to draw into");
    m_outputKind = 2;
    m_printBook = std::move(book);
    // The page size is multiplied by the wrapper's divisor before the margins come off, so the
    // plot size is not in the book's own units.
    m_width = m_printBook->Width() * clsChartWrapper::PrintDivisor - AreaLeft - AreaLeft;
    m_height = m_printBook->Height() * clsChartWrapper::PrintDivisor - AreaLeft - AreaLeft;
}

void clsChartObject::FitPictureWidth(float chartWidth)
{
    if (m_outputKind != 1 || !m_picture || m_picture->ScaleWidth() <= 0)
        return;
    // Width() / ScaleWidth() converts inner units into the units of the outer width. For a chart
    // of 696 on a picture with Width 9000 and ScaleWidth 600, the new width is 800 * 9000 / 600 =
    // 12000.
    m_picture->SetWidth((chartWidth + AreaMargins) * m_picture->Width() / m_picture->ScaleWidth());
    // Read back from the picture instead of taking chartWidth, so that clipping follows the width
    // it actually took.
    m_width = m_picture->ScaleWidth() - AreaMargins;
}

float clsChartObject::XAtY(float x1, float y1, float x2, float y2, float y)
{
    if (y1 == y2)
        return FailedIntersection;
    return x2 + (x1 - x2) / (y1 - y2) * (y - y2);
}

float clsChartObject::YAtX(float x1, float y1, float x2, float y2, float x)
{
    if (x1 == x2)
        return FailedIntersection;
    return y2 + (y1 - y2) / (x1 - x2) * (x - x2);
}

// Clips a line to the plot area and notes in EdgeStatus where it meets the border: 1 top, 2
// bottom, 4 left, 8 right. The start is tested against the top and left only, the end against the
// bottom and right only. The bits decide where the runner's name is printed.
void clsChartObject::AddRunnerLine(float x1, float y1, float x2, float y2, qint32 runnerIndex)
{
    const float w = m_width;
    const float h = m_height;
    // Both ends on or beyond the same border means nothing runs inside, so a line lying exactly
    // along a border is dropped as well.
    if ((x1 <= 0 && x2 <= 0) || (y1 <= 0 && y2 <= 0) || (x1 >= w && x2 >= w) || (y1 >= h && y2 >= h))
        return;
    qint32 edge = 0;
    // The comparisons are strict so that an end exactly on a border goes to the other branch and
    // receives its edge bit.
    if (x1 > 0 && x2 < w && y1 > 0 && y2 < h) {
        // A line that stops just short of the finish still names its runner
        // there.
        edge = std::abs(y2 - h) < 0.1f ? 2 : 0;
    } else {
        if (x1 == 0 && y1 == 0) {
            edge = 1;
        } else if (x1 >= 0 && y1 <= 0) {
            x1 = XAtY(x1, y1, x2, y2, 0);
            y1 = 0;
            // Written as a negation so that a NaN crossing is dropped too.
            if (!(x1 < w))
                return;
            edge = 1;
        } else if (x1 <= 0 && y1 >= 0) {
            y1 = YAtX(x1, y1, x2, y2, 0);
            x1 = 0;
            if (!(y1 < h))
                return;
            edge = 4;
        } else if (x1 < 0 && y1 < 0) {
            // A start beyond both borders may enter through either. With w = 200 and h = 100, the
            // line (-50,-20) to (100,130) crosses y = 0 at x = -30, outside, but x = 0 at y = 30,
            // so it starts at (0,30) with edge 4. The end is then cut to (70,100), and the edge
            // becomes 6.
            const float cx = XAtY(x1, y1, x2, y2, 0);
            const float cy = YAtX(x1, y1, x2, y2, 0);
            if (cx == 0 && cy == 0) {
                x1 = 0;
                y1 = 0;
                edge = 1;
            } else if (cx >= 0 && cx < w) {
                x1 = cx;
                y1 = 0;
                edge = 1;
            } else if (cy >= 0 && cy < h) {
                x1 = 0;
                y1 = cy;
                edge = 4;
            } else {
                return;
            }
        }

        // The end is cut using the start already clipped, which lies on the same line. Its bit is
        // added to that of the start, so one line can carry a name at both ends.
        if (x2 == w && y2 == h) {
            edge |= 2;
        } else if (x2 <= w && y2 >= h) {
            x2 = XAtY(x1, y1, x2, y2, h);
            y2 = h;
            if (!(x2 > 0))
                return;
            edge |= 2;
        } else if (x2 >= w && y2 <= h) {
            y2 = YAtX(x1, y1, x2, y2, w);
            x2 = w;
            if (!(y2 > 0))
                return;
            edge |= 8;
        } else if (x2 > w && y2 > h) {
            const float cx = XAtY(x1, y1, x2, y2, h);
            const float cy = YAtX(x1, y1, x2, y2, w);
            if (cx == w && cy == h) {
                x2 = w;
                y2 = h;
                edge |= 2;
            } else if (cx > 0 && cx <= w) {
                x2 = cx;
                y2 = h;
                edge |= 2;
            } else if (cy > 0 && cy <= h) {
                x2 = w;
                y2 = cy;
                edge |= 8;
            } else {
                return;
            }
        }
    }
    clsChartLine line;
    line.X1 = x1;
    line.Y1 = y1;
    line.X2 = x2;
    line.Y2 = y2;
    line.RunnerIndex = runnerIndex;
    line.EdgeStatus = edge;
    m_runnerLines.add(line);
}

void clsChartObject::AddBackLine(float x1, float y1, float x2, float y2, qint32 lineColor)
{
    // Unlike runner lines, a back line is not clipped but dropped whole when it reaches outside;
    // one lying on the border is kept.
    if (x1 < 0 || x2 > m_width || y1 < 0 || y2 > m_height)
        return;
    clsChartLine line;
    line.X1 = x1;
    line.Y1 = y1;
    line.X2 = x2;
    line.Y2 = y2;
    line.LineColor = lineColor;
    m_backLines.push_back(line);
}

void clsChartObject::AddRunnerPoint(float x, float y, qint32 runnerIndex)
{
    if (x < 0 || x > m_width || y < 0 || y > m_height)
        return;
    clsChartLine point;
    // A point is stored as a line of zero length, so the hit test can treat both lists alike.
    point.X1 = point.X2 = x;
    point.Y1 = point.Y2 = y;
    point.RunnerIndex = runnerIndex;
    m_runnerPoints.add(point);
}

void clsChartObject::AddChartChar(const QString& expression, qint32 edgeStatus, float position, qint32 charColor)
{
    // The position runs along x for the top and bottom borders and along y for the left and right
    // ones, hence the two limits.
    if ((edgeStatus == 1 || edgeStatus == 2) && (position < 0 || position > m_width))
        return;
    if ((edgeStatus == 4 || edgeStatus == 8) && (position < 0 || position > m_height))
        return;
    m_chartChars.push_back(clsChartChar{expression, position, edgeStatus, charColor});
}

void clsChartObject::PointSegmentDistance(float px, float py, float x1, float y1, float x2, float y2,
                                          float& distance)
{
    // The true distance to the nearest point of the segment, so that
    // horizontal and vertical runner lines (a runner at the reference pace in
    // the relative charts) can be picked too.
    const double dx = double(x2) - x1;
    const double dy = double(y2) - y1;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0;
    // t is the foot of the perpendicular as a fraction of the segment, held to its ends. For (0,0)
    // to (10,0) and the point (13,4), t is 1.3, held to 1, and the distance is 5. A zero-length
    // segment keeps t = 0 and measures to its point.
    if (lengthSquared > 0)
        t = std::clamp(((double(px) - x1) * dx + (double(py) - y1) * dy) / lengthSquared, 0.0, 1.0);
    const double fx = x1 + t * dx;
    const double fy = y1 + t * dy;
    const double d = std::hypot(double(px) - fx, double(py) - fy);
    distance = std::isfinite(d) ? float(d) : FailedDistance;
}

qint32 clsChartObject::MousePointRunnerIndex(float x, float y) const
{
    // A position in the margin is moved to the nearest border point, so a runner can also be
    // picked beside the plot. The inner max keeps the upper limit from falling below 0, which
    // std::clamp does not allow.
    const float cx = std::clamp(x - AreaLeft, 0.0f, std::max(0.0f, m_width));
    const float cy = std::clamp(y - AreaTop, 0.0f, std::max(0.0f, m_height));
    float best = HitDistance;
    qint32 result = 0;
    for (const auto* list : {&RunnerLines(), &RunnerPoints()}) {
        for (const clsChartLine& item : *list) {
            // An item whose box lies farther than the best distance cannot
            // win; most of a large class is passed over here.
            if (cx < std::min(item.X1, item.X2) - best || cx > std::max(item.X1, item.X2) + best
                || cy < std::min(item.Y1, item.Y2) - best || cy > std::max(item.Y1, item.Y2) + best)
                continue;
            float distance = FailedDistance;
            PointSegmentDistance(cx, cy, item.X1, item.Y1, item.X2, item.Y2, distance);
            // On equal distance the earlier item stays: lines before points, and the lower runner
            // index within a list. The result remains 0 when nothing is near enough.
            if (distance < best) {
                best = distance;
                result = item.RunnerIndex;
            }
        }
    }
    return result;
}

QString clsChartObject::runnerName(int runnerIndex) const
{
    if (!m_analyzer)
        return QString();
    const auto runner = m_analyzer->Item(runnerIndex);
    return runner ? runner->RunnerName() : QString();
}

void clsChartObject::drawRunnerSegments(clsChartWrapper& surface, int pass, float h) const
{
    const auto& lines = RunnerLines();
    // Walked backwards so that lower runner indexes, and the newest line within a runner, are
    // painted last and lie on top.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const clsChartLine& line = *it;
        qint32 color = 0;
        qint32 width = 0;
        qint32 flag = 0;
        GetDrawSetting(line.RunnerIndex, color, width, flag);
        if (flag != pass || width <= 0)
            continue;
        surface.ForeColor(color);
        surface.DrawWidth(float(width));
        surface.DrawLine(line.X1 + AreaLeft, line.Y1 + AreaTop, line.X2 + AreaLeft, line.Y2 + AreaTop);
        if (line.EdgeStatus == 0)
            continue;
        const QString name = ::CbasGeneral::RemoveSpaces(runnerName(line.RunnerIndex));
        const QString firstThree = name.left(3);
        auto printAt = [&surface](float x, float y, const QString& text) {
            if (text.isEmpty())
                return;
            surface.CurrentX(x);
            surface.CurrentY(y);
            surface.PrintText(text);
        };
        if (line.EdgeStatus & 1) {
            // Up to three characters are stacked one per row. The row next to the border is left
            // free, at the top and at the bottom, for the chart labels.
            for (int k = 0; k < 3; ++k)
                printAt(line.X1 + AreaLeft - 5, AreaTop - (4 - k) * h, name.mid(k, 1));
        }
        if (line.EdgeStatus & 2) {
            for (int k = 0; k < 3; ++k)
                printAt(line.X2 + AreaLeft - 5, m_height + AreaTop + (k + 1) * h, name.mid(k, 1));
        }
        if (line.EdgeStatus & 8)
            printAt(m_width + AreaLeft + 14, line.Y2 + AreaTop - h / 2 + 1, firstThree);
        if (line.EdgeStatus & 4)
            printAt(AreaLeft - surface.TextWidth(firstThree) - 14, line.Y1 + AreaTop - h / 2 + 1, firstThree);
    }
}

void clsChartObject::drawRunnerPoints(clsChartWrapper& surface, int pass) const
{
    const bool japanese = basVantrelCommon::IsJapaneseLocale();
    const auto& points = RunnerPoints();
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        const clsChartLine& point = *it;
        qint32 color = 0;
        qint32 width = 0;
        qint32 flag = 0;
        GetDrawSetting(point.RunnerIndex, color, width, flag);
        if (flag != pass || width <= 0)
            continue;
        surface.ForeColor(color);
        surface.FillColor(color);
        const QString fullName = runnerName(point.RunnerIndex);
        QString label;
        if (japanese) {
            label = ::CbasGeneral::RemoveSpaces(fullName);
        } else {
            CclsSplit words;
            words.setExpression(QStringLiteral(" "), fullName);
            label = words.Value(0).left(1) + QLatin1Char('.') + words.AfterValue(1, QStringLiteral(" "));
        }
        surface.DrawCircle(point.X1 + AreaLeft, point.Y1 + AreaTop, float(width + 1));
        // Labels of wider pens are placed as those of width 2.
        float offset = 0;
        // The font size is set before TextHeight is asked, since the offset must fit the label's
        // own font.
        if (width == 1) {
            surface.FontSize(8);
            offset = surface.TextHeight(QStringLiteral("　")) * 2 / 3;
        } else {
            surface.FontSize(9);
            offset = surface.TextHeight(QStringLiteral("　"));
        }
        surface.CurrentX(point.X1 + AreaLeft + 2);
        surface.CurrentY(point.Y1 + AreaTop - offset - 2);
        surface.PrintText(japanese ? label.left(3) : label);
    }
}

// Paints from back to front: back lines, backings of flagged runners, runners with flag 0, runners
// with flag 1, labels and finally the frame. A runner with any other flag is drawn in neither
// pass.
void clsChartObject::DrawChart()
{
    if (m_outputKind == 0)
        return;
    clsChartWrapper surface;
    if (m_outputKind == 1)
        surface.PictureBoxObject(m_picture.get());
    else
        surface.PrintBookObject(m_printBook.get());
    surface.DrawWidth(1);
    const float h = surface.TextHeight(QStringLiteral("　"));

    for (const clsChartLine& line : m_backLines) {
        surface.ForeColor(line.LineColor);
        surface.DrawLine(line.X1 + AreaLeft, line.Y1 + AreaTop, line.X2 + AreaLeft, line.Y2 + AreaTop);
    }

    const auto& lines = RunnerLines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        qint32 color = 0;
        qint32 width = 0;
        qint32 flag = 0;
        GetDrawSetting(it->RunnerIndex, color, width, flag);
        // The backing goes under the runner's own line, so it shows only where it is wider. A
        // backing width of 0 means none.
        if (flag != 1 || m_backLineWidth.size() <= size_t(it->RunnerIndex)
            || m_backLineWidth[it->RunnerIndex] == 0)
            continue;
        surface.ForeColor(m_backLineColor[it->RunnerIndex]);
        surface.DrawWidth(float(m_backLineWidth[it->RunnerIndex]));
        surface.DrawLine(it->X1 + AreaLeft, it->Y1 + AreaTop, it->X2 + AreaLeft, it->Y2 + AreaTop);
    }

    surface.FillStyle(0);
    const auto& points = RunnerPoints();
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        qint32 color = 0;
        qint32 width = 0;
        qint32 flag = 0;
        GetDrawSetting(it->RunnerIndex, color, width, flag);
        if (flag != 1 || m_backLineWidth.size() <= size_t(it->RunnerIndex)
            || m_backLineWidth[it->RunnerIndex] == 0)
            continue;
        surface.ForeColor(m_backLineColor[it->RunnerIndex]);
        surface.FillColor(m_backLineColor[it->RunnerIndex]);
        surface.DrawCircle(it->X1 + AreaLeft, it->Y1 + AreaTop, float(m_backLineWidth[it->RunnerIndex] + 1));
    }

    for (int pass = 0; pass <= 1; ++pass) {
        // Set again in each pass because the point labels of the previous pass may have left size
        // 8 behind.
        surface.FontSize(9);
        surface.FillStyle(1);
        drawRunnerSegments(surface, pass, h);
        surface.FillStyle(0);
        drawRunnerPoints(surface, pass);
    }

    surface.DrawWidth(1);
    surface.ForeColor(0);
    for (const clsChartChar& label : m_chartChars) {
        surface.ForeColor(label.CharColor);
        const float tw = surface.TextWidth(label.Expression);
        float x = 0;
        float y = 0;
        switch (label.EdgeStatus) {
        case 1:
            x = label.Position + AreaLeft - tw / 2 + 1;
            y = AreaTop - h + 1;
            break;
        case 2:
            x = label.Position + AreaLeft - tw / 2 + 1;
            y = m_height + AreaTop + 1;
            break;
        case 4:
            x = AreaLeft - tw - 1;
            y = label.Position - h / 2 + AreaTop;
            break;
        case 8:
            x = m_width + AreaLeft + 3;
            y = label.Position - h / 2 + AreaTop;
            break;
        // AddChartChar stores labels with other edge values unchecked; they have no place on the
        // border and are passed over here.
        default:
            continue;
        }
        surface.CurrentX(x);
        surface.CurrentY(y);
        surface.PrintText(label.Expression);
    }

    surface.DrawWidth(1);
    surface.FillStyle(1);
    surface.DrawBox(AreaLeft, AreaTop, m_width + AreaLeft, m_height + AreaTop);
    surface.EndDraw();
}

} // namespace Vantrel2
