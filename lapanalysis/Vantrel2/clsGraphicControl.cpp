/*
 * Turns an analysis into the lines, labels and points of a split-time chart, in one pass through
 * DrawChart. That pass settles the vertical scale first, then the horizontal one, then the origin,
 * and only after that adds the grid and the runners. Grid and runners share the same mapping, x =
 * sx * value + ox and y = sy * value + y0, so a change to a scale or origin moves both together.
 * The small helpers in front sort the modes into time, relative and cruise groups and turn absent
 * values into 0, which the drawing code treats as "no value".
 */
#include "clsGraphicControl.h"

#include "VantrelGeneral.h"
#include "clsChartObject.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/TimeValue.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace Vantrel2 {

namespace {

// Seconds of the time of day of a value in days, negative for a negative
// value; whole days are dropped, so a real-time chart folds at midnight.
int secs(double days)
{
    return ::CbasGeneral::TimeToSeconds(TimeValue::fromDays(days));
}

double daysOfSeconds(double seconds)
{
    return seconds / 86400.0;
}

// The "h:nn" label of a time line; lines left of time 0 in the relative
// charts are marked negative.
QString timeLabel(int seconds)
{
    // The sign is handled apart from the formatting: -600 seconds is formatted as 600 and becomes
    // "-0:10".
    const QString text = ::CbasGeneral::FormatTime(TimeValue::fromSeconds(std::abs(seconds)), QStringLiteral("h:nn"));
    return seconds < 0 ? QLatin1Char('-') + text : text;
}

// Defined by exclusion, so a mode value unknown to this code counts as a time mode too. It then
// gets a time grid but no runners, because the runner switch has no case for it.
bool isTimeMode(int mode)
{
    return mode != VN_CHART_CRUISE_MISSRATE && mode != VN_CHART_CRUISE_HALFRATIO && mode != VN_CHART_ORLUND;
}

bool isCruiseMode(int mode)
{
    return mode == VN_CHART_CRUISE_MISSRATE || mode == VN_CHART_CRUISE_HALFRATIO;
}

// Multiplier on the reference time in the relative charts; modes without a factor of their own use
// the plain reference.
float relativeFactor(int mode)
{
    switch (mode) {
    case VN_CHART_RELATIVE_110:
        return 1.1f;
    case VN_CHART_RELATIVE_130:
        return 1.3f;
    default:
        return 1.0f;
    }
}

bool isRelativeMode(int mode)
{
    return mode == VN_CHART_RELATIVE || mode == VN_CHART_RELATIVE_110 || mode == VN_CHART_RELATIVE_130;
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int wholeNumber(double value)
{
    return int(NumberText::roundHalfEven(value));
}

float percentOf(const std::shared_ptr<_clsPercentValue>& value)
{
    // An absent value reads as 0, the same as a stored 0, and callers skip both.
    return value ? value->Value() : 0.0f;
}

double timeOf(const std::shared_ptr<_clsTimeValue>& value)
{
    return value ? value->Value() : 0.0;
}

// Puts the same label on two opposite edges. The position is a y for Left and Right and an x for
// Top and Bottom.
void addBothSides(clsChartObject& chart, const QString& text, qint32 firstEdge, qint32 secondEdge, float position)
{
    chart.AddChartChar(text, firstEdge, position, 0);
    chart.AddChartChar(text, secondEdge, position, 0);
}

// These values are handed unchanged to AddChartChar as its edge argument, so they have to match
// what the chart object expects.
constexpr qint32 Left = 4;
constexpr qint32 Right = 8;
constexpr qint32 Top = 1;
constexpr qint32 Bottom = 2;

} // namespace

// Throws std::invalid_argument for a missing analysis or a foreign chart object, std::out_of_range
// for too many legs and std::domain_error for a reference total of 0 seconds. The last two come
// after ResetChart, so the chart's former content is not kept when they are thrown.
void clsGraphicControl::DrawChart(const std::shared_ptr<_clsAnalyzer>& analyzerObject,
                                  const std::shared_ptr<_clsChartObject>& chartObject, VnChartModeConst chartMode,
                                  float ratioX, float ratioY, float positionX, float positionY)
{
    // The cast gives null for a null pointer as well as for another implementation of the
    // interface, so one test covers both.
    const auto chartPtr = std::dynamic_pointer_cast<clsChartObject>(chartObject);
    if (!chartPtr || !analyzerObject)
        throw std::invalid_argument("clsGraphicControl::DrawChart: no analysis or not a chart object of the library");
    clsChartObject& chart = *chartPtr;
    const _clsAnalyzer& analyzer = *analyzerObject;
    const int mode = int(chartMode);

    chart.SetAnalyzer(analyzerObject);
    chart.ResetChart();

    // The leg to the finish comes on top of one leg per control; leg indexes run from 1 to legs.
    const int legs = analyzer.ControlCount() + 1;
    const int count = analyzer.Count();
    const auto general = analyzer.GeneralData();
    auto upperLap = [&general](int leg) { return general ? general->UpperLapAverage(leg) : 0.0; };

    // The boundary table has a fixed size; a longer course is refused before
    // anything is added rather than written past it.
    if (mode != VN_CHART_CRUISE_MISSRATE && legs > MaxLegs)
        throw std::out_of_range("clsGraphicControl::DrawChart: more legs than a chart holds");

    ratioY = std::max(ratioY, 1.0f);
    positionY = std::clamp(positionY, 0.0f, 1.0f);
    // Share of the zoomed height that is scrolled past. With ratioY 2 and positionY 0.5 it is
    // 0.25, so y0 becomes -0.5 * h and the middle half of the drawing shows.
    const float pY = (ratioY - 1) * positionY / ratioY;
    chart.SetHeightOccupied(1 / ratioY);
    const float h = chart.Height();
    float w = chart.Width();
    const float y0 = -ratioY * h * pY;

    float sy = 0;
    float top = 0;
    int low = 0;
    int high = 0;
    if (mode == VN_CHART_CRUISE_MISSRATE) {
        float m = 0.01f;
        for (int r = 1; r <= count; ++r) {
            const auto runner = analyzer.Item(r);
            const float miss = runner ? percentOf(runner->MissRate()) : 0.0f;
            // Miss rates of 50 percent or more do not stretch the scale. Starting m at 0.01 keeps
            // it usable when no runner has a rate.
            if (miss < 0.5f && miss > m)
                m = miss;
        }
        // Whole percent above the largest rate: 0.123 gives floor(12.3) + 1 = 13.
        top = std::min(std::floor(m * 100.0f) + 1, 50.0f);
        sy = ratioY * h / top;
    } else if (mode == VN_CHART_CRUISE_HALFRATIO) {
        // Both bounds start at 1, so 100 percent is inside the range even if all ratios lie on one
        // side of it.
        float rmin = 1;
        float rmax = 1;
        for (int r = 1; r <= count; ++r) {
            const auto runner = analyzer.Item(r);
            if (!runner)
                continue;
            const float first = percentOf(runner->FirstHalfCruiseSpeed());
            const float second = percentOf(runner->SecondHalfCruiseSpeed());
            if (first == 0 || second == 0)
                continue;
            const float ratio = second / first;
            rmin = std::min(rmin, ratio);
            rmax = std::max(rmax, ratio);
        }
        // Two percent of margin on each side: ratios from 0.935 to 1.085 give low 91 and high 110.
        // Since low is at most 98 and high at least 102, the divisor below cannot reach 0.
        low = int(std::floor(rmin * 100.0f)) - 2;
        high = std::min(int(std::floor(rmax * 100.0f)) + 2, 150);
        sy = ratioY * h / float(high - low);
    } else if (mode == VN_CHART_ORLUND) {
        low = -100;
        high = 100;
        sy = ratioY * h / 200;
    } else {
        double total = 0;
        for (int i = 1; i <= legs; ++i)
            total += upperLap(i);
        // Without general data the upper laps are all 0, so a time chart ends here instead of
        // dividing by 0.
        const int totalSeconds = secs(total);
        if (totalSeconds == 0)
            throw std::domain_error("clsGraphicControl::DrawChart: the reference total of the course is 0 seconds");
        sy = ratioY * h / float(totalSeconds);
    }

    // legY[i] is the y of course position i, with 0 for the start and legs for the finish. Each
    // leg takes height in proportion to its upper lap average: laps of 2:00 and 3:00 put position
    // 1 at 40 percent of the zoomed height.
    std::vector<float> legY(size_t(legs) + 1, 0.0f);
    legY[0] = y0;
    if (mode != VN_CHART_CRUISE_MISSRATE) {
        double c = 0;
        for (int i = 1; i <= legs; ++i) {
            c += upperLap(i);
            // The running sum is converted, not each lap, so in the time charts the finish uses
            // the same seconds as the scale and falls on y0 + ratioY * h.
            legY[size_t(i)] = sy * float(secs(c)) + y0;
        }
    }

    ratioX = std::max(ratioX, 0.5f);
    positionX = std::clamp(positionX, 0.0f, 1.0f);

    float sx = 0;
    float wn = 0;
    double tmin = 0;
    double tmax = 0;
    float pmin = 0;
    float pmax = 0;
    float xhigh = 104;
    if (isTimeMode(mode)) {
        // At ratioX 1 a minute is 12 units wide.
        sx = 0.2f * ratioX;
        if (mode == VN_CHART_NORMAL) {
            for (int r = 1; r <= count; ++r) {
                const auto runner = analyzer.Item(r);
                for (int i = 1; runner && i <= legs; ++i)
                    tmax = std::max(tmax, timeOf(runner->SplitTime(i)));
            }
        } else if (mode == VN_CHART_REALTIME) {
            // The range starts inverted, one day down to 0, so that the first start time sets both
            // ends. If no runner has a start time it is put back to 0 below.
            tmin = 1;
            tmax = 0;
            bool anyStart = false;
            for (int r = 1; r <= count; ++r) {
                const auto runner = analyzer.Item(r);
                // A start time of 0 means none is known; such a runner is left out here and again
                // when the lines are drawn.
                if (!runner || runner->StartTime() == 0)
                    continue;
                anyStart = true;
                const double start = runner->StartTime();
                tmin = std::min(tmin, start);
                tmax = std::max(tmax, start);
                for (int i = 1; i <= legs; ++i) {
                    const double at = start + timeOf(runner->SplitTime(i));
                    if (at > 0) {
                        tmin = std::min(tmin, at);
                        tmax = std::max(tmax, at);
                    }
                }
            }
            if (!anyStart)
                tmin = tmax = 0;
        } else if (isRelativeMode(mode)) {
            const double f = relativeFactor(mode);
            double c = 0;
            for (int i = 1; i <= legs; ++i) {
                // c is the reference time up to this leg. With factor 1.1, a reference of 600
                // seconds and a split of 700, the difference is 700 - 660 = 40 seconds behind.
                // Zero stays in the range because tmin and tmax start there.
                c += f * upperLap(i);
                for (int r = 1; r <= count; ++r) {
                    const auto runner = analyzer.Item(r);
                    const double split = runner ? timeOf(runner->SplitTime(i)) : 0.0;
                    if (split > 0) {
                        tmin = std::min(tmin, split - c);
                        tmax = std::max(tmax, split - c);
                    }
                }
            }
        }
        // The 240 seconds are a margin of 120 on each side, matching the 120 taken off in k. An
        // hour of range at ratioX 1 gives 0.2 * 3840 = 768.
        wn = sx * float(secs(tmax - tmin) + 240);
    } else if (isCruiseMode(mode)) {
        sx = 10 * ratioX;
        float cmin = 1;
        float cmax = 1;
        for (int r = 1; r <= count; ++r) {
            const auto runner = analyzer.Item(r);
            if (!runner)
                continue;
            const float cruise = percentOf(runner->CruiseSpeed());
            if (cruise == 0)
                continue;
            // Keeps the speed scale to the same runners that set the miss rate scale.
            if (mode == VN_CHART_CRUISE_MISSRATE && !(percentOf(runner->MissRate()) < 0.5f))
                continue;
            cmin = std::min(cmin, cruise);
            cmax = std::max(cmax, cruise);
        }
        // Cruise speeds from 0.955 to 1.065 give 95 and 107; with two percent of margin on each
        // side the width is 16 * sx.
        pmin = std::floor(cmin * 100.0f);
        pmax = std::min(std::floor(cmax * 100.0f) + 1, 300.0f);
        wn = (pmax - pmin + 4) * sx;
    } else {
        // The axis covers -102 to 102, which fills the picture exactly at ratioX 1.
        sx = ratioX * w / 204;
        wn = 204 * sx;
    }

    // A drawing narrower than the picture has nothing to scroll and is kept at the left.
    if (wn < w)
        positionX = 0;
    if (chart.AutoSize()) {
        chart.FitPictureWidth(wn);
        // The width is read again because fitting may have changed it, and everything below
        // depends on it.
        w = chart.Width();
    }
    chart.SetWidthOccupied(wn == 0 ? 1 : w / wn);

    // k is the scaled value at the left end of the margin. Position 0 therefore puts that end at x
    // = 0, and position 1 puts the right end of the drawing at w. ox is the x of value 0.
    float k = 0;
    if (isTimeMode(mode))
        k = sx * float(secs(tmin) - 120);
    else if (isCruiseMode(mode))
        k = sx * (pmin - 2);
    else
        k = sx * -102;
    const float ox = positionX * (w - wn) - k;

    // If the data ends before the right edge, the upper limit is moved out to that edge so the
    // grid fills the picture. wn and ox are already fixed, so this adds grid lines without
    // shifting anything.
    if (isTimeMode(mode)) {
        if (sx * float(secs(tmax)) + ox < w)
            tmax = daysOfSeconds(std::round((w - ox) / sx));
    } else if (isCruiseMode(mode)) {
        if (pmax * sx + ox < w)
            pmax = (w - ox) / sx;
    } else if (104 * sx + ox < w) {
        xhigh = (w - ox) / sx;
    }

    if (isTimeMode(mode)) {
        for (int i = 0; i <= legs; ++i) {
            chart.AddBackLine(0, legY[size_t(i)], w, legY[size_t(i)], 0xC0C0C0);
            const QString label = i == 0 ? QStringLiteral("S") : i == legs ? QStringLiteral("F") : QString::number(i);
            addBothSides(chart, label, Left, Right, legY[size_t(i)]);
        }
        // Starts on a whole minute at or before the left margin: for tmin at -95 seconds, floor
        // gives -2 minutes, and two more make -240, left of the margin's end at -215.
        const int first = int(std::floor(secs(tmin) / 60.0)) * 60 - 120;
        const int last = int(std::floor(secs(tmax) / 60.0 + 1)) * 60;
        for (int t = first; t <= last; t += 60) {
            const float x = sx * float(t) + ox;
            if (t % 600 == 0) {
                chart.AddBackLine(x, 0, x, h, 0xA0A0A0);
                addBothSides(chart, timeLabel(t), Top, Bottom, x);
            } else {
                chart.AddBackLine(x, 0, x, h, 0xD0D0D0);
            }
        }
    }
    if (mode == VN_CHART_CRUISE_MISSRATE) {
        const int lines = wholeNumber(top);
        for (int i = 0; i <= lines; ++i) {
            const float y = sy * float(i) + y0;
            if (i % 2 == 0) {
                chart.AddBackLine(0, y, w, y, i % 10 == 0 ? 0x808080 : 0xC0C0C0);
                // Labels closer to the edge are dropped to leave room for the caption at 5.
                if (y >= 20)
                    addBothSides(chart, QString::number(i), Left, Right, y);
            } else {
                chart.AddBackLine(0, y, w, y, 0xC0C0C0);
            }
        }
        addBothSides(chart, QStringLiteral("ミス率"), Left, Right, 5);
    }
    if (mode == VN_CHART_CRUISE_HALFRATIO) {
        for (int i = low; i <= high; ++i) {
            // Rows count from low, so the smallest ratio shown lies on y0.
            const float y = float(i - low) * sy + y0;
            if (i % 2 == 0) {
                chart.AddBackLine(0, y, w, y, i % 10 == 0 ? 0x808080 : 0xC0C0C0);
                // The limit is larger than in the miss rate chart because the caption here has two
                // rows, at 5 and 17.
                if (y >= 30)
                    addBothSides(chart, QString::number(i) + QLatin1Char('%'), Left, Right, y);
            } else {
                chart.AddBackLine(0, y, w, y, 0xC0C0C0);
            }
        }
        addBothSides(chart, QStringLiteral("後巡行　"), Left, Right, 5);
        addBothSides(chart, QStringLiteral("／前巡行"), Left, Right, 17);
    }
    if (isCruiseMode(mode)) {
        const int last = wholeNumber(pmax);
        for (int i = int(pmin) - 1; i <= last; ++i) {
            const float x = sx * float(i) + ox;
            if (i % 10 == 0) {
                chart.AddBackLine(x, 0, x, h, 0xA0A0A0);
                // Keeps the numbers clear of the caption at w - 25.
                if (x <= w - 60)
                    addBothSides(chart, QString::number(i), Top, Bottom, x);
            } else {
                chart.AddBackLine(x, 0, x, h, 0xD0D0D0);
            }
        }
        addBothSides(chart, QStringLiteral("巡行速度"), Top, Bottom, w - 25);
    }
    if (mode == VN_CHART_ORLUND) {
        for (int i = -100; i <= 100; ++i) {
            // Lines are drawn at even values only; 0 is left to the black axes added after both
            // loops.
            if (i % 2 != 0 || i == 0)
                continue;
            const float y = float(i + 100) * sy + y0;
            if (i % 10 == 0) {
                chart.AddBackLine(0, y, w, y, 0xC0C0C0);
                addBothSides(chart, QString::number(i), Left, Right, y);
            } else {
                chart.AddBackLine(0, y, w, y, 0xE0E0E0);
            }
        }
        const int last = wholeNumber(xhigh);
        for (int i = -100; i <= last; ++i) {
            if (i % 2 != 0 || i == 0)
                continue;
            const float x = sx * float(i) + ox;
            if (i % 10 == 0) {
                chart.AddBackLine(x, 0, x, h, 0xC0C0C0);
                addBothSides(chart, QString::number(i), Top, Bottom, x);
            } else {
                chart.AddBackLine(x, 0, x, h, 0xE0E0E0);
            }
        }
        const float axisY = 100 * sy + y0;
        chart.AddBackLine(0, axisY, w, axisY, 0);
        addBothSides(chart, QStringLiteral("0"), Left, Right, axisY);
        chart.AddBackLine(ox, 0, ox, h, 0);
        addBothSides(chart, QStringLiteral("0"), Top, Bottom, ox);
    }

    // Passes on the values in use after clamping, with pY in place of positionY.
    chart.SetChartParameters(chartMode, ratioX, ratioY, positionX, pY);

    for (int r = 1; r <= count; ++r) {
        const auto runner = analyzer.Item(r);
        if (!runner)
            continue;
        switch (mode) {
        case VN_CHART_NORMAL:
        case VN_CHART_REALTIME: {
            const double start = mode == VN_CHART_REALTIME ? runner->StartTime() : 0.0;
            if (mode == VN_CHART_REALTIME && start == 0)
                break;
            // The line begins at the runner's own start time in the real-time chart and at time 0
            // otherwise.
            float previousX = mode == VN_CHART_REALTIME ? sx * float(secs(start)) + ox : ox;
            for (int i = 1; i <= legs; ++i) {
                const double v = timeOf(runner->ModifiedSplitTime(i));
                // The first leg without a time ends the runner's line, so no segment bridges a
                // gap.
                if (v <= 0)
                    break;
                const float x = sx * float(secs(v + start)) + ox;
                chart.AddRunnerLine(previousX, legY[size_t(i - 1)], x, legY[size_t(i)], r);
                previousX = x;
            }
            break;
        }
        case VN_CHART_RELATIVE:
        case VN_CHART_RELATIVE_110:
        case VN_CHART_RELATIVE_130: {
            const double f = relativeFactor(mode);
            float previousX = ox;
            double c = 0;
            for (int i = 1; i <= legs; ++i) {
                c += f * upperLap(i);
                const double v = timeOf(runner->ModifiedSplitTime(i));
                if (v <= 0)
                    break;
                // A runner ahead of the reference has a negative difference and is drawn left of
                // ox.
                const float x = sx * float(secs(v - c)) + ox;
                chart.AddRunnerLine(previousX, legY[size_t(i - 1)], x, legY[size_t(i)], r);
                previousX = x;
            }
            break;
        }
        case VN_CHART_CRUISE_MISSRATE: {
            const float miss = percentOf(runner->MissRate());
            const float cruise = percentOf(runner->CruiseSpeed());
            // A value of 0 counts as missing, so a runner without misses gets no point either.
            if (miss != 0 && cruise != 0)
                chart.AddRunnerPoint(cruise * 100 * sx + ox, miss * 100 * sy + y0, r);
            break;
        }
        case VN_CHART_CRUISE_HALFRATIO: {
            const float cruise = percentOf(runner->CruiseSpeed());
            const float first = percentOf(runner->FirstHalfCruiseSpeed());
            const float second = percentOf(runner->SecondHalfCruiseSpeed());
            // The test on first also guards the division. A ratio of 0.95 with low at 91 lands 4
            // rows from y0.
            if (cruise != 0 && first != 0 && second != 0)
                chart.AddRunnerPoint(cruise * 100 * sx + ox, (second / first * 100 - float(low)) * sy + y0, r);
            break;
        }
        case VN_CHART_ORLUND:
            // Only a result that ReadResultTime accepts gets a point. Y is shifted by 100 because
            // the vertical scale starts at -100.
            if (CbasGeneral::ReadResultTime(runner->Result()))
                chart.AddRunnerPoint(sx * float(runner->OrlundX()) + ox, (float(runner->OrlundY()) + 100) * sy + y0,
                                     r);
            break;
        default:
            break;
        }
    }
}

} // namespace Vantrel2
