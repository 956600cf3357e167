#pragma once

#include <common/TimeValue.h>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class clsMainData;
class clsRelayClassData;
class clsRelayData;
class clsRelayTeamData;

// The team grid of the team result monitor: four rows a team of the class's
// rank order (name and runners, results, qualification and splits, a
// spacer), the rank, name and code columns, one column a leg and, on
// request, one a team option. Every cell is made at build() and kept as
// text, so the view repaints from the model without touching the relay data.
class RelayTeamGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { RankColumn, TeamNameColumn, CodeColumn, FirstLegColumn };
    static constexpr int RowsPerTeam = 4;

    struct Options {
        // "詳細": one column a team option.
        bool detail = false;
        // "パターン名": the pattern name after each runner result.
        bool patternName = true;
        // "パターン内順位": the runner's own rank; else the rank within the leg.
        bool patternRank = true;
    };

    explicit RelayTeamGridModel(QObject* parent = nullptr);

    // Makes every cell afresh for the class; a null class, or one without a
    // rank order yet, gives no rows.
    void build(const std::shared_ptr<clsRelayClassData>& relayClass, const clsRelayData& relayData,
               const clsMainData& mainData, const Options& options);
    void clear();

    // The team code of the block that holds the row; empty outside the rows.
    QString teamCodeAt(int row) const;
    int teamCount() const { return int(m_cells.size()) / RowsPerTeam; }
    int legCount() const { return m_legCount; }

    // The cells of one leg as the grid shows them (also for the tests).
    static QString resultCell(const QString& result, qint32 rank, const QString& className, bool patternName);
    static QString splitCell(TimeValue split, qint32 splitRank);
    static QString patternNameOf(const QString& className);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void fillTeam(int firstRow, const clsRelayTeamData& team, const clsMainData& mainData, const Options& options,
                  const QStringList& optionNames);

    QStringList m_headers;
    QVector<QStringList> m_cells;
    int m_legCount = 0;
};
