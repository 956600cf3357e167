/*
 * Prints one runner's lap sheet, a header line above a grid of leg cells. OutputPersonalLap
 * settles printer, paper and orientation, prepares the book, has ComposePersonalLap draw on it and
 * then sends it out. ComposePersonalLap takes the runner's e-card reading when it is valid and the
 * stored laps otherwise. Both routes draw through one PersonalSheet, header first, because the
 * header sets where the grid starts. Failures travel as exceptions to the single handler in
 * OutputPersonalLap, which drops the job and reports the reason.
 */
#include "basPrintLap.h"

#include "PrintJobParts.h"

#include <common/NumberText.h>
#include <common/print/CbasPrinter.h>
#include <common/print/CclsPrintBook.h>
#include <common/print/PrintDevice.h>
#include <data/ecard/EcardCourseSettings.h>
#include <data/ecard/clsEcardPenaChecker.h>
#include <data/ecard/clsEcardTagData.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <stdexcept>

namespace basPrintLap {
namespace {

using PrintJobParts::PrintFailed;

struct SheetFailure : std::runtime_error {
    explicit SheetFailure(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// The sheet's geometry in millimetres on the book's page.
constexpr float BarTop = 15;
constexpr float CellWidth = 18;
// A cell stacks three of these lines, 15 mm in all, so the 19 mm row pitch leaves 4 mm between
// rows.
constexpr float CellLine = 5;
constexpr float FirstRowTop = 18;
constexpr float RowPitch = 19;
constexpr float HeaderBoxWidth = 100;

// One sheet: the book, its fonts and where the next cell goes.
class PersonalSheet {
public:
    explicit PersonalSheet(CclsPrintBook& book) : m_book(book) {}

    // Call this before the first cell(): it leaves the cursor at the left edge of the first grid
    // row.
    void header(const clsMainData& data, const clsRunnerData& runner, bool withEcard)
    {
        auto field = [&](int no) { return basCommonData::FormatRunnerField(data, runner, no); };
        m_x = 0;
        headerItem(runner.ClassName(), m_classFont, 12.5f, 10);
        headerItem(field(2), m_labelFont, 12, 3);
        if (withEcard)
            headerItem(field(3), m_labelFont, 12, 5);
        headerItem(runner.Namae(), m_nameFont, 12, 10);
        headerItem(runner.Shozoku(), m_timeFont, 12, 20);
        headerItem(field(5), m_nameFont, 12.5f, 0);
        m_book.DrawBox(0, BarTop, m_book.Width(), 1, 0, 0, true);
        m_x = 0;
        m_y = FirstRowTop;
    }

    // A cell of the grid; off the course a cell is set in the italic fonts.
    void cell(const QString& label, const QString& leg, const QString& running, bool extra)
    {
        // Rows wrap as they fill; a long card may run past the page's foot
        // rather than start a second page.
        if (m_book.Width() - m_x < CellWidth) {
            // Tested before drawing, so a cell that would not fit moves down whole: at a width of
            // 190 mm ten cells use 180, the 10 left are under 18, and the eleventh starts the next
            // row at 18 + 19 = 37 mm.
            m_x = 0;
            m_y += RowPitch;
        }
        const PrintFont& labelFont = extra ? m_extraLabelFont : m_labelFont;
        const PrintFont& timeFont = extra ? m_extraTimeFont : m_timeFont;
        m_book.PrintText(label, labelFont, m_x, m_y, CellWidth, CellLine, PRINTBOOK_ALIGN_RIGHT,
                         PRINTBOOK_VALIGN_BOTTOM);
        m_book.PrintText(leg, timeFont, m_x, m_y + CellLine, CellWidth, CellLine, PRINTBOOK_ALIGN_RIGHT,
                         PRINTBOOK_VALIGN_BOTTOM);
        m_book.PrintText(running, timeFont, m_x, m_y + 2 * CellLine, CellWidth, CellLine, PRINTBOOK_ALIGN_RIGHT,
                         PRINTBOOK_VALIGN_BOTTOM);
        m_x += CellWidth;
    }

private:
    void headerItem(const QString& text, const PrintFont& font, float height, float gap)
    {
        m_book.PrintText(text, font, m_x, 0, HeaderBoxWidth, height, PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_BOTTOM);
        // The cursor moves by the width of the text itself plus the gap, not by HeaderBoxWidth, so
        // a long name pushes the later items to the right.
        m_x += m_book.TextWidth(font, text) + gap;
    }

    CclsPrintBook& m_book;
    // Made new for each sheet, as the layout was measured with them.
    const PrintFont m_nameFont{QStringLiteral("ＭＳ Ｐゴシック"), 15, false, false};
    const PrintFont m_labelFont{QStringLiteral("ＭＳ Ｐゴシック"), 12, false, false};
    const PrintFont m_extraTimeFont{QStringLiteral("ＭＳ Ｐ明朝"), 12, false, true};
    const PrintFont m_timeFont{QStringLiteral("ＭＳ Ｐ明朝"), 12, false, false};
    const PrintFont m_classFont{QStringLiteral("ＭＳ Ｐゴシック"), 25, false, false};
    const PrintFont m_extraLabelFont{QStringLiteral("ＭＳ Ｐゴシック"), 12, false, true};
    float m_x = 0;
    float m_y = FirstRowTop;
};

QString elapsed(TimeValue value)
{
    return basCommonData::FormatElapsedTime(value, false);
}

void printEcardSheet(PersonalSheet& sheet, const EcardPrintSources& sources, const clsRunnerData& runner,
                     const clsEcardTagData& card)
{
    if (!sources.ecardSettings)
        throw SheetFailure(QStringLiteral("no e-card settings"));
    clsEcardPenaChecker check(*sources.ecardSettings);
    check.TagData = card;
    // The card has to be set first, and ControlIndex() below is asked only after Execute() has run
    // for the runner's class.
    check.Execute(runner.ClassIndex());
    sheet.header(*sources.print.mainData, runner, true);
    // Starts at 2 because a leg is the difference from record i - 1, and stops before the reading
    // unit's own record: with ReadingUnitPosIndex 8, records 2 to 7 print. An index of 2 or less
    // leaves the header alone.
    for (int i = 2; i <= card.ReadingUnitPosIndex - 1; ++i) {
        const qint32 code = card.ControlNum(i);
        const qint32 p = check.ControlIndex(i);
        // For a code of 45 the label is "(45)" off the course, "F(45)" for the finish and "3(45)"
        // for the third control.
        QString label;
        if (p == 0)
            label = u'(' + QString::number(code) + u')';
        else if (p == EcardCourseSettings::FinishPost)
            label = QStringLiteral("F(") + QString::number(code) + u')';
        else
            label = QString::number(p) + u'(' + QString::number(code) + u')';
        // Only a negative leg turns into a dash; a leg of zero prints as a time, and the running
        // time comes from the card either way.
        const TimeValue leg = card.ControlTime(i) - card.ControlTime(i - 1);
        sheet.cell(label, leg >= TimeValue() ? elapsed(leg) : QStringLiteral("-"), elapsed(card.ControlTime(i)),
                   p == 0);
    }
}

void printLapSheet(PersonalSheet& sheet, const EcardPrintSources& sources, const clsRunnerData& runner)
{
    const clsMainData& data = *sources.print.mainData;
    const auto classData = runner.ClassData();
    const auto laps = data.LapData(runner.ID());
    if (!classData || !laps)
        throw SheetFailure(QStringLiteral("no class or laps"));
    sheet.header(data, runner, false);
    // The leg from the last control to the finish adds one: 8 controls give 9 legs, labelled 1 to
    // 8 and F.
    const int legs = classData->ControlCount() + 1;
    TimeValue total;
    for (int i = 1; i <= legs; ++i) {
        const TimeValue t = laps->LapTime(i);
        const QString label = i == legs ? QStringLiteral("F") : QString::number(i);
        // Zero counts as missing here, unlike on the e-card sheet. Legs of 2:00, none and 3:00
        // show running times of 2:00, a dash and 5:00.
        if (t > TimeValue()) {
            total += t;
            sheet.cell(label, elapsed(t), elapsed(total), false);
        } else {
            // A leg without its own time stays out of the running time.
            sheet.cell(label, QStringLiteral("-"), QStringLiteral("-"), false);
        }
    }
}

} // namespace

// Returns false, with nothing drawn, for an unknown ID or a runner with neither a valid card nor
// laps. mainData must not be null; missing e-card settings or class data throw instead.
bool ComposePersonalLap(CclsPrintBook& book, const EcardPrintSources& sources, qint32 ID)
{
    const clsMainData& data = *sources.print.mainData;
    if (!data.IsIDExist(ID))
        return false;
    const auto runner = data.RunnerData(ID);
    clsEcardTagData card;
    card.SetRegnlyFormat(runner->EcardLog());
    PersonalSheet sheet(book);
    if (card.IsValid())
        printEcardSheet(sheet, sources, *runner, card);
    else if (data.IsLapDataExist(ID))
        printLapSheet(sheet, sources, *runner);
    else
        return false;
    return true;
}

// An empty printer name and a paper or orientation of -1 each mean the LAP_PERSONAL items of the
// configuration; a paper of 0, given or configured, means the printer's current size.
void OutputPersonalLap(const EcardPrintSources& sources, qint32 ID, const QString& PrinterName, qint32 PaperCode,
                       qint32 Orientation)
{
    const PrintSources& print = sources.print;
    PrintDevice& device = print.printer ? *print.printer : CbasPrinter::CurrentPrinter();
    try {
        // Inside the try, so that a missing source is reported like a failed print, and ahead of
        // ComposePersonalLap, which uses mainData unchecked.
        if (!print.config || !print.mainData)
            throw SheetFailure(QStringLiteral("no configuration or data"));
        const clsVezuvuConfigSystem& config = *print.config;
        const QString printerName =
            PrinterName.isEmpty() ? config.Value(PrintItems::Key, QStringLiteral("LAP_PERSONAL_PRINTER")) : PrinterName;
        qint32 paper = PaperCode == -1 ? NumberText::leadingWholeNumber(config.Value2(
                                             PrintItems::Key, QStringLiteral("LAP_PERSONAL_PAPER"), QStringLiteral("9")))
                                       : PaperCode;
        const qint32 orientation =
            Orientation == -1 ? NumberText::leadingWholeNumber(config.Value2(
                                    PrintItems::Key, QStringLiteral("LAP_PERSONAL_ORIENTATION"), QStringLiteral("2")))
                              : Orientation;
        if (paper == 0) {
            // No paper chosen: the printer's own stays.
            SetPrinterByName(printerName, &device);
            paper = device.PaperSize();
        }

        CclsPrintBook book(&device);
        book.setDocumentName(QStringLiteral("個人ラップ表 %1").arg(ID));
        // The sheet prints by itself at every finish, with nobody at the
        // printer: its failure goes to the error window with the others, in
        // the operator's words with the file and the reason, never into a
        // box that holds up the next runners' sheets until it is answered.
        book.setErrorReporter({});
        PrintJobParts::check(book.Init(printerName, paper, orientation, 10, 10, 10, 10, 1));
        // Nothing to print is no failure: the function leaves before Execute() and raises no
        // error.
        if (!ComposePersonalLap(book, sources, ID))
            return;
        PrintJobParts::check(book.Execute(1, 0));
    } catch (const std::exception& failure) {
        // The job is dropped before the error is raised; with print.errors null no message is
        // given.
        device.KillDoc();
        if (print.errors)
            print.errors->RaiseError(PrintJobParts::failureText(failure), VEZUVU_ERROR_PRIVATE);
    }
}

} // namespace basPrintLap
