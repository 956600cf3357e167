#pragma once

#include <function/facade/FunctionWindow.h>

#include <QAbstractTableModel>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class clsMainData;
class clsRunnerData;

// The seed, the next runner's ID and the user-defined option values of one
// runner, one row each (grid row r + 1 is model row r), with the editor key
// of every row: the option kind, the option key, the caption and the value
// as stored, joined by ",".
class RunnerOptionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnCaption, ColumnValue, ColumnCount };

    explicit RunnerOptionModel(QObject* parent = nullptr);

    void refill(const clsMainData& mainData, const clsRunnerData& runner);
    // The editor key of a model row; empty outside the rows.
    QString key(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString caption;
        QString value;
        QString key;
    };
    QList<Row> m_rows;
};

// Everything the results centre holds about one runner, read-only, and the
// hub to the editing windows: a double click on a field or a button closes
// this window and opens the editor of that field. It follows the data on
// every refresh and closes when its runner is gone. Made anew for each
// request; several may be open, each placed below and right of the last.
class frmRunnerInfo : public FunctionWindow {
    Q_OBJECT
public:
    // Indexes of the field boxes and their labels.
    enum Field {
        FieldResult = 0,
        FieldStart = 1,
        FieldGoal = 2,
        FieldClass = 3,
        FieldShozoku = 4,
        FieldFurigana = 5,
        FieldAge = 6,
        FieldMark = 7,
        FieldRank = 8,
        FieldEcard = 9,
        FieldEntryNamae = 14,
        FieldEntryShozoku = 15,
    };

    // The windows and print jobs reached from here, all through the facade.
    enum class Request {
        RunnerEdit,
        RunnerAbsent,
        RunnerLapEdit,
        RunnerEntryEdit,
        RunnerClassEdit,
        EcardInfomation,
        RunnerOption,
        PersonalLap,
        PenaReport,
    };
    Q_ENUM(Request)

    explicit frmRunnerInfo(basStandardFunction& refs, QWidget* parent = nullptr);

    // Stores the ID, fills, shows and places the window; an ID no runner
    // has shows nothing and the window goes.
    void DataSet(qint32 id);
    void RefreshData();

    qint32 id() const { return m_id; }
    RunnerOptionModel* optionModel() const { return m_optionModel; }
    QTableView* optionGrid() const { return m_grdOption; }
    // What a double click on the box or label of an index does.
    void fieldDoubleClicked(int index);

signals:
    // Raised for every window or job asked for, after this window closed
    // where it closes; the facade member runs on it. key only for the
    // option editor.
    void requested(frmRunnerInfo::Request request, qint32 id, const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False, and the window closed, when the runner is gone.
    bool fill();
    void fillLaps(const clsMainData& mainData);
    void place();
    // Closes this window, then asks for the editor.
    void closeAndOpen(Request request);
    void showEcardInfo();
    void optionDoubleClicked(const QModelIndex& index);
    void showDetail();

    qint32 m_id = 0;
    QLabel* m_lblRunnerName = nullptr;
    QLabel* m_lblEcardCaution = nullptr;
    QLineEdit* m_txtData[16] = {};
    QListWidget* m_lstLap = nullptr;
    RunnerOptionModel* m_optionModel = nullptr;
    QTableView* m_grdOption = nullptr;
};
