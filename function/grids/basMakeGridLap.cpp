/*
 * Writes the lap sheet, with one column per runner and rows for lap times, running totals and the
 * analysed rates and missed time. FillLapGrid turns the option text into a number, positive for a
 * class and negative for a course, gets the control count for it and calls WriteLapSheet. That
 * runs the analyzer, sizes the sheet, writes the caption column and then calls writeRunner for
 * each runner. Row positions are computed from n, the control count plus one, separately in
 * blocksOf, writeCaptions and writeRunner, so a change to the rows must be made in all three and
 * in the row count.
 */
#include "basMakeGrid.h"
#include "clsLapAnalyzer.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/GridSheet.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>

namespace basMakeGrid {

namespace {

// Red sits in the lowest byte and blue in the third, so DarkRed is 0x0000C0 and Cream is 0xD0FFFF.
constexpr qint32 rgb(int r, int g, int b)
{
    return qint32(r) | (qint32(g) << 8) | (qint32(b) << 16);
}

constexpr qint32 Pink = rgb(255, 192, 255);
constexpr qint32 Lavender = rgb(192, 192, 255);
constexpr qint32 Cream = rgb(255, 255, 208);
constexpr qint32 Mint = rgb(240, 255, 224);
constexpr qint32 LightPink = rgb(255, 208, 255);
constexpr qint32 LightBlue = rgb(224, 239, 255);
constexpr qint32 White = rgb(255, 255, 255);
constexpr qint32 DarkRed = rgb(192, 0, 0);

constexpr int CaptionWidth = 1350;
constexpr int RunnerWidth = 1200;

// A run of rows in one column with its colour; the caption column's blocks
// open with a bold cell where marked.
struct Block {
    int first;
    int last;
    bool bold;
    qint32 captionColor;
    qint32 runnerColor;
    // The runner cells' alignment; -1 keeps the grid's own.
    int runnerAlignment;
};

// The blocks follow each other without gap or overlap and end at row 4n + 14, the last of the
// sheet. With two controls n is 3 and they cover rows 0-1, 2-3, 4-7, 8-11, 12-14, 15-19, 20-24 and
// 25-26, which makes 27 rows.
std::vector<Block> blocksOf(int n)
{
    const int right = GridSheet::AlignRightCenter;
    return {
        {0, 1, true, Pink, LightPink, -1},
        {2, 3, false, Lavender, LightBlue, right},
        {4, n + 4, true, Cream, White, right},
        {n + 5, 2 * n + 5, true, Mint, White, right},
        {2 * n + 6, 2 * n + 8, true, Lavender, LightBlue, right},
        {2 * n + 9, 3 * n + 10, true, Cream, White, right},
        {3 * n + 11, 4 * n + 12, true, Mint, White, right},
        {4 * n + 13, 4 * n + 14, false, Lavender, LightBlue, right},
    };
}

// Halves to the even neighbour, so an exact 62.5 shows as 62.
qint64 percent(float value, double scale)
{
    return qint64(NumberText::roundHalfEven(double(value) * scale));
}

QString rankText(qint32 rank)
{
    // Four spaces take the place of the three-wide number and its bracket, so a time without a
    // rank still lines up with the others.
    if (rank == 0)
        return QStringLiteral("    ");
    return CbasGeneral::AlignByteWidth(QString::number(rank), 3, true, true) + u')';
}

// The texts a sheet repeats: the same rank, time or percentage comes back
// in many cells, and the console rewrites the whole sheet at every refresh.
// Each is made once per sheet and shared.
class CellTexts {
public:
    // The reference points into m_ranks and should be used before the next call that may insert
    // there. Joining a rank and a time in one expression works because each comes from its own
    // table.
    const QString& rank(qint32 value)
    {
        auto found = m_ranks.constFind(value);
        if (found == m_ranks.cend())
            found = m_ranks.insert(value, rankText(value));
        return *found;
    }
    const QString& time(TimeValue value)
    {
        auto found = m_times.constFind(value.milliseconds());
        if (found == m_times.cend())
            found = m_times.insert(value.milliseconds(), basCommonData::FormatLapCell(value, 0));
        return *found;
    }
    const QString& rate(float value)
    {
        // The rounded percentage is the key, so 0.871 and 0.874 share the text for 87. Whatever
        // rounds to 0 or less, such as 0.004, becomes "n/a ".
        const qint64 p = percent(value, 100);
        auto found = m_rates.constFind(p);
        if (found == m_rates.cend())
            found = m_rates.insert(p, p > 0 ? u' ' + QString::number(p) : QStringLiteral("n/a "));
        return *found;
    }

private:
    QHash<qint32, QString> m_ranks;
    QHash<qint64, QString> m_times;
    QHash<qint64, QString> m_rates;
};

bool topThree(qint32 rank)
{
    // Rank 0 stands for no rank and must not be coloured, hence the lower bound.
    return rank >= 1 && rank <= 3;
}

const QString Arrow = QStringLiteral(" ↓ ");
const QString NotAvailable = QStringLiteral("n/a ");

// The sections open with a heading row, so the first leg of each is one row below it. With two
// controls the leg captions fill rows 5-7, 9-11, 16-18 and 21-23, with the average in row 19 and
// the total in row 24.
void writeCaptions(GridSheet& grid, int controlCount)
{
    const int n = controlCount + 1;
    auto leg = [&](int b, int style) { return basCommonData::LegCaption(controlCount, b, style); };
    grid.setTextMatrix(0, 0, QStringLiteral("名前"));
    grid.setTextMatrix(1, 0, QStringLiteral("所属"));
    grid.setTextMatrix(2, 0, QStringLiteral("記録"));
    grid.setTextMatrix(3, 0, QStringLiteral("順位"));
    grid.setTextMatrix(4, 0, QStringLiteral("ラップタイム"));
    for (int b = 1; b <= n; ++b)
        grid.setTextMatrix(4 + b, 0, leg(b, 1));
    grid.setTextMatrix(n + 5, 0, QStringLiteral("累積タイム"));
    for (int b = 1; b <= n; ++b)
        grid.setTextMatrix(n + 5 + b, 0, leg(b, 3));
    grid.setTextMatrix(2 * n + 6, 0, QStringLiteral("解析結果(%)"));
    grid.setTextMatrix(2 * n + 7, 0, QStringLiteral("巡航速度"));
    grid.setTextMatrix(2 * n + 8, 0, QStringLiteral("ミス率"));
    grid.setTextMatrix(2 * n + 9, 0, QStringLiteral("相対時間(%)"));
    for (int b = 1; b <= n; ++b)
        grid.setTextMatrix(2 * n + 9 + b, 0, leg(b, 1));
    grid.setTextMatrix(3 * n + 10, 0, QStringLiteral("平均"));
    grid.setTextMatrix(3 * n + 11, 0, QStringLiteral("ミスタイム"));
    for (int b = 1; b <= n; ++b)
        grid.setTextMatrix(3 * n + 11 + b, 0, leg(b, 1));
    grid.setTextMatrix(4 * n + 12, 0, QStringLiteral("合計"));
    // One caption spread over two rows; writeRunner puts the time beside the second and leaves
    // this row empty.
    grid.setTextMatrix(4 * n + 13, 0, QStringLiteral("ミスなし"));
    grid.setTextMatrix(4 * n + 14, 0, QStringLiteral("タイム"));
    for (const Block& block : blocksOf(n)) {
        grid.setBackColor(block.first, 0, block.last, 0, block.captionColor);
        if (block.bold)
            grid.setBold(block.first, 0, block.first, 0, true);
    }
}

// Fills column c, which must already exist. The analysed data must cover legs 1 to n, since they
// are read without a check.
void writeRunner(GridSheet& grid, int c, const clsMainData& mainData, const clsRunnerData& runner,
                 const clsLapAnalyzedData& a, int n, bool course, CellTexts& texts)
{
    grid.setColWidth(c, RunnerWidth);
    grid.setTextMatrix(0, c, CbasGeneral::RemoveSpaces(runner.Namae()));
    // A course sheet mixes runners of several classes, so the class name is put before the
    // affiliation there.
    grid.setTextMatrix(1, c, CbasGeneral::RemoveSpaces(course ? runner.ClassName() + u')' + runner.Shozoku()
                                                              : runner.Shozoku()));
    grid.setTextMatrix(2, c, basCommonData::FormatRunnerField(mainData, runner, 5));
    grid.setTextMatrix(3, c, basCommonData::FormatRunnerField(mainData, runner, 0)
                                 + basCommonData::FormatRunnerField(mainData, runner, 1));
    for (int b = 1; b <= n; ++b) {
        const int row = 4 + b;
        // Rank and time share one cell, and a leg ranked first to third is shown in dark red. The
        // running totals below follow the same pattern with their own ranks.
        grid.setTextMatrix(row, c, texts.rank(a.LapRank(b)) + texts.time(a.LapTime(b)));
        if (topThree(a.LapRank(b)))
            grid.setForeColor(row, c, row, c, DarkRed);
    }
    for (int b = 1; b <= n; ++b) {
        const int row = n + 5 + b;
        grid.setTextMatrix(row, c, texts.rank(a.TotalRank(b)) + texts.time(a.TotalTime(b)));
        if (topThree(a.TotalRank(b)))
            grid.setForeColor(row, c, row, c, DarkRed);
    }
    grid.setTextMatrix(2 * n + 7, c, texts.rate(a.CruisingRate()));
    // A scale of 1000 rounds to tenths of a percent, and the division by 10 puts the decimal back:
    // 0.0234 becomes 23 and shows as " 2.3".
    const qint64 missRate = percent(a.MissRate(), 1000);
    grid.setTextMatrix(2 * n + 8, c,
                       missRate > 0 ? u' ' + QString::number(double(missRate) / 10.0, 'f', 1) : NotAvailable);
    for (int b = 1; b <= n; ++b) {
        QString text;
        const qint32 state = a.InvalidLapTime(b);
        // The skipped state is tested first, so such a leg shows the arrow even when its rank is
        // 0. A leg with no time or no rank has nothing to compare and shows as not available. The
        // missed time section makes the same choice.
        if (state == clsLapAnalyzedData::SkippedLeg)
            text = Arrow;
        else if (state == clsLapAnalyzedData::NoLegTime || a.LapRank(b) == 0)
            text = NotAvailable;
        else
            text = texts.rate(a.LapTimeRate(b));
        grid.setTextMatrix(2 * n + 9 + b, c, text);
    }
    grid.setTextMatrix(3 * n + 10, c, texts.rate(a.LapTimeRateAverage()));
    for (int b = 1; b <= n; ++b) {
        QString text;
        const qint32 state = a.InvalidLapTime(b);
        if (state == clsLapAnalyzedData::SkippedLeg)
            text = Arrow;
        else if (state == clsLapAnalyzedData::NoLegTime || a.LapRank(b) == 0)
            text = NotAvailable;
        else
            text = texts.time(a.MissTime(b));
        grid.setTextMatrix(3 * n + 11 + b, c, text);
    }
    // A total of zero or less shows as not available, not as a time of zero.
    grid.setTextMatrix(4 * n + 12, c,
                       a.MissTimeTotal() > TimeValue() ? basCommonData::FormatLapCell(a.MissTimeTotal(), 0)
                                                       : NotAvailable);
    grid.setTextMatrix(4 * n + 14, c,
                       a.NoMissTime().isZero() ? QStringLiteral("-:--'--\"")
                                               : basCommonData::FormatLapCell(a.NoMissTime(), 0));
    for (const Block& block : blocksOf(n)) {
        grid.setBackColor(block.first, c, block.last, c, block.runnerColor);
        // The name and affiliation rows carry -1 and so keep the alignment they have.
        if (block.runnerAlignment >= 0)
            grid.setCellAlignment(block.first, c, block.last, c, block.runnerAlignment);
    }
}

// The console's hourglass over its main window and the screen while the
// sheet is worked out, taken back however the fill ends.
class BusyPointer {
public:
    // Without a main window neither the constructor nor the destructor does anything, so the two
    // stay paired.
    explicit BusyPointer(QWidget* mainForm) : m_mainForm(mainForm)
    {
        if (!m_mainForm)
            return;
        basCommonGeneral::SetWaitCursor(true, m_mainForm);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        basCommonGeneral::RefreshMainForm(m_mainForm);
    }
    ~BusyPointer()
    {
        if (!m_mainForm)
            return;
        // Qt keeps override cursors on a stack, so each one set must be restored exactly once. A
        // copy of this object would restore twice, which is why copying is deleted.
        QGuiApplication::restoreOverrideCursor();
        basCommonGeneral::SetWaitCursor(false, m_mainForm);
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    QWidget* m_mainForm;
};

} // namespace

std::optional<int> LapSheetControlCount(const clsMainData& mainData, qint32 optionValue)
{
    const qint32 classCount = mainData.ClassCount(mdcAll);
    if (optionValue == 0 || optionValue > classCount)
        return std::nullopt;
    if (optionValue > 0) {
        const auto c = mainData.ClassData(optionValue);
        return c ? std::optional<int>(c->ControlCount()) : std::nullopt;
    }
    // Negating in 64 bits keeps even the lowest 32-bit value from overflowing.
    const qint64 course = -qint64(optionValue);
    for (qint32 i = 1; i <= classCount; ++i)
        if (const auto c = mainData.ClassData(i); c && c->CourseNo() == course)
            return c->ControlCount();
    return std::nullopt;
}

// The control count is taken as given and should come from LapSheetControlCount for the same
// option value, since it fixes the row count and the legs read from each runner.
void WriteLapSheet(GridSheet& grid, const clsMainData& mainData, qint32 optionValue, int controlCount)
{
    clsLapAnalyzer analyzer(mainData);
    analyzer.Analyze(optionValue);
    const QStringList order = analyzer.ExistRankOrderID();
    const int n = controlCount + 1;

    grid.Clear();
    grid.setCols(analyzer.RunnerCount() + 1);
    // The last row written is 4n + 14 and rows count from 0. Ten controls give n = 11 and 59 rows.
    grid.setRows(4 * n + 15);
    grid.setFixedRows(2);
    grid.setFixedCols(1);
    grid.setColWidth(0, CaptionWidth);
    grid.setColAlignment(0, GridSheet::AlignCenterCenter);
    grid.setFixedAlignment(0, GridSheet::AlignCenterCenter);
    writeCaptions(grid, controlCount);

    const bool course = optionValue < 0;
    CellTexts texts;
    for (int c = 1; c <= analyzer.RunnerCount(); ++c) {
        // Column 0 holds the captions, so the runner at position 0 of the order goes into column
        // 1.
        const qint32 id = order.at(c - 1).toInt();
        const auto analyzed = analyzer.AnalyzedData(id);
        writeRunner(grid, c, mainData, *mainData.RunnerData(id), *analyzed, n, course, texts);
    }
    // With no runners there is no column 1 to select. Otherwise the selection is the first cell
    // outside the fixed rows and the fixed column.
    if (analyzer.RunnerCount() >= 1) {
        grid.setRow(2);
        grid.setCol(1);
        grid.setRowSel(2);
        grid.setColSel(1);
    }
}

QStringList FillLapGrid(GridSheet& grid, int /*gridType*/, const QString& optionValue, const GridSources& sources)
{
    // Returns before the hourglass is shown and leaves the sheet as it is.
    if (!sources.mainData)
        return QStringList();
    const clsMainData& mainData = *sources.mainData;
    BusyPointer busy(sources.mainForm);

    // The list is made anew: an option text stands for what it names now.
    QStringList items;
    Collection<qint32> keys;
    MakeLapItemList(mainData, items, keys);
    const qint32* found = optionValue.isEmpty() ? nullptr : keys.find(optionValue);
    // Class indexes start at 1 and course keys are negative, so 0 is free to mean that the text
    // was not found. LapSheetControlCount answers it with nothing, which leads to the empty sheet
    // below.
    const qint32 value = found ? *found : 0;
    const std::optional<int> controlCount = LapSheetControlCount(mainData, value);
    if (!controlCount) {
        grid.Clear();
        // The fixed rows go first, so that the sheet is never asked to hold fewer rows than it has
        // fixed. WriteLapSheet sets both fixed counts again at the next successful fill.
        grid.setFixedRows(0);
        grid.setRows(0);
        grid.setFixedCols(0);
        return QStringList();
    }
    WriteLapSheet(grid, mainData, value, *controlCount);
    return QStringList();
}

} // namespace basMakeGrid
