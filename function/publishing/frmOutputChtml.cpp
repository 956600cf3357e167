/*
 * Writes results as small linked HTML pages for mobile phones, and holds the window that asks for
 * the folder and an optional header. Command2_Click checks the folder, then WriteResultPages hands
 * the box contents to WritePages, which does not touch the window. It writes class-list pages,
 * then a short and a long page series per class, then the list of runners not yet returned. Links
 * are built from the same name rules as the files they point to. Folder and header are kept in the
 * configuration, saved when a box loses the focus.
 */
#include "frmOutputChtml.h"

#include "HtmlPageFiles.h"

#include <common/CbasGeneral.h>
#include <common/HtmlText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/basDataMain.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString OutputChtmlCaption = QStringLiteral("携帯用成績ＨＴＭＬ出力");
const QString Key = QStringLiteral("CHTML");
const QString FolderItem = QStringLiteral("RESULT_FOLDER");
const QString OptionItem = QStringLiteral("RESULT_OPTION");
// Page sizes: 15 classes on a list page, 60 runners on a short page and 30 on a long one. The page
// numbers and the links between pages are both worked out from these, so a change here carries
// through.
constexpr int ClassesPerPage = 15;
constexpr int ShortRows = 60;
constexpr int LongRows = 30;
// Up to 40 runners not yet returned are named one by one; from 41 on only their number is given.
constexpr int NamedNoReturnMost = 40;
// The two file slots of HtmlPageFiles. Both are open together while a class's runners are written;
// the class lists and the no-return page use the short slot alone.
constexpr int ShortFile = 0;
constexpr int LongFile = 1;

using CbasGeneral::HtmlText;

} // namespace

frmOutputChtml::frmOutputChtml(basStandardFunction& refs, QWidget* parent)
    : PageOutputWindow(refs, OutputChtmlCaption, parent)
{
    setObjectName(QStringLiteral("frmOutputChtml"));
    addPanel(6735, 1695);
    place(new QLabel(QStringLiteral("出力フォルダ"), this), "Label1_0", 240, 240, 1395, 195);
    Text1 = new QLineEdit(this);
    place(Text1, "Text1", 480, 480, 5115, 315);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    place(browse, "Command1", 5700, 360, 915, 435);
    chkIndex = new QCheckBox(QStringLiteral("index.htm の最初に下記を追加"), this);
    place(chkIndex, "chkIndex", 240, 960, 3315, 255);
    cboIndex = new QComboBox(this);
    cboIndex->setEditable(true);
    cboIndex->addItem(ChtmlIndexItem);
    // Matches the unticked check box; toggled fires only on a change, so the starting state must
    // be set by hand.
    cboIndex->setEnabled(false);
    place(cboIndex, "cboIndex", 480, 1200, 6135, 300);
    auto* write = new QPushButton(QStringLiteral("出力"), this);
    place(write, "Command2", 3180, 1860, 1515, 555);
    write->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    place(cancel, "Command3", 4860, 1860, 1515, 555);
    cancel->setShortcut(Qt::Key_Escape);
    paintButtons(write, cancel);
    // Installed after both boxes exist, because eventFilter looks at cboIndex whenever the watched
    // widget is not Text1.
    Text1->installEventFilter(this);
    cboIndex->installEventFilter(this);
    // The line edit of an editable combo box is a widget of its own, and its focus events do not
    // pass through a filter set on the combo box.
    cboIndex->lineEdit()->installEventFilter(this);
    connect(chkIndex, &QCheckBox::toggled, cboIndex, &QWidget::setEnabled);
    connect(browse, &QPushButton::clicked, this, &frmOutputChtml::Command1_Click);
    connect(write, &QPushButton::clicked, this, &frmOutputChtml::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &frmOutputChtml::CloseForm);
    setFixedSize(basCommonGeneral::TwipsToPixels(6870), basCommonGeneral::TwipsToPixels(2520));
    // Comes after the size and the button font are set, since the captions are measured and the
    // window grown from them.
    fitTexts();
}

void frmOutputChtml::showWindow()
{
    // Loaded at every showing, so text left in the boxes gives way to the stored settings.
    Form_Load();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

void frmOutputChtml::Form_Load()
{
    const QString folder = m_refs.config ? m_refs.config->Value(Key, FolderItem) : QString();
    const QString header = m_refs.config ? m_refs.config->Value(Key, OptionItem) : QString();
    Text1->setText(folder);
    cboIndex->setCurrentText(header);
    // The tick has no setting of its own: a stored header ticks the box, an empty one clears it.
    chkIndex->setChecked(!header.isEmpty());
    // Set directly as well, because setChecked sends no signal when the tick stays as it was.
    cboIndex->setEnabled(chkIndex->isChecked());
}

void frmOutputChtml::setSetting(const QString& item, const QString& value)
{
    if (m_refs.config)
        m_refs.config->setValue(Key, item, value);
}

bool frmOutputChtml::eventFilter(QObject* watched, QEvent* event)
{
    // Saves only when a box loses the focus, not at every key. The event is then passed on, so the
    // boxes still handle their own focus change.
    if (event->type() == QEvent::FocusOut) {
        if (watched == Text1)
            setSetting(FolderItem, Text1->text());
        else if (watched == cboIndex || watched == cboIndex->lineEdit())
            setSetting(OptionItem, cboIndex->currentText());
    }
    return FunctionWindow::eventFilter(watched, event);
}

void frmOutputChtml::Command1_Click()
{
    const QString folder = pickFolder(Text1);
    // Setting the text from code causes no focus change, so a picked folder is stored here. An
    // empty answer leaves the stored one alone.
    if (!folder.isEmpty())
        setSetting(FolderItem, folder);
}

void frmOutputChtml::Command2_Click()
{
    runHandler([this] {
        // The return leaves only this lambda, so after a failed check the window stays open for a
        // correction.
        if (!checkTarget(Text1->text()))
            return;
        WriteResultPages();
        closeLater();
    });
}

void frmOutputChtml::WriteResultPages()
{
    runPageWriter(Text1->text(), [this](const clsMainData& mainData, HtmlPageFiles& files) {
        // A disabled combo box keeps its text, so its enabled state decides whether the header is
        // used or passed as empty.
        WritePages(mainData, Options{Text1->text(), cboIndex->isEnabled() ? cboIndex->currentText() : QString()},
                   files);
    });
}

void frmOutputChtml::WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files)
{
    // A time of zero seconds means nothing to show, and the pages then carry no update time.
    const QString updated = mainData.KakuteiTime().roundedSeconds() == 0
                                ? QString()
                                : CbasGeneral::FormatTime(mainData.KakuteiTime(), QStringLiteral("hh:nn"));
    // classes and stems are filled together and share an index: entry i - 1 of both belongs to
    // class i. The shared pointers keep the class data alive for the references taken in the loops
    // below.
    std::vector<std::shared_ptr<clsClassData>> classes;
    QStringList stems;
    // Division rounded up: 15 classes give 29 / 15 = 1 page, 16 give 30 / 15 = 2, and none gives
    // 0.
    const int listPages = (mainData.ClassCount(mdcAll) + ClassesPerPage - 1) / ClassesPerPage;
    // The names this run uses for its own pages, handed to the page scheme together with the two
    // class page endings.
    QStringList ownFiles{QStringLiteral("noret.htm")};
    for (int p = 1; p <= listPages; ++p)
        ownFiles << ChtmlIndexPage(p);
    for (ClassPage& page :
         ClassPages(mainData, ChtmlPageScheme({QStringLiteral("_s1.htm"), QStringLiteral("_l1.htm")}, ownFiles), files)) {
        classes.push_back(std::move(page.classData));
        stems << page.fileKey;
    }
    const int classCount = int(classes.size());
    // The header goes in as typed, without HtmlText, so it can hold markup. It opens every
    // class-list page.
    const QString title = ChtmlHead(QStringLiteral("成績速報")) + QStringLiteral("<body>") + options.header;

    // Class-list pages.
    for (int i = 1; i <= classCount; ++i) {
        const clsClassData& classData = *classes[size_t(i - 1)];
        // i counts from 1: classes 1 to 15 fall on page 1 and class 16 on page 2, as 15 / 15 + 1.
        const int p = (i - 1) / ClassesPerPage + 1;
        if ((i - 1) % ClassesPerPage == 0) {
            files.open(ShortFile, ChtmlIndexPage(p));
            files.write(ShortFile, title + (p >= 2 ? ChtmlLink(ChtmlIndexPage(p - 1), QStringLiteral("前へ")) +
                                                           QStringLiteral("<br>")
                                                     : QString()) +
                                       ChtmlLink(ChtmlIndexPage(p), QStringLiteral("更新")) + updated +
                                       QStringLiteral("<br><hr>"));
        }
        const QString& stem = stems[i - 1];
        // The name passes through MakeValidFileName before it is made fit for a link, just as
        // pageName does for the file; without that step the link could name a file that was not
        // written.
        files.write(ShortFile, QStringLiteral("(<a href=\"") + CbasGeneral::UrlFileName(CbasGeneral::MakeValidFileName(stem + QStringLiteral("_s1.htm"))) +
                                   QStringLiteral("\">簡</a>/<a href=\"") +
                                   CbasGeneral::UrlFileName(CbasGeneral::MakeValidFileName(stem + QStringLiteral("_l1.htm"))) +
                                   QStringLiteral("\">詳</a>)") +
                                   HtmlText(CbasGeneral::Trim(CbasGeneral::AlignByteWidth(classData.ClassName(), 8, false, true))) +
                                   QStringLiteral("<br>"));
        // Closes a page when it is full or the classes run out. With 30 classes, class 30 meets
        // both tests and gets the plain ending, so no link leads to a third page.
        if ((i - 1) % ClassesPerPage == ClassesPerPage - 1 || i == classCount) {
            files.write(ShortFile, i == classCount ? QStringLiteral("</body></html>")
                                                   : QStringLiteral("<hr>") +
                                                         ChtmlLink(ChtmlIndexPage(p + 1), QStringLiteral("次へ")) +
                                                         QStringLiteral("<br></body></html>"));
            files.close(ShortFile);
        }
    }

    // Class pages, a short and a long form.
    for (int i = 1; i <= classCount; ++i) {
        const clsClassData& classData = *classes[size_t(i - 1)];
        const QString& stem = stems[i - 1];
        // Leads back to the list page that names this class, by the same sum as above: class 16
        // returns to page 2.
        const QString classLink = ChtmlLink(ChtmlIndexPage((i - 1) / ClassesPerPage + 1), QStringLiteral("クラス"));
        const QString head = ChtmlHead(HtmlText(classData.ClassName()));
        // Names both the files and the links between them: form "_s" and page 2 give the stem
        // followed by "_s2.htm".
        const auto pageName = [&](const char* form, int page) {
            return CbasGeneral::MakeValidFileName(stem + QLatin1String(form) + QString::number(page) +
                                                  QStringLiteral(".htm"));
        };
        const auto update = [&](const char* form, int page) {
            return QStringLiteral("<body>") + ChtmlLink(pageName(form, page), QStringLiteral("更新")) + updated +
                   QStringLiteral("<br>");
        };
        const RunnerCollection& order = classData.ResultOrder();
        // A class without results still gets its first short and long page, since the class list
        // links to both.
        if (order.isEmpty()) {
            files.open(ShortFile, pageName("_s", 1));
            files.open(LongFile, pageName("_l", 1));
            for (const auto& [file, form] : {std::pair{ShortFile, "_s"}, std::pair{LongFile, "_l"}}) {
                files.write(file, head);
                files.write(file, update(form, 1));
                files.write(file, classLink + QStringLiteral("<br><hr>速報はありません</body></html>"));
                files.close(file);
            }
            continue;
        }
        const qint32 capacity = classData.CapacityCount();
        // Kept per class, not per page, so the capacity line is drawn once in each form.
        bool capacityMarked = false;
        const int total = order.count();
        // Opens the slot as well as writing the head, so it must run before any row goes to that
        // file. Only pages from the second on link to the one above.
        const auto pageStart = [&](int file, const char* form, int page, const char* upward) {
            files.open(file, pageName(form, page));
            files.write(file, head);
            files.write(file,
                        update(form, page) +
                            (page >= 2 ? ChtmlLink(pageName(form, page - 1), QString::fromUtf8(upward)) : QString()) +
                            classLink + QStringLiteral("<br><hr>"));
        };
        const auto pageEnd = [&](int file, const char* form, int page, bool last) {
            files.write(file, last ? QStringLiteral("</body></html>")
                                   : QStringLiteral("<hr>") +
                                         ChtmlLink(pageName(form, page + 1), QStringLiteral("下位へ")) +
                                         QStringLiteral("</body></html>"));
            files.close(file);
        };
        // One pass fills both forms, and their pages turn at different rows. Row 31 starts long
        // page 2 while short page 1 goes on; row 61 starts short page 2 and long page 3.
        for (int r = 1; r <= total; ++r) {
            const int s = (r - 1) / ShortRows + 1;
            const int l = (r - 1) / LongRows + 1;
            if ((r - 1) % ShortRows == 0)
                pageStart(ShortFile, "_s", s, "上位へ");
            if ((r - 1) % LongRows == 0)
                pageStart(LongFile, "_l", l, "上位へ");
            const clsRunnerData* runner = PageRunner(mainData, order.item(r)->ID());
            // A runner that cannot be had is reported as a failure and its row left out. The page
            // start and end stay outside this test, so the files are still opened and closed at
            // the right rows.
            if (runner) {
                // Compares the rank, not the row, so tied runners stay together: with a capacity
                // of 5 and two runners ranked 5th, the line comes after both. A capacity of 0
                // draws none.
                if (capacity != 0 && !capacityMarked && runner->Rank() > capacity) {
                    files.write(ShortFile, QStringLiteral("<hr>"));
                    files.write(LongFile, QStringLiteral("<hr>"));
                    capacityMarked = true;
                }
                using basCommonData::FormatRunnerField;
                // The start of the line is the same in both forms; the short form then gives the
                // name 6 columns, the long one 10 and a second line.
                const QString lead = basCommonData::StatusMark(mainData, *runner, 1) +
                                     HtmlText(FormatRunnerField(mainData, *runner, 22));
                files.write(ShortFile, ShapeChtmlLine(lead + ChtmlColumn(runner->Namae(), 6) +
                                                      HtmlText(FormatRunnerField(mainData, *runner, 24)) +
                                                      QStringLiteral("<br>")));
                files.write(LongFile, ShapeChtmlLine(lead + u' ' + ChtmlColumn(runner->Namae(), 10) +
                                                     QStringLiteral("<br>") +
                                                     HtmlText(FormatRunnerField(mainData, *runner, 25)) + u' ' +
                                                     ChtmlColumn(runner->Shozoku(), 6) + QStringLiteral("<br>")));
            } else {
                files.fail(QStringLiteral("選手がいません: ") + QString::number(order.item(r)->ID()));
            }
            // The last row closes its page even when it is not full. With 60 rows, row 60 ends
            // short page 1 as the last, without a link to a next page.
            if ((r - 1) % ShortRows == ShortRows - 1 || r == total)
                pageEnd(ShortFile, "_s", s, r == total);
            if ((r - 1) % LongRows == LongRows - 1 || r == total)
                pageEnd(LongFile, "_l", l, r == total);
        }
    }

    // The runners not yet returned, written also for an event without
    // classes.
    files.open(ShortFile, QStringLiteral("noret.htm"));
    files.write(ShortFile, ChtmlHead(QStringLiteral("未帰還者情報")));
    files.write(ShortFile, QStringLiteral("<body>") + ChtmlLink(QStringLiteral("noret.htm"), QStringLiteral("更新")) +
                               updated + QStringLiteral("<br>"));
    if (!options.header.isEmpty())
        files.write(ShortFile, options.header);
    const qint32 noReturn = mainData.RunnerCount(mdrNoRet);
    if (noReturn > NamedNoReturnMost) {
        // No absentees is worded as not yet known, not as a count of zero.
        const qint32 absent = mainData.RunnerCount(mdrDNS);
        files.write(ShortFile, QStringLiteral("現在未帰還者は%1名です<br>").arg(noReturn) +
                                   (absent == 0 ? QStringLiteral("欠席者数はまだわかりません")
                                                : QStringLiteral("欠席は現在%1名です").arg(absent)) +
                                   QStringLiteral("</body></html>"));
    } else if (noReturn == 0) {
        files.write(ShortFile, QStringLiteral("未帰還者はいません</body></html>"));
    } else {
        files.write(ShortFile, QStringLiteral("未帰還者リスト<br>現在未帰還者は%1名です<hr>").arg(noReturn));
        for (const auto& runner : mainData.Runners()) {
            // Walks all runners of the event and keeps those with the no-return status, in the
            // order Runners gives them.
            if (runner->Status() != rdsNoRet)
                continue;
            // The number is filled with zeros to three digits: 7 becomes 007, while 1234 stays as
            // it is.
            files.write(ShortFile, u'(' + QStringLiteral("%1").arg(runner->ID(), 3, 10, QChar(u'0')) +
                                       QStringLiteral(")<br>") + HtmlText(runner->ClassName()) + u' ' +
                                       HtmlText(runner->Namae()) + QStringLiteral("<br>"));
        }
        files.write(ShortFile, QStringLiteral("</body></html>"));
    }
    // The no-return page has no close of its own, so its slot is closed here.
    files.closeAll();
}
