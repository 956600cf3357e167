#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "ユニット設定": edits one class's unit setting text (lift-up start, the
// units of each position in punching order, the punching-finish unit).
// Shown modally over the class setting window, which gets the result in
// its "EditValue" property on OK; cancel leaves that property alone.
class frmEditUnit : public QDialog {
    Q_OBJECT
public:
    explicit frmEditUnit(QWidget* parent = nullptr);

    // Loads the text, shows the window modally owned by ParentForm and
    // returns when it has closed.
    void DataSet(const QString& Value, const QString& Title, QWidget* ParentForm);

    // The most positions Control.dat carries for a class.
    static constexpr int MaxPositions = 50;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(const QString& value);
    void applyFinishOption();
    void placeEditor(int row);
    void onEditorChanged(const QString& text);
    void cmdClassSetting_Click();
    QString refusal() const;

    QRadioButton* m_optStartYes;
    QRadioButton* m_optStartNo;
    QTableWidget* m_grdUnit;
    QLineEdit* m_txtEdit;
    QRadioButton* m_optFinishYes;
    QRadioButton* m_optFinishNo;
    QLineEdit* m_txtFinishUnit;
    QPushButton* m_cmdClassSetting;
    QPushButton* m_command1;
    QWidget* m_parentForm = nullptr;
    // While the editor is placed and filled, its change writes nothing back.
    bool m_positioning = false;
};
