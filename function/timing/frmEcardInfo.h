#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>

#include <memory>

class QAbstractTableModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class clsBackupLabel;

// "Ｅカード情報": the card read the data model keeps for one runner, as a
// summary line with the course check's result and a grid of the card's
// records with the course positions each code stands for in every e-card
// class, and the runner's backup label. Filled once; it does not follow
// later changes of the data model.
class frmEcardInfo : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmEcardInfo(basStandardFunction& refs, QWidget* parent = nullptr);
    ~frmEcardInfo() override;

    // Fills the window for the runner and shows it.
    void DataSet(qint32 id);

    QString infoText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Command2_Click();

    qint32 m_id = 0;
    qint32 m_ecardNum = 0;
    std::unique_ptr<clsBackupLabel> m_label;
    QAbstractTableModel* m_model = nullptr;
    QLabel* m_lblInfo = nullptr;
    QTableView* m_grdEcard = nullptr;
    QPlainTextEdit* m_txtAbnormal = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QWidget* m_shape1 = nullptr;
};
