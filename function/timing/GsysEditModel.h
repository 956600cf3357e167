#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

// The goal time input grid: one row per goal number 1 to 2000, holding what
// the operator typed until it is sent or discarded. Column 1 marks a row
// whose goal number this window has locked and is editing.
class GsysEditModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNo, ColMark, ColID, ColTime, ColRunner, ColumnCount };
    static constexpr int GoalCount = 2000;
    static inline const QString Mark = QStringLiteral("●");

    explicit GsysEditModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // By goal number (1 to 2000) and column; column 0 is the goal number.
    QString text(int goalNum, int column) const;
    void setText(int goalNum, int column, const QString& text);
    bool isMarked(int goalNum) const { return !text(goalNum, ColMark).isEmpty(); }
    void setMarked(int goalNum, bool marked) { setText(goalNum, ColMark, marked ? Mark : QString()); }
    bool anyMarked() const;
    // Columns 2 to 4 of a row emptied.
    void clearRow(int goalNum);
    // Every typed text and mark gone.
    void clearAll();

    static int goalOfRow(int row) { return row + 1; }
    static int rowOfGoal(int goalNum) { return goalNum - 1; }

private:
    // Columns 1 to 4 of each row.
    std::vector<std::array<QString, ColumnCount - 1>> m_cells;
};
