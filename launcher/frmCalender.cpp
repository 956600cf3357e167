/*
 * Fills a fixed-size dialog with a single month view and turns a click on a day into the Selected
 * signal.
 */
#include "frmCalender.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QVBoxLayout>

frmCalender::frmCalender(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCalender"));
    setWindowTitle(QStringLiteral("日付選択"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_monthView = new QCalendarWidget(this);
    m_monthView->setObjectName(QStringLiteral("MonthView1"));
    // The month and day names in the operators' language, whatever the
    // computer's own is.
    m_monthView->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_monthView->setSelectedDate(QDate::currentDate());
    layout->addWidget(m_monthView);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The date goes out before the dialog is accepted, so a directly connected handler has it by
    // the time exec() returns to the caller.
    connect(m_monthView, &QCalendarWidget::clicked, this, [this](QDate date) {
        emit Selected(date);
        accept();
    });
}
