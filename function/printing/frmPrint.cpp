/*
 * Runs one window for several print jobs. setPrintMode picks the job, shows the controls it uses,
 * restores their values from the stored items and brings the window up. Changing the printer,
 * paper, orientation, zoom entry or class box leads to CountPages, which calls the job's print
 * routine for a page count; Output stores the choices as items and then prints. m_isLoading holds
 * recounts back while code fills the controls, and the printer must be settled before paper and
 * orientation, because PrinterChosen rebuilds both lists.
 */
#include "frmPrint.h"

#include "PrintWindowParts.h"
#include "PrinterChoice.h"
#include "basPrint.h"
#include "basPrintLap.h"

#include <common/NumberText.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/ElidedComboBox.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/basDataMain.h>
#include <data/main/clsMainData.h>
#include <function/facade/basStandardFunction.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/clsNetwork.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using PrintWindowParts::button;
using PrintWindowParts::place;

QLabel* label(QWidget* parent, const QString& text, int left, int top)
{
    // Positions are in twips. The label takes its text's size here because no layout manages these
    // controls.
    auto* l = new QLabel(text, parent);
    l->adjustSize();
    l->move(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top));
    return l;
}

QLineEdit* box(QWidget* parent, const char* name, int left, int top)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    place(b, left, top, 495, 300);
    return b;
}

// A typed number to the nearest whole number, halves to even; a text
// without a number, or one past the whole numbers, reads 0.
qint32 wholeNumber(const QString& text)
{
    // 2.5 gives 2 and 3.5 gives 4. The range is tested while the value is still a double, since
    // converting one that does not fit into qint32 is undefined.
    const double value = NumberText::roundHalfEven(NumberText::leadingNumber(text));
    if (!std::isfinite(value) || value > std::numeric_limits<qint32>::max()
        || value < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(value);
}

// Selects the first entry carrying the value; false when none does.
bool selectByValue(QComboBox* list, qint32 value)
{
    // Without a match the present selection stays, which lets callers try a stored value without
    // checking it first.
    const int row = list->findData(value);
    if (row < 0)
        return false;
    list->setCurrentIndex(row);
    return true;
}

const QString PagesCaption = QStringLiteral("ページ数\n");

// The widest page number the range boxes are made for.
const QString WidestPage = QStringLiteral("999");

// The controls of a panel from the top row down, each row from the left.
QList<QWidget*> rowsOf(QWidget* panel)
{
    // Direct children only, so the controls inside a panel are not mixed with those of the window
    // around it. Children otherwise come in the order they were created, which need not be their
    // order on screen.
    QList<QWidget*> controls = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return controls;
}

// Sets each label of the panel level with the box or list of its row: a
// label that grew for a larger font would otherwise stand lower than the
// box it names.
void levelLabels(QWidget* panel)
{
    const QList<QWidget*> controls = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* label : controls) {
        if (!qobject_cast<QLabel*>(label) || label->objectName() == u"lblInfo")
            continue;
        // The box the label shares most of its height with, the nearest
        // of those.
        const QWidget* partner = nullptr;
        int shared = 0;
        int distance = 0;
        for (const QWidget* other : controls) {
            if (!qobject_cast<const QLineEdit*>(other) && !qobject_cast<const QComboBox*>(other))
                continue;
            // The label's rectangle is stretched far to both sides, so the intersection's height
            // measures the vertical overlap alone. A label spanning y 12 to 27 and a box spanning
            // y 9 to 28 share 16 pixels however far apart they stand.
            const QRect both = other->geometry() & label->geometry().adjusted(-INT_MAX / 2, 0, INT_MAX / 2, 0);
            if (both.isEmpty())
                continue;
            const int apart = std::abs(other->geometry().center().x() - label->geometry().center().x());
            // More shared height wins, and distance decides only a tie: of two boxes sharing 16
            // pixels, one 200 pixels away and one 90, the nearer is taken.
            if (!partner || both.height() > shared || (both.height() == shared && apart < distance)) {
                partner = other;
                shared = both.height();
                distance = apart;
            }
        }
        // Only the vertical position changes. With the box's centre at y 24 and a label 16 high,
        // the label moves to y 16. A label that overlaps no box stays where it is.
        if (partner)
            label->move(label->x(), partner->geometry().center().y() - label->height() / 2);
    }
}

} // namespace

frmPrint::frmPrint(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto* back = new QFrame(this);
    back->setObjectName(QStringLiteral("picBack"));
    back->setStyleSheet(QStringLiteral("QFrame#picBack { background-color: #E0E0E0; }"));
    place(back, 0, 0, 4755, 3150);

    label(this, QStringLiteral("プリンタ"), 180, 240);
    // Printer names run to any length: a long one is cut short with its
    // whole name in the tooltip, the window keeping its width.
    cboPrinter = new ElidedComboBox(this);
    cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    place(cboPrinter, 1560, 180, 2895, 300);
    label(this, QStringLiteral("用紙サイズ"), 180, 600);
    cboPaperSize = new QComboBox(this);
    cboPaperSize->setObjectName(QStringLiteral("cboPaperSize"));
    place(cboPaperSize, 1560, 540, 1995, 300);
    cboOrientation = new QComboBox(this);
    cboOrientation->setObjectName(QStringLiteral("cboOrientation"));
    place(cboOrientation, 3660, 540, 795, 300);

    // Zoom and margins of the lap prints.
    picOption[0] = new QFrame(this);
    picOption[0]->setObjectName(QStringLiteral("picOption0"));
    place(picOption[0], 120, 1020, 4455, 795);
    label(picOption[0], QStringLiteral("印刷倍率"), 600, 120);
    cboZoomRatio = new QComboBox(picOption[0]);
    cboZoomRatio->setObjectName(QStringLiteral("cboZoomRatio"));
    // A typed ratio must never turn into an entry's text or become one.
    cboZoomRatio->setEditable(true);
    cboZoomRatio->setInsertPolicy(QComboBox::NoInsert);
    cboZoomRatio->setCompleter(nullptr);
    QFont gothic(QStringLiteral("ＭＳ ゴシック"));
    gothic.setPointSize(9);
    cboZoomRatio->setFont(gothic);
    place(cboZoomRatio, 1440, 60, 2475, 300);
    label(picOption[0], QStringLiteral("余白"), 600, 480);
    label(picOption[0], QStringLiteral("上"), 1500, 480);
    txtMarginTop = box(picOption[0], "txtMarginTop", 1740, 420);
    label(picOption[0], QStringLiteral("mm  左"), 2280, 480);
    txtMarginLeft = box(picOption[0], "txtMarginLeft", 3120, 420);
    label(picOption[0], QStringLiteral("mm"), 3660, 480);
    // Both option panels take up nearly the same area, so at most one may be visible; both start
    // hidden and setPrintMode shows the one its job needs.
    picOption[0]->hide();

    // Page range of the result flash.
    picOption[1] = new QFrame(this);
    picOption[1]->setObjectName(QStringLiteral("picOption1"));
    place(picOption[1], 120, 1080, 4455, 795);
    label(picOption[1], QStringLiteral("印刷範囲"), 600, 240);
    txtStartPage = box(picOption[1], "txtStartPage", 1440, 180);
    label(picOption[1], QStringLiteral("ページ  ～"), 1980, 240);
    txtEndPage = box(picOption[1], "txtEndPage", 3120, 180);
    label(picOption[1], QStringLiteral("ページ"), 3660, 240);
    txtStartPage->installEventFilter(this);
    txtEndPage->installEventFilter(this);
    picOption[1]->hide();

    chkEachClass = new QCheckBox(QStringLiteral("クラスごとに別ページに出力する"), this);
    chkEachClass->setObjectName(QStringLiteral("chkEachClass"));
    place(chkEachClass, 720, 1920, 2955, 375);
    cmdOption = new QPushButton(QStringLiteral("設定"), this);
    cmdOption->setObjectName(QStringLiteral("cmdOption"));
    place(cmdOption, 3720, 1920, 795, 375);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setStyleSheet(QStringLiteral("color: #808080;"));
    place(lblInfo, 300, 2520, 1170, 555);
    cmdOutput = button(this, "cmdOutput", QStringLiteral("印刷"));
    cmdOutput->setDefault(true);
    cmdOutput->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
    place(cmdOutput, 1740, 2520, 1335, 555);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("閉じる"));
    place(cmdCancel, 3240, 2520, 1335, 555);
    setFixedSize(basCommonGeneral::TwipsToPixels(4755), basCommonGeneral::TwipsToPixels(3150));
    // The form's sizes were made for another platform's fonts: each label,
    // caption and page box shows whole in the font in use, what lies after
    // it moving along and the window growing as it must.
    for (QFrame* option : picOption)
        for (QWidget* control : rowsOf(option)) {
            // page is null for a control that is no line edit and so matches neither box. The
            // margin boxes match neither branch and are not resized here.
            if (auto* page = qobject_cast<QLineEdit*>(control); page == txtStartPage || page == txtEndPage)
                CaptionFit::Grow(*page, QSize(CaptionFit::EditWidth(*page, WidestPage), 0));
            else if (qobject_cast<QLabel*>(control))
                CaptionFit::Fit(*control);
        }
    // Combo boxes are left out here; PrinterChosen fits the paper and orientation lists once it
    // has filled them.
    for (QWidget* control : rowsOf(this))
        if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))
            CaptionFit::Fit(*control);
    // Has to follow all the fitting above, because it works from the controls' final heights and
    // positions.
    for (QWidget* panel : {static_cast<QWidget*>(this), static_cast<QWidget*>(picOption[0]),
                           static_cast<QWidget*>(picOption[1])})
        levelLabels(panel);

    // Fires for selections made by code too, so restoring a stored printer in setPrintMode also
    // rebuilds the paper and orientation lists.
    connect(cboPrinter, &QComboBox::currentIndexChanged, this, [this] { PrinterChosen(); });
    // Without the flag, each value restored by setPrintMode could start a count of its own; that
    // method counts once at its end instead.
    const auto recount = [this] {
        if (!m_isLoading)
            CountPages();
    };
    connect(cboPaperSize, &QComboBox::currentIndexChanged, this, recount);
    connect(cboOrientation, &QComboBox::currentIndexChanged, this, recount);
    connect(chkEachClass, &QCheckBox::toggled, this, recount);
    connect(cboZoomRatio, &QComboBox::currentIndexChanged, this, [this, recount](int row) {
        // An entry left for typed text is no choice.
        if (row >= 0)
            recount();
    });
    // textEdited reports the user's typing only, so the text SelectZoom puts in does not arrive
    // here.
    connect(cboZoomRatio->lineEdit(), &QLineEdit::textEdited, this, &frmPrint::ZoomTyped);
    connect(cmdOutput, &QPushButton::clicked, this, [this] { runHandler([this] { Output(); }); });
    connect(cmdOption, &QPushButton::clicked, this, &frmPrint::OptionRequested);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

PrintDevice& frmPrint::Device() const
{
    return m_refs.printer ? *m_refs.printer : CbasPrinter::CurrentPrinter();
}

PrintSources frmPrint::Sources() const
{
    PrintSources sources;
    sources.config = m_refs.config;
    sources.mainData = m_refs.mainData;
    sources.errors = m_refs.errors;
    sources.network = m_refs.network;
    sources.printer = m_refs.printer;
    return sources;
}

QString frmPrint::Item(const QString& name) const
{
    return PrintWindowParts::item(m_refs.config, name);
}

void frmPrint::WriteItem(const QString& name, const QString& text)
{
    PrintWindowParts::writeItem(m_refs.config, name, text);
}

QString frmPrint::ItemPrefix() const
{
    // Any mode but the analysis gets the list's prefix, so this is meaningful in the two lap modes
    // only. Callers append the rest, as in LAP_LIST_ZOOM.
    return m_mode == LapAnalysisMode ? QStringLiteral("LAP_ANALYSIS") : QStringLiteral("LAP_LIST");
}

QString frmPrint::EachClassText() const
{
    return PrintItems::FlagText(chkEachClass->isChecked());
}

void frmPrint::setPrintMode(int mode)
{
    // A mode outside the range changes nothing and does not show the window. The test relies on
    // these two being the lowest and highest mode.
    if (mode < ResultFlashMode || mode > LapAnalysisMode)
        return;
    m_mode = mode;
    m_isLoading = true;

    // Filled only while empty, so a later call keeps the list and its current choice, and a list
    // that stayed empty is tried again.
    if (cboPrinter->count() == 0)
        PrinterChoice::FillPrinterList(*cboPrinter, Device());
    // Runs on the first call only, so the defaults of 100 percent and 10 mm are not set again when
    // the job changes. The percent stored with each entry is what ZoomPercent reads and SelectZoom
    // searches for.
    if (cboZoomRatio->count() == 0) {
        const struct {
            const char* text;
            qint32 percent;
        } zooms[] = {{"等倍", 100},
                     {"200%", 200},
                     {"141% (A4→A3 B5→B4)", 141},
                     {"123% (B5→A4 A4→B4)", 123},
                     {" 86% (A4→B5 B4→A4)", 86},
                     {" 70% (A3→A4 B4→B5)", 70},
                     {" 50%", 50}};
        for (const auto& zoom : zooms)
            cboZoomRatio->addItem(QString::fromUtf8(zoom.text), zoom.percent);
        cboZoomRatio->setCurrentIndex(0);
        txtMarginTop->setText(QStringLiteral("10"));
        txtMarginLeft->setText(QStringLiteral("10"));
    }
    lblInfo->clear();

    const auto selectPrinter = [this](const QString& name) {
        const int row = cboPrinter->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A stored printer that is no longer listed leaves the current one selected.
        if (row >= 0)
            cboPrinter->setCurrentIndex(row);
    };
    const auto number = [this](const QString& name) { return wholeNumber(Item(name)); };

    switch (mode) {
    case ResultFlashMode:
        setWindowTitle(QStringLiteral("成績速報印刷"));
        picOption[1]->show();
        // The page range is not stored; each call for this job starts again from 1 to 999.
        txtStartPage->setText(QStringLiteral("1"));
        txtEndPage->setText(QStringLiteral("999"));
        picOption[0]->hide();
        cboOrientation->hide();
        chkEachClass->show();
        chkEachClass->setChecked(PrintItems::Flag(Item(QStringLiteral("RESULT_EACHCLASS"))));
        // The printer comes before the paper: changing it clears the paper list, which would
        // discard a paper selected earlier.
        selectPrinter(Item(QStringLiteral("RESULT_PRINTER")));
        selectByValue(cboPaperSize, number(QStringLiteral("RESULT_PAPER")));
        break;
    case LapListMode:
    case LapAnalysisMode: {
        setWindowTitle(mode == LapListMode ? QStringLiteral("ラップ一覧印刷") : QStringLiteral("ラップ解析印刷"));
        const QString prefix = ItemPrefix();
        picOption[0]->show();
        cboOrientation->show();
        picOption[1]->hide();
        chkEachClass->show();
        chkEachClass->setChecked(PrintItems::Flag(Item(prefix + QStringLiteral("_EACHCLASS"))));
        const QString marginX = Item(prefix + QStringLiteral("_MARGIN_X"));
        // An empty item leaves the box as it is, which is 10 on first use and otherwise the text
        // from the previous call.
        if (!marginX.isEmpty())
            txtMarginLeft->setText(marginX);
        const QString marginY = Item(prefix + QStringLiteral("_MARGIN_Y"));
        if (!marginY.isEmpty())
            txtMarginTop->setText(marginY);
        // The same order matters here, for the orientation as well as the paper.
        selectPrinter(Item(prefix + QStringLiteral("_PRINTER")));
        selectByValue(cboPaperSize, number(prefix + QStringLiteral("_PAPER")));
        selectByValue(cboOrientation, number(prefix + QStringLiteral("_ORIENTATION")));
        SelectZoom(PrintItems::Number(Item(prefix + QStringLiteral("_ZOOM"))));
        break;
    }
    // The prize and no-return lists. They offer no split by class, so the box is cleared as well
    // as hidden.
    default: {
        const QString job = mode == PrizeListMode ? QStringLiteral("PRIZE") : QStringLiteral("NORET");
        setWindowTitle(mode == PrizeListMode ? QStringLiteral("表彰者リスト印刷")
                                             : QStringLiteral("未帰還者リスト印刷"));
        picOption[0]->hide();
        picOption[1]->hide();
        cboOrientation->hide();
        chkEachClass->setChecked(false);
        chkEachClass->hide();
        selectPrinter(Item(job + QStringLiteral("_PRINTER")));
        selectByValue(cboPaperSize, number(job + QStringLiteral("_PAPER")));
        break;
    }
    }

    m_isLoading = false;
    // Read before ShowForm, so that only a window just opened is centred and an open one stays
    // where the operator moved it.
    const bool wasVisible = isVisible();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    if (!wasVisible && parentWidget()) {
        // Centred on its owner.
        const QRect owner = parentWidget()->frameGeometry();
        // With the owner's centre at 500, 400 and a window of 318 by 210 pixels, whose own centre
        // is 158, 104, the corner goes to 342, 296.
        move(owner.center() - rect().center());
    }
    raise();
    activateWindow();
    // Draws the window now, since the count below keeps the event loop from painting it until it
    // returns.
    repaint();
    if (cboPrinter->count() == 0) {
        CloseWithoutPrinter();
        return;
    }
    CountPages();
}

bool frmPrint::event(QEvent* event)
{
    // Catches an empty printer list whenever the window is activated; a negative m_mode holds the
    // check back.
    if (event->type() == QEvent::WindowActivate && cboPrinter->count() == 0 && m_mode >= 0)
        CloseWithoutPrinter();
    return FunctionWindow::event(event);
}

bool frmPrint::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a page-range box selects its whole text; after the focus
    // has arrived, or the click that brought it would undo the selection.
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return FunctionWindow::eventFilter(watched, event);
}

void frmPrint::CloseWithoutPrinter()
{
    // event and setPrintMode can both arrive here for the same empty list. Closing before raising
    // the error means a second arrival finds the window hidden and adds no second message.
    if (!isVisible())
        return;
    close();
    m_refs.raiseError(PrinterChoice::NoPrinter);
}

void frmPrint::PrinterChosen()
{
    {
        // Clearing changes the current index, which would start a recount on emptied lists. The
        // blockers end with this scope, and m_isLoading covers the refilling below.
        const QSignalBlocker quietPapers(cboPaperSize);
        const QSignalBlocker quietOrientations(cboOrientation);
        cboPaperSize->clear();
        cboOrientation->clear();
    }
    if (cboPrinter->count() == 0 || cboPrinter->currentIndex() < 0)
        return;
    // The old value is put back at the end rather than false, because this may run inside
    // setPrintMode, which must stay in its loading state.
    const bool wasLoading = m_isLoading;
    m_isLoading = true;

    // The choice stays the program's printer even when the dialog is then
    // closed without printing.
    PrintDevice& device = Device();
    device.selectPrinter(cboPrinter->currentText());
    for (const PrinterChoice::Paper& paper : PrinterChoice::SheetPapers(device))
        cboPaperSize->addItem(paper.text, paper.code);
    const int current = device.PaperSize();
    (void)device.setPaperSize(current);
    // A list selects its first entry by itself; a current paper the printer
    // does not list must leave none selected, so that the printer keeps it.
    if (!selectByValue(cboPaperSize, current))
        cboPaperSize->setCurrentIndex(-1);
    cboOrientation->addItem(QStringLiteral("縦"), 1);
    cboOrientation->addItem(QStringLiteral("横"), 2);
    // Orientation 1 selects the first entry; any other value selects the second.
    cboOrientation->setCurrentIndex(device.Orientation() == 1 ? 0 : 1);
    // Each paper the printer offers shows whole; the window widens for a
    // printer with longer names.
    CaptionFit::Fit(*cboPaperSize);
    CaptionFit::Fit(*cboOrientation);

    m_isLoading = wasLoading;
    if (!wasLoading)
        CountPages();
}

qint32 frmPrint::SelectedPaper() const
{
    // With no entry selected the printer's own paper size applies, the case PrinterChosen leaves
    // when the current paper is not listed.
    if (cboPaperSize->currentIndex() >= 0)
        return cboPaperSize->currentData().toInt();
    return Device().PaperSize();
}

qint32 frmPrint::SelectedOrientation() const
{
    // Returns 1 or 2 from the entry's data, or -1 when nothing is selected.
    return cboOrientation->currentIndex() >= 0 ? cboOrientation->currentData().toInt() : -1;
}

double frmPrint::ZoomPercent() const
{
    // A chosen entry gives its stored percent. Typed text has no entry behind it and is read as a
    // whole percent, so 141.4 becomes 141 and text without a number becomes 0.
    if (cboZoomRatio->currentIndex() >= 0 && cboZoomRatio->currentData().toInt() != 0)
        return cboZoomRatio->currentData().toInt();
    return wholeNumber(cboZoomRatio->currentText());
}

void frmPrint::SelectZoom(double ratio)
{
    // Zero or a value that is not finite leaves the zoom as it stands.
    if (ratio == 0 || !std::isfinite(ratio))
        return;
    // Rounding absorbs floating-point error: 0.57 * 100 comes out just under 57, and cutting it
    // off would give 56.
    const double percent = NumberText::roundHalfEven(ratio * 100.0);
    if (std::abs(percent) <= std::numeric_limits<qint32>::max() && selectByValue(cboZoomRatio, qint32(percent)))
        return;
    // A percent missing from the list is shown as text, such as "57 %". The index goes to -1 first
    // because that clears the text, and because ZoomPercent reads the text only when no entry is
    // selected.
    const QSignalBlocker quiet(cboZoomRatio);
    cboZoomRatio->setCurrentIndex(-1);
    cboZoomRatio->setEditText(QString::number(qint64(percent)) + QStringLiteral(" %"));
}

void frmPrint::ZoomTyped(const QString& text)
{
    // Typing does not recount the pages.
    basCommonGeneral::comboTextTyped(cboZoomRatio, text);
}

void frmPrint::Busy(bool busy)
{
    // Calls come in pairs. The early returns in CountPages and Output lie before Busy(true), so
    // they leave no wait cursor behind.
    basCommonGeneral::SetWaitCursor(busy, m_refs.mainForm);
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmPrint::CountPages()
{
    // Without a printer, configuration or data there is nothing to count, and the info label keeps
    // its text.
    if (cboPrinter->count() == 0 || !m_refs.config || !m_refs.mainData)
        return;
    Busy(true);
    const QString eachClass = EachClassText();
    if (m_mode == ResultFlashMode || m_mode == LapListMode || m_mode == LapAnalysisMode) {
        lblInfo->setText(PagesCaption + QStringLiteral("計算中"));
        // Painted at once, because the count runs on this thread and would otherwise finish before
        // the notice appeared.
        lblInfo->repaint();
        qint32 pages = 0;
        if (m_mode == ResultFlashMode) {
            // The range boxes are not passed, so editing them does not change the count shown.
            pages = basPrint::PrintResultFlash(Sources(), cboPrinter->currentText(), SelectedPaper(), eachClass, 0,
                                               true, 0, 0);
        } else {
            // The zoom goes in as a ratio: 141 percent becomes 1.41. Paper and orientation come
            // from the lists, so an unsaved choice is counted too.
            pages = basPrintLap::PrintLapList(Sources(), m_mode == LapAnalysisMode, eachClass,
                                              cboPrinter->currentText(), SelectedPaper(), SelectedOrientation(),
                                              float(ZoomPercent() / 100.0),
                                              float(PrintItems::Number(txtMarginLeft->text())),
                                              float(PrintItems::Number(txtMarginTop->text())), true, 0, 0);
        }
        lblInfo->setText(PagesCaption + QString::number(pages) + QStringLiteral("ページ"));
    } else {
        lblInfo->clear();
    }
    Busy(false);
}

void frmPrint::Output()
{
    if (!m_refs.config || !m_refs.mainData)
        return;
    // Events handled during the message box or the printing may destroy the window; the pointer
    // then reads null.
    const QPointer<frmPrint> self(this);
    const QString printer = cboPrinter->currentText();
    const QString paper = QString::number(SelectedPaper());
    const QString eachClass = EachClassText();
    switch (m_mode) {
    case ResultFlashMode: {
        Busy(true);
        // The choices are stored before printing and stay stored if the print fails. The print
        // call itself gets empty text and -1 in their place.
        WriteItem(QStringLiteral("RESULT_PRINTER"), printer);
        WriteItem(QStringLiteral("RESULT_PAPER"), paper);
        WriteItem(QStringLiteral("RESULT_EACHCLASS"), eachClass);
        // Unlike the count, this call passes the typed range; a box without a number gives 0. For
        // a result above 0 at 14:05:09, the message sent is "PrintResult:14:05:09|".
        const qint32 printed = basPrint::PrintResultFlash(Sources(), QString(), -1, QString(), 0, false,
                                                          wholeNumber(txtStartPage->text()),
                                                          wholeNumber(txtEndPage->text()));
        Busy(false);
        // Only a flash that came out has a print time: after a failed one
        // no program may show it as printed.
        if (printed > 0 && m_refs.network)
            m_refs.network->SendData(
                -1, QStringLiteral("PrintResult:") + ProgramClock::now().toString(QStringLiteral("HH:mm:ss"))
                        + QStringLiteral("|"));
        break;
    }
    case PrizeListMode:
        Busy(true);
        WriteItem(QStringLiteral("PRIZE_PRINTER"), printer);
        WriteItem(QStringLiteral("PRIZE_PAPER"), paper);
        basPrint::PrintPrizeList(Sources(), QString(), -1);
        Busy(false);
        break;
    case NoReturnListMode: {
        // Up to 99 runners print without a question; from 100 on the operator has to confirm.
        const qint32 notReturned = m_refs.mainData->RunnerCount(mdrNoRet);
        if (notReturned > 99) {
            const QMessageBox::StandardButton answer =
                m_refs.messageBox(this, QMessageBox::Question, windowTitle(),
                                  QStringLiteral("未帰還者は") + QString::number(notReturned)
                                      + QStringLiteral("人もいますが印刷しますか？"),
                                  QMessageBox::Yes | QMessageBox::No);
            // The pointer is tested first, so closeHeld is not called on a destroyed window.
            // Answering no leaves the window open and the stored items unchanged, since nothing
            // has been written yet.
            if (!self || closeHeld() || answer != QMessageBox::Yes)
                return;
        }
        Busy(true);
        WriteItem(QStringLiteral("NORET_PRINTER"), printer);
        WriteItem(QStringLiteral("NORET_PAPER"), paper);
        basPrint::PrintNoReturnList(Sources(), QString(), -1);
        Busy(false);
        break;
    }
    case LapListMode:
    case LapAnalysisMode: {
        Busy(true);
        const QString prefix = ItemPrefix();
        WriteItem(prefix + QStringLiteral("_PRINTER"), printer);
        WriteItem(prefix + QStringLiteral("_PAPER"), paper);
        WriteItem(prefix + QStringLiteral("_EACHCLASS"), eachClass);
        // The margins are stored as typed, and setPrintMode puts the same text back into the
        // boxes.
        WriteItem(prefix + QStringLiteral("_MARGIN_X"), txtMarginLeft->text());
        WriteItem(prefix + QStringLiteral("_MARGIN_Y"), txtMarginTop->text());
        WriteItem(prefix + QStringLiteral("_ORIENTATION"), QString::number(SelectedOrientation()));
        // Stored as a ratio, so 141 percent is written as 1.41, which SelectZoom turns back into
        // 141 when the window next loads.
        WriteItem(prefix + QStringLiteral("_ZOOM"), QString::number(ZoomPercent() / 100.0));
        basPrintLap::PrintLapList(Sources(), m_mode == LapAnalysisMode, QString(), QString(), -1, -1, 0, 0, 0,
                                  false, 0, 0);
        Busy(false);
        break;
    }
    // A mode without a job prints nothing and leaves the window open.
    default:
        return;
    }
    // The window may have been destroyed during the job, so it is closed only if it still exists.
    if (self)
        close();
}
