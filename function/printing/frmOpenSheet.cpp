/*
 * Collects what a print of the reception sheets needs and starts it. showWindow runs Load when the
 * window was hidden; Load fills the lists, and printStep reads them back and makes one call to
 * basPrintOpenSheet::Print, after which the window closes. Class rows, print types and papers
 * carry their codes as item data, so printing never depends on the displayed text. A chosen
 * printer is set at once on the device that device() returns, and the paper list and the print job
 * use that same device.
 */
#include "frmOpenSheet.h"

#include "PrintJobParts.h"
#include "PrinterChoice.h"
#include "basPrintOpenSheet.h"

#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsOpenDatabase.h>
#include <function/facade/basStandardFunction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

frmOpenSheet::frmOpenSheet(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmOpenSheet"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_cboPrinter = new QComboBox(this);
    m_cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    m_cboPaperSize = new QComboBox(this);
    m_cboPaperSize->setObjectName(QStringLiteral("cboPaperSize"));
    m_cboPrintType = new QComboBox(this);
    m_cboPrintType->setObjectName(QStringLiteral("cboPrintType"));

    m_fraRange = new QGroupBox(QStringLiteral("印刷範囲"), this);
    m_fraRange->setObjectName(QStringLiteral("fraRange"));
    m_optRange[0] = new QRadioButton(QStringLiteral("全てのクラス"), m_fraRange);
    m_optRange[1] = new QRadioButton(QStringLiteral("一部のクラス"), m_fraRange);
    m_optRange[0]->setObjectName(QStringLiteral("optRange0"));
    m_optRange[1]->setObjectName(QStringLiteral("optRange1"));
    m_lstRange = new QListWidget(m_fraRange);
    m_lstRange->setObjectName(QStringLiteral("lstRange"));
    auto* rangeLayout = new QVBoxLayout(m_fraRange);
    rangeLayout->addWidget(m_optRange[0]);
    rangeLayout->addWidget(m_optRange[1]);
    rangeLayout->addWidget(m_lstRange);

    m_chkGsys = new QCheckBox(QStringLiteral("ＧＳＹＳ用チェックサムを印刷する"), this);
    m_chkGsys->setObjectName(QStringLiteral("chkGsys"));
    m_command1 = new QPushButton(QStringLiteral("印刷"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setDefault(true);
    m_command1->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
    auto* command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    command2->setObjectName(QStringLiteral("Command2"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("プリンタ"), this), 0, 0);
    fields->addWidget(m_cboPrinter, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("用紙サイズ"), this), 1, 0);
    fields->addWidget(m_cboPaperSize, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("印刷内容"), this), 2, 0);
    fields->addWidget(m_cboPrintType, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_command1);
    buttons->addWidget(command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_fraRange);
    layout->addWidget(m_chkGsys);
    layout->addLayout(buttons);
    // The window follows the layout's size hint, so it shrinks when printTypeChosen hides the
    // range group and grows when the group returns.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires for the user's choices alone, so Load has to call printerChosen itself.
    connect(m_cboPrinter, &QComboBox::activated, this, &frmOpenSheet::printerChosen);
    connect(m_cboPrintType, &QComboBox::currentIndexChanged, this, &frmOpenSheet::printTypeChosen);
    connect(m_optRange[0], &QRadioButton::toggled, this, &frmOpenSheet::rangeChosen);
    connect(m_optRange[1], &QRadioButton::toggled, this, &frmOpenSheet::rangeChosen);
    connect(m_command1, &QPushButton::clicked, this, [this] { runHandler([this] { printStep(); }); });
    connect(command2, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

PrintDevice& frmOpenSheet::device() const
{
    return m_device ? *m_device : CbasPrinter::CurrentPrinter();
}

void frmOpenSheet::showWindow()
{
    // Read before ShowForm makes the window visible. A window that is already open keeps its ticks
    // and choices.
    const bool load = !isVisible();
    if (load)
        Load();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    raise();
    activateWindow();
    if (m_cboPrinter->count() == 0) {
        close();
        m_refs.raiseError(PrinterChoice::NoPrinter);
    }
}

void frmOpenSheet::Load()
{
    if (PrinterChoice::FillPrinterList(*m_cboPrinter, device())) {
        printerChosen(0);
    } else {
        m_cboPaperSize->clear();
    }

    m_lstRange->clear();
    if (m_refs.mainData && m_refs.openData) {
        // The class index goes into the item because a row number need not equal it; printStep
        // hands these indexes on.
        for (qint32 index : basPrintOpenSheet::ClassesWithSlots(*m_refs.mainData, *m_refs.openData)) {
            auto* item = new QListWidgetItem(m_refs.mainData->ClassData(index)->ClassName(), m_lstRange);
            item->setData(Qt::UserRole, index);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    // When this button is already checked, setChecked emits no toggled signal, so rangeChosen is
    // called directly to set the list's enabled state.
    m_optRange[0]->setChecked(true);
    rangeChosen();

    // Clearing and adding change the current index, which would run printTypeChosen on a
    // half-filled list. The first entry added already becomes current, so setCurrentIndex(0) emits
    // nothing and the handler is called by hand.
    m_cboPrintType->blockSignals(true);
    m_cboPrintType->clear();
    m_cboPrintType->addItem(QStringLiteral("受付用紙"), int(basPrintOpenSheet::Reception));
    m_cboPrintType->addItem(QStringLiteral("受付用紙＋控え"), int(basPrintOpenSheet::ReceptionWithStub));
    m_cboPrintType->addItem(QStringLiteral("代走申告用紙"), int(basPrintOpenSheet::PinchRunnerForm));
    m_cboPrintType->blockSignals(false);
    m_cboPrintType->setCurrentIndex(0);
    printTypeChosen(0);
    m_chkGsys->setChecked(false);
}

void frmOpenSheet::printerChosen(int row)
{
    m_cboPaperSize->clear();
    if (row < 0 || m_cboPrinter->count() == 0)
        return;
    // The choice stays the program's printer even when the window is then
    // cancelled.
    device().selectPrinter(m_cboPrinter->itemText(row));
    for (const PrinterChoice::Paper& paper : PrinterChoice::SheetPapers(device()))
        m_cboPaperSize->addItem(paper.text, paper.code);
    // Without a listed paper nothing is selected, and printStep falls back to the device's own
    // paper size.
    m_cboPaperSize->setCurrentIndex(m_cboPaperSize->count() > 0 ? 0 : -1);
}

void frmOpenSheet::printTypeChosen(int row)
{
    const int type = m_cboPrintType->itemData(row).toInt();
    m_fraRange->setVisible(type != basPrintOpenSheet::PinchRunnerForm);
}

void frmOpenSheet::rangeChosen()
{
    m_lstRange->setEnabled(m_optRange[1]->isChecked());
}

void frmOpenSheet::printStep()
{
    if (!m_refs.mainData || !m_refs.openData)
        return;
    const int type = m_cboPrintType->currentData().toInt();
    // Guards the cast to PrintType below, and relies on Reception and PinchRunnerForm being the
    // lowest and highest type.
    if (type < basPrintOpenSheet::Reception || type > basPrintOpenSheet::PinchRunnerForm) {
        close();
        return;
    }
    QList<qint32> classes;
    for (int i = 0; i < m_lstRange->count(); ++i) {
        const QListWidgetItem* item = m_lstRange->item(i);
        // With all classes chosen the ticks are ignored. For listed indexes 2, 5 and 7 with only 5
        // ticked, the first option yields 2, 5, 7 and the second yields 5.
        if (m_optRange[0]->isChecked() || item->checkState() == Qt::Checked)
            classes << item->data(Qt::UserRole).toInt();
    }
    // A sheet job without a class closes the window with no message; the pinch-runner form needs
    // no class and goes on.
    if (type != basPrintOpenSheet::PinchRunnerForm && classes.isEmpty()) {
        close();
        return;
    }
    const int paper = m_cboPaperSize->currentIndex() >= 0 ? m_cboPaperSize->currentData().toInt()
                                                           : device().PaperSize();
    const Status printed = basPrintOpenSheet::Print(*m_refs.mainData, *m_refs.openData, &device(), paper,
                                                    basPrintOpenSheet::PrintType(type), classes,
                                                    m_chkGsys->isChecked());
    // A failed print is reported, and the window closes just as after a good one.
    if (!printed)
        m_refs.raiseError(PrintJobParts::failureText(printed));
    close();
}
