/*
 * Splits the start list into linked pages on two levels: class-list pages of up to 20 links, and
 * behind each link pages of up to 60 runners. The change handlers copy the folder and header
 * inputs into the Saved fields and Form_Load puts them back, with m_loading keeping the two
 * directions apart. Command2_Click checks the folder and calls WriteStartListPages, which gathers
 * the controls into Options for the static WritePages. Page names are rebuilt from numbers
 * wherever they are needed, so a link and the file it opens must use the same expression.
 */
#include "frmStartListChtml.h"

#include "HtmlPageFiles.h"
#include "frmOutputChtml.h"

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

const QString StartListChtmlCaption = QStringLiteral("携帯用スタートリストＨＴＭＬ出力");
constexpr int GroupsPerPage = 20;
// Counts runners only, so vacant lines can make a page longer than 60 lines.
constexpr int RunnersPerPage = 60;

using CbasGeneral::HtmlText;

} // namespace

frmStartListChtml::frmStartListChtml(basStandardFunction& refs, QWidget* parent)
    : PageOutputWindow(refs, StartListChtmlCaption, parent)
{
    // The window keeps its remembered values while the facade lives: closing
    // only hides it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("frmStartListChtml"));
    place(new QLabel(QStringLiteral("出力フォルダ"), this), "Label1_0", 180, 120, 1395, 195);
    Text1 = new QLineEdit(this);
    place(Text1, "Text1", 480, 360, 5115, 315);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    place(browse, "Command1", 5700, 300, 915, 435);
    chkIndex = new QCheckBox(QStringLiteral("index.htm の最初に下記を追加"), this);
    place(chkIndex, "chkIndex", 180, 900, 3315, 255);
    chkUseHeap = new QCheckBox(QStringLiteral("ヒート毎に出力"), this);
    place(chkUseHeap, "chkUseHeap", 5100, 840, 1515, 315);
    chkUseHeap->hide();
    cboIndex = new QComboBox(this);
    cboIndex->setEditable(true);
    cboIndex->addItem(ChtmlIndexItem);
    // Clears the text that addItem made current, so the ready-made link is only a choice in the
    // list. The handlers are connected further down, so this set-up does not reach the saved
    // values.
    cboIndex->setCurrentText(QString());
    cboIndex->setEnabled(false);
    place(cboIndex, "cboIndex", 480, 1200, 6135, 300);
    auto* write = new QPushButton(QStringLiteral("出力"), this);
    place(write, "Command2", 3180, 1680, 1515, 495);
    write->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    place(cancel, "Command3", 4860, 1680, 1515, 495);
    cancel->setShortcut(Qt::Key_Escape);
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_loading)
            SavedFolder = text;
    });
    connect(cboIndex, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!m_loading)
            SavedIndexText = text;
    });
    connect(chkIndex, &QCheckBox::toggled, this, [this](bool on) {
        cboIndex->setEnabled(on);
        if (!m_loading)
            SavedIndexOn = on;
    });
    connect(browse, &QPushButton::clicked, this, &frmStartListChtml::Command1_Click);
    connect(write, &QPushButton::clicked, this, &frmStartListChtml::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &frmStartListChtml::CloseForm);
    setFixedSize(basCommonGeneral::TwipsToPixels(6795), basCommonGeneral::TwipsToPixels(2325));
    fitTexts();
}

void frmStartListChtml::showWindow()
{
    // A window already on screen is only shown again. Reloading it would put chkUseHeap back to
    // its default, as that box has no saved value.
    if (!isVisible())
        Form_Load();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

// Closing only hides this window, so the saved values survive a lost connection.
void frmStartListChtml::NetworkDisconnected()
{
    if (isVisible())
        CloseForm();
}

void frmStartListChtml::Form_Load()
{
    // Setting the controls fires their change handlers, which this flag silences. It has to be
    // false again at the end, or later edits would not be remembered.
    m_loading = true;
    Text1->setText(SavedFolder);
    chkIndex->setChecked(SavedIndexOn);
    // Set directly as well, because toggled fires only when the check state changes; on the first
    // load it goes from off to off.
    cboIndex->setEnabled(SavedIndexOn);
    if (SavedIndexOn)
        cboIndex->setCurrentText(SavedIndexText);
    const bool lanes = m_refs.mainData && m_refs.mainData->IsDifferentHeatExist();
    chkUseHeap->setVisible(lanes);
    // Without lanes the hidden box is checked, which gives byClass = true in WriteStartListPages.
    chkUseHeap->setChecked(!lanes);
    m_loading = false;
}

void frmStartListChtml::Command1_Click()
{
    pickFolder(Text1);
}

void frmStartListChtml::Command2_Click()
{
    runHandler([this] {
        if (!checkTarget(Text1->text()))
            return;
        WriteStartListPages();
        closeLater();
    });
}

// Takes the folder as it stands, so a caller has to check it first, as Command2_Click does. The
// header counts only while cboIndex is enabled, which follows chkIndex; otherwise an empty header
// is passed and the typed text stays in the box.
void frmStartListChtml::WriteStartListPages()
{
    runPageWriter(Text1->text(), [this](const clsMainData& mainData, HtmlPageFiles& files) {
        WritePages(mainData,
                   Options{Text1->text(), cboIndex->isEnabled() ? cboIndex->currentText() : QString(),
                           chkUseHeap->isChecked()},
                   files);
    });
}

void frmStartListChtml::WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files)
{
    const int groupCount = options.byClass ? mainData.ClassCount(mdcAll) : mainData.StartLaneCount();
    QStringList ownFiles;
    // Rounds up: 45 groups give (45 + 19) / 20 = 3 class-list pages, and 40 give 2. The names go
    // to the page scheme along with the suffix of the runner pages, before any group key is
    // settled. The count is taken before empty groups are dropped.
    for (int p = 1; p <= (groupCount + GroupsPerPage - 1) / GroupsPerPage; ++p)
        ownFiles << ChtmlIndexPage(p);
    std::vector<StartListGroup> groups =
        StartListGroups(mainData, options.byClass, ChtmlPageScheme({QStringLiteral("_sl1.htm")}, ownFiles));
    // Only listed groups count, so the last one ends its class-list page and
    // no link points to a page that is never written.
    std::erase_if(groups, [](const StartListGroup& group) { return group.ids.empty(); });
    const int listed = int(groups.size());
    // The header goes in as markup, since the ready-made ChtmlIndexItem is a link with a rule;
    // escaping it would show the tags as text.
    const QString firstLine =
        ChtmlHead(QStringLiteral("スタートリスト")) + QStringLiteral("<body>") + options.header;
    // Has to give the same name as pageName(1) further down, or the links would miss the runner
    // pages.
    const auto firstPage = [](const StartListGroup& group) {
        return CbasGeneral::MakeValidFileName(group.fileKey + QStringLiteral("_sl1.htm"));
    };

    // With no group listed the loop below does not run, so the first page is written here with the
    // header and no links.
    if (listed == 0) {
        files.open(0, ChtmlIndexPage(1));
        files.write(0, firstLine);
        files.write(0, QStringLiteral("</body></html>"));
        files.close(0);
    }
    for (int k = 1; k <= listed; ++k) {
        // For k = 21, p is 20 / 20 + 1 = 2 and the remainder below is 0, so page 2 opens with a
        // link back to page 1.
        const int p = (k - 1) / GroupsPerPage + 1;
        if ((k - 1) % GroupsPerPage == 0) {
            files.open(0, ChtmlIndexPage(p));
            files.write(0, firstLine + (p >= 2 ? ChtmlLink(ChtmlIndexPage(p - 1), QStringLiteral("前へ")) +
                                                     QStringLiteral("<hr>")
                                               : QString()));
        }
        const StartListGroup& group = groups[size_t(k - 1)];
        files.write(0, QStringLiteral("<a href=\"") + CbasGeneral::UrlFileName(firstPage(group)) + QStringLiteral("\">") + HtmlText(group.name) +
                           QStringLiteral("</a><br>"));
        // A page ends at its 20th link or at the last group. The ending tests for the last group
        // first: with exactly 20 groups, page 1 closes without a link to a second page.
        if ((k - 1) % GroupsPerPage == GroupsPerPage - 1 || k == listed) {
            files.write(0, k == listed ? QStringLiteral("</body></html>")
                                       : QStringLiteral("<hr>") +
                                             ChtmlLink(ChtmlIndexPage(p + 1), QStringLiteral("次へ")) +
                                             QStringLiteral("</body></html>"));
            files.close(0);
        }
    }

    const QString vacant = ShapeChtmlLine(QStringLiteral("   - VACANT -<br>"));
    for (int k = 1; k <= listed; ++k) {
        const StartListGroup& group = groups[size_t(k - 1)];
        // Leads back to the class-list page that holds this group: group 45 gives 44 / 20 + 1 = 3.
        const QString back = ChtmlLink(ChtmlIndexPage((k - 1) / GroupsPerPage + 1), QStringLiteral("戻る"));
        const auto pageName = [&](int page) {
            return CbasGeneral::MakeValidFileName(group.fileKey + QStringLiteral("_sl") + QString::number(page) +
                                                  QStringLiteral(".htm"));
        };
        const std::vector<StartListLine> lines = StartListLines(mainData, group, files);
        const int total = int(lines.size());
        const QString head = ChtmlHead(HtmlText(group.name));
        for (int j = 1; j <= total; ++j) {
            const int s = (j - 1) / RunnersPerPage + 1;
            // The page opens before the vacant line is written, so a gap before runner 61 shows at
            // the top of page 2 and not at the end of page 1.
            if ((j - 1) % RunnersPerPage == 0) {
                files.open(0, pageName(s));
                files.write(0, head);
                files.write(0, QStringLiteral("<body>") +
                                   (s >= 2 ? ChtmlLink(pageName(s - 1), QStringLiteral("前へ")) : QString()) + back +
                                   QStringLiteral("<br><hr>"));
            }
            if (lines[size_t(j - 1)].vacantBefore)
                files.write(0, vacant);
            const clsRunnerData& runner = *lines[size_t(j - 1)].runner;
            QString line = ShapeChtmlLine(ChtmlColumn(runner.Namae(), 6) +
                                          HtmlText(basCommonData::FormatRunnerField(mainData, runner, 26)) +
                                          ChtmlColumn(runner.Shozoku(), 6) + QStringLiteral("<br>"));
            // The colour is put around the finished line, so its tags do not pass through
            // ShapeChtmlLine. The seed itself is not printed; it only decides whether the line is
            // red.
            if (!runner.Seed().isEmpty())
                line = QStringLiteral("<font color=red>") + line + QStringLiteral("</font>");
            files.write(0, line);
            // Follows the ending rule of the class lists: 120 runners fill two pages, and page 2
            // gets no next link because j equals total.
            if ((j - 1) % RunnersPerPage == RunnersPerPage - 1 || j == total) {
                files.write(0, j == total ? QStringLiteral("</body></html>")
                                          : QStringLiteral("<hr>") + ChtmlLink(pageName(s + 1), QStringLiteral("次へ")) +
                                                QStringLiteral("</body></html>"));
                files.close(0);
            }
        }
    }
    files.closeAll();
}
