/*
 * Writes the start list as an HTML page for each class or start lane that has runners, either as a
 * table or as preformatted text. Form_Load sets the defaults at each showWindow, and
 * Command2_Click checks the target and passes the choices to the static WritePages as Options.
 * WritePages first settles the groups, their file names and the index, then writes the pages,
 * since each page head includes the navigation of the finished index. Gaps in the start times
 * arrive as a flag on the line that follows them, and become a vacant line before that runner.
 */
#include "frmStartListHtml.h"

#include "HtmlPageFiles.h"

#include <common/CbasGeneral.h>
#include <common/HtmlText.h>
#include <common/ui/basCommonGeneral.h>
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

const QString StartListHtmlCaption = QStringLiteral("スタートリストＨＴＭＬ出力");

using CbasGeneral::HtmlText;

// Builds five cells, the number the vacant row in WritePages spans with colspan=5. A seeded runner
// gets the same cells in bold, with the seed in brackets before the club. The row is spelled out
// twice, so a change to the cells has to be made in both returns.
QString startListTableRow(const clsMainData& mainData, const clsRunnerData& runner)
{
    using basCommonData::FormatRunnerField;
    const QString start = FormatRunnerField(mainData, runner, 28);
    const QString id = FormatRunnerField(mainData, runner, 2);
    const QString age = FormatRunnerField(mainData, runner, 6);
    const QString club = HtmlText(FormatRunnerField(mainData, runner, 7));
    if (runner.Seed().isEmpty())
        return QStringLiteral("<tr><td>") + start + QStringLiteral("&nbsp;</td>\r\n<td>") + id +
               QStringLiteral("</td>\r\n<td>") + HtmlText(runner.Namae()) +
               QStringLiteral("</td>\r\n<td align=\"right\">　　") + age + QStringLiteral("</td>\r\n<td>") + club +
               QStringLiteral("</td></tr>\r\n");
    return QStringLiteral("<tr><td><b>") + start + QStringLiteral("&nbsp;</b></td>\r\n<td><b>") + id +
           QStringLiteral("</b></td>\r\n<td><b>") + HtmlText(runner.Namae()) +
           QStringLiteral("</b></td>\r\n<td align=\"right\"><b>　　") + age + QStringLiteral("</b></td>\r\n<td><b>(") +
           HtmlText(runner.Seed()) + QStringLiteral(")&nbsp;") + club + QStringLiteral("</b></td></tr>\r\n");
}

// Aligns Namae and Shozoku before HtmlText for the same reason as a preformatted result line:
// escapes are longer in the source than on screen and would spoil the widths.
QString startListPreLine(const clsMainData& mainData, const clsRunnerData& runner)
{
    using basCommonData::FormatRunnerField;
    QString line = CbasGeneral::FormatTime(runner.StartTime(), QStringLiteral("hh:nn:ss")) + QStringLiteral("   ") +
                   FormatRunnerField(mainData, runner, 2) + u' ' +
                   HtmlText(CbasGeneral::AlignByteWidth(runner.Namae(), 17, false, true)) + u' ' +
                   FormatRunnerField(mainData, runner, 6) + u' ';
    // The seed takes extra width, so a seed of one character moves the club four places to the
    // right. Only the club comes after it, so the columns before it stay in line.
    if (!runner.Seed().isEmpty())
        line += u'(' + HtmlText(runner.Seed()) + QStringLiteral(") ");
    return line + HtmlText(CbasGeneral::AlignByteWidth(runner.Shozoku(), 16, false, false));
}

} // namespace

frmStartListHtml::frmStartListHtml(basStandardFunction& refs, QWidget* parent)
    : PageOutputWindow(refs, StartListHtmlCaption, parent)
{
    setObjectName(QStringLiteral("frmStartListHtml"));
    place(new QLabel(QStringLiteral("出力フォルダ"), this), "Label1_0", 120, 120, 2000, 195);
    Text1 = new QLineEdit(this);
    place(Text1, "Text1", 420, 360, 5115, 315);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    place(browse, "Command1", 5640, 300, 915, 435);
    place(new QLabel(QStringLiteral("ファイル名　( * はクラス名が入ります)"), this), "Label2", 120, 840, 4000, 195);
    Text2 = new QLineEdit(this);
    place(Text2, "Text2", 420, 1080, 3015, 315);
    chkUseHeap = new QCheckBox(QStringLiteral("ヒート毎に出力"), this);
    place(chkUseHeap, "chkUseHeap", 3960, 1080, 1515, 315);
    place(new QLabel(QStringLiteral("形式"), this), "Label1_1", 120, 1560, 1000, 195);
    Combo1 = new QComboBox(this);
    place(Combo1, "Combo1", 420, 1800, 3015, 300);
    Check1 = new QCheckBox(QStringLiteral("index.htm を作成"), this);
    place(Check1, "Check1", 3960, 1800, 2115, 315);
    auto* write = new QPushButton(QStringLiteral("出力"), this);
    place(write, "Command2", 3000, 2340, 1515, 495);
    write->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    place(cancel, "Command3", 4680, 2340, 1515, 495);
    cancel->setShortcut(Qt::Key_Escape);
    connect(browse, &QPushButton::clicked, this, &frmStartListHtml::Command1_Click);
    connect(write, &QPushButton::clicked, this, &frmStartListHtml::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // The lower buttons end at 2340 + 495 = 2835 within the fixed height of 2985, so little room
    // is left below them.
    setFixedSize(basCommonGeneral::TwipsToPixels(6705), basCommonGeneral::TwipsToPixels(2985));
    fitTexts();
}

void frmStartListHtml::showWindow()
{
    Form_Load();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

void frmStartListHtml::Form_Load()
{
    Text1->clear();
    Text2->setText(QStringLiteral("startlist_*.htm"));
    Combo1->clear();
    Combo1->addItems({QStringLiteral("<TABLE>を使用"), QStringLiteral("<PRE>を使用")});
    Combo1->setCurrentIndex(0);
    Check1->setChecked(true);
    // Without lanes of their own the pages always go by class.
    const bool lanes = m_refs.mainData && m_refs.mainData->IsDifferentHeatExist();
    chkUseHeap->setVisible(lanes);
    // With no lanes the hidden box is checked, and its state is passed on as byClass, so the class
    // form is used without the operator seeing the choice.
    chkUseHeap->setChecked(!lanes);
}

void frmStartListHtml::Command1_Click()
{
    pickFolder(Text1);
}

void frmStartListHtml::Command2_Click()
{
    runHandler([this] {
        // Read once, so the folder that was checked is also the one handed to the writer.
        const QString folder = Text1->text();
        // A refusal ends the handler here, with nothing written and the window still open for
        // correction.
        if (!checkTarget(folder, Text2->text()))
            return;
        // Captures by reference, so the writer has to run before this handler returns. The
        // controls are read at that moment, which is why closing comes afterwards.
        runPageWriter(folder, [&](const clsMainData& mainData, HtmlPageFiles& files) {
            WritePages(mainData,
                       Options{folder, Text2->text(), Combo1->currentIndex() == 1, Check1->isChecked(),
                               chkUseHeap->isChecked()},
                       files);
        });
        closeLater();
    });
}

void frmStartListHtml::WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files)
{
    std::vector<StartListGroup> groups = StartListGroups(mainData, options.byClass, PatternPageScheme(options.pattern));
    // Empty groups go before any name or index entry is made, so the index has no link to a group
    // without runners. Their keys were already settled with the others.
    std::erase_if(groups, [](const StartListGroup& group) { return group.ids.empty(); });
    std::vector<QString> fileNames;
    fileNames.reserve(groups.size());
    // fileNames runs parallel to groups and both later loops pair them by position. Removing or
    // reordering groups after this point would put runners under another group's file name.
    for (const StartListGroup& group : groups)
        fileNames.push_back(HtmlPageFileName(options.pattern, group.fileKey));

    HtmlPageIndex index(files, options.index);
    for (size_t g = 0; g < groups.size(); ++g)
        index.add(fileNames[g], groups[g].name);
    // Closes the list of entries before the navigation is read. The resulting head is the same for
    // every page, so it is built once outside the loop.
    index.finish();
    const QString pageHead = HtmlPageHead() + index.navigation();
    // Chosen once to suit the format: a line of text inside the pre block, or a row across the
    // five columns of startListTableRow.
    const QString vacant = options.preformatted ? QStringLiteral("                  - VACANT -")
                                                : QStringLiteral("<tr><td colspan=5 align=\"center\">- VACANT -</td>\r\n");

    for (size_t g = 0; g < groups.size(); ++g) {
        const StartListGroup& group = groups[g];
        const std::vector<StartListLine> lines = StartListLines(mainData, group, files);

        files.open(0, fileNames[g]);
        files.write(0, pageHead);
        // Only the heading uses the full-width form of the name; the index entry keeps the name as
        // it is.
        files.write(0, HtmlPageHeading(CbasGeneral::ToFullWidth(group.name)));
        files.write(0, options.preformatted ? QStringLiteral("<pre>") : QStringLiteral("<table>"));
        for (const StartListLine& line : lines) {
            // The flag belongs to the runner after the gap, so the vacant line has to be written
            // first. It is one line for each flagged runner, and nothing is added after the last
            // runner.
            if (line.vacantBefore)
                files.write(0, vacant);
            files.write(0, options.preformatted ? startListPreLine(mainData, *line.runner)
                                                : startListTableRow(mainData, *line.runner));
        }
        files.write(0, options.preformatted ? QStringLiteral("</pre>") : QStringLiteral("</table>"));
        files.write(0, HtmlPageFoot());
        // The next group opens the same slot 0, so this page has to be closed first.
        files.close(0);
    }
    files.closeAll();
}
