#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class clsNetwork;

// The machines on the main line as the network information window lists
// them: the server first (numbered 0), then every slot whose client has a
// name, numbered by its slot so that freed slots leave gaps in the numbers
// and none in the rows.
class NetworkInfoModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnNumber, ColumnName, ColumnAddress, ColumnProgram, ColumnCount };

    // The network object is borrowed and may be null (no rows).
    explicit NetworkInfoModel(clsNetwork* network, QObject* parent = nullptr);

    // Reads the client table again.
    void FillClientGrid();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString number;
        QString name;
        QString address;
        QString program;
    };

    clsNetwork* m_network = nullptr;
    QList<Row> m_rows;
};
