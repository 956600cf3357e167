/*
 * Prints the penalty report of one disqualified runner on a single page. OutputPenaReport decides
 * whether there is anything to report, settles printer and paper and brackets the job with Init
 * and EndDoc; drawReport fills the page in between. One checker, run over the card read back from
 * the runner's stored log, supplies the punch list on the left, the course list on the right and
 * the backup label below, so the three agree with each other. PenaUnitText and PenaCourseLine
 * build the wording of a single row. An exception on the way kills the document and goes to the
 * error system.
 */
#include "basPrintLap.h"

#include "PrintJobParts.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/print/CbasPrinter.h>
#include <common/print/CclsPrintPaper.h>
#include <common/print/PrintDevice.h>
#include <data/ecard/EcardCourseSettings.h>
#include <data/ecard/clsBackupLabel.h>
#include <data/ecard/clsEcardPenaChecker.h>
#include <data/ecard/clsEcardTagData.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <stdexcept>

namespace basPrintLap {
namespace {

using PrintJobParts::Black;
using PrintJobParts::check;
using PrintJobParts::PrintFailed;
using PrintJobParts::PrintFailure;

// The virtual page, fitted into the paper inside margins of 10 mm.
constexpr float PageWidth = 157;
constexpr float PageHeight = 225;
constexpr float Margin = 10;

// A mispunch text wider than this many columns is shortened, to the longer
// width below, so that it still reads as a list of classes.
constexpr int MispunchWidthLimit = 38;
// Measured before " ..." and the closing bracket are added: a text of 60 columns keeps its first
// 45 and then gets both.
constexpr int MispunchCutWidth = 45;

// A position may accept several units, numbered from 1. With a count of 0 the loop never runs and
// the answer is false.
bool unitOfPosition(const EcardCourseSettings& settings, qint32 classIndex, qint32 position, qint32 code)
{
    const qint32 count = settings.EcardUnitCountValue(classIndex, position);
    for (qint32 a = 1; a <= count; ++a) {
        if (settings.EcardUnitNumberValue(classIndex, position, a) == code)
            return true;
    }
    return false;
}

// Every class and position that uses the unit, so that the operator sees
// which course the runner may have followed by mistake.
QString mispunchText(const clsMainData& data, const EcardCourseSettings& settings, qint32 code)
{
    QString text = QStringLiteral("ミスパンチ (");
    for (qint32 j = 1; j <= data.ClassCount(); ++j) {
        // A class without e-card positions is passed over whole, its finish post included.
        const qint32 positions = settings.EcardControlCount(j);
        if (positions < 1)
            continue;
        // Missing class data leaves the name empty, but the position number is still listed.
        const auto classData = data.ClassData(j);
        const QString name = classData ? classData->ClassName() : QString();
        for (qint32 k = 1; k <= positions; ++k) {
            if (unitOfPosition(settings, j, k, code))
                text += name + u' ' + QString::number(k) + QStringLiteral("番、");
        }
        // The finish post is not one of the positions 1 to the count, so it has to be asked for
        // separately.
        if (unitOfPosition(settings, j, EcardCourseSettings::FinishPost, code))
            text += name + QStringLiteral(" ◎、");
    }
    // Every entry ends in a separator, and the last one goes before the width is measured, so that
    // it cannot push the text over the limit.
    if (text.endsWith(u'、'))
        text.chop(1);
    if (CbasGeneral::ByteLength(text) > MispunchWidthLimit)
        text = CbasGeneral::MidByteWidth(text, 1, MispunchCutWidth) + QStringLiteral(" ...");
    // Added after the cut, so a shortened list still closes its bracket.
    text += u')';
    // A unit that no course uses leaves only the empty brackets. They become an empty string, and
    // drawReport then prints no text for that punch.
    return text == u"ミスパンチ ()" ? QString() : text;
}

// Gives each unit number of a position a field of 3 columns and a space between, so that the
// course lines stay in step. A position without units gives an empty string.
QString unitList(const EcardCourseSettings& settings, qint32 classIndex, qint32 position)
{
    QString units;
    const qint32 count = settings.EcardUnitCountValue(classIndex, position);
    for (qint32 a = 1; a <= count; ++a)
        units += CbasGeneral::AlignByteWidth(QString::number(settings.EcardUnitNumberValue(classIndex, position, a)),
                                            3, true, false)
            + u' ';
    if (units.endsWith(u' '))
        units.chop(1);
    return units;
}

// Couples the page with the fonts of the report. Both drawing helpers hand their result to check,
// so drawReport needs no error handling of its own.
class PenaReport {
public:
    PenaReport(PrintDevice& device) : m_paper(&device) {}

    // Handed out so that the caller can run Init, which must come before the first text or line.
    CclsPrintPaper& paper() { return m_paper; }

    void text(const QString& expression, const PrintFont& font, float left, float top, float width, float height,
              int align, int valign)
    {
        check(m_paper.PrintText(expression, font, left, top, width, height, align, valign, false, 1, Black, false));
    }
    void line(float left, float top, float width, float height) { check(m_paper.DrawLine(left, top, width, height, Black)); }

    // Made new for each report.
    const PrintFont headingFont{QStringLiteral("ＭＳ ゴシック"), 9, false, false};
    const PrintFont headerFont{QStringLiteral("ＭＳ Ｐゴシック"), 12, false, false};
    const PrintFont listFont{QStringLiteral("ＭＳ 明朝"), 9, false, false};
    const PrintFont mispunchFont{QStringLiteral("ＭＳ ゴシック"), 7, false, false};
    const PrintFont labelFont{QStringLiteral("ＭＳ ゴシック"), 7.5, false, false};
    const PrintFont footerFont{QStringLiteral("ＭＳ 明朝"), 9, false, true};

private:
    CclsPrintPaper m_paper;
};

// Alignment codes for text(): Left and Right go into align, Middle and Bottom into valign. Right
// and Bottom are both 2, so the compiler will not notice arguments that have changed places.
constexpr int Left = 0;
constexpr int Right = 2;
constexpr int Middle = 1;
constexpr int Bottom = 2;

// Expects an initialised page, a runner whose class has e-card positions and a valid card;
// OutputPenaReport has tested the last two before it calls.
void drawReport(PenaReport& page, const EcardPrintSources& sources, const clsRunnerData& runner,
                const clsEcardTagData& card)
{
    const clsMainData& data = *sources.print.mainData;
    const EcardCourseSettings& settings = *sources.ecardSettings;
    const qint32 classIndex = runner.ClassIndex();
    auto field = [&](int no) { return basCommonData::FormatRunnerField(data, runner, no); };

    const QString header = u'【' + CbasGeneral::ToFullWidth(runner.ClassName()) + QStringLiteral("】 ") + field(2)
        + u' ' + field(3) + QStringLiteral("    ") + runner.Namae() + QStringLiteral("    ") + runner.Shozoku()
        + QStringLiteral("   ") + field(23);
    page.text(header, page.headerFont, 0, 0, PageWidth, 10, Left, Middle);
    page.line(0, 10, PageWidth, 0);

    clsEcardPenaChecker checker(settings);
    // The card goes in before Execute. Everything below that asks the checker, the backup label
    // included, relies on this run having been made for the runner's own class.
    checker.TagData = card;
    checker.Execute(classIndex);

    page.text(QStringLiteral("Ｅカードに記録されている情報"), page.headingFont, 10, 13, 25, 4, Left, Bottom);
    // Rows are not limited: a long card runs on into the areas below.
    for (int i = 1; i <= card.ReadingUnitPosIndex; ++i) {
        // Rows are 4 units apart: punch 1 stands at 19, punch 2 at 23. The course list uses the
        // same formula, so row n is level on both sides.
        const float top = 4.0f * float(i) + 15;
        page.text(QString::number(card.ControlNum(i)), page.listFont, 5, top, 15, 4, Right, Middle);
        page.text(CbasGeneral::FormatTime(card.ControlTime(i), QStringLiteral("hh:nn:ss")), page.listFont, 18, top,
                  25, 4, Right, Middle);
        bool mispunch = false;
        const QString unit = PenaUnitText(data, settings, checker, runner.ClassName(), i, mispunch);
        // A mispunch may name several classes, so it is set in the smaller font to fit the same
        // box.
        if (!unit.isEmpty())
            page.text(unit, mispunch ? page.mispunchFont : page.listFont, 48, top, 80, 4, Left, Middle);
    }

    page.text(QStringLiteral("ペナチェック結果"), page.headingFont, 125, 13, 32, 4, Left, Bottom);
    const qint32 positions = settings.EcardControlCount(classIndex);
    for (qint32 p = 1; p <= positions; ++p) {
        // Posts that were not passed change to the Gothic heading font and so stand out from the
        // Mincho of the passed ones.
        const bool passed = checker.PostChecked(p);
        page.text(PenaCourseLine(settings, classIndex, p, passed), passed ? page.listFont : page.headingFont, 125,
                  4.0f * float(p) + 15, 27, 4, Left, Middle);
    }
    // The finish gets a line only when units are assigned to it, one row below the last position:
    // after 10 positions it stands at 4 * 11 + 15 = 59.
    if (settings.EcardUnitCountValue(classIndex, EcardCourseSettings::FinishPost) > 0)
        page.text(PenaCourseLine(settings, classIndex, EcardCourseSettings::FinishPost,
                                 checker.PostChecked(EcardCourseSettings::FinishPost)),
                  page.listFont, 125, 4.0f * float(positions + 1) + 15, 27, 4, Left, Middle);

    page.text(QStringLiteral("バックアップラベル"), page.headingFont, 125, 155, 32, 4, Left, Bottom);
    page.text(QStringLiteral("○の位置に痕跡無し"), page.headingFont, 125, 159, 32, 4, Left, Bottom);
    clsBackupLabel label;
    // Built from the checker's results, so it must stay after Execute.
    label.MakeImage(checker, classIndex);
    // The label lines are set closer than the lists, 2.6 units apart, the first at 165.6.
    for (int k = 1; k <= clsBackupLabel::LineCount; ++k)
        page.text(label.LineImage(k), page.labelFont, 125, 163 + 2.6f * float(k), 27, 3, Left, Middle);

    page.text(QStringLiteral("リーディングユニット読み取り時刻: ") + CbasGeneral::FormatTime(card.ReadTime, QStringLiteral("hh:nn:ss")),
              page.headingFont, 10, 202, 150, 4, Left, Bottom);
    page.line(0, 210, PageWidth, 0);
    // The output time is the program clock's at the moment of drawing, not the time the card was
    // read.
    page.text(QStringLiteral("ペナレポート   (出力日時 ") + ProgramClock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                  + QStringLiteral(") by Vezuvu for Windows"),
              page.footerFont, 0, 211, PageWidth, 6, Right, Bottom);
}

} // namespace

// Names the unit behind one punch of an executed checker. The order of the tests matters: the
// start and reading units are no posts of the course, so they are sorted out before validity is
// asked, and whatever is left over is a mispunch.
QString PenaUnitText(const clsMainData& mainData, const EcardCourseSettings& settings,
                     const clsEcardPenaChecker& check, const QString& className, int punchIndex, bool& mispunch)
{
    // Set first, because the early returns below leave it untouched.
    mispunch = false;
    const clsEcardTagData& card = check.TagData;
    const qint32 code = card.ControlNum(punchIndex);
    if (code == 0)
        return QStringLiteral("スタートユニット");
    if (punchIndex == card.ReadingUnitPosIndex)
        return QStringLiteral("リーディングユニット");
    if (check.IsValidPanch(punchIndex)) {
        // A valid punch is named by the position it counted for, not by its unit number.
        const qint32 position = check.ControlIndex(punchIndex);
        if (position == EcardCourseSettings::FinishPost)
            return className + QStringLiteral(" ◎");
        return className + u' ' + QString::number(position) + QStringLiteral("番");
    }
    mispunch = true;
    return mispunchText(mainData, settings, code);
}

QString PenaCourseLine(const EcardCourseSettings& settings, qint32 classIndex, qint32 position, bool passed)
{
    // The finish mark is two columns wide, like the aligned numbers, so the brackets after it line
    // up.
    const QString number = position == EcardCourseSettings::FinishPost
        ? QStringLiteral(" F")
        : CbasGeneral::AlignByteWidth(QString::number(position), 2, true, false);
    return number + QStringLiteral(" (") + unitList(settings, classIndex, position) + u')'
        + (passed ? QStringLiteral(" 　○") : QStringLiteral(" 不通過"));
}

// An unknown runner, one not disqualified, an unreadable card or a class without e-card positions
// ends the call silently, before any document is set up. An empty printer name and a paper code of
// -1 mean the configured ones.
void OutputPenaReport(const EcardPrintSources& sources, qint32 ID, const QString& PrinterName, qint32 PaperCode)
{
    const PrintSources& print = sources.print;
    // Bound outside the try block, because the handler needs the device to kill the document.
    PrintDevice& device = print.printer ? *print.printer : CbasPrinter::CurrentPrinter();
    try {
        // Thrown rather than returned, so that a missing source is reported through the same
        // handler as a printer failure.
        if (!print.config || !print.mainData || !sources.ecardSettings)
            throw PrintFailure(QStringLiteral("no configuration, data or e-card settings"));
        const clsMainData& data = *print.mainData;
        if (!data.IsIDExist(ID))
            return;
        const auto runner = data.RunnerData(ID);
        if (!runner->Disquarify())
            return;
        clsEcardTagData card;
        card.SetRegnlyFormat(runner->EcardLog());
        if (!card.IsValid())
            return;
        // The class index is tested first, so the settings are never asked about a class below 1.
        if (runner->ClassIndex() < 1 || sources.ecardSettings->EcardControlCount(runner->ClassIndex()) == 0)
            return;

        clsVezuvuConfigSystem& config = *print.config;
        SetPrinterByName(PrinterName.isEmpty() ? config.Value(PrintItems::Key, QStringLiteral("PENA_REPORT_PRINTER"))
                                               : PrinterName,
                         &device);
        qint32 paper = PaperCode;
        // With -1 and nothing stored, 9 is used and also written to the configuration. A stored
        // "0" gives 0 and falls through to the printer's own size below.
        if (paper == -1) {
            const QString stored = config.Value(PrintItems::Key, QStringLiteral("PENA_REPORT_PAPER"));
            if (stored.isEmpty()) {
                check(config.setValue(PrintItems::Key, QStringLiteral("PENA_REPORT_PAPER"), QStringLiteral("9")));
                paper = 9;
            } else {
                paper = NumberText::leadingWholeNumber(stored);
            }
        }
        // No paper chosen: the printer's own stays.
        if (paper == 0)
            paper = device.PaperSize();

        device.setDocumentName(QStringLiteral("ペナルティレポート %1").arg(ID));
        PenaReport page(device);
        check(page.paper().Init(paper, 1, Margin, Margin, PageWidth, PageHeight));
        drawReport(page, sources, *runner, card);
        // Reached only when the whole page was drawn; until then a failure can still discard the
        // document.
        check(device.EndDoc());
    } catch (const std::exception& failure) {
        // The next print must not land in a half-made document.
        device.KillDoc();
        if (print.errors)
            print.errors->RaiseError(PrintJobParts::failureText(failure), VEZUVU_ERROR_PRIVATE);
    }
}

} // namespace basPrintLap
