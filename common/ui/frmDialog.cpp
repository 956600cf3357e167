#include "frmDialog.h"

#include <QFileDialog>
#include <QLineEdit>

frmDialog::frmDialog(QWidget* parent)
    : QWidget(parent)
    , m_dialogObject(new QFileDialog(this))
{
    m_dialogObject->setObjectName(QStringLiteral("DialogObject"));
    // The widget-based dialog: its proposed file name can be emptied (a
    // platform dialog keeps the last one), and it behaves the same on every
    // desktop and under test.
    m_dialogObject->setOption(QFileDialog::DontUseNativeDialog);
}

QFileDialog& frmDialog::Dialog()
{
    // selectFile ignores an empty name, so the name box itself is emptied.
    if (auto* name = m_dialogObject->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->clear();
    return *m_dialogObject;
}
