#pragma once

#include <QString>

class QFileDialog;

// The common file dialog as the libraries use it: one call that shows an open
// or save dialog and gives back the chosen file, or nothing.
namespace CbasControl {

// Mode 0 opens an existing file, 1 saves and asks before replacing an
// existing file, 2 saves without asking. Filter holds pairs of a description
// and a pattern separated by "|" ("Text (*.txt)|*.txt|All|*.*"). The result is
// the chosen file's full path, or empty when the operator cancelled. A file
// name the caller preset on the dialog (selectFile) is proposed, and the
// choice stays in the dialog for the next call.
QString ShowFileDialog(QFileDialog& dialog, int mode, const QString& dialogTitle, const QString& filter);

} // namespace CbasControl
