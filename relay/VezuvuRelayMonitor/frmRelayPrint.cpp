/*
 * Puts a printer setting control into the base window's left column and a preview and a print
 * button into its bottom row. Both buttons follow one readiness test, repeated on every change of
 * the printer setting. A press runs PrintDoc, which initialises a book for the chosen printer,
 * paper and orientation, has RelayResultPrint lay out the ticked classes in it and hands it to the
 * preview or the printer. The book lives only for that one call, so nothing laid out is kept
 * between presses.
 */
#include "frmRelayPrint.h"

#include "RelayResultPrint.h"

#include <common/print/CclsPrintBook.h>
#include <common/print/frmPrintPreview.h>
#include <controls/PrinterSetting/PrinterSetting.h>
#include <data/main/clsMainData.h>

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString PrintTag = QStringLiteral("【リレー成績印刷】 ");
const QString NoPrinterText = QStringLiteral("プリンタが見つかりません");

} // namespace

frmRelayPrint::frmRelayPrint(RelayResultContext context, QWidget* parent)
    : RelayResultWindow(std::move(context),
                        {QStringLiteral("PRINT_"),
                         QStringLiteral("印刷"),
                         {QStringLiteral("False"), QStringLiteral("False"), QStringLiteral("False"),
                          QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("True")},
                         QStringLiteral("None")},
                        parent)
{
    setObjectName(QStringLiteral("frmRelayPrint"));
    setWindowTitle(QStringLiteral("印刷"));

    m_prtSetting = new PrinterSetting(this);
    m_prtSetting->setObjectName(QStringLiteral("prtSetting"));
    m_prtSetting->setUseOrientationSetting(true);
    m_prtSetting->setBackColor(0xE0E0E0);
    leftColumn()->addWidget(m_prtSetting);

    m_cmdPreview = bottomButton(QStringLiteral("cmdPreview"), QStringLiteral("プレビュー"), "#FFFFC0");
    m_cmdPrint = bottomButton(QStringLiteral("cmdPrint"), QStringLiteral("印刷"), "#C0FFC0");
    // Enter presses neither of them.
    m_cmdPreview->setAutoDefault(false);
    m_cmdPrint->setAutoDefault(false);
    bottomRow()->addWidget(m_cmdPreview);
    bottomRow()->addWidget(m_cmdPrint);
    connect(m_cmdPreview, &QPushButton::clicked, this, &frmRelayPrint::cmdPreview_Click);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmRelayPrint::cmdPrint_Click);
    connect(m_prtSetting, &PrinterSetting::Changed, this, &frmRelayPrint::updateButtons);
    // The signal reports later changes only, so the buttons' starting state is set by hand, once
    // both buttons and the setting control exist.
    updateButtons();
}

frmRelayPrint::~frmRelayPrint() = default;

bool frmRelayPrint::printerReady() const
{
    // An empty printer name or a paper size of 0 counts as no printer. The buttons, the message on
    // show and PrintDoc all depend on this one test.
    return !m_prtSetting->PrinterName().isEmpty() && m_prtSetting->PaperSize() != 0;
}

void frmRelayPrint::updateButtons()
{
    const bool ready = printerReady();
    m_cmdPreview->setEnabled(ready);
    m_cmdPrint->setEnabled(ready);
}

void frmRelayPrint::showEvent(QShowEvent* event)
{
    RelayResultWindow::showEvent(event);
    // Told once, after the window is up, so that the opener's own calls on
    // the new window still find it.
    if (!printerReady() && !m_noPrinterReported) {
        // Set before the message is queued, so a second show event arriving before the event loop
        // runs does not queue it again.
        m_noPrinterReported = true;
        QMetaObject::invokeMethod(this, [this] { raiseError(NoPrinterText); }, Qt::QueuedConnection);
    }
}

void frmRelayPrint::PrintDoc(bool IsPreview)
{
    // PrintDoc is public and can be reached without the buttons, so it tests the printer itself;
    // the main data is dereferenced below and must be there.
    if (!context().mainData || !printerReady())
        return;
    CclsPrintBook book(context().printDevice);
    book.setDocumentName(QStringLiteral("リレー成績"));
    // Read once, so that Init and LayOut work with the same orientation.
    const int orientation = m_prtSetting->Orientation();
    if (const Status ready = book.Init(m_prtSetting->PrinterName(), m_prtSetting->PaperSize(), orientation, 10, 10,
                                       10, 10, 1);
        !ready) {
        // Nothing is laid out after a failed Init. The button handlers still close the window
        // after this return.
        raiseError(ready.error());
        return;
    }
    RelayResultPrint::LayOut(book, orientation, *context().mainData, tickedClasses(), options());
    if (IsPreview) {
        frmPrintPreview preview;
        preview.DataSet(book);
    } else {
        // A printer failure is told by the book; the window closes anyway.
        book.Execute();
    }
}

void frmRelayPrint::cmdPreview_Click()
{
    PrintDoc(true);
    close();
}

void frmRelayPrint::cmdPrint_Click()
{
    PrintDoc(false);
    // Only the print path writes to the operation log; a preview sends nothing from here.
    sendOperationLog(PrintTag);
    close();
}
