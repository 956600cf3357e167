#include "BroadcastPrint.h"

#include <broadcast/blockprint/frmBroadcastPrint.h>

namespace BroadcastPrint {

void SetProgramObjects(QWidget* mainForm, clsVezuvuErrorSystem* errors)
{
    frmBroadcastPrint::setProgramObjects(mainForm, errors);
}

void OpenPrintDialog(const QString& block, std::optional<float> fontSize)
{
    // The dialog shows itself over the main window and deletes itself once
    // it has printed or been closed.
    auto* dialog = new frmBroadcastPrint;
    dialog->PrintExpression(block);
    if (fontSize)
        dialog->PrintFontSize(*fontSize);
}

Opener DefaultOpener()
{
    return &OpenPrintDialog;
}

} // namespace BroadcastPrint
