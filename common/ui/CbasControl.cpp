#include "CbasControl.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace CbasControl {

namespace {

// The "description|pattern|..." filter as the dialog's name filters.
QStringList nameFilters(const QString& filter)
{
    QStringList result;
    if (filter.isEmpty())
        return result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i);
        // Patterns are separated by ";" in the pairs and by blanks in the
        // dialog, which reads them from the last parentheses.
        const QString patterns = parts.value(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        result << (patterns.isEmpty() ? description : description + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return result;
}

} // namespace

QString ShowFileDialog(QFileDialog& dialog, int mode, const QString& dialogTitle, const QString& filter)
{
    switch (mode) {
    case 0:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case 1:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        break;
    case 2:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        break;
    default:
        return QString();
    }
    dialog.setWindowTitle(dialogTitle);
    // Setting the filters gives a proposed name the extension of a single
    // pattern; a wildcard one ("*.*") would turn "Ecard.txt" into "Ecard.*",
    // a name nobody means to save under.
    const QString proposed = dialog.selectedFiles().value(0);
    dialog.setNameFilters(nameFilters(filter));
    const QString offered = dialog.selectedFiles().value(0);
    if (offered != proposed && QFileInfo(offered).suffix().contains(QLatin1Char('*')))
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace CbasControl
