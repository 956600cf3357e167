#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <memory>

class clsMainData;
class clsRelayClassData;
class clsRelayData;

// The team grid of the relay configuration window: one row per team of
// the class shown, with its code, name, qualification, memo, the runner of
// each leg and the team options. The texts are taken when a class is shown
// (ShowTeams), as the window refreshes on every relay recomputation.
class RelayTeamModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns before the legs; the legs, then the team options follow.
    enum Column { CodeColumn, TeamNameColumn, QualificationColumn, MemoColumn, FixedColumnCount };

    explicit RelayTeamModel(QObject* parent = nullptr);

    // Takes the teams of the class afresh; nullptr shows nothing.
    void showClass(const std::shared_ptr<clsRelayClassData>& relayClass, const clsRelayData& relay,
                   const clsMainData& mainData);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int legCount() const { return m_legs; }

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
    int m_legs = 0;
};
