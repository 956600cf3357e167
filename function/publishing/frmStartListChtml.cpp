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

const QString Caption = QStringLiteral("携帯用スタートリストＨＴＭＬ出力");
constexpr int GroupsPerPage = 20;
constexpr int RunnersPerPage = 60;

QString html(const QString& text)
{
    return CbasGeneral::HtmlText(text);
}

QString link(const QString& target, const QString& text)
{
    return QStringLiteral("[<a href=\"") + html(target) + QStringLiteral("\">") + text + QStringLiteral("</a>]");
}

QString indexPage(int page)
{
    return page == 1 ? QStringLiteral("index.htm") : QStringLiteral("index%1.htm").arg(page);
}

QString squeezedColumn(const QString& text, int width)
{
    return html(CbasGeneral::AlignByteWidth(CbasGeneral::RemoveSpaces(text), width, false, true));
}

} // namespace

frmStartListChtml::frmStartListChtml(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    // The window keeps its remembered values while the facade lives: closing
    // only hides it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("frmStartListChtml"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    const auto place = [](QWidget* widget, const char* name, int left, int top, int width, int height) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setGeometry(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top),
                            basCommonGeneral::TwipsToPixels(width), basCommonGeneral::TwipsToPixels(height));
    };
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
}

void frmStartListChtml::showWindow()
{
    if (!isVisible())
        Form_Load();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

void frmStartListChtml::NetworkDisconnected()
{
    if (isVisible())
        CloseForm();
}

void frmStartListChtml::Form_Load()
{
    m_loading = true;
    Text1->setText(SavedFolder);
    chkIndex->setChecked(SavedIndexOn);
    cboIndex->setEnabled(SavedIndexOn);
    if (SavedIndexOn)
        cboIndex->setCurrentText(SavedIndexText);
    const bool lanes = m_refs.mainData && m_refs.mainData->IsDifferentHeatExist();
    chkUseHeap->setVisible(lanes);
    chkUseHeap->setChecked(!lanes);
    m_loading = false;
}

void frmStartListChtml::Command1_Click()
{
    m_diskTree.Show(this, QStringLiteral("ファイル出力先"));
    if (!m_diskTree.Value().isEmpty())
        Text1->setText(m_diskTree.Value());
}

void frmStartListChtml::message(const QString& text)
{
    if (m_refs.messageBox)
        m_refs.messageBox(this, QMessageBox::Critical, Caption, text, QMessageBox::Ok);
}

void frmStartListChtml::Command2_Click()
{
    runHandler([this] {
        if (Text1->text().isEmpty()) {
            message(QStringLiteral("出力先が指定されていません"));
            return;
        }
        if (!CbasGeneral::IsFolderExist(Text1->text())) {
            message(QStringLiteral("出力先が不正です"));
            return;
        }
        WriteStartListPages();
        QMetaObject::invokeMethod(this, &frmStartListChtml::CloseForm, Qt::QueuedConnection);
    });
}

void frmStartListChtml::WriteStartListPages()
{
    if (!m_refs.mainData)
        return;
    basCommonGeneral::SetWaitCursor(true, m_refs.mainForm);
    HtmlPageFiles files(Text1->text());
    WritePages(*m_refs.mainData,
               Options{Text1->text(), cboIndex->isEnabled() ? cboIndex->currentText() : QString(),
                       chkUseHeap->isChecked()},
               files);
    basCommonGeneral::SetWaitCursor(false, m_refs.mainForm);
    if (files.failureCount() > 0)
        m_refs.raiseError(PageOutputFailed);
}

void frmStartListChtml::WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files)
{
    std::vector<StartListGroup> groups = StartListGroups(mainData, options.byClass);
    // Only listed groups count, so the last one ends its class-list page and
    // no link points to a page that is never written.
    std::erase_if(groups, [](const StartListGroup& group) { return group.ids.empty(); });
    const int listed = int(groups.size());
    const QString firstLine =
        QStringLiteral("<html><head><title>スタートリスト</title></head><body>") + options.header;
    const auto firstPage = [](const StartListGroup& group) {
        return CbasGeneral::MakeValidFileName(group.fileKey + QStringLiteral("_sl1.htm"));
    };

    if (listed == 0) {
        files.open(0, indexPage(1));
        files.write(0, firstLine);
        files.write(0, QStringLiteral("</body></html>"));
        files.close(0);
    }
    for (int k = 1; k <= listed; ++k) {
        const int p = (k - 1) / GroupsPerPage + 1;
        if ((k - 1) % GroupsPerPage == 0) {
            files.open(0, indexPage(p));
            files.write(0, firstLine + (p >= 2 ? link(indexPage(p - 1), QStringLiteral("前へ")) + QStringLiteral("<hr>")
                                               : QString()));
        }
        const StartListGroup& group = groups[size_t(k - 1)];
        files.write(0, QStringLiteral("<a href=\"") + html(firstPage(group)) + QStringLiteral("\">") + html(group.name) +
                           QStringLiteral("</a><br>"));
        if ((k - 1) % GroupsPerPage == GroupsPerPage - 1 || k == listed) {
            files.write(0, k == listed ? QStringLiteral("</body></html>")
                                       : QStringLiteral("<hr>") + link(indexPage(p + 1), QStringLiteral("次へ")) +
                                             QStringLiteral("</body></html>"));
            files.close(0);
        }
    }

    const QString vacant = ShapeChtmlLine(QStringLiteral("   - VACANT -<br>"));
    for (int k = 1; k <= listed; ++k) {
        const StartListGroup& group = groups[size_t(k - 1)];
        const QString back = link(indexPage((k - 1) / GroupsPerPage + 1), QStringLiteral("戻る"));
        const auto pageName = [&](int page) {
            return CbasGeneral::MakeValidFileName(group.fileKey + QStringLiteral("_sl") + QString::number(page) +
                                                  QStringLiteral(".htm"));
        };
        std::vector<const clsRunnerData*> runners;
        std::vector<int> starts;
        runners.reserve(group.ids.size());
        starts.reserve(group.ids.size());
        for (const qint32 id : group.ids) {
            const clsRunnerData* runner = PageRunner(mainData, id);
            if (!runner) {
                files.fail(QStringLiteral("選手がいません: ") + QString::number(id));
                continue;
            }
            runners.push_back(runner);
            starts.push_back(CbasGeneral::TimeToSeconds(runner->StartTime()));
        }
        const int interval = RegularStartInterval(starts);
        const int total = int(runners.size());
        const QString head = QStringLiteral("<html><head><title>") + html(group.name) + QStringLiteral("</title></head>");
        for (int j = 1; j <= total; ++j) {
            const int s = (j - 1) / RunnersPerPage + 1;
            if ((j - 1) % RunnersPerPage == 0) {
                files.open(0, pageName(s));
                files.write(0, head);
                files.write(0, QStringLiteral("<body>") +
                                   (s >= 2 ? link(pageName(s - 1), QStringLiteral("前へ")) : QString()) + back +
                                   QStringLiteral("<br><hr>"));
            }
            if (j >= 2 && IsVacantGap(starts[size_t(j - 1)] - starts[size_t(j - 2)], interval))
                files.write(0, vacant);
            const clsRunnerData& runner = *runners[size_t(j - 1)];
            QString line = ShapeChtmlLine(squeezedColumn(runner.Namae(), 6) +
                                          html(basCommonData::FormatRunnerField(mainData, runner, 26)) +
                                          squeezedColumn(runner.Shozoku(), 6) + QStringLiteral("<br>"));
            if (!runner.Seed().isEmpty())
                line = QStringLiteral("<font color=red>") + line + QStringLiteral("</font>");
            files.write(0, line);
            if ((j - 1) % RunnersPerPage == RunnersPerPage - 1 || j == total) {
                files.write(0, j == total ? QStringLiteral("</body></html>")
                                          : QStringLiteral("<hr>") + link(pageName(s + 1), QStringLiteral("次へ")) +
                                                QStringLiteral("</body></html>"));
                files.close(0);
            }
        }
    }
    files.closeAll();
}
