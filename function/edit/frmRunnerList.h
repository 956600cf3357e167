#pragma once

#include <function/facade/FunctionWindow.h>

#include <QAbstractTableModel>
#include <QStringList>

#include <array>

class QTableView;
class clsMainData;

// The runners of a list of IDs, one row each in the order given, with their
// entry data, times, mark, rank and result. An ID no runner has keeps its
// row with only the ID, four digits, in the first column.
class RunnerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColumnID,
        ColumnEcard,
        ColumnNamae,
        ColumnFurigana,
        ColumnAge,
        ColumnShozoku,
        ColumnClass,
        ColumnStart,
        ColumnGoal,
        ColumnMark,
        ColumnRank,
        ColumnResult,
        ColumnCount
    };

    explicit RunnerListModel(QObject* parent = nullptr);

    // The IDs as pieces of text: a piece that is not a whole number reads as 0.
    void setPieces(const QStringList& pieces);
    // Reads every row again from the data model (borrowed, may be null).
    void refill(const clsMainData* mainData);
    qint32 idAt(int row) const;
    // Twips, as the grid lays its columns out.
    static int columnWidth(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using Cells = std::array<QString, ColumnCount>;
    void fillRow(const clsMainData* mainData, int row);

    QList<qint32> m_ids;
    QList<Cells> m_rows;
};

// Several runners in a list, as a search or an operation-log line names
// them; a double click on a row opens that runner's information window. It
// follows the data on every refresh. Made anew for each request.
class frmRunnerList : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmRunnerList(basStandardFunction& refs, QWidget* parent = nullptr);

    // The IDs joined by ",", empty pieces included. Fills and shows.
    void DataSet(const QString& text);

    RunnerListModel* model() const { return m_model; }
    QTableView* grid() const { return m_grdMain; }

private:
    void refresh();
    void openRunner(const QModelIndex& index);

    RunnerListModel* m_model = nullptr;
    QTableView* m_grdMain = nullptr;
};
