#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>

class EcardLatenessModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;
class SpareCardModel;

// "Ｅカード注意情報": the runners whose card read may hide a late start, with
// a button that confirms every unconfirmed case and one that switches the
// "?" marks of the result lists, and the event's spare cards with their
// users. Setting or changing a spare card's user re-scores the card's stored
// read for that runner and sends its log, finish and leg records. The grids
// show the data model and follow its refreshes; the window never changes the
// model itself.
class frmEcardCaution : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmEcardCaution(basStandardFunction& refs, QWidget* parent = nullptr);

    void RefreshData();

    EcardLatenessModel* latenessModel() const { return m_lateness; }
    SpareCardModel* spareModel() const { return m_spare; }

private:
    void RefreshGrids();
    void Command2_Click();
    void Command3_Click();
    void grdChikoku_DblClick(const QModelIndex& index);
    void grdYobi_DblClick(const QModelIndex& index);
    // The user ID an input box gives: the number at its start, 0 for none.
    // Nothing when the operator cancelled.
    QString askUser(const QString& defaultText, bool* accepted);
    void SendSpareCardUser(qint32 card, qint32 id);

    EcardLatenessModel* m_lateness = nullptr;
    SpareCardModel* m_spare = nullptr;
    QTableView* m_grdChikoku = nullptr;
    QTableView* m_grdYobi = nullptr;
    QPushButton* m_command3 = nullptr;
};
