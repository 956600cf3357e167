#pragma once

#include <QWidget>

class QFileDialog;

// A window that is never shown: it holds the one file dialog that a
// library's windows share, so a folder or name chosen once is proposed again.
class frmDialog : public QWidget {
    Q_OBJECT
public:
    explicit frmDialog(QWidget* parent = nullptr);

    // The shared dialog, its file name emptied.
    QFileDialog& Dialog();

private:
    QFileDialog* m_dialogObject = nullptr;
};
