#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <array>

class clsEcardControl;
class clsMainData;

// The lateness grid of the e-card caution window: every runner whose
// automatic record disagrees with its start (irregular data), who has a time
// addition, or whose result is "?", in the order of the runner collection,
// with the scheduled start, the card's activation and their difference. An
// unconfirmed irregular runner without an addition has its card number in
// red bold. Rebuilt whole by refresh().
class EcardLatenessModel : public QAbstractTableModel {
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

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString text(int row, int column) const;
    qint32 idAt(int row) const;
    bool marked(int row) const;

private:
    struct Row {
        std::array<QString, ColumnCount> cells;
        qint32 id = 0;
        bool marked = false;
    };

    const clsMainData& m_mainData;
    QVector<Row> m_rows;
};

// The spare-card grid of the e-card caution window: each spare card of the
// event in file order, whether it was read, its user with the user's result
// and own card, and its stored read. A card read but without user has its
// number in red bold. Rebuilt whole by refresh().
class SpareCardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColEcard, ColUsed, ColUserId, ColName, ColResult, ColRefer, ColOwnCard, ColLog, ColumnCount };

    // Borrowed; they must outlive the model.
    SpareCardModel(const clsMainData& mainData, const clsEcardControl& control, QObject* parent = nullptr);

    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString text(int row, int column) const;
    qint32 cardAt(int row) const;
    bool marked(int row) const;

private:
    struct Row {
        std::array<QString, ColumnCount> cells;
        qint32 card = 0;
        bool marked = false;
    };

    const clsMainData& m_mainData;
    const clsEcardControl& m_control;
    QVector<Row> m_rows;
};
