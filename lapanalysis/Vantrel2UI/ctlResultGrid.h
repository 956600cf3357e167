#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <memory>

namespace Vantrel2 {
class _clsVantrel2;
class _clsClassData;
class _clsResultsHolder;
} // namespace Vantrel2

namespace Vantrel2UI {

// One line per runner of a class's result list, in result order: the rank
// (the record's own while the list has them, else the rank in the list),
// name, club and result.
class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColRank, ColName, ColClub, ColResult, ColumnCount };

    explicit ResultGridModel(QObject* parent = nullptr);
    ~ResultGridModel() override;

    // Null empties the grid.
    void SetResults(std::shared_ptr<Vantrel2::_clsResultsHolder> results);
    std::shared_ptr<Vantrel2::_clsResultsHolder> Results() const { return m_results; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<Vantrel2::_clsResultsHolder> m_results;
};

// The result grid: shows the result list of the target class of a lap data
// set, read-only.
class ctlResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ctlResultGrid(QWidget* parent = nullptr);
    ~ctlResultGrid() override;

    std::shared_ptr<Vantrel2::_clsVantrel2> LapDataSet() const { return m_lapDataSet; }
    // The grid shows the target class as the new data set holds it; a class
    // the data set does not hold (one of an earlier regrouping) shows nothing.
    void SetLapDataSet(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet);
    std::shared_ptr<Vantrel2::_clsClassData> TargetClass() const { return m_targetClass; }
    // Null, or a class the data set does not hold, empties the grid.
    void SetTargetClass(std::shared_ptr<Vantrel2::_clsClassData> targetClass);

    ResultGridModel* resultModel() const { return m_model; }

private:
    void refill();

    std::shared_ptr<Vantrel2::_clsVantrel2> m_lapDataSet;
    std::shared_ptr<Vantrel2::_clsClassData> m_targetClass;
    ResultGridModel* m_model = nullptr;
};

} // namespace Vantrel2UI
