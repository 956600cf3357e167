#pragma once

#include "RelayMonitorObjects.h"
#include "RelayViewText.h"

#include <common/TimeValue.h>

#include <QTimer>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTableWidget;

// What the intermediate and rank order views share: the class choice, a
// six-column table they fill, printing it through the text-block print
// dialog, saving it as CSV, the team detail on a double-click, the refresh
// on relay and intermediate events and every minute, and closing when the
// line goes.
class RelayViewWindow : public QWidget {
    Q_OBJECT
public:
    ~RelayViewWindow() override;

    // Rebuilds the table from the current choices.
    virtual void RefreshData() = 0;

    // The table as shown; empty before it is first filled.
    const RelayViewText::Table& table() const { return m_table; }

    QComboBox* cboClass() const { return m_cboClass; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }
    QTableWidget* grdBroadcast() const { return m_grdBroadcast; }
    QTimer* refreshTimer() { return &m_timer; }
    // The shared objects the view works with; tests put recorders in.
    RelayMonitorObjects& objects() { return m_objects; }

    void cmdPrint_Click();
    void cmdSave_Click();
    // The grid's double-click on a row from 1 (row 0 is the header).
    void grdBroadcast_DblClick(int row);
    // The minute timer's tick.
    virtual void Timer_Timer();

protected:
    RelayViewWindow(RelayMonitorObjects objects, const QString& formName, const QString& caption,
                    const QList<int>& columnWidths, QWidget* parent);

    // The class list afresh (at load and on every connect), nothing chosen.
    virtual void MakeClassList();
    // The print block of the table under the caption.
    virtual QString PrintBlock() const = 0;

    // Shows the table; the grid stays hidden until the first one.
    void showTable(RelayViewText::Table table);
    void hideTable();
    // The current time of day.
    static TimeValue Now();
    QString selectedClass() const;

    void resizeEvent(QResizeEvent* event) override;

    RelayMonitorObjects m_objects;
    QComboBox* m_cboClass = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QTableWidget* m_grdBroadcast = nullptr;
    QTimer m_timer;
    RelayViewText::Table m_table;

private:
    void privateEvent(const QString& key, const QString& value);
    void networkDisconnect();

    QList<int> m_columnWidths;
};
