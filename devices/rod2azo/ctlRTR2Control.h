#pragma once

#include <common/TimeValue.h>

#include <QColor>
#include <QString>
#include <QTime>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class ctlRTR2Clock;
class ctlRod2Azo;
class RTR2GridModel;

// The RTR2 reader's data: the package lines it polls, grouped into bunches
// of finish records between its bunch markers, the newest bunch and one
// chosen bunch in two grids. The control never applies what it reads: every
// change leaves as a save-data command (OutputData) that the host journals
// on the server and hands back through InputData, so every station and every
// restart rebuilds the same bunches from the journal. InputData only marks
// the grids; RefreshView redraws them.
class ctlRTR2Control : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int ComPort READ ComPort WRITE setComPort)
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)
    Q_PROPERTY(int Program READ Program WRITE setProgram)
public:
    // The properties a host keeps for the control, with their defaults.
    struct StoredProperties {
        QColor BackColor{224, 224, 224};
        int ComPort = 1;
        int Interval = 0;
        int Program = 0;
    };

    explicit ctlRTR2Control(QWidget* parent = nullptr);
    ~ctlRTR2Control() override;

    // One save-data command; IsActive marks a command this station raised
    // and comes back with the finish times it settles. Unknown words, empty
    // text, rows or bunches the control lacks and lines that do not parse
    // change nothing and raise nothing.
    void InputData(bool isActive, const QString& value);
    void RefreshView();
    // Out of range (also below 1): isRegular false, the texts untouched.
    void GetRecordData(int bunchIndex, int recordIndex, bool& isRegular, QString& idData, QString& timeData) const;
    int BunchCount() const;
    int RecordCount(int bunchIndex) const;

    QColor BackColor() const;
    void setBackColor(const QColor& color);
    int ComPort() const;
    void setComPort(int value);
    int Interval() const;
    void setInterval(int value);
    // The list index of the program choice; an index the list lacks is
    // ignored. Neither the saved program nor the server hears of it.
    int Program() const;
    void setProgram(int value);

    // The host's stored values, applied without change reports.
    void ReadProperties(const StoredProperties& values);
    StoredProperties WriteProperties() const;

    // The time of day that prefixes reader errors; the program's clock
    // unless a test sets another.
    void setTimeSource(std::function<QTime()> source);

    // For tests and the host's tests: the parts as the operator sees them.
    ctlRod2Azo* reader() const { return m_ctlReader; }
    ctlRTR2Clock* clock() const { return m_ctlClock; }
    QTableView* latestGrid() const { return m_grdLatest; }
    QTableView* editGrid() const { return m_grdEdit; }
    QComboBox* bunchList() const { return m_cboBanch; }
    QComboBox* programList() const { return m_cboProgram; }
    QPushButton* needEditButton() const { return m_cmdNeedEdit; }
    QPushButton* nextBunchButton() const { return m_cmdNextBunch; }
    // The bunch number the need-edit button jumps to (its tag); 0 when none.
    int needEditTag() const { return m_needEditTag; }
    QString errorText() const;
    QString commText() const;
    QString latestBunchText() const;
    // The grids counted as the operator sees them: rows with the header
    // row, the first data row in view and the current row, both counted
    // from the header as row 0.
    int gridRows(const QTableView* grid) const;
    int gridTopRow(const QTableView* grid) const;
    int gridCurrentRow(const QTableView* grid) const;
    bool latestViewDirty() const { return m_latestViewDirty; }
    bool editViewDirty() const { return m_editViewDirty; }
    int savedProgram() const { return m_savedProgram; }
    int shownBunchNo() const;

signals:
    // A save-data command for the host to send to the server.
    void OutputData(const QString& saveData);
    // A finish time set, or cleared with time and milliseconds 0.
    void RefreshFinishTime(bool isActive, const QString& id, TimeValue finishTime, qint32 msec);
    // Raised with an empty memo; the host may put the runner's name in.
    void GetMemo(const QString& id, QString& memoData);
    void ComPortChanged(int newValue);
    void propertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Data;

    void ClearAllData(bool redraw);
    void StartNewBunch(int syncSerial);
    void FillGrid(QTableView* grid);
    void UpdateNeedEditButton();
    void applyPackage(bool isActive, const QString& trimmed, const QString& key);
    void applyEdit(bool isActive, const QString& word, const QString& trimmed);
    void onBunchChosen(int index);
    void onNewPackage(const QString& newValue, int serialNumber);
    void onConnectButton(bool& cancel);
    void cmdNeedEdit_Click();
    void cmdNextBunch_Click();
    void showError(const QString& message);
    void moveToEdit(int row, int column);
    // Makes room for every text in the control's font: the design places
    // were made for a smaller font.
    void fitTexts();

    std::unique_ptr<Data> m_data;

    ctlRod2Azo* m_ctlReader = nullptr;
    QLabel* m_label1 = nullptr;
    QComboBox* m_cboProgram = nullptr;
    QLabel* m_lblLatestBunch = nullptr;
    QComboBox* m_cboBanch = nullptr;
    QPushButton* m_cmdNextBunch = nullptr;
    QPushButton* m_cmdNeedEdit = nullptr;
    QTableView* m_grdLatest = nullptr;
    QTableView* m_grdEdit = nullptr;
    RTR2GridModel* m_latestModel = nullptr;
    RTR2GridModel* m_editModel = nullptr;
    ctlRTR2Clock* m_ctlClock = nullptr;
    QLabel* m_lblError = nullptr;
    QLabel* m_lblComm = nullptr;
    QSize m_fixedSize;
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;

    QColor m_backColor{224, 224, 224};
    std::function<QTime()> m_timeSource;
    int m_savedProgram = 0;
    int m_needEditTag = 0;
    bool m_latestViewDirty = false;
    bool m_editViewDirty = false;
    bool m_busy = false;
    // Set while a command is applied: a bunch chosen from code then only
    // marks the grid, which RefreshView redraws.
    bool m_applying = false;
};
