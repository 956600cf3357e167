#include "DiskTree.h"

#include <QFileDialog>
#include <QStandardPaths>

void DiskTree::Show(QWidget* owner, const QString& title)
{
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        m_value = chosen;
}
