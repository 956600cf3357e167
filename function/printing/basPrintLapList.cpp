/*
 * Lays out the lap list and the lap analysis and draws them on the print device, or only counts
 * their pages. PrintLapList checks its sources and hands over to one LapListRun, which settles the
 * settings, then the page geometry, then walks the items of LapPrintItems: single classes first,
 * shared courses after them. An item gets a class band at its left and its runners in bands of
 * columns. Position, page number and fonts live in the run's members and carry over from item to
 * item, so the order of the steps matters. Failures are thrown and end in PrintLapList, which
 * drops the document and returns 0.
 */
#include "basPrintLap.h"
#include "basPrintLapList.h"
#include "PrintJobParts.h"

#include <common/CbasGeneral.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrintFont.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/grids/clsLapAnalyzedData.h>
#include <function/grids/clsLapAnalyzer.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace basPrintLap {
namespace {

using PrintJobParts::Black;
using PrintJobParts::check;
using PrintJobParts::PrintFailed;
using PrintJobParts::PrintFailure;
using PrintJobParts::Sheets;

// Rules between runner columns are dark grey, those between leg rows light grey; both are fixed,
// unlike the shading, which comes from the stored items.
constexpr qint32 ColumnLine = 0x606060;
constexpr qint32 RowLine = 0xCCCCCC;
const QString NoTimeText = QStringLiteral("-:--");

// The colour and border items with their defaults, in the order they are
// written at every run.
const char* const ColorItems[][2] = {
    {"LapClassColor", "DDDDDD"},     {"LapClassLine", "1"},       {"LapKakuteiColor", "000000"},
    {"LapListColor1", "DDDDDD"},     {"LapListLine1", "1"},       {"LapListColor2", "FFFFFF"},
    {"LapListLine2", "1"},           {"LapListColor3", "FFFFFF"}, {"LapListLine3", "1"},
    {"LapAnalysisColor1", "CCCCCC"}, {"LapAnalysisLine1", "0"},   {"LapAnalysisColor2", "DDDDDD"},
    {"LapAnalysisLine2", "0"},       {"LapAnalysisColor3", "EEEEEE"}, {"LapAnalysisLine3", "0"},
};

// clsLapAnalyzer on the data model, for the prints themselves.
class ClassLapAnalysis : public LapAnalysis {
public:
    // The analyzer keeps the result of the last Analyze, so ExistRankOrderID and AnalyzedData are
    // to be asked only after it.
    explicit ClassLapAnalysis(const clsMainData& mainData) : m_analyzer(mainData) {}
    void Analyze(qint32 code) override { m_analyzer.Analyze(code); }
    QStringList ExistRankOrderID() const override { return m_analyzer.ExistRankOrderID(); }
    std::shared_ptr<const clsLapAnalyzedData> AnalyzedData(qint32 id) const override
    {
        return m_analyzer.AnalyzedData(id);
    }

private:
    clsLapAnalyzer m_analyzer;
};

// A stored margin: the number it begins with; empty or without a number it
// cannot be used.
bool hasLeadingNumber(const QString& text)
{
    // Accepts blanks, one sign and one point before the first digit: " -.5" and "10 mm" pass,
    // while "", "mm10" and "+-5" do not.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    if (i < text.size() && text.at(i) == u'.')
        ++i;
    return i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9';
}

// A stored whole number (paper code, orientation) as the printer takes it.
qint32 wholeItem(double value)
{
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused too. The cast then cuts towards zero: 9.7 gives 9.
    if (!(std::fabs(value) < 2147483647.0))
        throw PrintFailure(QStringLiteral("number out of range"));
    return qint32(value);
}

// The whole number "###" shows: nothing for 0.
QString hashFormat(double value)
{
    // The bound keeps llround within the range of long long; infinities and NaN show nothing
    // either.
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return QString();
    // Rounds halves away from zero: 0.4 becomes 0 and shows nothing, 0.5 shows "1".
    const long long whole = std::llround(value);
    return whole == 0 ? QString() : QString::number(whole);
}

// One run of the lap list or the lap analysis: settings, then every item
// laid out band by band. A count and a print take the same road; only the
// drawing is switched off.
class LapListRun {
public:
    // Binds references only: sources.config and sources.mainData must not be null, and they, the
    // device and the factory must outlive the run.
    LapListRun(const PrintSources& sources, PrintDevice& device, bool analysis, const LapAnalysisFactory& factory)
        : m_config(*sources.config), m_data(*sources.mainData), m_device(device), m_sheets(device),
          m_analysis(analysis), m_factory(factory)
    {
    }

    // Settles each argument left out, sets the device up, then lays out the items. The order is
    // binding: geometry() reads the page from the device, so printer, paper and orientation have
    // to be set before it. Returns the number of the last page reached, which is 1 even when no
    // item had anything to lay out.
    qint32 run(QString eachClass, QString printerName, qint32 paperCode, qint32 orientation, float zoom,
               float marginX, float marginY, bool countOnly, qint32 startPage, qint32 endPage)
    {
        // A count takes no page range. With a start page of 3 kept, takePendingBreak would switch
        // the drawing on at page 3 in the middle of a count.
        if (countOnly) {
            startPage = 0;
            endPage = 0;
        }
        for (const auto& item : ColorItems)
            SetDefaultValue(QLatin1String(item[0]), QLatin1String(item[1]), m_config);

        const QString stem = m_analysis ? QStringLiteral("LAP_ANALYSIS") : QStringLiteral("LAP_LIST");
        if (zoom == 0)
            zoom = float(PrintItems::Number(m_config, stem + QStringLiteral("_ZOOM")));
        // A zoom of nothing (or below, or no number) would lay nothing out.
        if (!(zoom > 0) || !std::isfinite(zoom))
            zoom = 1;
        // Kept apart from m_shrink, because startPageOfBands rebuilds the fonts from both whenever
        // it has to shrink.
        m_zoom = zoom;
        if (printerName.isEmpty())
            printerName = PrintItems::Text(m_config, stem + QStringLiteral("_PRINTER"));
        SetPrinterByName(printerName, &m_device);

        if (paperCode == -1)
            paperCode = storedOrDefault(stem + QStringLiteral("_PAPER"), 9);
        if (orientation == -1)
            orientation = storedOrDefault(stem + QStringLiteral("_ORIENTATION"), 1);
        if (marginX == 0)
            marginX = storedMargin(stem + QStringLiteral("_MARGIN_X"));
        if (marginY == 0)
            marginY = storedMargin(stem + QStringLiteral("_MARGIN_Y"));
        if (eachClass.isEmpty())
            eachClass = PrintItems::Text(m_config, stem + QStringLiteral("_EACHCLASS"));
        m_eachClass = eachClass == u"True";

        // A first set of fonts at full size: printItem needs the widths for its room check before
        // any band has measured a row.
        m_fonts = MakeLapFonts(m_analysis, m_zoom, 1);

        check(m_device.setPaperSize(paperCode));
        check(m_device.setOrientation(orientation));
        // Width 1 is the resting state of the run: line() relies on it and frameBox() puts it back
        // after a thicker frame.
        m_device.setDrawWidth(1);
        m_device.setFillColor(0);
        m_device.setFillStyle(1);
        m_device.setDrawMode(13);
        m_device.setFontTransparent(true);
        geometry(marginX, marginY);

        m_page = 1;
        m_startPage = startPage;
        m_endPage = endPage;
        // A start page of 0 or 1 draws from the beginning; a later one stays silent until
        // takePendingBreak reaches that page.
        m_drawing = !countOnly && !(startPage > 1);

        const QList<LapPrintItem> items = LapPrintItems(m_data);
        std::vector<bool> withLaps = classesWithLaps();
        // Items without anything to print return early from printItem and leave the layout state
        // as it was, so they cause no page break.
        for (const LapPrintItem& item : items)
            printItem(item, withLaps);
        if (!countOnly)
            check(m_device.EndDoc());
        return m_page;
    }

private:
    // An empty item is written back with its fallback, in a count as well as in a print, so the
    // store shows afterwards which paper (9) or orientation (1) was used. A store that cannot be
    // written ends the run.
    qint32 storedOrDefault(const QString& item, qint32 fallback)
    {
        const QString stored = PrintItems::Text(m_config, item);
        if (stored.isEmpty()) {
            check(m_config.setValue(PrintItems::Key, item, QString::number(fallback)));
            return fallback;
        }
        return wholeItem(PrintItems::Number(stored));
    }

    // Unlike paper and orientation a margin has no fallback: an empty item, or one that does not
    // begin with a number, ends the run.
    float storedMargin(const QString& item)
    {
        const QString stored = PrintItems::Text(m_config, item);
        if (!hasLeadingNumber(stored))
            throw PrintFailure(QStringLiteral("no margin"));
        const double margin = PrintItems::Number(stored);
        if (!std::isfinite(margin) || std::fabs(margin) > 1e6)
            throw PrintFailure(QStringLiteral("margin out of range"));
        return float(margin);
    }

    // Turns margins measured from the paper's edge into positions in the printable area. A margin
    // smaller than the strip the printer cannot reach is raised to it. With a margin of 10 and an
    // offset of 4, m_L0 is 6, and a printable width of 202 leaves m_W = 190.
    void geometry(float marginX, float marginY)
    {
        const Result<int> offsetX = CbasPrinter::GetPhysicalOffsetX(&m_device);
        const Result<int> offsetY = CbasPrinter::GetPhysicalOffsetY(&m_device);
        if (!offsetX || !offsetY)
            throw PrintFailure(offsetX ? offsetY.error() : offsetX.error());
        const double left = std::max(double(marginX), double(*offsetX));
        const double top = std::max(double(marginY), double(*offsetY));
        m_L0 = left - *offsetX;
        m_T0 = top - *offsetY;
        m_W = m_device.ScaleWidth() - 2 * m_L0;
        const double physicalHeight = CbasPrinter::GetPhysicalHeight(&m_device);
        // The strip below the printable area. On paper 297 high with 289 printable and an offset
        // of 4 it is 4, so a margin of 10 counts at both ends and m_H is 277.
        const double bottom = physicalHeight - m_device.ScaleHeight() - *offsetY;
        m_H = physicalHeight - top - std::max(top, bottom);
    }

    // Marks, by class index, the classes in which at least one known runner has regular lap data.
    // Slot 0 stays unused so that an index needs no shifting.
    std::vector<bool> classesWithLaps() const
    {
        std::vector<bool> marked(size_t(m_data.ClassCount()) + 1, false);
        // IsEmptyID is asked before RunnerData, whose result is used without a test for null.
        for (const auto& lap : m_data.LapDataSet()) {
            if (!lap || !lap->RegularData() || m_data.IsEmptyID(lap->ID()))
                continue;
            const qint32 c = m_data.RunnerData(lap->ID())->ClassIndex();
            if (c >= 1 && size_t(c) < marked.size())
                marked[size_t(c)] = true;
        }
        return marked;
    }

    // Drawing ---------------------------------------------------------------

    void text(const QString& s, const PrintFont& font, double left, double top, double width, double height,
              int align, int valign, bool cut = false)
    {
        // The drawing helpers announce themselves to m_sheets before they touch the device; a new
        // helper has to do the same.
        m_sheets.beforeDrawing();
        check(CbasPrinter::PrintTextInBox(s, font, float(left), float(top), float(width), float(height), align,
                                          valign, false, 1, Black, cut, &m_device));
    }
    // A data text right-aligned in its box, in a smaller font where it would
    // reach left of from (the cell's edge, the rank beside it or a rule):
    // paper does not cut a text at its box, so a long time of a leg that
    // covers skipped controls would run over its neighbours.
    void cellText(const QString& s, const PrintFont& font, double left, double top, double width, double height,
                  int valign, double from)
    {
        // The room is measured from the limit to the right edge of the box. A time box that starts
        // at 99.5 and is 16 wide, with a limit of 100, leaves 15.5 for the text.
        text(s, PrintFontTable::fittedTo(s, font, left + width - from), left, top, width, height, 2, valign);
    }
    void fillBox(double left, double top, double width, double height, qint32 color)
    {
        m_sheets.beforeDrawing();
        m_device.Line(left, top, left + width, top + height, color, DrawTarget::LineShape::FilledBox);
        check(m_device.status());
    }
    void frameBox(double left, double top, double width, double height, int lineWidth)
    {
        m_sheets.beforeDrawing();
        m_device.setDrawWidth(lineWidth);
        m_device.Line(left, top, left + width, top + height, Black, DrawTarget::LineShape::Box);
        // Back to the resting width, or the rules drawn by line() would come out as thick as this
        // frame.
        m_device.setDrawWidth(1);
        check(m_device.status());
    }
    void line(double x1, double y1, double x2, double y2, qint32 color)
    {
        m_sheets.beforeDrawing();
        m_device.Line(x1, y1, x2, y2, color);
        check(m_device.status());
    }
    qint32 color(const QString& item) const { return PrintItems::Color(m_config, item); }

    // Pages -----------------------------------------------------------------

    bool pageHasOutput() const { return m_x != 0 || m_y != 0; }

    // A break is taken only when something follows it, so the last page
    // never has an empty one behind it, counted or printed.
    void pageBreak()
    {
        // The position goes to zero at once, so pageHasOutput() is false until something is laid
        // out again, and a second request before that adds no further page.
        m_breakPending = true;
        m_x = 0;
        m_y = 0;
    }
    // Carries out a requested break, and must run before anything is laid out on the new page. The
    // sheet is changed while m_drawing still has its old value: with a start page of 3 the breaks
    // after pages 1 and 2 open no sheet, and page 3 lands on the first one.
    void takePendingBreak()
    {
        if (!m_breakPending)
            return;
        m_breakPending = false;
        if (m_drawing)
            m_sheets.newSheet();
        ++m_page;
        if (m_page == m_startPage)
            m_drawing = true;
        if (m_endPage > 0 && m_page == m_endPage + 1)
            m_drawing = false;
    }

    // Items -----------------------------------------------------------------

    void printItem(const LapPrintItem& item, const std::vector<bool>& withLaps)
    {
        const std::shared_ptr<clsClassData> reference = referenceClass(item.code);
        if (!reference)
            return;
        // The run to the finish is a leg of its own: 8 controls make 9 legs.
        const int legs = reference->ControlCount() + 1;
        // A class without lap data has nobody to analyse; the print dialog
        // counts at every choice, so its analysis is not run at all.
        if (item.code > 0 && !withLaps.at(size_t(item.code)))
            return;
        if (legs > clsLapAnalyzedData::MaxLegs)
            throw PrintFailure(QStringLiteral("too many legs"));

        // A fresh analysis for each item, so nothing of the previous class or course is left in
        // it.
        const std::unique_ptr<LapAnalysis> analysis =
            m_factory ? m_factory(m_data) : std::make_unique<ClassLapAnalysis>(m_data);
        if (!analysis)
            throw PrintFailure(QStringLiteral("no analysis"));
        analysis->Analyze(item.code);
        const QStringList ids = analysis->ExistRankOrderID();
        if (ids.isEmpty())
            return;

        // The previous item ended in a lower band. If its columns were shared out evenly (m_q
        // above 0), its last band may be shorter than those above, and m_x moves on by the missing
        // columns: 7 runners in two bands stand as 4 and 3, so one column is added. Otherwise its
        // bands ran to the right edge, nothing fits beside them, and a new page follows. This
        // needs the old m_fonts, m_q and m_i, hence its place before the reset.
        if (m_j != 1) {
            if (m_q > 0) {
                m_x += double(m_fonts.GP + m_fonts.RW + m_fonts.AW) * (m_q - m_i);
            } else {
                if (pageHasOutput())
                    pageBreak();
                m_x = 0;
            }
            m_y = 0;
        }
        // Equal values of m_n and m_j make the first call of band() start a fresh set of bands
        // with its own measuring.
        m_n = 1;
        m_j = 1;
        m_shrink = 1;
        m_legs = legs;
        m_courseItem = item.code < 0;
        if (m_eachClass && pageHasOutput())
            pageBreak();
        // The least an item needs: class band, captions, one runner and a gap. At zoom 1 without
        // shrink that is 15 + 22 + 21 + 10 = 68 mm for the list and 15 + 22 + 27 + 10 = 74 mm for
        // the analysis.
        if (double(m_fonts.CW + m_fonts.CB + m_fonts.RW + m_fonts.AW + m_fonts.CG) > m_W - m_x) {
            if (pageHasOutput())
                pageBreak();
            m_x = 0;
            m_y = 0;
        }
        // Must precede the class band, which would otherwise be drawn on the page before. The band
        // is drawn once per item; pages on which the item goes on have none.
        takePendingBreak();
        if (m_drawing)
            drawClassBand(item.title);
        m_x += m_fonts.CB;
        m_m = 0;
        while (m_m < ids.size()) {
            band(ids, *analysis);
            // A position of 0 means that band() has just asked for a new page, where the gap would
            // only push the captions to the right.
            if (m_x != 0)
                m_x += m_fonts.CG;
        }
    }

    // The class that supplies the number of controls: the class itself for a positive code, the
    // first class on that course for a negative one. Null when there is none, and the item is then
    // left out.
    std::shared_ptr<clsClassData> referenceClass(qint32 code) const
    {
        if (code > 0)
            return code <= m_data.ClassCount() ? m_data.ClassData(code) : nullptr;
        for (qint32 c = 1; c <= m_data.ClassCount(); ++c) {
            const auto classData = m_data.ClassData(c);
            // Widened before the sign is changed, so that even the smallest qint32 can be negated.
            if (classData && classData->CourseNo() == -qint64(code))
                return classData;
        }
        return nullptr;
    }

    // A shaded strip down the whole usable height with the title in it and the confirmation time
    // of the results. The box is drawn 2 percent larger than CB and the texts sit 1 percent to the
    // left; at zoom 1 the strip is 15.3 mm wide for a CB of 15.
    void drawClassBand(const QString& title)
    {
        const double cb = m_fonts.CB;
        const double left = m_L0 + m_x;
        fillBox(left, m_T0, 1.02 * cb, m_H + 0.02 * cb, color(QStringLiteral("LapClassColor")));
        // The line item is a width, read by the same routine as the colours; 0 leaves the strip
        // without a frame.
        const qint32 lineWidth = color(QStringLiteral("LapClassLine"));
        if (lineWidth > 0)
            frameBox(left, m_T0, 1.02 * cb, m_H + 0.02 * cb, lineWidth);
        m_sheets.beforeDrawing();
        check(CbasPrinter::PrintTextInBox(CbasGeneral::ToFullWidth(title), m_fonts.title, float(left - 0.01 * cb),
                                          float(m_T0 - 0.01 * cb), float(cb), float(m_H), 1, 1, true, 1.5f, Black,
                                          true, &m_device));
        text(CbasGeneral::FormatTime(m_data.KakuteiTime(), QStringLiteral("hh:nn")), m_fonts.confirmation,
             left - 0.01 * cb, m_T0 - 0.005 * cb, cb, 0.995 * m_H, 1, 2);
    }

    // Bands -----------------------------------------------------------------

    double measure(const PrintFont& font, const QString& sample)
    {
        m_device.setFont(font);
        return m_device.TextHeight(sample);
    }

    // Height of one band: name, club, gap, then a row for the result and one for each leg. The
    // analysis adds a small row to each leg and a gap between legs, so 9 legs have 9 small rows
    // and 8 gaps.
    double blockHeight() const
    {
        double block = m_hN + m_hC + m_fonts.HG + (m_legs + 1) * m_hR;
        if (m_analysis)
            block += m_legs * m_hS + (m_legs - 1) * double(m_fonts.LG);
        return block;
    }

    // The fonts and rows of the shrink, shrunk further until one block fits
    // the usable height.
    void startPageOfBands(qint32 runners)
    {
        m_y = 0;
        for (;;) {
            m_fonts = MakeLapFonts(m_analysis, m_zoom, float(m_shrink));
            m_hN = measure(m_fonts.name, QStringLiteral("名前"));
            m_hC = measure(m_fonts.club, QStringLiteral("所属"));
            m_hR = measure(m_fonts.caption, QStringLiteral("記録"));
            m_hM = measure(m_fonts.miss, QStringLiteral("ミス"));
            m_hS = m_analysis ? measure(m_fonts.smallCaption, QStringLiteral("記録")) : 0;
            // One BG is added because the last band needs no gap under it; n bands then fit when n
            // times (BG + block) is no more than room.
            const double room = m_H + m_fonts.BG;
            // Margins that leave no height: no shrink can make a band fit.
            if (!(room > 0))
                throw PrintFailure(QStringLiteral("no usable height"));
            const double bands = std::floor(room / (m_fonts.BG + blockHeight()));
            if (bands >= 1) {
                m_n = bands > 1e6 ? 1000000 : qint32(bands);
                break;
            }
            // Scales by the ratio of room to need, takes 2 percent off for rounding in the row
            // heights, and cuts to hundredths. With a room of 287 and a need of 350, 287 / 350 ×
            // 98 is 80.36, which gives 0.80.
            const double shrink = std::floor(room * m_shrink / (m_fonts.BG + blockHeight()) * 98) / 100;
            // The shrink has to fall at each turn; this is what makes the loop end.
            if (!(shrink > 0) || !(shrink < m_shrink))
                throw PrintFailure(QStringLiteral("no shrink fits"));
            m_shrink = shrink;
        }
        // The lower bands start under the first one, to the right of the class band on the item's
        // first page. With a single band there is nothing to return to.
        if (m_n > 1)
            m_x0 = m_x;
        m_j = 1;
        // Columns on a full page width: the last one needs no gap behind it but 1 mm for the
        // overhang of its boxes. For the list at zoom 1 and m_W = 190, (190 − 22 + 2 − 1) / 23 is
        // 7.35, so 7.
        const double columns = std::floor((m_W - m_fonts.CW + m_fonts.GP - 1) / (m_fonts.GP + m_fonts.RW + m_fonts.AW));
        // With at least one column per band to spare, the remaining runners are shared out evenly
        // and the next item can follow at the right. With 10 columns and 2 bands, 7 runners give
        // m_q = 4; 19 runners leave only 1 place free, so m_q is 0 and the bands run to the edge.
        // One class per page always fills the width.
        if (!m_eachClass && columns * m_n + m_m - runners >= m_n)
            m_q = (runners - m_m - 1) / m_n + 1;
        else
            m_q = 0;
    }

    // Lays out one band from runner m_m on: the caption column, then runners until the band has
    // its share or the width is used up. The layout advances the same way whether or not m_drawing
    // is set, which keeps counted and printed pages equal.
    void band(const QStringList& ids, const LapAnalysis& analysis)
    {
        const qint32 runners = qint32(ids.size());
        takePendingBreak();
        if (m_j == m_n) {
            startPageOfBands(runners);
        } else {
            ++m_j;
            m_x = m_x0;
            // Spreads the bands evenly over the height. With m_H = 277, two bands and BG = 10, the
            // second starts at 133.5 + 10 = 143.5.
            m_y = ((m_H - m_fonts.BG * (m_n - 1)) / m_n + m_fonts.BG) * (m_j - 1);
        }
        m_i = 0;
        if (m_drawing)
            drawCaptionColumn();
        m_x += m_fonts.CW;
        if (m_drawing && m_analysis)
            line(m_L0 + m_x - (m_fonts.GP - 1) / 2.0, m_T0 + m_y, m_L0 + m_x - (m_fonts.GP - 1) / 2.0,
                 m_T0 + m_y + blockHeight(), ColumnLine);
        // The width is tested after a runner, not before, so a band takes at least one even on a
        // page too narrow for it, and the loop over the runners in printItem comes to an end.
        while (m_m < runners) {
            if (m_drawing)
                drawRunner(ids.at(m_m), analysis);
            ++m_m;
            ++m_i;
            m_x += m_fonts.RW + m_fonts.AW + m_fonts.GP;
            // m_i is at least 1 here, so an m_q of 0 never matches and leaves the decision to the
            // width.
            if (m_i == m_q)
                break;
            if (m_fonts.RW + m_fonts.AW + 1 > m_W - m_x) {
                // Only the last band asks for a new page; after an earlier one the next band goes
                // underneath.
                if (m_j == m_n)
                    pageBreak();
                break;
            }
        }
    }

    // The offset of leg k's row from the top of the band.
    double legOffset(int k) const
    {
        // In the analysis a leg also takes its small row and a gap. With hN 5, hC 4, HG 5, hR 5,
        // hS 3 and LG 1, leg 1 starts at 18 and leg 2 at 27.
        const double r0 = m_hN + 2 * m_hC + m_fonts.HG;
        const double step = m_analysis ? m_hR + m_hS + m_fonts.LG : m_hR;
        return r0 + (k - 1) * step;
    }
    // Legs whose row still fits the page.
    int legsShown() const
    {
        int k = 1;
        while (k <= m_legs && !(m_y + legOffset(k) + m_hR > m_H))
            ++k;
        return k - 1;
    }

    // The captions use the same offsets as drawRunner; a row moved in one has to be moved in the
    // other.
    void drawCaptionColumn()
    {
        const LapFontSet& f = m_fonts;
        const double X = m_L0 + m_x;
        const double Y = m_T0 + m_y;
        const double cw = f.CW;
        text(QStringLiteral("名前"), f.nameCaption, X, Y, cw, m_hN, 1, 1);
        if (!m_analysis) {
            text(QStringLiteral("所属"), f.clubCaption, X, Y + m_hN, cw, m_hC, 1, 1);
            text(QStringLiteral("記録"), f.caption, X, Y + m_hN + m_hC, cw, m_hR, 1, 1);
        } else {
            text(QStringLiteral("所属"), f.clubCaption, X + 2, Y + m_hN, cw / 2, m_hC, 1, 1);
            text(QStringLiteral("巡航"), f.rate, X + cw / 2, Y + m_hN, cw / 2, m_hC, 1, 2);
            text(QStringLiteral("記録"), f.caption, X + 2, Y + m_hN + m_hC, cw / 2, m_hR, 1, 1);
            text(QStringLiteral("ミス計"), f.miss, X + cw / 2, Y + m_hN + m_hC, cw / 2, m_hM, 1, 0);
            text(QStringLiteral("ミス率"), f.miss, X + cw / 2, Y + m_hN + m_hC + m_hM, cw / 2, m_hM, 1, 0);
        }
        const int controls = m_legs - 1;
        const int shown = legsShown();
        for (int k = 1; k <= shown; ++k) {
            const double r = legOffset(k);
            text(basCommonData::LegCaption(controls, k, 4), f.caption, X, Y + r, cw, m_hR, 1, 1);
            if (m_analysis)
                text(basCommonData::LegCaption(controls, k, 5), f.smallCaption, X, Y + r + m_hR, cw, m_hR, 1, 0);
        }
    }

    // Draws one column at the current position without moving it; band() does the advancing. Cell
    // shading goes under the texts and cell frames over everything.
    void drawRunner(const QString& idText, const LapAnalysis& analysis)
    {
        bool isNumber = false;
        const qint32 id = idText.toInt(&isNumber);
        // A text that is no number and an unknown ID both lead to no runner, and the whole print
        // fails instead of leaving a column out.
        const std::shared_ptr<clsRunnerData> runner = isNumber && !m_data.IsEmptyID(id) ? m_data.RunnerData(id) : nullptr;
        const std::shared_ptr<const clsLapAnalyzedData> lap = analysis.AnalyzedData(id);
        if (!runner || !lap)
            throw PrintFailure(QStringLiteral("no runner ") + idText);

        const LapFontSet& f = m_fonts;
        const double X = m_L0 + m_x;
        const double Y = m_T0 + m_y;
        const double RW = f.RW;
        const double AW = f.AW;
        const double KW = f.KW;
        const double half = (f.GP - 1) / 2.0;
        const double block = blockHeight();

        // The middle of the gap, where a rule at the left of the next column would fall as well:
        // half a millimetre past the overhang for a GP of 2.
        if (m_analysis)
            line(X + RW + AW + 1 + half, Y, X + RW + AW + 1 + half, Y + block, ColumnLine);
        text(CbasGeneral::RemoveSpaces(runner->Namae()), f.name, X, Y, RW + AW + 1, m_hN, 1, 1, true);
        text(CbasGeneral::RemoveSpaces(runner->Shozoku()), f.club, X, Y + m_hN, RW + 1, m_hC, 1, 1, true);

        const double Yr = Y + m_hN + m_hC;
        // Where the analysis part begins: right of the rank, and in the leg
        // rows right of the rule between the two parts.
        const double analysisFrom = X + RW + 1;
        const rdStatusTypeConst status = runner->Status();
        // A runner without a rank (disqualified, not started, a pinch runner
        // or a reference record) is measured against nobody: his cells show
        // his times but no rank, no shading and no time lost, and from his
        // first leg without a time of its own on his laps are not set
        // against the other runners' legs at all, since a lap there may
        // hold a control he never reached.
        const bool ranked = runner->Rank() > 0;
        // Number of legs, from the first, that may show a ratio. An unranked runner whose first
        // leg without a valid time is leg 5 keeps legs 1 to 4; if it is leg 1, none remain.
        int comparedLegs = m_legs;
        if (!ranked)
            for (int k = 1; k <= m_legs; ++k)
                if (lap->InvalidLapTime(k) != 0) {
                    comparedLegs = k - 1;
                    break;
                }
        if (status == rdsDISQ) {
            cellText(runner->Result(), f.time, X, Yr, RW - KW, m_hR, 1, X);
        } else {
            // A runner who did not start gets an empty result cell, but his leg rows are still
            // drawn.
            if (status != rdsDNS) {
                const std::optional<TimeValue> result =
                    CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(runner->Result()));
                // A result that is no time (the caution "?") is shown as it
                // stands, as a disqualified runner's is.
                if (result)
                    cellText(LapTimeText(*result), f.time, X - half, Yr, RW - KW + half, m_hR, 1, X);
                else
                    cellText(runner->Result(), f.time, X, Yr, RW - KW, m_hR, 1, X);
            }
            // A runner without a rank shows none, not a 0.
            if (runner->Rank() > 0)
                cellText(QString::number(runner->Rank()), f.rank, X + RW - KW, Yr, KW, m_hR, 1, X + RW - KW);
            // A fixed rank is underlined by a bar in the lowest tenth of the cell: 0.5 mm in a row
            // of 5 mm.
            if (status == rdsRankFixed || status == rdsCheckedRankFixed)
                fillBox(X + RW - KW, Yr + 0.9 * m_hR, KW, 0.1 * m_hR, color(QStringLiteral("LapKakuteiColor")));
            // The columns of a shared course mix runners of several classes, so the class is named
            // under the result.
            if (m_courseItem)
                text(runner->ClassName(), f.runnerClass, X, Yr + m_hR, RW, m_hR, 2, 0);
            if (m_analysis && ranked) {
                cellText(CruisingRateText(lap->CruisingRate()), f.rate, X + RW + 0.5, Yr - m_hC, AW, m_hC, 2,
                         analysisFrom);
                cellText(LapTimeText(lap->MissTimeTotal()), f.miss, X + RW + 0.5, Yr, AW, m_hR, 0, analysisFrom);
                cellText(MissRateText(lap->MissRate()), f.miss, X + RW - 0.5, Yr + m_hM, AW + 1, m_hM, 0,
                         X + RW + 0.5);
            }
        }

        const int shown = legsShown();
        for (int k = 1; k <= shown; ++k) {
            const double Yk = Y + legOffset(k);
            const TimeValue t = lap->LapTime(k);
            // Rank 0 for an unranked runner also keeps LapCell from shading or framing his cell.
            const qint32 rank = ranked ? lap->LapRank(k) : 0;
            const LapCellLook cell = LapCell(t, rank, m_analysis, m_config);
            // The shading has to come before the texts of the row, which it would cover.
            if (cell.filled)
                fillBox(X, Yk, RW + AW + 1, m_hR, cell.fill);
            if (t >= TimeValue())
                cellText(cell.text, f.time, X - half, Yk, RW - KW + half, m_hR, 1, X);
            else if (!cell.text.isEmpty())
                cellText(cell.text, f.time, X, Yk, RW - KW, m_hR, 1, X);
            if (t >= TimeValue() && rank > 0)
                cellText(QString::number(rank), f.rank, X + RW - KW, Yk, KW, m_hR, 1, X + RW - KW);
            if (m_analysis) {
                line(X, Yk - f.LG / 2.0, X + RW + AW + 1, Yk - f.LG / 2.0, RowLine);
                const double Y2 = Yk + m_hR;
                // A lap measured against no leg (a disqualified runner's lap
                // that may hold a missing leg) has no ratio and no time lost:
                // a "%" alone and "0:00" would read as the best of the leg.
                const bool measured =
                    (lap->IsCountedLap(k) || lap->IsCoveringLap(k)) && lap->LapTimeRate(k) > 0 && k <= comparedLegs;
                if (t >= TimeValue() && measured) {
                    cellText(LapRateText(lap->LapTimeRate(k)), f.rate, X + RW + 0.5, Yk, AW, m_hR, 2, analysisFrom);
                    if (ranked)
                        cellText(LapTimeText(lap->MissTime(k)), f.miss, X + RW + 0.5, Y2, AW, m_hS, 0, analysisFrom);
                }
                // The time since the start stands under the leg's own time. It may be missing
                // although the leg has a time, and the reverse, so it is tested by itself.
                const TimeValue total = lap->TotalTime(k);
                if (total >= TimeValue()) {
                    cellText(LapTimeText(total), f.cumulative, X - 1, Y2, RW - KW, m_hS, 1, X);
                    if (ranked && lap->TotalRank(k) > 0)
                        cellText(QString::number(lap->TotalRank(k)), f.cumulative, X + RW - KW - 0.5, Y2, KW, m_hS,
                                 1, X + RW - KW - 0.5);
                } else {
                    cellText(NoTimeText, f.cumulative, X - 1, Y2, RW - KW, m_hS, 1, X);
                }
            }
        }
        // Frames wait until all rows are drawn, since the shading of the next row could paint over
        // the lower edge of a frame.
        for (int k = 1; k <= shown; ++k) {
            const LapCellLook cell = LapCell(lap->LapTime(k), ranked ? lap->LapRank(k) : 0, m_analysis, m_config);
            if (cell.border > 0)
                frameBox(X, Y + legOffset(k), RW + AW + 1, m_hR, cell.border);
        }
        if (m_analysis) {
            const double bottom = Y + legOffset(shown + 1);
            line(X + RW + 1, bottom, X + RW + 1, bottom - m_legs * (m_hS + m_hR + f.LG), RowLine);
        }
    }

    clsVezuvuConfigSystem& m_config;
    const clsMainData& m_data;
    PrintDevice& m_device;
    Sheets m_sheets;
    const bool m_analysis;
    // Refers to the caller's factory, which may be empty; printItem then uses ClassLapAnalysis.
    const LapAnalysisFactory& m_factory;
    bool m_eachClass = false;
    float m_zoom = 1;
    LapFontSet m_fonts;

    // Page geometry, millimetres.
    double m_L0 = 0;
    double m_T0 = 0;
    double m_W = 0;
    double m_H = 0;
    // Row heights of the current fonts.
    double m_hN = 0;
    double m_hC = 0;
    double m_hR = 0;
    double m_hM = 0;
    double m_hS = 0;

    // Layout state.
    double m_x = 0;
    // Position within the usable area, without m_L0 and m_T0, which are added only when drawing.
    // Both at 0 mean an untouched page.
    double m_y = 0;
    // Left edge to which the lower bands return.
    double m_x0 = 0;
    qint32 m_page = 1;
    // Bands that fit one above the other on the page, and below it the band now being filled,
    // counted from 1.
    qint32 m_n = 1;
    qint32 m_j = 1;
    // Runners per band when they are shared out evenly, 0 when the bands run to the right edge.
    qint32 m_q = 0;
    // Runners of the item already placed, over all its bands and pages; m_i counts those of the
    // current band alone.
    qint32 m_m = 0;
    qint32 m_i = 0;
    // Only gets smaller within an item and goes back to 1 for the next.
    double m_shrink = 1;
    int m_legs = 0;
    bool m_courseItem = false;
    bool m_breakPending = false;

    qint32 m_startPage = 0;
    qint32 m_endPage = 0;
    bool m_drawing = false;
};

PrintFont lapFont(const char* face, double base, double scale, bool italic = false)
{
    PrintFont font;
    font.name = QString::fromUtf8(face);
    font.size = base * scale;
    font.italic = italic;
    return font;
}

} // namespace

// Lists every class by its index, with or without laps, then each course that two or more classes
// with laps share, by minus its number. If classes A to D have laps and the courses 3, 3, none and
// 5, the codes are 1, 2, 3, 4 and -3, the last titled "A/B".
QList<LapPrintItem> LapPrintItems(const clsMainData& mainData)
{
    const qint32 classCount = mainData.ClassCount();
    std::vector<bool> withLaps(size_t(classCount) + 1, false);
    for (const auto& lap : mainData.LapDataSet()) {
        if (!lap || !lap->RegularData() || mainData.IsEmptyID(lap->ID()))
            continue;
        const qint32 c = mainData.RunnerData(lap->ID())->ClassIndex();
        if (c >= 1 && c <= classCount)
            withLaps[size_t(c)] = true;
    }
    QList<LapPrintItem> items;
    std::vector<std::shared_ptr<clsClassData>> classes(size_t(classCount) + 1);
    for (qint32 c = 1; c <= classCount; ++c) {
        classes[size_t(c)] = mainData.ClassData(c);
        items.append({c, classes[size_t(c)] ? classes[size_t(c)]->ClassName() : QString()});
    }
    QList<qint32> handled;
    for (qint32 c = 1; c <= classCount; ++c) {
        const auto& first = classes[size_t(c)];
        // A course already handled is skipped, so it appears once, at the place of its first class
        // with laps.
        if (!first || !withLaps[size_t(c)] || first->CourseNo() <= 0 || handled.contains(first->CourseNo()))
            continue;
        const qint32 course = first->CourseNo();
        handled.append(course);
        QString title;
        int sharing = 0;
        // Starting at c is enough: an earlier class with laps on this course would have put it
        // into handled.
        for (qint32 d = c; d <= classCount; ++d) {
            const auto& other = classes[size_t(d)];
            if (other && withLaps[size_t(d)] && other->CourseNo() == course) {
                title += other->ClassName() + u'/';
                ++sharing;
            }
        }
        if (sharing >= 2)
            items.append({-course, CbasGeneral::CutTail(title, 1, QStringLiteral("/"))});
    }
    return items;
}

// Decides the look of a leg's cell without drawing it; drawRunner asks twice, for the shading and
// text and later for the frame. The marks for a skipped control and for a missing time lie below
// zero, so the test for a real time comes first. Any other negative value leaves the text empty.
LapCellLook LapCell(TimeValue lapTime, qint32 lapRank, bool IsAnalysis, const clsVezuvuConfigSystem& config)
{
    LapCellLook cell;
    if (lapTime >= TimeValue())
        cell.text = LapTimeText(lapTime);
    else if (lapTime == clsLapData::MarkSkipped)
        cell.text = QStringLiteral("↓");
    else if (lapTime == clsLapData::MarkNoTime)
        cell.text = NoTimeText;
    // Only the three fastest on a leg are marked. Rank 2 of the list reads LapListColor2 and
    // LapListLine2; a line of 0 or less means no frame.
    if (lapTime >= TimeValue() && lapRank >= 1 && lapRank <= 3) {
        const QString stem = IsAnalysis ? QStringLiteral("LapAnalysis") : QStringLiteral("LapList");
        cell.filled = true;
        cell.fill = PrintItems::Color(config, stem + QStringLiteral("Color") + QString::number(lapRank));
        cell.border = qMax(0, PrintItems::Color(config, stem + QStringLiteral("Line") + QString::number(lapRank)));
    }
    return cell;
}

// Capped to keep the cell narrow: 1.234 gives "123%", 10 gives "999%", and 0 leaves "%" alone.
QString LapRateText(float ratio)
{
    const double percent = double(ratio) * 100;
    return (percent > 999 ? QStringLiteral("999") : hashFormat(percent)) + u'%';
}

// Rounded like the leg ratio but without a cap: 1.05 gives "105%".
QString CruisingRateText(float rate)
{
    return hashFormat(double(rate) * 100) + u'%';
}

// One decimal place, and a zero is written out: 0.083 gives "8.3%" and 0 gives "0.0%".
QString MissRateText(float rate)
{
    const double percent = double(rate) * 100;
    return (std::isfinite(percent) ? QString::number(percent, 'f', 1) : QString()) + u'%';
}

QString LapTimeText(TimeValue time)
{
    // Blanks at the ends are cut, because they would count when a text is fitted to its cell and
    // set against its right edge.
    return basCommonData::FormatElapsedTime(time, false).trimmed();
}

// All sizes of the prints in one place. Only CG and CB leave out the shrink, so the class band and
// the gaps between items stay equal over the whole print. At zoom 0.8 and shrink 0.5 the title is
// 14 points and CW 8.8 mm, while CB stays 12 mm.
LapFontSet MakeLapFonts(bool IsAnalysis, float ZoomRatio, float Shrink)
{
    const double z = ZoomRatio;
    const double zs = double(ZoomRatio) * double(Shrink);
    LapFontSet f;
    f.title = lapFont("ＭＳ ゴシック", 35, zs);
    f.name = lapFont("ＭＳ Ｐ明朝", 12, zs);
    f.nameCaption = lapFont("ＭＳ ゴシック", 12, zs);
    f.club = lapFont("ＭＳ Ｐ明朝", 9, zs);
    f.clubCaption = lapFont("ＭＳ ゴシック", 9, zs);
    f.time = lapFont("ＭＳ Ｐ明朝", 12, zs);
    f.caption = lapFont("ＭＳ ゴシック", 12, zs);
    f.rank = lapFont("ＭＳ 明朝", 9, zs);
    f.cumulative = lapFont("ＭＳ Ｐ明朝", 8, zs, true);
    f.rate = lapFont("ＭＳ Ｐ明朝", 8, zs, true);
    f.miss = lapFont("ＭＳ Ｐ明朝", 8, zs);
    f.smallCaption = lapFont("ＭＳ ゴシック", 8, zs, true);
    f.confirmation = lapFont("ＭＳ ゴシック", 9, zs);
    f.runnerClass = lapFont("ＭＳ Ｐゴシック", 8, zs);
    f.CG = float(10 * z);
    f.CB = float(15 * z);
    f.CW = float(22 * zs);
    f.RW = float((IsAnalysis ? 19 : 21) * zs);
    f.KW = float(5.5 * zs);
    f.GP = float(2 * zs);
    f.BG = float(10 * zs);
    f.AW = float(IsAnalysis ? 8 * zs : 0);
    f.HG = float(5 * zs);
    f.LG = float(zs);
    return f;
}

qint32 PrintLapList(const PrintSources& sources, bool IsAnalysis, const QString& EachClass,
                    const QString& PrinterName, qint32 PaperCode, qint32 Orientation, float ZoomRatio,
                    float MarginX, float MarginY, bool CountOnly, qint32 StartPage, qint32 EndPage,
                    const LapAnalysisFactory& analysis)
{
    // Taken outside the try block because the handler needs the device as well.
    PrintDevice& device = sources.printer ? *sources.printer : CbasPrinter::CurrentPrinter();
    if (!CountOnly)
        device.setDocumentName(IsAnalysis ? QStringLiteral("ラップ解析") : QStringLiteral("ラップ一覧"));
    try {
        // Tested before the run is built, whose constructor dereferences both pointers.
        if (!sources.config || !sources.mainData)
            throw PrintFailure(QStringLiteral("no configuration or data"));
        return LapListRun(sources, device, IsAnalysis, analysis)
            .run(EachClass, PrinterName, PaperCode, Orientation, ZoomRatio, MarginX, MarginY, CountOnly, StartPage,
                 EndPage);
    } catch (const std::exception& failure) {
        // The next print must not land in a half-made document.
        device.KillDoc();
        // The error object is optional; without it the returned 0 is the only sign of the failure.
        if (sources.errors)
            sources.errors->RaiseError(PrintJobParts::failureText(failure), VEZUVU_ERROR_PRIVATE);
        return 0;
    }
}

} // namespace basPrintLap
