#include "frmCustomShortCut.h"

frmCustomShortCut::frmCustomShortCut(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCustomShortCut"));
    setWindowTitle(QStringLiteral("カスタムショートカット"));
}
