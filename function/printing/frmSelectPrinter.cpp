/*
 * Lets the operator pick a printer and paper, then prints one runner's lap sheet or penalty report
 * with them. The two public calls differ only in the mode they hand to request(), which stores
 * runner and mode and shows the window. Nothing is printed until the print button runs
 * Command1_Click(); it reads the stored pair at that moment, so the last request before the click
 * decides what is printed.
 */
#include "frmSelectPrinter.h"

#include "PersonalPrintSources.h"
#include "PrintJobParts.h"
#include "PrintWindowParts.h"

#include <common/NumberText.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/PrinterSetting/PrinterSetting.h>
#include <function/facade/basStandardFunction.h>

#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <exception>

namespace {

using PrintJobParts::PrintFailed;

using PrintWindowParts::button;
using PrintWindowParts::PanelColor;
using PrintWindowParts::place;

} // namespace

frmSelectPrinter::frmSelectPrinter(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmSelectPrinter"));
    setWindowTitle(QStringLiteral("印刷"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("shpBack"));
    panel->setFrameShape(QFrame::Box);
    panel->setStyleSheet(QStringLiteral("QFrame#shpBack { background-color: #E0E0E0; border: 1px solid black; }"));
    place(panel, 60, 60, 4815, 1635);

    prtSetteing = new PrinterSetting(this);
    prtSetteing->setObjectName(QStringLiteral("prtSetteing"));
    prtSetteing->setBackColor(PanelColor);
    place(prtSetteing, 300, 240, 4290, 660);

    Command1 = button(this, "Command1", QStringLiteral("印刷"));
    Command1->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
    place(Command1, 1740, 1080, 1395, 495);
    Command2 = button(this, "Command2", QStringLiteral("キャンセル"));
    place(Command2, 3240, 1080, 1395, 495);

    connect(Command1, &QPushButton::clicked, this, [this] { runHandler([this] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);

    // The program's current printer is the one offered first.
    const PrintDevice& current = refs.printer ? *refs.printer : CbasPrinter::CurrentPrinter();
    // Set at construction only; request() does not touch the control again.
    prtSetteing->setPrinterName(current.DeviceName());

    setFixedSize(basCommonGeneral::TwipsToPixels(4920), basCommonGeneral::TwipsToPixels(1740));
}

void frmSelectPrinter::PrintPersonalLap(qint32 ID)
{
    request(ID, PersonalLapMode);
}

void frmSelectPrinter::PrintPenaReport(qint32 ID)
{
    request(ID, PenaReportMode);
}

void frmSelectPrinter::request(qint32 id, Mode mode)
{
    m_id = QString::number(id);
    m_mode = mode;
    // Read before ShowForm(), since afterwards the window would count as visible in either case. A
    // window that was already open is not centred again and stays where the operator moved it.
    const bool wasVisible = isVisible();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    if (!wasVisible && parentWidget()) {
        // Centred on its owner.
        const QRect owner = parentWidget()->frameGeometry();
        // The window's own centre is taken off the owner's: an owner centred at (499, 399) and a
        // window whose rect() centre is (163, 57) give a top left corner of (336, 342).
        move(owner.center() - rect().center());
    }
}

void frmSelectPrinter::Command1_Click()
{
    const qint32 id = NumberText::leadingWholeNumber(m_id);
    const QString printerName = prtSetteing->PrinterName();
    const qint32 paper = prtSetteing->PaperSize();
    // Becomes null if the window is destroyed while the print runs, and close() is then skipped.
    const QPointer<frmSelectPrinter> self(this);
    // A print that fails is told, and the window closes all the same.
    try {
        const basPrintLap::EcardPrintSources sources = PersonalPrintSources(m_refs);
        // Any mode other than PersonalLapMode prints the penalty report, so a further mode needs a
        // branch of its own here.
        if (m_mode == PersonalLapMode)
            basPrintLap::OutputPersonalLap(sources, id, printerName, paper, -1);
        else
            basPrintLap::OutputPenaReport(sources, id, printerName, paper);
    } catch (const std::exception& failure) {
        m_refs.raiseError(PrintJobParts::failureText(failure));
    }
    if (self)
        close();
}
