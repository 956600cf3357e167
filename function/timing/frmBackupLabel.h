#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class clsBackupLabel;

// Shows a card's backup label as seen from the back, with the legend of its
// marks. The e-card information window makes one per label and shows it
// modeless.
class frmBackupLabel : public QDialog {
    Q_OBJECT
public:
    explicit frmBackupLabel(QWidget* parent = nullptr);

    void DataSet(const clsBackupLabel& wLabel);

private:
    QLabel* m_label = nullptr;
    QPushButton* m_ok = nullptr;
};
