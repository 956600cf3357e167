#pragma once

#include "EcardPreRunFit.h"

#include <function/facade/FunctionWindow.h>

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class QMenuBar;
class QTableView;
class clsEcardControl;
class clsMainData;

// The pre-run reads as a table: rows are fields (card number, course,
// record, punches 1 to 30), columns are reads, column 0 the labels. Each
// stored text is read once; every refresh fits every read again against
// the event's Emit classes as they stand.
class EcardPreRunModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ShownPunches = 30;
    static constexpr int RowCount = 3 + ShownPunches;

    using QAbstractTableModel::QAbstractTableModel;

    void Refresh(const QStringList& stored, const clsMainData& mainData, const clsEcardControl& control);
    // The whole table as texts, row by row.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList m_texts;
    std::vector<EcardPreRunRead> m_reads;
};

// "試走Ｅカード情報": every pre-run read of the event with the Emit class it
// fits best. Refreshed at every arrival; its menu opens the pre-run reader.
// Closes when the main line drops.
class frmEcardPreRunView : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmEcardPreRunView(basStandardFunction& refs, QWidget* parent = nullptr);

    void RefreshData();
    EcardPreRunModel* model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    EcardPreRunModel* m_model = nullptr;
    QTableView* m_grdView = nullptr;
    QMenuBar* m_menu = nullptr;
};
