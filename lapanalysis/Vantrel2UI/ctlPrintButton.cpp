#include "ctlPrintButton.h"

#include "LapClasses.h"

#include <common/print/CclsPrintBook.h>
#include <common/print/PrintDevice.h>
#include <common/print/frmPrintPreview.h>

#include <exception>

namespace Vantrel2UI {

namespace {

// The result list's own scale fits a line to the page; these margins are
// those of the category print dialog's lists.
constexpr float Margin = 15;

} // namespace

ctlPrintButton::ctlPrintButton(QWidget* parent)
    : QPushButton(QStringLiteral("印刷"), parent)
{
    setObjectName(QStringLiteral("ctlPrintButton"));
    connect(this, &QPushButton::clicked, this, &ctlPrintButton::PrintTarget);
}

ctlPrintButton::~ctlPrintButton() = default;

void ctlPrintButton::SetLapDataSet(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet)
{
    // The target stays: a host may target the class before it hands over
    // the data set, and a class of an earlier data set is simply not found.
    m_lapDataSet = std::move(lapDataSet);
}

void ctlPrintButton::SetTargetClass(std::shared_ptr<Vantrel2::_clsClassData> targetClass)
{
    m_targetClass = std::move(targetClass);
}

void ctlPrintButton::PrintTarget()
{
    if (!m_lapDataSet || !m_targetClass)
        return;
    int index = -1;
    for (int i = 0; i < m_lapDataSet->ClassCount(); ++i) {
        if (m_lapDataSet->ClassData(i + 1) == m_targetClass) {
            index = i;
            break;
        }
    }
    const auto results = LapClasses::ClassResults(m_lapDataSet, index);
    if (!results)
        return;
    const auto ui = m_lapDataSet->FileControl()->UserInterface();
    const auto book = m_lapDataSet->NewPrintBook();
    PrintDevice* printer = book->PrinterObject();
    const int paper = printer ? printer->PaperSize() : 9;
    const int orientation = printer ? printer->Orientation() : 1;
    if (const Status ready = book->Init(QString(), paper, orientation, Margin, Margin, Margin, Margin, 1); !ready) {
        if (ui)
            ui->ShowMessage(ready.error());
        return;
    }
    try {
        m_lapDataSet->GraphicControl()->PrintResult(results, book);
    } catch (const std::exception& e) {
        if (ui)
            ui->ShowMessage(QString::fromStdString(e.what()));
        return;
    }
    frmPrintPreview preview;
    preview.DataSet(*book);
}

} // namespace Vantrel2UI
