#include "frmBroadcastPrint.h"

#include <common/print/CbasPrinter.h>
#include <common/print/CclsPrintPaper.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrintFont.h>
#include <common/ui/basCommonGeneral.h>
#include <function/printing/PrinterChoice.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

namespace {

struct ProgramObjects {
    QPointer<QWidget> mainForm;
    QPointer<clsVezuvuErrorSystem> errors;
};

ProgramObjects& programObjects()
{
    static ProgramObjects objects;
    return objects;
}

const QString FixedPitchFace = QStringLiteral("ＭＳ ゴシック");

// The block's lines, line 0 the title. The views end every line with CR LF,
// so the empty piece after the last one is no line: it would take a slot and
// start an empty page after a block that fills its last page exactly.
QStringList blockLines(const QString& block)
{
    QStringList lines = block.split(QStringLiteral("\r\n"));
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

frmBroadcastPrint::frmBroadcastPrint(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBroadcastPrint"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("印刷"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto place = [](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top),
                            basCommonGeneral::TwipsToPixels(width), basCommonGeneral::TwipsToPixels(height));
    };
    auto* label13 = new QLabel(QStringLiteral("プリンタ"), this);
    label13->setObjectName(QStringLiteral("Label13"));
    place(label13, 180, 180, 1155, 255);
    // A larger screen font needs more than the design's height for a caption.
    label13->resize(label13->width(), std::max(label13->height(), label13->sizeHint().height()));
    m_cboPrinter = new QComboBox(this);
    m_cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    place(m_cboPrinter, 1560, 120, 2895, 300);
    auto* label14 = new QLabel(QStringLiteral("用紙サイズ"), this);
    label14->setObjectName(QStringLiteral("Label14"));
    place(label14, 180, 540, 1155, 255);
    label14->resize(label14->width(), std::max(label14->height(), label14->sizeHint().height()));
    m_cboPaperSize = new QComboBox(this);
    m_cboPaperSize->setObjectName(QStringLiteral("cboPaperSize"));
    place(m_cboPaperSize, 1560, 480, 2895, 300);
    // Filled as the printer is chosen but never shown: the page is always
    // printed upright.
    m_cboOrientation = new QComboBox(this);
    m_cboOrientation->setObjectName(QStringLiteral("cboOrientation"));
    place(m_cboOrientation, 600, 960, 795, 300);
    m_cboOrientation->hide();
    m_cmdOutput = new QPushButton(QStringLiteral("印刷"), this);
    m_cmdOutput->setObjectName(QStringLiteral("cmdOutput"));
    place(m_cmdOutput, 1860, 900, 1215, 435);
    m_cmdOutput->setDefault(true);
    m_cmdOutput->setAutoDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("閉じる"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    place(m_cmdCancel, 3240, 900, 1215, 435);
    setFixedSize(basCommonGeneral::TwipsToPixels(4635), basCommonGeneral::TwipsToPixels(1425));

    connect(m_cboPrinter, &QComboBox::currentIndexChanged, this, &frmBroadcastPrint::cboPrinter_Click);
    connect(m_cmdOutput, &QPushButton::clicked, this, &frmBroadcastPrint::cmdOutput_Click);
    // Esc rejects the dialog, which closes it like the button does.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [] { basCommonGeneral::FocusMainForm(programObjects().mainForm); });
}

frmBroadcastPrint::~frmBroadcastPrint() = default;

void frmBroadcastPrint::setProgramObjects(QWidget* mainForm, clsVezuvuErrorSystem* errors)
{
    programObjects().mainForm = mainForm;
    programObjects().errors = errors;
}

void frmBroadcastPrint::PrintExpression(const QString& block)
{
    m_printExpression = block;
    m_printFontSize = DefaultFontSize;
    if (m_cboPrinter->count() == 0) {
        m_cboPrinter->blockSignals(true);
        const bool any = PrinterChoice::FillPrinterList(*m_cboPrinter, device());
        m_cboPrinter->blockSignals(false);
        if (any)
            cboPrinter_Click(0);
    }
    basCommonGeneral::ShowForm(this, 0, mainForm());
}

void frmBroadcastPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Told once, after the dialog is up, so that the caller's own calls on
    // the new dialog still find it.
    if (m_cboPrinter->count() == 0 && !m_noPrinterReported) {
        m_noPrinterReported = true;
        QMetaObject::invokeMethod(this, &frmBroadcastPrint::reportNoPrinter, Qt::QueuedConnection);
    }
}

void frmBroadcastPrint::reportNoPrinter()
{
    raiseError(PrinterChoice::NoPrinter);
    close();
}

void frmBroadcastPrint::cboPrinter_Click(int row)
{
    m_cboPaperSize->clear();
    m_cboOrientation->clear();
    if (row < 0 || m_cboPrinter->count() == 0)
        return;
    // The choice stays the program's printer, so the next dialog lists it
    // first, even when this one is closed without printing.
    device().selectPrinter(m_cboPrinter->itemText(row));
    const int current = device().PaperSize();
    for (const PrinterChoice::Paper& paper : PrinterChoice::SheetPapers(device()))
        m_cboPaperSize->addItem(paper.text, paper.code);
    // A current paper that the printer does not report leaves nothing
    // selected; printing then keeps the current paper.
    m_cboPaperSize->setCurrentIndex(m_cboPaperSize->findData(current));
    m_cboOrientation->addItem(QStringLiteral("縦"), 1);
    m_cboOrientation->addItem(QStringLiteral("横"), 2);
    m_cboOrientation->setCurrentIndex(device().Orientation() == 1 ? 0 : 1);
}

void frmBroadcastPrint::cmdOutput_Click()
{
    if (m_cboPrinter->count() == 0)
        return;
    const int paperCode =
        m_cboPaperSize->currentIndex() >= 0 ? m_cboPaperSize->currentData().toInt() : device().PaperSize();
    const Status printed = printBlock(paperCode);
    if (!printed) {
        // Nothing of a failed print may come out half done; the operator can
        // pick another printer or paper and try again.
        device().KillDoc();
        // A file not written, or kept as printed, is named with its reason.
        raiseError(printed.error().isEmpty() ? PrintFailedText : PrintFailedText + u'\n' + printed.error());
        return;
    }
    close();
}

Status frmBroadcastPrint::printBlock(int paperCode)
{
    const QStringList lines = blockLines(m_printExpression);
    // The job goes by its title ("M21A - スタートリスト"), in the print queue
    // and as the name of a PDF file.
    device().setDocumentName(lines.value(0).simplified());
    CclsPrintPaper page(&device());
    if (Status s = page.Init(paperCode, 1, MarginX, MarginY, PageWidth, PageHeight); !s)
        return s;
    const int linesPerPage = int(page.VirtualHeight() / LineHeight);
    const PrintFont bodyFont{FixedPitchFace, m_printFontSize, true};
    const PrintFont titleFont{FixedPitchFace, TitleFontSize, true};

    if (Status s = page.PrintText(lines.value(0), titleFont, 0, 0, page.VirtualWidth(), LineHeight, 1, 1, false, 1,
                                  0, false);
        !s)
        return s;
    // The title takes slot 0 of the first page and slot 1 stays empty.
    int slot = 2;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (linesPerPage - slot < 1) {
            if (Status s = device().NewPage(); !s)
                return s;
            slot = 0;
        }
        // Every line of a block has the same byte width and the face is fixed
        // pitch, so centring each line keeps the block's columns.
        if (Status s = page.PrintText(lines.at(i), bodyFont, 0, slot * LineHeight, page.VirtualWidth(), LineHeight,
                                      1, 1, false, 1, 0, false);
            !s)
            return s;
        ++slot;
    }
    return device().EndDoc();
}

void frmBroadcastPrint::raiseError(const QString& text)
{
    if (clsVezuvuErrorSystem* errors = programObjects().errors) {
        errors->RaiseError(text, VEZUVU_ERROR_PRIVATE);
        return;
    }
    // The program never set its error object: a fault of the program, but
    // the operator's message must still go somewhere.
    qWarning("%s:%d: frmBroadcastPrint has no error object: %s", __FILE__, __LINE__, qUtf8Printable(text));
}

PrintDevice& frmBroadcastPrint::device() const
{
    return m_device ? *m_device : CbasPrinter::CurrentPrinter();
}

QWidget* frmBroadcastPrint::mainForm() const
{
    return parentWidget() ? parentWidget() : programObjects().mainForm.data();
}
