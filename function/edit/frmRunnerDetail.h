#pragma once

#include <function/facade/FunctionWindow.h>

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

class QTableView;
class clsMainData;

// How one runner's result is made up: the resolved start, goal, record and
// addition, the automatic, manual and results-centre sources, and the main
// times of the runner's e-card read. Rows are numbered as the grid numbers
// them, row 0 being the header: model row r is grid row r + 1.
class RunnerDetailModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnCaption, ColumnValue, ColumnCount };
    static constexpr int GridRows = 30;

    explicit RunnerDetailModel(QObject* parent = nullptr);

    // Builds every row and the row map anew; a runner that is not there
    // leaves both empty.
    void refill(const clsMainData* mainData, qint32 id);
    // The editor key of a grid row ("RESULT", item, caption and the value
    // shown, joined by ","); empty for a row that is not editable.
    QString rowKey(int gridRow) const { return m_rowMap.value(QString::number(gridRow)); }
    const QHash<QString, QString>& rowMap() const { return m_rowMap; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString caption;
        QString value;
    };
    QList<Row> m_rows;
    QHash<QString, QString> m_rowMap;
};

// The sources of one runner's result; a double click on an editable row
// opens the option editor on that value. Refreshed on every status change
// of the data; it stays open when the line drops, and empties itself when
// its runner is gone.
class frmRunnerDetail : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmRunnerDetail(basStandardFunction& refs, QWidget* parent = nullptr);

    // Stores the ID and fills the grid; showing is the caller's.
    void DataSet(qint32 id);
    void RefreshData();

    RunnerDetailModel* model() const { return m_model; }
    QTableView* grid() const { return m_grdMain; }

signals:
    // A value to edit: the facade's option editor opens on it.
    void optionRequested(qint32 id, const QString& key);

private:
    void openEditor(const QModelIndex& index);

    qint32 m_id = 0;
    RunnerDetailModel* m_model = nullptr;
    QTableView* m_grdMain = nullptr;
};
