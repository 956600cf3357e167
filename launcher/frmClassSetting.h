#pragma once

#include "ClassSettingFolder.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class EditableMatrix;
class QAction;
class frmEditUnit;
class frmReadingUnit;

// "クラス設定": the class list of an event folder as an editable grid, one
// record per class, with each class's unit order; saving rewrites
// Class.dat, Control.dat and Spare.dat and closes the window. It works on
// the folder's files directly and talks to no server.
class frmClassSetting : public QMainWindow {
    Q_OBJECT
    // The value a child window hands back (the unit editor's result).
    Q_PROPERTY(QString EditValue MEMBER EditValue)
public:
    explicit frmClassSetting(QWidget* parent = nullptr);

    // Reads the folder, fills the grid and shows the window without waiting.
    void DataSet(const QString& PathName);

    EditableMatrix* grid() const { return grdClass; }
    const ClassSettingFolder& folder() const { return m_folder; }
    bool isChanged() const { return mIsChanged; }
    // The newest learning window, while it is open.
    frmReadingUnit* learningWindow() const { return fUnit; }

    QString EditValue;

    // The fixed fields of the grid.
    enum Field {
        fClassName = 1,
        fRowType,
        fPunchType,
        fControlCount,
        fCourseNo,
        fPrizeCount,
        fCapacity,
        fLimitMinute,
        fLimitPercent,
        fPrizePercent,
        fHankaku,
        fUnitText,
        FixedFields = fUnitText,
    };

    // The learning window's result for the current record.
    void fUnit_ReadData(const QString& UnitData);
    void mnuFieldAdd_Click();
    void mnuFieldVisible_Click(int Index);
    void mnuReadingUnit_Click();
    // False, with the window open, when a file could not be written.
    bool mnuSave_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillClassGrid();
    void grdClass_MatrixValidityCheck(int RecordIndex, int FieldIndex, QString& Value, bool& Invalid);
    void grdClass_MatrixValueChanged(int RecordIndex, int FieldIndex, const QString& Value);
    void grdClass_Click(int RecordIndex, int FieldIndex);
    void grdClass_KeyPress(int RecordIndex, int FieldIndex, char32_t& KeyAscii);
    void UpdateUnit(int RecordIndex, const QString& text);
    QString refusal(int RecordIndex, int FieldIndex, const QString& Value) const;
    QList<int> sameCourseRecords(int RecordIndex, bool includeSelf) const;
    int userField(const QString& name) const;
    void showMessage(const QString& text, const QString& title = QString());
    ClassSettingTable table() const;
    bool save();

    EditableMatrix* grdClass;
    QList<QAction*> mnuFieldVisible;
    QPointer<frmReadingUnit> fUnit;
    ClassSettingFolder m_folder;
    bool mIsChanged = false;
    bool mIsResetting = false;
    bool m_closing = false;
    // The record last made current: the grid forgets its current cell when
    // the focus goes to the learning window.
    int m_currentRecord = 0;
};
