#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// "日付選択": a month view opened on today; the first date clicked is
// reported by Selected and closes the picker.
class frmCalender : public QDialog {
    Q_OBJECT
public:
    explicit frmCalender(QWidget* parent = nullptr);

    QCalendarWidget* MonthView1() const { return m_monthView; }

signals:
    void Selected(const QDate& date);

private:
    QCalendarWidget* m_monthView = nullptr;
};
