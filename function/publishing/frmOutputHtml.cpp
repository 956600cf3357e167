/*
 * Turns the recorded results into an HTML page for each class that has any, using the folder, name
 * pattern, format and index choice from a dialog. showWindow resets the controls through
 * Form_Load, and Command2_Click checks the target and hands the choices to WritePages as Options.
 * WritePages is static and reads no control, so it depends only on its arguments. It works in two
 * passes, names and index first and pages second, because every page head carries the navigation
 * taken from the finished index.
 */
#include "frmOutputHtml.h"

#include "HtmlPageFiles.h"

#include <common/CbasGeneral.h>
#include <common/HtmlText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString OutputHtmlCaption = QStringLiteral("成績ＨＴＭＬ出力");

using CbasGeneral::HtmlText;

// Builds a row of seven cells. The passing line in WritePages spans them with colspan=7, so a cell
// added or removed here has to be matched there. Field 0 is trimmed because its cell is
// right-aligned, while resultPreLine keeps it untrimmed.
QString resultTableRow(const clsMainData& mainData, const clsRunnerData& runner)
{
    using basCommonData::FormatRunnerField;
    return QStringLiteral("<tr><td align=\"right\">") + HtmlText(FormatRunnerField(mainData, runner, 0).trimmed()) +
           QStringLiteral("</td>\r\n<td>") + basCommonData::StatusMark(mainData, runner, 5) +
           QStringLiteral("</td>\r\n<td>") + FormatRunnerField(mainData, runner, 2) +
           QStringLiteral("</td>\r\n<td>") + HtmlText(runner.Namae()) +
           QStringLiteral("</td>\r\n<td align=\"right\">　") + HtmlText(FormatRunnerField(mainData, runner, 5)) +
           QStringLiteral("</td>\r\n<td align=\"right\">　　") + FormatRunnerField(mainData, runner, 6) +
           QStringLiteral("</td>\r\n<td>") + HtmlText(FormatRunnerField(mainData, runner, 7)) +
           QStringLiteral("</td></tr>\r\n");
}

// Builds a line whose columns rest on text width instead of cells. Namae and Shozoku are aligned
// to 17 and 16 bytes before HtmlText runs: an escape such as &amp; takes five characters but shows
// as one, so aligning afterwards would shift the columns.
QString resultPreLine(const clsMainData& mainData, const clsRunnerData& runner)
{
    using basCommonData::FormatRunnerField;
    return HtmlText(FormatRunnerField(mainData, runner, 0)) + basCommonData::StatusMark(mainData, runner, 5) +
           FormatRunnerField(mainData, runner, 2) + u' ' +
           HtmlText(CbasGeneral::AlignByteWidth(runner.Namae(), 17, false, true)) +
           HtmlText(FormatRunnerField(mainData, runner, 23)) + QStringLiteral("  ") + FormatRunnerField(mainData, runner, 6) +
           u' ' + HtmlText(CbasGeneral::AlignByteWidth(runner.Shozoku(), 16, false, false));
}

} // namespace

frmOutputHtml::frmOutputHtml(basStandardFunction& refs, QWidget* parent)
    : PageOutputWindow(refs, OutputHtmlCaption, parent)
{
    setObjectName(QStringLiteral("frmOutputHtml"));
    addPanel(6795, 2415);
    place(new QLabel(QStringLiteral("出力フォルダ"), this), "Label1_0", 240, 240, 2000, 195);
    Text1 = new QLineEdit(this);
    place(Text1, "Text1", 480, 480, 5115, 315);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    place(browse, "Command1", 5760, 420, 915, 435);
    place(new QLabel(QStringLiteral("ファイル名　( * はクラス名が入ります)"), this), "Label2", 240, 960, 4000, 195);
    Text2 = new QComboBox(this);
    Text2->setEditable(true);
    place(Text2, "Text2", 480, 1200, 3015, 300);
    place(new QLabel(QStringLiteral("形式"), this), "Label1_1", 240, 1680, 1000, 195);
    Combo1 = new QComboBox(this);
    place(Combo1, "Combo1", 480, 1920, 3015, 300);
    Check1 = new QCheckBox(QStringLiteral("index.htm を作成"), this);
    place(Check1, "Check1", 4080, 1920, 2115, 315);
    auto* write = new QPushButton(QStringLiteral("出力"), this);
    place(write, "Command2", 3180, 2580, 1515, 555);
    write->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    place(cancel, "Command3", 4860, 2580, 1515, 555);
    cancel->setShortcut(Qt::Key_Escape);
    paintButtons(write, cancel);
    connect(browse, &QPushButton::clicked, this, &frmOutputHtml::Command1_Click);
    connect(write, &QPushButton::clicked, this, &frmOutputHtml::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // The size is fixed and shares its unit with the positions above: the lower buttons end at
    // 2580 + 555 = 3135, just inside 3210. A control placed lower needs a larger height here.
    setFixedSize(basCommonGeneral::TwipsToPixels(6930), basCommonGeneral::TwipsToPixels(3210));
    fitTexts();
}

void frmOutputHtml::showWindow()
{
    Form_Load();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

void frmOutputHtml::Form_Load()
{
    Text1->clear();
    Text2->clear();
    // Without main data the list stays empty and only the fixed pattern below is offered.
    if (m_refs.mainData) {
        // The event name is data: it must not carry the file out of the folder.
        Text2->addItem(CbasGeneral::FormatTime(m_refs.mainData->TaikaiDate(), QStringLiteral("yy")) + u'_' +
                       PageFileKey(m_refs.mainData->TaikaiName()) + QStringLiteral("_res_*.htm"));
    }
    // Set after addItem, because the first item added to an empty combo box becomes its current
    // text. The pattern with the event name thus stays a choice in the list, while the field
    // starts with the plain one.
    Text2->setCurrentText(QStringLiteral("result_*.htm"));
    Combo1->clear();
    Combo1->addItems({QStringLiteral("<TABLE>を使用"), QStringLiteral("<PRE>を使用")});
    Combo1->setCurrentIndex(0);
    Check1->setChecked(true);
}

void frmOutputHtml::Command1_Click()
{
    pickFolder(Text1);
}

void frmOutputHtml::Command2_Click()
{
    runHandler([this] {
        const QString folder = Text1->text();
        // A refused target returns before anything is written and leaves the window open with its
        // input.
        if (!checkTarget(folder, Text2->currentText()))
            return;
        // The lambda holds folder by reference, so it must run before this handler ends. The other
        // choices are read from the controls when it runs.
        runPageWriter(folder, [&](const clsMainData& mainData, HtmlPageFiles& files) {
            WritePages(mainData,
                       Options{folder, Text2->currentText(), Combo1->currentIndex() == 1, Check1->isChecked()}, files);
        });
        closeLater();
    });
}

void frmOutputHtml::WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files)
{
    // Pairs a class with its settled file name. The shared pointer keeps the class data alive from
    // the naming pass to the writing pass.
    struct Page {
        std::shared_ptr<clsClassData> classData;
        QString fileName;
    };
    // Named among every class, not only those with results, so that a page
    // keeps its name when another class gets its first finisher.
    std::vector<Page> pages;
    for (ClassPage& page : ClassPages(mainData, PatternPageScheme(options.pattern), files)) {
        if (page.classData->ResultOrder().isEmpty())
            continue;
        const QString fileName = HtmlPageFileName(options.pattern, page.fileKey);
        pages.push_back(Page{std::move(page.classData), fileName});
    }

    HtmlPageIndex index(files, options.index);
    for (const Page& page : pages)
        index.add(page.fileName, page.classData->ClassName());
    // Comes after the last add and before navigation(), whose text is read once and shared by all
    // pages.
    index.finish();
    const QString pageHead = HtmlPageHead() + index.navigation();

    for (const Page& page : pages) {
        const clsClassData& classData = *page.classData;
        const qint32 capacity = classData.CapacityCount();
        // A capacity of 0 means the class has no passing line, so the line counts as written from
        // the start.
        bool passingWritten = capacity == 0;
        files.open(0, page.fileName);
        files.write(0, pageHead);
        files.write(0, HtmlPageHeading(CbasGeneral::ToFullWidth(classData.ClassName())));
        files.write(0, options.preformatted ? QStringLiteral("<pre>") : QStringLiteral("<table>"));
        for (const auto& item : classData.ResultOrder()) {
            const clsRunnerData* runner = PageRunner(mainData, item->ID());
            // An ID in the result order without a runner is reported as a failure and skipped, so
            // the rest of the page is still written.
            if (!runner) {
                files.fail(QStringLiteral("選手がいません: ") + QString::number(item->ID()));
                continue;
            }
            // The line goes in once, before the first runner ranked beyond the capacity. With
            // capacity 3 and ranks 1, 2, 3, 3, 5 it stands before rank 5, so both runners in third
            // place are above it. If no rank exceeds the capacity, no line is written.
            if (!passingWritten && runner->Rank() > capacity) {
                files.write(0, options.preformatted
                                   ? QStringLiteral("-------  ここまで通過  -------")
                                   : QStringLiteral("<tr><td colspan=7 align=center>-------  ここまで通過  -------</td></tr>\r\n"));
                passingWritten = true;
            }
            files.write(0, options.preformatted ? resultPreLine(mainData, *runner) : resultTableRow(mainData, *runner));
        }
        files.write(0, options.preformatted ? QStringLiteral("</pre>") : QStringLiteral("</table>"));
        files.write(0, HtmlPageFoot());
        // Slot 0 serves one class page at a time, so each page is closed before the next one
        // opens.
        files.close(0);
    }
    files.closeAll();
}
