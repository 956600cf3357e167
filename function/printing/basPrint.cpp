/*
 * Prints the result flash, the prize list and the not-returned list, and reads the PRINT settings
 * behind them as typed values. Each print job picks its device and hands a lambda to runJob, which
 * checks the sources first and turns an exception into a cancelled document and one message.
 * Within a job the printer and paper are settled before the virtual page is set up. ResultFlash
 * keeps a fractional line position and can lay pages out without drawing them, which is how it
 * counts; the two lists share ListRun and its whole-line counter.
 */
#include "basPrint.h"

#include "PrintJobParts.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/NumberText.h>
#include <common/print/CbasPrinter.h>
#include <common/print/CclsPrintPaper.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrinterCatalogue.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/send/clsNetworkSend.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace PrintItems {

double Number(const QString& text)
{
    return NumberText::leadingNumber(text);
}

// The comparison is exact, so "true", "1" and an empty item all read as false.
bool Flag(const QString& text)
{
    return text == u"True";
}

QString FlagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Reads the digits one by one: blanks and tabs in front are skipped, and the first other character
// ends the number. "1Fz" gives 1 * 16 + 15 = 31, and "0x10" gives 0 because the x stops it.
qint32 Color(const QString& text)
{
    quint64 value = 0;
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        // Before this step value is at most 0xFFFFFFFF, so one more digit cannot overflow 64 bits
        // before the check below sees it.
        value = value * 16 + quint64(digit);
        // More than 32 bits is no colour.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    // The cast through quint32 keeps the bit pattern, so "FFFFFFFF" comes back as -1 and is not
    // refused.
    return qint32(quint32(value));
}

// The unsigned cast keeps a colour with its top bit set from being written with a minus sign: -1
// gives "FFFFFFFF", which Color reads back as -1.
QString ColorText(qint32 color)
{
    return QString::number(quint32(color), 16).toUpper();
}

QString Text(const clsVezuvuConfigSystem& config, const QString& item)
{
    return config.Value(Key, item);
}

double Number(const clsVezuvuConfigSystem& config, const QString& item)
{
    return Number(Text(config, item));
}

bool Flag(const clsVezuvuConfigSystem& config, const QString& item)
{
    return Flag(Text(config, item));
}

qint32 Color(const clsVezuvuConfigSystem& config, const QString& item)
{
    return Color(Text(config, item));
}

} // namespace PrintItems

namespace basPrint {
namespace {

using PrintJobParts::Black;
using PrintJobParts::check;
using PrintJobParts::PrintFailed;
using PrintJobParts::PrintFailure;
using PrintJobParts::Sheets;

// One row of font defaults. kind completes the item names behind FontStem, and name is UTF-8 text,
// which SetResultPrintDefaults decodes as such.
struct KindDefault {
    const char* kind;
    const char* name;
    double size;
    bool bold;
};

// The six result-print fonts, in the order the flash builds them.
const KindDefault ResultFontKinds[] = {
    {"Class", "ＭＳ ゴシック", 36, false},   {"Limit", "ＭＳ ゴシック", 9, false},
    {"Kakutei", "ＭＳ ゴシック", 6, false},  {"PrizeL", "ＭＳ Ｐゴシック", 18, true},
    {"PrizeS", "ＭＳ Ｐゴシック", 14, true}, {"Normal", "ＭＳ Ｐ明朝", 14, false},
};

// Joined with a kind and a suffix it makes an item name, such as RESULT_FONT_Class_SIZE.
// LoadResultFont compares against the same stem when it looks for a default size.
const QString FontStem = QStringLiteral("RESULT_FONT_");

// The virtual page of the three jobs, fitted into the paper inside margins
// of 15 mm.
constexpr float VirtualWidth = 180;
// With the margins this makes exactly an A4 sheet: 180 + 2 * 15 = 210 mm wide and 267 + 2 * 15 =
// 297 mm high.
constexpr float VirtualHeight = 267;
constexpr float Margin = 15;

// The winner's time of a class: the first ranked runner's, when his result
// is a time. Pinch runners and reference records stand in the order at
// their time without a rank, so they never set the prize and limit times.
std::optional<TimeValue> winnerTime(const clsClassData& classData)
{
    // Only the first ranked runner counts. When his result is no time, the search does not go on
    // to the second, and the callers then leave out the prize and limit times.
    for (const auto& runner : classData.ResultOrder()) {
        if (runner && runner->Rank() > 0)
            return CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(runner->Result()));
    }
    return std::nullopt;
}

// Seven significant digits are about what a float holds, so 33.3 prints as "33.3" without the
// stray digits that widening to double brings in.
QString percentText(float percent)
{
    return QString::number(double(percent), 'g', 7);
}

// "(" percentage "%)" and T × percentage / 100 fitted into 9 columns.
QString limitText(TimeValue winner, float percent)
{
    // A winner's time of one hour is 3,600,000 ms; at 150 percent it becomes 5,400,000 ms, so an
    // hour and a half is printed behind "(150%)".
    const double ms = double(winner.milliseconds()) * double(percent) / 100.0;
    // The bound keeps the value well inside the range of llround and qint64; isfinite catches
    // infinity and NaN.
    if (!std::isfinite(ms) || std::fabs(ms) > 1e15)
        throw PrintFailure(QStringLiteral("time out of range"));
    const QString time = basCommonData::FormatElapsedTime(TimeValue::fromMilliseconds(qint64(std::llround(ms))), true);
    return u'(' + percentText(percent) + QStringLiteral("%)") + CbasGeneral::AlignByteWidth(time, 9, true, true);
}

QString kakuteiText(const clsMainData& mainData)
{
    return u'【' + CbasGeneral::FormatTime(mainData.KakuteiTime(), QStringLiteral("hh時nn分")) + u'】';
}

// The printer and paper of a job: the caller's, or the job's items. An
// empty paper item means A4, and is kept as such.
int jobPaper(const PrintSources& sources, PrintDevice& device, const QString& printerName, qint32 paperCode,
                 const QString& printerItem, const QString& paperItem)
{
    clsVezuvuConfigSystem& config = *sources.config;
    // The printer is selected before the caller passes the returned code to Init, so that the page
    // is set up on the device that will print it.
    SetPrinterByName(printerName.isEmpty() ? PrintItems::Text(config, printerItem) : printerName, &device);
    if (paperCode != -1)
        return paperCode;
    const QString stored = PrintItems::Text(config, paperItem);
    if (stored.isEmpty()) {
        check(config.setValue(PrintItems::Key, paperItem, QStringLiteral("9")));
        return 9;
    }
    const double code = PrintItems::Number(stored);
    // Written as a negated less-than so that NaN is refused too, since comparing it gives false.
    // Below the bound the cast to int is defined and drops any fraction.
    if (!(std::fabs(code) < 2147483647.0))
        throw PrintFailure(QStringLiteral("paper code out of range"));
    return int(code);
}

// runJob calls this inside its try and ahead of the job, because the jobs dereference config and
// mainData without looking. The other three members may be null: errors and network are tested
// where they are used, and deviceOf replaces a missing printer.
void requireSources(const PrintSources& sources)
{
    if (!sources.config || !sources.mainData)
        throw PrintFailure(QStringLiteral("no configuration or data"));
}

// Runs a job; a failure cancels the open document so that the next print
// never lands in it, and is told once.
template <class Job>
auto runJob(const PrintSources& sources, PrintDevice& device, Job job) -> std::optional<decltype(job())>
{
    // An empty optional means that the job failed, which PrintResultFlash turns into 0 pages. Only
    // exceptions derived from std::exception are caught, so a job should throw nothing else.
    try {
        requireSources(sources);
        return job();
    } catch (const std::exception& failure) {
        // The document is cancelled before the error is raised, so it is no longer open whatever
        // the error object does next.
        device.KillDoc();
        if (sources.errors)
            sources.errors->RaiseError(PrintJobParts::failureText(failure), VEZUVU_ERROR_PRIVATE);
        return std::nullopt;
    }
}

PrintDevice& deviceOf(const PrintSources& sources)
{
    return sources.printer ? *sources.printer : CbasPrinter::CurrentPrinter();
}

// One run of the result flash.
class ResultFlash {
public:
    // Dereferences config and mainData at once, so it may only be built after requireSources has
    // passed. The page counter and line position are set up here and not reset by run, so one
    // object serves one run.
    ResultFlash(const PrintSources& sources, PrintDevice& device)
        : m_sources(sources), m_config(*sources.config), m_data(*sources.mainData), m_device(device),
          m_paper(&device), m_sheets(device)
    {
    }

    // Settles each setting, the caller's value first and the stored item second, and then lays out
    // class after class. The line position advances in the same way for drawn and skipped pages,
    // so a count agrees with a print made with the same settings.
    qint32 run(const QString& printerName, qint32 paperCode, QString eachClass, double lineHeight, bool countOnly,
               qint32 startPage, qint32 endPage)
    {
        // A count draws nothing, so it needs no fonts and leaves their defaults unwritten. Missing
        // paper and line height items are still filled in further down.
        if (!countOnly) {
            SetResultPrintDefaults(m_config);
            for (const KindDefault& kind : ResultFontKinds)
                LoadResultFont(m_fonts[&kind - ResultFontKinds], FontStem + QLatin1String(kind.kind), m_config);
        }
        if (eachClass.isEmpty())
            eachClass = PrintItems::Text(m_config, QStringLiteral("RESULT_EACHCLASS"));
        const int paper = jobPaper(m_sources, m_device, printerName, paperCode, QStringLiteral("RESULT_PRINTER"),
                                       QStringLiteral("RESULT_PAPER"));
        check(m_paper.Init(paper, 1, Margin, Margin, VirtualWidth, VirtualHeight));
        if (lineHeight == 0) {
            const QString stored = PrintItems::Text(m_config, QStringLiteral("RESULT_LINEHEIGHT"));
            if (stored.isEmpty()) {
                check(m_config.setValue(PrintItems::Key, QStringLiteral("RESULT_LINEHEIGHT"), QStringLiteral("8")));
                lineHeight = 8;
            } else {
                lineHeight = PrintItems::Number(stored);
            }
        }
        // A height of 0 or below gives no usable number of lines, and NaN fails the first
        // comparison. A stored text without a number reads as 0 and so ends here as well.
        if (!(lineHeight > 0) || !std::isfinite(lineHeight))
            throw PrintFailure(QStringLiteral("no line height"));
        m_lh = lineHeight;
        // Only whole lines count: at 8 mm, 267 / 8 = 33.375 gives 33 lines to a page.
        m_linesPerPage = std::floor(VirtualHeight / lineHeight);
        // newPage only ever compares page numbers from 2 upwards, so neither the start at 0 nor
        // the end at 0 + 1 matches, and m_skip stays true to the end of the count.
        if (countOnly) {
            startPage = 0;
            endPage = 0;
            m_skip = true;
        } else {
            // Starting at page 1 or below draws at once. Otherwise the pages in front are laid out
            // without drawing until newPage reaches the start page.
            m_skip = startPage > 1;
        }
        m_startPage = startPage;
        m_endPage = endPage;
        m_headingFilled = PrintItems::Text(m_config, QStringLiteral("RESULT_CLASS_Type")) == u"1";
        m_headingColor = PrintItems::Color(m_config, QStringLiteral("RESULT_CLASS_Color"));

        const bool newPagePerClass = eachClass == u"True";
        for (qint32 c = 1; c <= m_data.ClassCount(); ++c) {
            const auto classData = m_data.ClassData(c);
            if (classData)
                printClass(*classData, newPagePerClass);
        }
        // The log entry is sent after the document has ended, so a job that throws before that
        // leaves no entry.
        if (!countOnly) {
            check(m_device.EndDoc());
            if (m_sources.network)
                clsNetworkSend(m_sources.network)
                    .SendOperationLog(QString(), QStringLiteral("【速報印刷】 ")
                                                     + CbasGeneral::FormatTime(m_data.KakuteiTime(),
                                                                               QStringLiteral("hh時nn分"))
                                                     + QStringLiteral("現在"));
        }
        // The counter starts at 1, so a run without any runners still reports one page.
        return m_page;
    }

private:
    // The order must match ResultFontKinds: run fills m_fonts by table row, and text picks from it
    // by these values.
    enum Font { ClassFont, LimitFont, KakuteiFont, PrizeLFont, PrizeSFont, NormalFont };

    // Moves the layout to the next page; the sheet is asked for before m_skip changes. For pages 3
    // to 4, the steps to 2 and 3 ask for none, so page 3 gets no empty sheet in front of it; the
    // step to 4 asks for one, and reaching 5 sets m_skip again. An end page below 1 never matches,
    // so printing runs on to the last page.
    void newPage()
    {
        if (!m_skip)
            m_sheets.newSheet();
        m_l = 0;
        ++m_page;
        if (m_page == m_startPage)
            m_skip = false;
        if (m_page == m_endPage + 1)
            m_skip = true;
    }

    void text(const QString& expression, Font font, float x, float y, float width, float height, int align,
              bool cut = false)
    {
        // m_sheets has to be told before each drawing call, so all drawing of the flash goes
        // through this method and box.
        m_sheets.beforeDrawing();
        check(m_paper.PrintText(expression, m_fonts[font], x, y, width, height, align, 1, false, 0, Black, cut));
    }

    void box(float x, float y, float width, float height, qint32 color, bool fill)
    {
        m_sheets.beforeDrawing();
        check(m_paper.DrawBox(x, y, width, height, float(color), fill));
    }

    // Places one class: the heading, then a row for each runner in result order. A class with an
    // empty order takes no space. m_l moves on even while m_skip holds the drawing back, which
    // keeps the page breaks the same.
    void printClass(const clsClassData& classData, bool newPagePerClass)
    {
        const RunnerCollection& order = classData.ResultOrder();
        if (order.isEmpty())
            return;
        // m_l is 0 at the top of a page, so the first class does not leave an empty page in front
        // of it.
        if (newPagePerClass && m_l != 0)
            newPage();
        // Four lines hold the gap, the heading of two lines and one runner, so a heading is not
        // left alone at the foot of a page. With 33 lines and m_l at 29.4 only 3.6 are left, and
        // the class moves on.
        if (m_linesPerPage - m_l < 4)
            newPage();
        if (m_l != 0)
            m_l += 1;
        if (!m_skip)
            printHeading(classData);
        m_l += 2;

        // A capacity of 0 means that the class has no cut line; counting it as drawn switches the
        // test in the loop off.
        bool cutDrawn = classData.CapacityCount() == 0;
        for (const auto& runner : order) {
            if (!runner)
                throw PrintFailure(QStringLiteral("no runner"));
            // Rows step by 1.1 lines but need just one free. With 33 lines and a heading at the
            // top of the page, the first row is at 2 and the 28th at 31.7; the 29th would be at
            // 32.8 with 0.2 left, so it opens a new page. The heading is not repeated there.
            if (m_linesPerPage - m_l < 1)
                newPage();
            // The line goes in front of the first runner ranked past the capacity. The flag is set
            // on skipped pages too, so a cut passed there is not drawn later on a printed page.
            if (!cutDrawn && classData.CapacityCount() < runner->Rank()) {
                cutDrawn = true;
                if (!m_skip)
                    text(QStringLiteral("---------  ここまで通過  ---------"), NormalFont, 2, float(m_l * m_lh), 182,
                         float(m_lh), 1);
                m_l += 1.1;
                // The cut line may have used up the page, so the room for the runner himself is
                // checked again.
                if (m_linesPerPage - m_l < 1)
                    newPage();
            }
            if (!m_skip)
                printRunner(*runner);
            m_l += 1.1;
        }
    }

    // The box comes first and the texts go over it. printClass allows two lines, of which the box
    // covers 1.8. The small rows on the right start at 0.15, 0.65 and 1.15 lines and are half a
    // line high, so the last ends at 1.65, still inside the box.
    void printHeading(const clsClassData& classData)
    {
        const float y = float(m_l * m_lh);
        const float height = float(1.8 * m_lh);
        const float vw = VirtualWidth;
        if (m_headingFilled) {
            box(0, y, vw, height, m_headingColor, true);
        } else {
            // The wider pen is meant for this outline only and is set back afterwards, because the
            // width is a setting of the device and would carry over to later drawing.
            m_device.setDrawWidth(8);
            box(0, y, vw, height, Black, false);
            box(0, y, 0.04f * vw, height, Black, true);
            m_device.setDrawWidth(1);
        }
        text(CbasGeneral::ToFullWidth(classData.ClassName()), ClassFont, 0.07f * vw, y, 0.6f * vw, height, 0);
        text(kakuteiText(m_data) + QStringLiteral(" 未帰還数 ") + QString::number(classData.RunnerCount(mdrNoRet)),
             LimitFont, 0, float((m_l + 0.15) * m_lh), 0.98f * vw, float(0.5 * m_lh), 2);
        // The two time rows have fixed places: with the prize percentage at 0 the limit time does
        // not move up into the free row.
        if (const std::optional<TimeValue> winner = winnerTime(classData)) {
            if (classData.PrizePercent() != 0)
                text(limitText(*winner, classData.PrizePercent()), LimitFont, 0, float((m_l + 0.65) * m_lh),
                     0.98f * vw, float(0.5 * m_lh), 2);
            if (classData.LimitPercent() != 0)
                text(limitText(*winner, classData.LimitPercent()), LimitFont, 0, float((m_l + 1.15) * m_lh),
                     0.98f * vw, float(0.5 * m_lh), 2);
        }
    }

    // Draws one row at m_l and leaves the moving on to printClass. A runner with a prize gets the
    // two prize fonts and boxes 1.1 lines high, the full step between rows; the others use 1.0 of
    // it.
    void printRunner(const clsRunnerData& runner)
    {
        const bool prize = runner.Prize();
        const float y = float(m_l * m_lh);
        const float height = float((prize ? 1.1 : 1.0) * m_lh);
        const Font large = prize ? PrizeLFont : NormalFont;
        const Font small = prize ? PrizeSFont : NormalFont;
        auto field = [&](int no) { return basCommonData::FormatRunnerField(m_data, runner, no); };
        text(field(0), large, 2, y, 20, height, 2);
        text(field(1), KakuteiFont, 24, y, 4, height, 1);
        text(field(2), small, 29, y, 19, height, 1);
        text(runner.Namae(), large, 49, y, 43, height, 0, true);
        text(field(5), large, 87, y, 26, height, 2);
        text(field(6), small, 117, y, 8, height, 1);
        text(runner.Shozoku(), large, 129, y, 55, height, 0, true);
    }

    const PrintSources& m_sources;
    clsVezuvuConfigSystem& m_config;
    const clsMainData& m_data;
    PrintDevice& m_device;
    CclsPrintPaper m_paper;
    Sheets m_sheets;
    PrintFont m_fonts[6];
    double m_lh = 8;
    double m_linesPerPage = 0;
    // Lines used on the current page, 0 at its top; fractional because of the steps of 1.1.
    double m_l = 0;
    // Counts the pages laid out, skipped ones included, so it is compared with the start and end
    // page and not with the sheets printed.
    qint32 m_page = 1;
    qint32 m_startPage = 0;
    qint32 m_endPage = 0;
    bool m_skip = false;
    bool m_headingFilled = false;
    qint32 m_headingColor = 0;
};

// The lists of fixed-pitch lines on a grid of 6 mm.
constexpr int ListLinesPerPage = 44; // whole part of 267 / 6
constexpr float ListLineHeight = 6;

const PrintFont ListHeadingFont{QStringLiteral("ＭＳ ゴシック"), 14, true};
const PrintFont ListLineFont{QStringLiteral("ＭＳ 明朝"), 10, false};
const PrintFont ListSmallFont{QStringLiteral("ＭＳ ゴシック"), 7, false};

// A character beyond U+FFFF (𠮷 of 𠮷田): code page 932 cannot hold it, but
// a printed list draws it as the result flash does, and it is as wide as the
// kanji it stands among.
bool drawnBeyondPlane(char32_t c)
{
    return c > 0xFFFF && QChar::isPrint(c);
}

// A list line is printed as one text in a fixed-pitch face, so a character
// that code page 932 cannot hold, counted one column, is printed as the
// "?" it would be written as: the columns behind it stay in place. Only a
// character beyond U+FFFF is drawn, as the columns of the line count it two
// (fittedColumns).
QString printableLine(const QString& line)
{
    QString out;
    // Going by code points keeps a surrogate pair together, so such a character is judged and
    // copied as one.
    for (const char32_t c : QStringView(line).toUcs4())
        out += Cp932::canEncode(c) || drawnBeyondPlane(c) ? QString::fromUcs4(&c, 1) : QStringLiteral("?");
    return out;
}

// A text fitted to width columns of a list line, trimmed and cut or padded
// on the right as CbasGeneral::AlignByteWidth fits it, a character beyond
// U+FFFF counting two columns as it is drawn: while the text is fitted each
// stands in as a two-byte character, and it comes back where its stand-in
// was kept.
QString fittedColumns(const QString& text, int width)
{
    constexpr char32_t StandIn = U'〓';
    QString standing;
    std::vector<char32_t> originals;
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (drawnBeyondPlane(c) || c == StandIn) {
            originals.push_back(c);
            standing += QChar(char16_t(StandIn));
        } else {
            standing += QString::fromUcs4(&c, 1);
        }
    }
    const QString fitted = CbasGeneral::AlignByteWidth(standing, width, false, true);
    if (originals.empty())
        return fitted;
    QString out;
    size_t next = 0;
    for (const QChar c : fitted) {
        if (c == QChar(char16_t(StandIn)) && next < originals.size())
            out += QString::fromUcs4(&originals[next++], 1);
        else
            out += c;
    }
    return out;
}

// A name in half-width letters, digits, symbols and katakana, trimmed and
// fitted to width columns.
QString halfWidthName(const QString& name, int width)
{
    return fittedColumns(CbasGeneral::HalfWidthKana(CbasGeneral::ToHalfWidth(name, true, true, false, true)), width);
}

// The page and line state the two lists share. init has to come before any drawing and end after
// the last. line is public because the jobs move it themselves for titles, headings and gaps; only
// listLine looks whether the page is full.
class ListRun {
public:
    ListRun(PrintDevice& device) : m_device(device), m_paper(&device), m_sheets(device) {}

    void init(int paper) { check(m_paper.Init(paper, 1, Margin, Margin, VirtualWidth, VirtualHeight)); }
    void newPage()
    {
        m_sheets.newSheet();
        line = 0;
    }
    void text(const QString& expression, const PrintFont& font, float x, float y, float width, float height,
              int align, int valign = 1)
    {
        m_sheets.beforeDrawing();
        check(m_paper.PrintText(expression, font, x, y, width, height, align, valign, false, 0, Black, false));
    }
    void box(float x, float y, float width, float height, qint32 color, bool fill)
    {
        m_sheets.beforeDrawing();
        check(m_paper.DrawBox(x, y, width, height, float(color), fill));
    }
    void listLine(const QString& expression)
    {
        if (ListLinesPerPage - line < 1)
            newPage();
        text(printableLine(expression), ListLineFont, 0, line * ListLineHeight, VirtualWidth, ListLineHeight, 1);
        ++line;
    }
    void end() { check(m_device.EndDoc()); }

    int line = 0;

private:
    PrintDevice& m_device;
    CclsPrintPaper m_paper;
    Sheets m_sheets;
};

// The name and the reading are padded to 18 and 24 columns, so what follows them needs no
// separator and stands in the same column on each line.
QString prizeLine(const clsMainData& data, const clsRunnerData& runner)
{
    auto field = [&](int no) { return basCommonData::FormatRunnerField(data, runner, no); };
    // The reading and the club are fields 8 and 7 fitted as the line counts
    // columns.
    return field(0) + u' ' + field(1) + field(2) + u' ' + halfWidthName(runner.Namae(), 18)
        + fittedColumns(runner.Furigana(), 24) + field(5) + QStringLiteral("  ") + field(6) + QStringLiteral("  ")
        + fittedColumns(runner.Shozoku(), 16);
}

// Keeps to columns as prizeLine does, with the class in 8 columns and the start time in front. The
// name gets 16 columns here, two fewer than on the prize list.
QString noReturnLine(const clsMainData& data, const clsRunnerData& runner)
{
    auto field = [&](int no) { return basCommonData::FormatRunnerField(data, runner, no); };
    // The class, reading and club are fields 20, 8 and 7 fitted as the line
    // counts columns.
    return fittedColumns(runner.ClassName(), 8) + u' '
        + CbasGeneral::FormatTime(runner.StartTime(), QStringLiteral("hh:nn:ss")) + u' ' + field(2) + u' '
        + halfWidthName(runner.Namae(), 16) + fittedColumns(runner.Furigana(), 24) + fittedColumns(runner.Shozoku(), 16);
}

} // namespace

void SetPrinterByName(const QString& PrinterName, PrintDevice* printer)
{
    PrintDevice& device = printer ? *printer : CbasPrinter::CurrentPrinter();
    const std::shared_ptr<PrinterCatalogue> catalogue = PrinterCatalogue::installed();
    for (const QString& name : catalogue->printerNames()) {
        // The match is case-sensitive, and the loop goes on after a hit, so of several printers
        // with one name the last stays selected.
        if (name == PrinterName)
            device.selectPrinter(name, *catalogue);
    }
}

void LoadResultFont(PrintFont& Font, const QString& KindStem, const clsVezuvuConfigSystem& config)
{
    // Starting from a fresh PrintFont drops whatever the caller's font held, so nothing of an
    // earlier kind remains when the variable is used again.
    Font = PrintFont();
    Font.name = PrintItems::Text(config, KindStem + QStringLiteral("_NAME"));
    const double size = PrintItems::Number(config, KindStem + QStringLiteral("_SIZE"));
    Font.italic = PrintItems::Flag(config, KindStem + QStringLiteral("_ITALIC"));
    Font.bold = PrintItems::Flag(config, KindStem + QStringLiteral("_BOLD"));
    Font.underline = false;
    // A size of nothing would print nothing readable: the kind's own size.
    if (size > 0 && std::isfinite(size)) {
        Font.size = size;
    } else {
        // Reached when the stored size is zero, negative, infinite or not a number. The stem is
        // compared without regard to case; one that matches no row keeps the size of a fresh
        // PrintFont.
        for (const KindDefault& kind : ResultFontKinds) {
            if (KindStem.compare(FontStem + QLatin1String(kind.kind), Qt::CaseInsensitive) == 0)
                Font.size = kind.size;
        }
    }
}

void SetDefaultValue(const QString& Item, const QString& DefaultValue, clsVezuvuConfigSystem& config)
{
    // A store that cannot be written says so itself (valueWriteFailed).
    if (PrintItems::Text(config, Item).isEmpty())
        (void)config.setValue(PrintItems::Key, Item, DefaultValue);
}

void SetResultPrintDefaults(clsVezuvuConfigSystem& config)
{
    SetDefaultValue(QStringLiteral("RESULT_CLASS_Type"), QStringLiteral("0"), config);
    SetDefaultValue(QStringLiteral("RESULT_CLASS_Color"), QStringLiteral("CCCCCC"), config);
    // The outer list sets the order in which the items are written, which is not that of the
    // table; the inner loop finds the row that belongs to the kind.
    for (const char* kind : {"Kakutei", "Class", "Limit", "PrizeL", "PrizeS", "Normal"}) {
        for (const KindDefault& d : ResultFontKinds) {
            if (qstrcmp(d.kind, kind) != 0)
                continue;
            const QString stem = FontStem + QLatin1String(kind);
            SetDefaultValue(stem + QStringLiteral("_SIZE"), QString::number(d.size), config);
            SetDefaultValue(stem + QStringLiteral("_NAME"), QString::fromUtf8(d.name), config);
            // The other kinds get no item for bold, as Flag reads an empty one as false anyway.
            if (d.bold)
                SetDefaultValue(stem + QStringLiteral("_BOLD"), QStringLiteral("True"), config);
        }
    }
}

qint32 PrintResultFlash(const PrintSources& sources, const QString& PrinterName, qint32 PaperCode,
                        const QString& EachClass, double LineHeight, bool CountOnly, qint32 StartPage,
                        qint32 EndPage)
{
    PrintDevice& device = deviceOf(sources);
    if (!CountOnly)
        device.setDocumentName(QStringLiteral("成績速報"));
    // The object is built inside the lambda, so its constructor runs after requireSources, and a
    // throw from it ends in runJob as well.
    return runJob(sources, device, [&] {
               return ResultFlash(sources, device)
                   .run(PrinterName, PaperCode, EachClass, LineHeight, CountOnly, StartPage, EndPage);
           })
        .value_or(0);
}

void PrintPrizeList(const PrintSources& sources, const QString& PrinterName, qint32 PaperCode)
{
    PrintDevice& device = deviceOf(sources);
    device.setDocumentName(QStringLiteral("表彰者リスト"));
    runJob(sources, device, [&] {
        clsVezuvuConfigSystem& config = *sources.config;
        const clsMainData& data = *sources.mainData;
        ListRun list(device);
        list.init(jobPaper(sources, device, PrinterName, PaperCode, QStringLiteral("PRIZE_PRINTER"),
                               QStringLiteral("PRIZE_PAPER")));
        // The heading style is shared with the result flash, so its two items are filled in here
        // in case that job has not written them. The fonts of the lists are constants and need no
        // items.
        SetDefaultValue(QStringLiteral("RESULT_CLASS_Type"), QStringLiteral("0"), config);
        SetDefaultValue(QStringLiteral("RESULT_CLASS_Color"), QStringLiteral("CCCCCC"), config);
        const bool filled = PrintItems::Text(config, QStringLiteral("RESULT_CLASS_Type")) == u"1";
        const qint32 color = PrintItems::Color(config, QStringLiteral("RESULT_CLASS_Color"));
        const float vw = VirtualWidth;
        for (qint32 c = 1; c <= data.ClassCount(); ++c) {
            const auto classData = data.ClassData(c);
            if (!classData || classData->PrizeCount() <= 0)
                continue;
            if (ListLinesPerPage - list.line < 4)
                list.newPage();
            if (list.line != 0)
                list.line += 1;
            const float y = list.line * ListLineHeight;
            if (filled) {
                list.box(0, y, vw, 5.4f, color, true);
            } else {
                list.box(0, y, vw, 5.4f, Black, false);
            }
            list.text(CbasGeneral::ToFullWidth(classData->ClassName()) + QStringLiteral(" 表彰対象者"), ListHeadingFont,
                      0.05f * vw, y, 0.6f * vw, 5.4f, 0);
            // Two small rows share the heading's single line: this one runs from 0.05 * 6 = 0.3 mm
            // to 2.7 mm, the times from 0.45 * 6 = 2.7 mm to 5.1 mm, both inside the box of 5.4
            // mm.
            list.text(kakuteiText(data) + QStringLiteral(" 帰還者数 ") + QString::number(classData->RunnerCount(mdrReturn))
                          + QStringLiteral(" 未帰還数 ") + QString::number(classData->RunnerCount(mdrNoRet)),
                      ListSmallFont, 0, (list.line + 0.05f) * ListLineHeight, 0.98f * vw, 2.4f, 2);
            const RunnerCollection& order = classData->ResultOrder();
            // The heading of a class without results is already drawn, so its line has to be
            // counted before going on.
            if (order.isEmpty()) {
                list.line += 1;
                continue;
            }
            if (const std::optional<TimeValue> winner = winnerTime(*classData)) {
                QString times;
                if (classData->PrizePercent() != 0)
                    times += limitText(*winner, classData->PrizePercent());
                if (classData->LimitPercent() != 0)
                    times += u' ' + limitText(*winner, classData->LimitPercent());
                list.text(times, ListSmallFont, 0, (list.line + 0.45f) * ListLineHeight, 0.98f * vw, 2.4f, 2);
            }
            list.line += 1;
            for (const auto& runner : order) {
                if (!runner)
                    throw PrintFailure(QStringLiteral("no runner"));
                // Relies on the ranks not falling along the result order: the first one past the
                // prizes ends the class. Going by rank and not by a count keeps ties, so 3 prizes
                // with the ranks 1, 2, 3, 3 give four lines.
                if (runner->Rank() > classData->PrizeCount())
                    break;
                // A runner without a rank can stand between ranked ones, so he is passed over and
                // does not end the class.
                if (runner->Rank() <= 0)
                    continue;
                list.listLine(prizeLine(data, *runner));
            }
        }
        list.end();
        // runJob wraps the result in an optional, which cannot hold void, so the job returns a
        // value that is not read.
        return true;
    });
}

void PrintNoReturnList(const PrintSources& sources, const QString& PrinterName, qint32 PaperCode)
{
    PrintDevice& device = deviceOf(sources);
    device.setDocumentName(QStringLiteral("未帰還者リスト"));
    runJob(sources, device, [&] {
        const clsMainData& data = *sources.mainData;
        ListRun list(device);
        list.init(jobPaper(sources, device, PrinterName, PaperCode, QStringLiteral("NORET_PRINTER"),
                               QStringLiteral("NORET_PAPER")));
        list.text(QStringLiteral("＝＝　未帰還者リスト　＝＝"), ListHeadingFont, 0, 0, VirtualWidth, ListLineHeight, 1);
        list.line = 2;
        for (qint32 c = 1; c <= data.ClassCount(); ++c) {
            const auto classData = data.ClassData(c);
            if (!classData)
                continue;
            const RunnerCollection& order = classData->StartOrder();
            // A class with nobody in its start order moves the list down by one line, while a
            // class whose runners are all back adds nothing.
            if (order.isEmpty()) {
                list.line += 1;
                continue;
            }
            for (const auto& runner : order) {
                if (!runner)
                    throw PrintFailure(QStringLiteral("no runner"));
                if (runner->Status() == rdsNoRet)
                    list.listLine(noReturnLine(data, *runner));
            }
        }
        list.end();
        return true;
    });
}

} // namespace basPrint
