#pragma once

#include "RunnerChangeWindow.h"

class QComboBox;

// Moves a runner to another class and sets its e-card number. A commit is
// refused when another station changed the runner's class or card since they
// were shown.
class frmChangeClass : public RunnerChangeWindow {
    Q_OBJECT
public:
    explicit frmChangeClass(basStandardFunction& refs, QWidget* parent = nullptr);

private:
    void Load() override;
    void IdChanged() override;
    void classChosen();
    void commit();
    void commitStep();

    QWidget* m_picData = nullptr;
    QComboBox* m_cboClass = nullptr;
    QLabel* m_lblEcard = nullptr;
    QLineEdit* m_txtEcard = nullptr;
    QPushButton* m_cmdOK = nullptr;
    qint32 m_loadedID = 0;
    QString m_loadedClass;
    qint32 m_loadedEcard = 0;
};
