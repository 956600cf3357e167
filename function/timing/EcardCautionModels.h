#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

class clsEcardControl;
class clsMainData;

// What both grids of the e-card caution window share: rows of texts, each
// with its key (a runner ID or a card number) and whether its first cell,
// the card number, carries the caution mark (red bold); one column aligned
// apart from the rest. A grid rebuilds its rows whole.
class CautionGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString text(int row, int column) const;
    bool marked(int row) const;

protected:
    struct Row {
        QStringList cells;
        qint32 key = 0;
        bool marked = false;
    };

    CautionGridModel(QStringList headers, int alignedColumn, Qt::Alignment alignment, QObject* parent);

    // A row of empty cells, one a column.
    Row newRow(qint32 key) const;
    qint32 keyAt(int row) const;

    QVector<Row> m_rows;

private:
    QStringList m_headers;
    int m_alignedColumn;
    Qt::Alignment m_alignment;
};

// The lateness grid of the e-card caution window: every runner whose
// automatic record disagrees with its start (irregular data), who has a time
// addition, or whose result is "?", in the order of the runner collection,
// with the scheduled start, the card's activation and their difference. An
// unconfirmed irregular runner without an addition has its card number in
// red bold. Rebuilt whole by refresh().
class EcardLatenessModel : public CautionGridModel {
    Q_OBJECT
public:
    enum Column {
        ColEcard,
        ColId,
        ColClass,
        ColName,
        ColModify,
        ColIrregular,
        ColConfirm,
        ColStart,
        ColActivate,
        ColDifference,
        ColumnCount
    };

    // Borrowed; it must outlive the model.
    explicit EcardLatenessModel(const clsMainData& mainData, QObject* parent = nullptr);

    void refresh();

    qint32 idAt(int row) const { return keyAt(row); }

private:
    const clsMainData& m_mainData;
};

// The spare-card grid of the e-card caution window: each spare card of the
// event in file order, whether it was read, its user with the user's result
// and own card, and its stored read. A card read but without user has its
// number in red bold. Rebuilt whole by refresh().
class SpareCardModel : public CautionGridModel {
    Q_OBJECT
public:
    enum Column { ColEcard, ColUsed, ColUserId, ColName, ColResult, ColRefer, ColOwnCard, ColLog, ColumnCount };

    // Borrowed; they must outlive the model.
    SpareCardModel(const clsMainData& mainData, const clsEcardControl& control, QObject* parent = nullptr);

    void refresh();

    qint32 cardAt(int row) const { return keyAt(row); }

private:
    const clsMainData& m_mainData;
    const clsEcardControl& m_control;
};
