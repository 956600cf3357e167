/*
 * Draws on a print book, either an analysis as bands of runner columns or a result list as text
 * lines. Both begin where the book's printed area ends and store the new extent afterwards, so
 * consecutive sections can share a page. PrintAnalysis reads settings and fonts, draws the class
 * strip, chooses the number of bands and the zoom, and then places label and runner columns.
 * PrintResult hands the list to printResultList and turns an exception into a message, while
 * PrintAnalysis lets exceptions reach its caller. Fonts come from a table of named styles.
 */
#include "clsGraphicControl.h"

#include "VantrelContext.h"
#include "basVantrelCommon.h"
#include "clsConfigControl.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/print/CclsPrintBook.h>
#include <common/print/PrintFont.h>
#include <platform/clock/ProgramClock.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

namespace Vantrel2 {

namespace {

// The greys have three equal bytes, so the order of red and blue does not matter. The book takes
// colours as float, which holds whole numbers exactly up to 2^24, enough for a 24-bit colour.
constexpr qint32 Black = 0;
constexpr qint32 DarkGrey = 0x606060;
constexpr qint32 LightGrey = 0xCCCCCC;

// The printed time modes of the value objects, the same everywhere the
// analysis is printed.
using basVantrelCommon::CompactTimeFormat;
using basVantrelCommon::NoData;
using basVantrelCommon::Skipped;
using basVantrelCommon::Disqualified;

struct StyleSpec {
    const char* face;
    double size; // 0: the class label size setting
    bool bold;
    bool italic;
};

// The table is built on the first call and shared from then on. The keys must match the strings
// given to MakePrintFont letter for letter, since an unlisted key throws there.
const std::map<QString, StyleSpec>& styleTable()
{
    static const std::map<QString, StyleSpec> table{
        {QStringLiteral("RESULT_RANKFIXED"), {"ＭＳ ゴシック", 6, false, false}},
        {QStringLiteral("RESULT_CLASS"), {"ＭＳ ゴシック", 36, false, false}},
        {QStringLiteral("RESULT_LIMIT"), {"ＭＳ ゴシック", 9, false, false}},
        {QStringLiteral("RESULT_PRIZE_L"), {"ＭＳ Ｐゴシック", 16, true, false}},
        {QStringLiteral("RESULT_PRIZE_S"), {"ＭＳ Ｐゴシック", 14, true, false}},
        {QStringLiteral("RESULT_STANDARD"), {"ＭＳ Ｐ明朝", 14, false, false}},
        {QStringLiteral("RESULT_SEED"), {"ＭＳ Ｐゴシック", 9, false, false}},
        {QStringLiteral("ANALYSIS_CLASS"), {"ＭＳ ゴシック", 0, false, false}},
        {QStringLiteral("ANALYSIS_RUNNERNAME"), {"ＭＳ Ｐ明朝", 12, false, false}},
        {QStringLiteral("ANALYSIS_RUNNERNAME_LABEL"), {"ＭＳ ゴシック", 12, false, false}},
        {QStringLiteral("ANALYSIS_CLUBNAME"), {"ＭＳ Ｐ明朝", 9, false, false}},
        {QStringLiteral("ANALYSIS_CLUBNAME_LABEL"), {"ＭＳ ゴシック", 9, false, false}},
        {QStringLiteral("ANALYSIS_DATA"), {"ＭＳ Ｐ明朝", 12, false, false}},
        {QStringLiteral("ANALYSIS_DATA_LABEL"), {"ＭＳ ゴシック", 12, false, false}},
        {QStringLiteral("ANALYSIS_RANK"), {"ＭＳ 明朝", 9, false, false}},
        {QStringLiteral("ANALYSIS_SECOND_DATA"), {"ＭＳ Ｐ明朝", 8, false, true}},
        {QStringLiteral("ANALYSIS_RELATIVE"), {"ＭＳ Ｐ明朝", 8, false, true}},
        {QStringLiteral("ANALYSIS_MISSTIME"), {"ＭＳ Ｐ明朝", 8, false, false}},
        {QStringLiteral("ANALYSIS_SECOND_DATA_LABEL"), {"ＭＳ ゴシック", 8, false, true}},
        {QStringLiteral("ANALYSIS_BASETIME"), {"ＭＳ ゴシック", 9, false, false}},
        {QStringLiteral("ANALYSIS_CLASS_MINI"), {"ＭＳ Ｐゴシック", 8, false, false}},
    };
    return table;
}

QString timeText(const std::shared_ptr<_clsTimeValue>& value)
{
    return value ? value->ToString(CompactTimeFormat, true, NoData, Skipped, Disqualified) : NoData;
}

QString missText(const std::shared_ptr<_clsMissTimeValue>& value)
{
    return value ? value->ToString(CompactTimeFormat, true, NoData, Skipped) : NoData;
}

QString percentText(const std::shared_ptr<_clsPercentValue>& value, const QString& pattern)
{
    return value ? value->ToString(pattern, NoData, Skipped) : NoData;
}

QString rankText(const std::shared_ptr<_clsLegRankValue>& value)
{
    return value ? value->ToString(true, false) : QStringLiteral("-");
}

// Zero stands for no rank, which keeps a missing object out of the test for ranks 1 to 3.
qint32 rankValue(const std::shared_ptr<_clsLegRankValue>& value)
{
    return value ? value->Value() : 0;
}

// A data text of the runner column, in its cell and never beyond it.
void printCell(CclsPrintBook& book, const QString& text, const PrintFont& font, float left, float top, float width,
               float height, int align, int valign)
{
    // The font is fitted to the width of the cell before printing, so a long text gets a font made
    // for it and the cell keeps its size.
    book.PrintText(text, PrintFontTable::fittedTo(text, font, width), left, top, width, height, align, valign);
}

// Small differences of the float page arithmetic must not drop the last leg
// of a block that exactly fills the page.
constexpr float Slack = 0.001f;

// The fonts of the analysis styles, made once per printed section.
struct AnalysisFonts {
    PrintFont classLabel, runnerName, runnerNameLabel, clubName, clubNameLabel, data, dataLabel, rank, secondData,
        relative, missTime, secondDataLabel, baseTime, classMini;
};

// The layout of one printed analysis section in its mode.
struct AnalysisLayout {
    // D is the width of a runner's time and rank, E the width of the extra column beside it, S the
    // distance from one leg to the next, and Hb the height of a whole band. The lengths are in the
    // book's virtual units.
    bool standard = true;
    bool split = true; // split times and their ranks are printed
    float D = 21;
    float E = 8;
    float S = 9;
    float Hb = 0;
};

// The head takes 20 and each lap row 4. With split times a leg has two rows of 4 and a gap of 1 to
// the next leg, so 10 legs need 20 + 40 + 40 + 9 = 109, against 60 for lap times alone.
AnalysisLayout layoutOf(VnPrintAnalysisModeConst mode, int legs)
{
    AnalysisLayout layout;
    // Modes outside the three are not used by any caller; they print as the
    // standard mode rather than as an empty label column.
    if (mode == VN_PRINT_ANALYSIS_LAPTIME) {
        layout = {false, false, 19, 0, 4, 0};
        layout.Hb = 20 + 4.0f * float(legs);
    } else if (mode == VN_PRINT_ANALYSIS_SPLITTIME) {
        layout = {false, true, 19, 0, 9, 0};
    }
    // This also covers the standard mode, whose layout keeps its default values and has split set.
    if (layout.split)
        layout.Hb = 20 + 4.0f * float(legs) + 4.0f * float(legs) + float(legs - 1);
    return layout;
}

// The column is 22 wide, which PrintAnalysis adds to x before the first runner. Its offsets from
// y0 mirror those in printRunnerColumn, so a row moved in one has to be moved in the other. The
// standard mode divates the space under the name into two halves, the right one for the small
// extra values.
void printLabelColumn(CclsPrintBook& book, const AnalysisFonts& f, const AnalysisLayout& lay, int controlCount,
                      int legs, float x, float y0)
{
    book.PrintText(QStringLiteral("名前"), f.runnerNameLabel, x, y0, 22, 5, PRINTBOOK_ALIGN_CENTER,
                   PRINTBOOK_VALIGN_MIDDLE);
    if (lay.standard) {
        book.PrintText(QStringLiteral("所属"), f.clubNameLabel, x + 2, y0 + 5, 11, 5, PRINTBOOK_ALIGN_CENTER,
                       PRINTBOOK_VALIGN_MIDDLE);
        book.PrintText(QStringLiteral("巡航"), f.relative, x + 11, y0 + 5, 11, 5, PRINTBOOK_ALIGN_CENTER,
                       PRINTBOOK_VALIGN_BOTTOM);
        book.PrintText(QStringLiteral("記録"), f.dataLabel, x + 2, y0 + 10, 11, 4, PRINTBOOK_ALIGN_CENTER,
                       PRINTBOOK_VALIGN_MIDDLE);
        book.PrintText(QStringLiteral("ミス計"), f.missTime, x + 11, y0 + 10, 11, 3.5f, PRINTBOOK_ALIGN_CENTER,
                       PRINTBOOK_VALIGN_BOTTOM);
        book.PrintText(QStringLiteral("ミス率"), f.missTime, x + 11, y0 + 13.5f, 11, 3.5f, PRINTBOOK_ALIGN_CENTER,
                       PRINTBOOK_VALIGN_BOTTOM);
    } else {
        book.PrintText(QStringLiteral("所属"), f.clubNameLabel, x, y0 + 5, 22, 5, PRINTBOOK_ALIGN_CENTER,
                       PRINTBOOK_VALIGN_MIDDLE);
        book.PrintText(QStringLiteral("記録"), f.dataLabel, x, y0 + 10, 22, 4, PRINTBOOK_ALIGN_CENTER,
                       PRINTBOOK_VALIGN_MIDDLE);
    }
    for (int j = 1; j <= legs; ++j)
        book.PrintText(basVantrelCommon::LegCaption(controlCount, true, j), f.dataLabel, x,
                       y0 + 20 + lay.S * float(j - 1), 22, 4, PRINTBOOK_ALIGN_CENTER, PRINTBOOK_VALIGN_MIDDLE);
}

void printRunnerColumn(CclsPrintBook& book, const AnalysisFonts& f, const AnalysisLayout& lay, bool isMix,
                       const qint32 rankColors[3], int legs, const _clsAnalyzedRunnerData& runner, float x, float y0)
{
    const float D = lay.D;
    const float E = lay.E;
    const auto lap = runner.OtherData();
    // A runner without a rank (a result such as P1 or DNF) is measured
    // against nobody: his column shows his times but no rank, no shading and
    // no time lost, and from his first leg without a valid lap of its own on
    // his laps are not set against the other runners' legs at all, since a
    // lap there may hold a control he never reached.
    static const QRegularExpression rankNumber(QStringLiteral("[1-9]\\d*"));
    // The pattern is not anchored, so blanks around the number do no harm, while an empty rank or
    // a plain 0 counts as unranked. In a mixed data set the rank within the whole set decides.
    const bool ranked = rankNumber.match(isMix ? runner.RankInDataSet() : runner.Rank()).hasMatch();
    int compared = legs;
    // For a ranked runner the loop does not run and all legs are compared. If an unranked runner's
    // first invalid lap is leg 4, compared becomes 3 and relative values are printed for legs 1 to
    // 3. An invalid first leg gives 0 and therefore none.
    for (int j = 1; j <= legs && !ranked; ++j)
        if (!runner.IsValidLapTime(j)) {
            compared = j - 1;
            break;
        }

    book.PrintText(::CbasGeneral::RemoveSpaces(runner.RunnerName()), f.runnerName, x, y0, D + E + 1, 5,
                   PRINTBOOK_ALIGN_CENTER, PRINTBOOK_VALIGN_MIDDLE, false, 1, Black, true);
    book.PrintText(::CbasGeneral::RemoveSpaces(runner.ClubName()), f.clubName, x, y0 + 5, D + 1, 5,
                   PRINTBOOK_ALIGN_CENTER, PRINTBOOK_VALIGN_MIDDLE, false, 1, Black, true);
    printCell(book, runner.Result(), f.data, x, y0 + 10, D - 5, 4, PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_MIDDLE);
    printCell(book, isMix ? runner.RankInDataSet() : runner.Rank(), f.rank, x + D - 5.5f, y0 + 10, 5.5f, 4,
              PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_MIDDLE);
    // In a mixed set the rank above is the one in the whole set, so the class and the rank in that
    // class are added below it.
    if (isMix)
        book.PrintText((lap ? lap->ClassName() : QString()) + QLatin1Char(' ') + (lap ? lap->Rank() : QString()),
                       f.classMini, x, y0 + 14, D - 5.5f, 4, PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_TOP, false, 1,
                       Black, true);
    book.PrintText(lap ? lap->RankFix() : QString(), f.classMini, x + D - 5.5f, y0 + 14, 5.5f, 4,
                   PRINTBOOK_ALIGN_CENTER, PRINTBOOK_VALIGN_TOP);
    if (lay.standard && ranked) {
        printCell(book, percentText(runner.CruiseSpeed(), QStringLiteral("#0")), f.relative, x + D + 0.5f, y0 + 5, E,
                  5, PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_BOTTOM);
        printCell(book, missText(runner.MissTimeTotal()), f.missTime, x + D + 0.5f, y0 + 10, E, 4,
                  PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_BOTTOM);
        printCell(book, percentText(runner.MissRate(), QStringLiteral("#0.0")) + QLatin1Char('%'), f.missTime,
                  x + D - 0.5f, y0 + 13.5f, E + 1, 3.5f, PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_BOTTOM);
    }

    const float H = book.Height();
    int lastLeg = 0;
    // The leg loop stops at the first lap row that would pass the page height. The height is read
    // after PrintAnalysis has set the zoom, so it belongs to the units used here.
    for (int j = 1; j <= legs; ++j) {
        const float offset = 20 + lay.S * float(j - 1);
        if (offset + 4 > H + Slack)
            break;
        const float yj = y0 + offset;
        const auto lapRank = ranked ? runner.LapRank(j) : nullptr;
        const qint32 rank = rankValue(lapRank);
        // The shading is drawn before the texts of the row so that they lie on top of it. It needs
        // a valid lap as well as a rank from 1 to 3, and an unranked runner has rank 0 here.
        if (runner.IsValidLapTime(j) && rank >= 1 && rank <= 3)
            book.DrawBox(x, yj, E + D + 1, 4, float(rankColors[rank - 1]), 1, true);
        // The time cell ends at x + D - 5.5, exactly where the rank cell begins.
        printCell(book, timeText(runner.LapTime(j)), f.data, x - 0.5f, yj, D - 5, 4, PRINTBOOK_ALIGN_RIGHT,
                  PRINTBOOK_VALIGN_MIDDLE);
        printCell(book, rankText(lapRank), f.rank, x + D - 5.5f, yj, 5.5f, 4, PRINTBOOK_ALIGN_RIGHT,
                  PRINTBOOK_VALIGN_MIDDLE);
        // The leg rows are 9 apart and hold two lines of 4, so half a unit above the lap row is
        // the middle of the gap.
        if (lay.split)
            book.DrawLine(x, yj - 0.5f, E + D + 1, 0, float(LightGrey), 1);
        if (lay.standard && j <= compared) {
            // The value is a share, so 10.5 means 1050 percent and is cut to 999% to keep the
            // narrow column readable. A missing value goes on to percentText and prints as NoData.
            const auto relative = runner.LapRelative(j);
            const QString relativeText = relative && relative->Value() * 100 > 999
                                             ? QStringLiteral("999%")
                                             : percentText(relative, QStringLiteral("#0"));
            printCell(book, relativeText, f.relative, x + D + 0.5f, yj, E, 4, PRINTBOOK_ALIGN_RIGHT,
                      PRINTBOOK_VALIGN_BOTTOM);
        }
        if (lay.standard && ranked)
            printCell(book, missText(runner.MissTime(j)), f.missTime, x + D + 0.5f, yj + 4, E, 4,
                      PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_MIDDLE);
        if (lay.split) {
            printCell(book, timeText(runner.SplitTime(j)), f.secondData, x - 1, yj + 4, D - 5.5f, 4,
                      PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_MIDDLE);
            printCell(book, rankText(ranked ? runner.ModifiedSplitRank(j) : nullptr), f.secondData, x + D - 6,
                      yj + 4, 5.5f, 4, PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_MIDDLE);
        }
        lastLeg = j;
    }
    if (lay.standard && lastLeg > 0) {
        // The leg row of the standard mode is the lap row and the second row.
        const float bottom = y0 + 20 + lay.S * float(lastLeg - 1) + 8;
        const float length = 9.0f * float(legs);
        book.DrawLine(x + D + 1, bottom - length, 0, length, float(LightGrey), 1);
    }
}

} // namespace

clsGraphicControl::clsGraphicControl(std::shared_ptr<_clsConfigControl> configControl)
    : m_configControl(std::move(configControl))
{
}

// A setting may be a plain number or a hexadecimal one written with &H, so &HCCCCCC reads as
// 13421772. A text that cannot be read falls back to the default, and an unreadable default to 0.
// Without a config control of its own the object reads through a temporary one.
double clsGraphicControl::printSetting(const QString& item, const QString& defaultValue) const
{
    auto parse = [](const QString& text) -> std::optional<double> {
        const QString t = text.trimmed();
        if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            bool ok = false;
            const qlonglong value = t.mid(2).toLongLong(&ok, 16);
            return ok ? std::optional<double>(double(value)) : std::nullopt;
        }
        return NumberText::readNumber(t);
    };
    QString text = defaultValue;
    if (m_configControl) {
        text = m_configControl->Value(VN_CONFIG_FOLDER_DATA, item, defaultValue);
    } else {
        const clsConfigControl store;
        text = store.Value(VN_CONFIG_FOLDER_DATA, item, defaultValue);
    }
    if (const auto value = parse(text))
        return *value;
    return parse(defaultValue).value_or(0);
}

// The font passed in is reset first, so nothing of its earlier state survives. An unknown key
// throws before the font is changed.
void clsGraphicControl::MakePrintFont(PrintFont& textFont, const QString& styleKey) const
{
    const auto& table = styleTable();
    const auto found = table.find(styleKey);
    if (found == table.end())
        throw std::invalid_argument("clsGraphicControl::MakePrintFont: unknown style key");
    const StyleSpec& chosen = found->second;
    textFont = PrintFont{};
    textFont.name = QString::fromUtf8(chosen.face);
    textFont.size =
        chosen.size != 0 ? chosen.size : printSetting(QStringLiteral("PRINT_CLASS_LABEL_FONT_SIZE"), QStringLiteral("35"));
    textFont.bold = chosen.bold;
    textFont.italic = chosen.italic;
}

// Sections are laid side by side from the printed width left by the one before. An analysis
// without runners returns before anything is drawn, and then no new page is started even if one
// was asked for.
void clsGraphicControl::PrintAnalysis(const std::shared_ptr<_clsAnalyzer>& analyzerObject,
                                      const std::shared_ptr<CclsPrintBook>& printBookObject,
                                      VnPrintAnalysisModeConst printAnalysisMode, bool printNewPage,
                                      float autoReduction, bool printTime, double printTimeValue)
{
    if (!analyzerObject || !printBookObject)
        throw std::invalid_argument("clsGraphicControl::PrintAnalysis: no analysis or no print book");
    const _clsAnalyzer& analyzer = *analyzerObject;
    CclsPrintBook& book = *printBookObject;

    const float Wc = float(printSetting(QStringLiteral("PRINT_CLASS_LABEL_WIDTH"), QStringLiteral("15")));
    const qint32 rankColors[3] = {
        qint32(printSetting(QStringLiteral("PRINT_COLOR_RANK1"), QStringLiteral("&HCCCCCC"))),
        qint32(printSetting(QStringLiteral("PRINT_COLOR_RANK2"), QStringLiteral("&HDDDDDD"))),
        qint32(printSetting(QStringLiteral("PRINT_COLOR_RANK3"), QStringLiteral("&HEEEEEE"))),
    };
    AnalysisFonts f;
    MakePrintFont(f.classLabel, QStringLiteral("ANALYSIS_CLASS"));
    MakePrintFont(f.runnerName, QStringLiteral("ANALYSIS_RUNNERNAME"));
    MakePrintFont(f.runnerNameLabel, QStringLiteral("ANALYSIS_RUNNERNAME_LABEL"));
    MakePrintFont(f.clubName, QStringLiteral("ANALYSIS_CLUBNAME"));
    MakePrintFont(f.clubNameLabel, QStringLiteral("ANALYSIS_CLUBNAME_LABEL"));
    MakePrintFont(f.data, QStringLiteral("ANALYSIS_DATA"));
    MakePrintFont(f.dataLabel, QStringLiteral("ANALYSIS_DATA_LABEL"));
    MakePrintFont(f.rank, QStringLiteral("ANALYSIS_RANK"));
    MakePrintFont(f.secondData, QStringLiteral("ANALYSIS_SECOND_DATA"));
    MakePrintFont(f.relative, QStringLiteral("ANALYSIS_RELATIVE"));
    MakePrintFont(f.missTime, QStringLiteral("ANALYSIS_MISSTIME"));
    MakePrintFont(f.secondDataLabel, QStringLiteral("ANALYSIS_SECOND_DATA_LABEL"));
    MakePrintFont(f.baseTime, QStringLiteral("ANALYSIS_BASETIME"));
    MakePrintFont(f.classMini, QStringLiteral("ANALYSIS_CLASS_MINI"));

    const int controlCount = analyzer.ControlCount();
    const int legs = controlCount + 1;
    const int N = analyzer.Count();
    if (N == 0)
        return;

    const AnalysisLayout lay = layoutOf(printAnalysisMode, legs);
    const float D = lay.D;
    const float E = lay.E;
    const float Hb = lay.Hb;
    const float step = D + E + 2;
    const bool isMix = analyzer.DataSetIsMix();

    // The class strip.
    book.setVirtualZoomRatio(1);
    float x0 = book.PrintedAreaWidth();
    // A section starts on this page only if the strip, the label column, one runner and a margin
    // of 10 fit. In the standard mode with a strip of 15 that is 15 + 22 + 21 + 8 + 10 = 76.
    if (Wc + 22 + D + E + 10 > book.Width() - x0) {
        book.NewPage();
        x0 = 0;
    }
    book.DrawBox(x0, 0, Wc, Wc / 2, float(Black), 1, true);
    book.DrawBox(x0, 0, Wc, book.Height(), float(Black), 8, false);
    book.PrintText(::CbasGeneral::ToFullWidth(analyzer.DataSetName()), f.classLabel, x0, 0, Wc, book.Height(),
                   PRINTBOOK_ALIGN_CENTER, PRINTBOOK_VALIGN_MIDDLE, true, 1.5f, Black, true);
    if (printTime) {
        QTime when = ProgramClock::now().time();
        // Zero means the current time, so midnight has to be passed as some other whole number. A
        // value of 2.75 leaves 0.75 and prints 18:00, and floor keeps the share positive for
        // negative values too. The remainder by a whole day guards against a share that rounds up
        // to 24 hours, which QTime would not accept.
        if (printTimeValue != 0) {
            // Only the time of day of the date value counts.
            const double dayShare = printTimeValue - std::floor(printTimeValue);
            const qint64 ms = TimeValue::fromDays(dayShare).milliseconds() % TimeValue::MsPerDay;
            when = QTime::fromMSecsSinceStartOfDay(int(ms));
        }
        book.PrintText(when.toString(QStringLiteral("HH:mm")), f.baseTime, x0, 0, Wc, book.Height() * 0.995f,
                       PRINTBOOK_ALIGN_CENTER, PRINTBOOK_VALIGN_BOTTOM);
    }
    // The runner columns take their start from this width, so it must be stored before the placing
    // loop.
    book.setPrintedAreaWidth(x0 + Wc);

    // Bands per page, shrinking the section when that gains a band.
    int b = 1;
    {
        const float H = book.Height();
        if (H >= Hb) {
            // A band is counted with a gap of 10 below it, and adding 10 to the page makes up for
            // the last band having none. With H = 250 and Hb = 109, r is 2.18. One band more needs
            // a zoom of 2.18 / 3 = 0.73, so an autoReduction of 0.7 gives three bands and one of
            // 0.8 gives two at full size. A limit of 1 or more never shrinks, since r is always
            // below floor(r) + 1.
            const float r = (H + 10) / (Hb + 10);
            const float whole = std::floor(r);
            if (r / (whole + 1) >= autoReduction) {
                book.setVirtualZoomRatio(r / (whole + 1));
                b = int(whole) + 1;
            } else {
                b = int(whole);
            }
        } else {
            // The page is lower than a single band, so the section is shrunk by the missing share:
            // H = 90 and Hb = 109 give a zoom of 0.83.
            book.setVirtualZoomRatio(H / Hb);
            b = 1;
        }
    }

    // Runner columns, band by band.
    int j = 0;
    int i = b;
    int C = 0;
    int k = 0;
    float x = 0;
    float y0 = 0;
    // The right end of the widest band on the current page: a section that
    // ends with a short band leaves the next one room only right of it.
    float pageRight = 0;
    bool placing = true;
    while (placing) {
        if (i == b) {
            i = 1;
            x = book.PrintedAreaWidth();
            y0 = 0;
            // Q is the number of runner columns on an empty page. A column needs D + E + 1 and the
            // next one starts a step of D + E + 2 further on, so a width of 290 in the standard
            // mode gives 269 / 31 = 8.
            const int Q = int(std::floor((book.Width() - 22 + 2 - 1) / step));
            // If the remaining runners leave at least one free column per band, they are spread
            // evenly to keep the section narrow for a neighbour. With Q = 8, b = 2 and 5 runners
            // left, 11 places are free and C is 4 / 2 + 1 = 3, so the bands get 3 and 2.
            // Otherwise, or when a new page follows anyway, the bands are filled to the right
            // edge.
            if (printNewPage || Q * b - (N - j) < b)
                C = 0;
            else
                C = (N - j - 1) / b + 1;
        } else {
            ++i;
            x = book.PrintedAreaWidth();
            // The gaps of 10 are taken off before the height is shared out. With H = 250 and b = 2
            // a band gets 120, so the second one starts at 130.
            y0 = (10 + (book.Height() - 10 * float(b - 1)) / float(b)) * float(i - 1);
        }
        printLabelColumn(book, f, lay, controlCount, legs, x, y0);
        x += 22;
        book.DrawLine(x - 0.5f, y0, 0, Hb, float(DarkGrey), 1);
        k = 0;
        for (;;) {
            ++k;
            // This is half a unit left of where the next column starts, so neighbouring runners
            // share one line.
            book.DrawLine(x + D + E + 1.5f, y0, 0, Hb, float(DarkGrey), 1);
            const auto runner = analyzer.Item(j + 1);
            if (!runner)
                throw std::out_of_range("clsGraphicControl::PrintAnalysis: a runner of the analysis is missing");
            printRunnerColumn(book, f, lay, isMix, rankColors, legs, *runner, x, y0);
            ++j;
            x += step;
            // The column limit is tested before the page edge, so a band that reaches both ends
            // here and no new page is started by the test below.
            if (k == C) {
                pageRight = std::max(pageRight, x);
                placing = j < N;
                break;
            }
            if (D + E + 1 > book.Width() - x) {
                pageRight = std::max(pageRight, x);
                // After the last band has reached the edge the page is full. The widths kept for
                // it no longer count on the new one, hence the reset of x and pageRight.
                if (i == b) {
                    if (x != 0 || y0 != 0)
                        book.NewPage();
                    x = 0;
                    pageRight = 0;
                }
                placing = j < N;
                break;
            }
            if (j >= N) {
                pageRight = std::max(pageRight, x);
                placing = false;
                break;
            }
        }
    }
    // A last band that ran out of runners is widened to C columns, so the next section clears the
    // longer bands above it.
    if (C != 0 && k < C)
        x += step * float(C - k);
    x = std::max(x, pageRight);
    x += 10;
    // x was worked out at the zoom of this section, so it is stored before the zoom returns to 1.
    book.setPrintedAreaWidth(x);
    book.setPrintedAreaHeight(book.Height());
    book.setVirtualZoomRatio(1);
    if (printNewPage)
        book.NewPage();
}

// Missing arguments and missing lines end up in the same message as other standard exceptions.
// What was already drawn on the book is not taken back here.
void clsGraphicControl::PrintResult(const std::shared_ptr<_clsResultsHolder>& resultsHolderObject,
                                    const std::shared_ptr<CclsPrintBook>& printBookObject, float lineInterval,
                                    bool printNewPage, bool printID, bool printAge)
{
    try {
        printResultList(resultsHolderObject, printBookObject, lineInterval, printNewPage, printID, printAge);
    } catch (const std::exception&) {
        VantrelContext::instance().ui()->ShowMessage(QStringLiteral("エラーが発生しました"));
    }
}

void clsGraphicControl::printResultList(const std::shared_ptr<_clsResultsHolder>& resultsHolderObject,
                                        const std::shared_ptr<CclsPrintBook>& printBookObject, float lineInterval,
                                        bool printNewPage, bool printID, bool printAge) const
{
    if (!resultsHolderObject || !printBookObject)
        throw std::invalid_argument("clsGraphicControl::PrintResult: no results holder or no print book");
    const _clsResultsHolder& holder = *resultsHolderObject;
    CclsPrintBook& book = *printBookObject;

    PrintFont standard;
    PrintFont rankFixed;
    PrintFont seed;
    PrintFont title;
    MakePrintFont(standard, QStringLiteral("RESULT_STANDARD"));
    MakePrintFont(rankFixed, QStringLiteral("RESULT_RANKFIXED"));
    MakePrintFont(seed, QStringLiteral("RESULT_SEED"));
    MakePrintFont(title, QStringLiteral("RESULT_CLASS"));

    const int N = holder.Count();
    if (N == 0)
        return;

    // The field widths below add up to 163 both for a single class and for a mixed list. Leaving
    // out the age saves 5 and the ID 17, so a list with neither is 141 wide. A changed field width
    // has to be matched here.
    const float T = 163 - (printAge ? 0 : 5) - (printID ? 0 : 17);
    if (book.Width() != T)
        book.SetVirtualSize(T, 0, true, PRINTBOOK_ALIGN_CENTER, PRINTBOOK_VALIGN_MIDDLE);
    // Heights are counted in lines from here on: P is the number of lines on a page and n the next
    // free one, both fractional. An interval under 1 is treated as 1, so lines cannot overlap.
    const float LH = 5 * std::max(lineInterval, 1.0f);
    const float P = book.Height() / LH;

    float n = book.PrintedAreaHeight() / LH;
    // The title takes two lines, so asking for four leaves room for two records under it and a
    // heading does not end up alone at the foot of a page.
    if (P - n < 4) {
        book.NewPage();
        n = 0;
    }

    const bool isMix = holder.DataSetIsMix();
    {
        const float y = LH * n;
        book.DrawBox(0, y, T, 1.8f * LH, float(Black), 8, false);
        book.DrawBox(0, y, T * 0.04f, 1.8f * LH, float(Black), 8, true);
        const QString name = isMix ? holder.DataSetName() : ::CbasGeneral::ToFullWidth(holder.DataSetName());
        book.PrintText(name, title, T * 0.07f, y, T * 0.6f, 1.8f * LH, PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_MIDDLE,
                       false, 1, Black, true);
        n += 2;
    }

    const int cutOffRank = holder.CutOffRank();
    // No cut-off counts as already passed, so the dividing line is not printed.
    bool passed = cutOffRank == 0;
    const bool ownRanks = !isMix && holder.RankIsAvalilable();
    for (int i = 1; i <= N; ++i) {
        if (P - n < 1) {
            book.NewPage();
            n = 0;
        }
        const auto lap = holder.Item(i);
        if (!lap)
            throw std::out_of_range("clsGraphicControl::PrintResult: a line of the list is missing");
        if (!passed) {
            const auto rank = NumberText::readNumber(lap->Rank());
            // The line goes above the first record whose rank is beyond the cut-off. With a
            // cut-off of 5, ranks tied at 5 stay above it and 6 goes below. A rank that is not a
            // number is passed over and the search goes on.
            if (rank && *rank > cutOffRank) {
                passed = true;
                book.PrintText(QStringLiteral("---------  ここまで通過  ---------"), standard, 2, LH * n, T - 4, LH,
                               PRINTBOOK_ALIGN_CENTER, PRINTBOOK_VALIGN_MIDDLE);
                n += 1.1f;
                // The dividing line may have used the space meant for this record, so the page end
                // is checked again.
                if (P - n < 1) {
                    book.NewPage();
                    n = 0;
                }
            }
        }
        const float y = LH * n;
        float x = 0;
        // Each call moves x on by its width, so the order of the calls is the order of the
        // columns.
        auto field = [&](const QString& text, const PrintFont& font, float width, int align, bool cut = false) {
            book.PrintText(text, font, x, y, width, LH, align, PRINTBOOK_VALIGN_MIDDLE, false, 1, Black, cut);
            x += width;
        };
        field(ownRanks ? lap->Rank() : holder.RankInDataSet(i), standard, 15, PRINTBOOK_ALIGN_RIGHT);
        if (isMix)
            field(QLatin1Char('(') + lap->ClassName() + QLatin1Char(')'), seed, 20, PRINTBOOK_ALIGN_CENTER, true);
        else
            field(lap->RankFix(), rankFixed, 4, PRINTBOOK_ALIGN_CENTER);
        if (printID)
            field(QLatin1Char('(') + QString::number(lap->ID()) + QLatin1Char(')'), standard, 17,
                  PRINTBOOK_ALIGN_CENTER);
        if (!isMix)
            field(lap->Seed(), seed, 6, PRINTBOOK_ALIGN_CENTER, true);
        field(lap->RunnerName(), standard, isMix ? 30 : 35, PRINTBOOK_ALIGN_LEFT);
        field(lap->Result(), standard, 22, PRINTBOOK_ALIGN_RIGHT);
        // The two gaps of 3 stay even when the age is left out, which is why T shrinks by the 5 of
        // the age alone.
        x += 3;
        if (printAge)
            field(lap->Age(), standard, 5, PRINTBOOK_ALIGN_CENTER);
        x += 3;
        field(lap->ClubName(), standard, isMix ? 48 : 53, PRINTBOOK_ALIGN_LEFT, true);
        n += 1;
    }

    book.setPrintedAreaWidth(184);
    // One blank line is added, and the next list on the same page starts from this height.
    book.setPrintedAreaHeight((n + 1) * LH);
    if (printNewPage)
        book.NewPage();
}

} // namespace Vantrel2
