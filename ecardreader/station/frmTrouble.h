#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class clsNetwork;

// The trouble note: the time the dialog opened, a reason and a memo (the
// card number or ID), sent to the server as a system note that operators
// can show.
class frmTrouble : public QDialog {
    Q_OBJECT
public:
    // The network is borrowed; without one nothing is sent.
    explicit frmTrouble(clsNetwork* network, QWidget* parent = nullptr);

    void SetMemoText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record();

    clsNetwork* m_network = nullptr;
    QLabel* lblTime = nullptr;
    QListWidget* lstTrouble = nullptr;
    QLineEdit* txtMemo = nullptr;
    QPushButton* cmdRecord = nullptr;
};
