#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>

class GridSheetModel;
class QComboBox;
class QFrame;
class QResizeEvent;
class QTableView;

// The lap analysis of one class, or of the classes that share a course, in
// a window of its own: the operator picks the class or course and the sheet
// is worked out afresh at every pick. The list is built when the window
// loads; the window closes itself when the main line drops.
class frmLapView : public FunctionWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("ラップ一覧");
    static inline const QString PromptItem = QStringLiteral("クラスを選択して下さい");
    static inline const QString NoDataItem = QStringLiteral("データがありません");

    explicit frmLapView(basStandardFunction& refs, QWidget* parent = nullptr);

    // Shows the window centred on its owner.
    void showWindow();
    // The sheet of the selected entry; the grid is hidden for the prompt,
    // for "no data" and for a class or course that no longer exists.
    void FillLapGrid();
    // The entries built anew, the previous choice kept when it still
    // exists, then the sheet.
    void RefreshData();
    void CloseWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QComboBox* m_cboClassList = nullptr;
    QTableView* m_grdLapView = nullptr;
    GridSheetModel* m_model = nullptr;
    QFrame* m_shpBack = nullptr;
};
