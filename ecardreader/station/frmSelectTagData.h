#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The choice among differing reads of one card: the operator picks the read
// that is to count. Closing the dialog by its close box keeps the choice,
// as "ＯＫ" does; only "キャンセル" leaves no choice.
class frmSelectTagData : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectTagData(QWidget* parent = nullptr);

    // Fills the list and chooses its first row.
    void SelectTagData(const QStringList& texts);
    // The chosen text; empty after "キャンセル".
    QString SelectedRegnlyText() const { return m_selected; }

private:
    void rowChanged(int row);
    void cancel();

    QListWidget* lstTagData = nullptr;
    QLabel* lblTagData = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QString m_selected;
};
