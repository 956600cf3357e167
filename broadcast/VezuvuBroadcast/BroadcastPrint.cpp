#include "BroadcastPrint.h"

#include <QPointer>
#include <QWidget>

namespace BroadcastPrint {

namespace {

QPointer<QWidget>& mainFormRef()
{
    static QPointer<QWidget> mainForm;
    return mainForm;
}

} // namespace

void SetMainForm(QWidget* mainForm)
{
    mainFormRef() = mainForm;
}

void OpenPrintDialog(const QString& block, std::optional<float> fontSize)
{
    // TODO(lead): open the shared print dialog here once VezuvuBlockPrint is
    // linked: auto* dialog = new frmBroadcastPrint; dialog->PrintExpression(block);
    // if (fontSize) dialog->PrintFontSize(*fontSize);
    // basCommonGeneral::ShowForm(dialog, 0, mainFormRef());
    Q_UNUSED(block);
    Q_UNUSED(fontSize);
}

Opener DefaultOpener()
{
    return &OpenPrintDialog;
}

} // namespace BroadcastPrint
