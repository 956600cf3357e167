/*
 * Runs the controls around a table that a derived view supplies: class list, refresh triggers,
 * grid, printing, saving and double-clicks. A matching private event or the minute timer calls
 * RefreshData, where the derived class can make a table and hand it to showTable, which keeps it
 * in m_table and copies it into the grid. Saving and double-clicks then read m_table, not the
 * widget. hideTable, directly or through MakeClassList, has to run before the first showTable,
 * because it gives the grid its columns.
 */
#include "RelayViewWindow.h"

#include <broadcast/blockprint/frmBroadcastPrint.h>
#include <common/ui/CbasControl.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <platform/clock/ProgramClock.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include <algorithm>

namespace {

using basCommonGeneral::TwipsToPixels;

const QString IntermediateEvent = QStringLiteral("INTERMEDIATE");

} // namespace

RelayViewWindow::RelayViewWindow(RelayMonitorObjects objects, const QString& formName, const QString& caption,
                                 const QList<int>& columnWidths, QWidget* parent)
    : QWidget(parent), m_objects(std::move(objects)), m_columnWidths(columnWidths)
{
    // The class list is not filled here: MakeClassList is virtual, and a call from this
    // constructor would run the base version even for a view that overrides it.
    setObjectName(formName);
    setWindowTitle(caption);
    m_cboClass = new QComboBox(this);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cmdSave = new QPushButton(QStringLiteral("CSV"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdSave->setToolTip(QStringLiteral("CSV形式で保存"));
    m_cmdPrint = new QPushButton(QStringLiteral("印刷"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdPrint->setToolTip(QStringLiteral("印刷"));
    m_grdBroadcast = new QTableWidget(this);
    m_grdBroadcast->setObjectName(QStringLiteral("grdBroadcast"));
    m_grdBroadcast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdBroadcast->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdBroadcast->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdBroadcast->verticalHeader()->hide();
    m_grdBroadcast->setWordWrap(false);
    m_grdBroadcast->hide();

    m_cboClass->move(TwipsToPixels(60), TwipsToPixels(60));
    m_cboClass->resize(TwipsToPixels(1440), m_cboClass->sizeHint().height());

    connect(m_cmdSave, &QPushButton::clicked, this, &RelayViewWindow::cmdSave_Click);
    connect(m_cmdPrint, &QPushButton::clicked, this, &RelayViewWindow::cmdPrint_Click);
    // The widget counts data rows from 0 and keeps the header apart, while m_table has the header
    // at 0. Grid row 0 is therefore row 1 of the table.
    connect(m_grdBroadcast, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { grdBroadcast_DblClick(row + 1); });
    // A minute matches the elapsed column, which counts in whole minutes and goes stale without
    // any new event.
    m_timer.setInterval(60000);
    connect(&m_timer, &QTimer::timeout, this, &RelayViewWindow::Timer_Timer);
    m_timer.start();

    if (m_objects.dataEvents) {
        connect(m_objects.dataEvents, &clsMainDataEventReceiver::NetworkConnect, this,
                &RelayViewWindow::MakeClassList);
        connect(m_objects.dataEvents, &clsMainDataEventReceiver::NetworkDisconnect, this,
                &RelayViewWindow::networkDisconnect);
    }
    if (m_objects.privateEvents)
        connect(m_objects.privateEvents, &clsPrivateEventReceiver::PrivateEvent, this,
                &RelayViewWindow::privateEvent);
}

RelayViewWindow::~RelayViewWindow() = default;

TimeValue RelayViewWindow::Now()
{
    // Milliseconds since midnight, so the value starts again from zero at the change of day.
    return TimeValue::fromMilliseconds(ProgramClock::now().time().msecsSinceStartOfDay());
}

QString RelayViewWindow::selectedClass() const
{
    return m_cboClass->currentIndex() >= 0 ? m_cboClass->currentText() : QString();
}

void RelayViewWindow::MakeClassList()
{
    {
        // Clearing and filling the box changes its current index, and those signals must not reach
        // a view while the list is half made.
        const QSignalBlocker quiet(m_cboClass);
        m_cboClass->clear();
        if (m_objects.relayData)
            for (int position = 1; position <= m_objects.relayData->RelayClassCount(); ++position)
                m_cboClass->addItem(m_objects.relayData->RelayClass(position)->RelayClassName());
        // An empty combo box selects its first item as soon as one is added; this takes that
        // choice back.
        m_cboClass->setCurrentIndex(-1);
    }
    hideTable();
}

void RelayViewWindow::hideTable()
{
    m_grdBroadcast->hide();
    // This drops the header labels along with the cells, and showTable sets them again. The
    // columns must exist before their widths are set below.
    m_grdBroadcast->clear();
    m_grdBroadcast->setRowCount(0);
    m_grdBroadcast->setColumnCount(RelayViewText::ColumnCount);
    for (int column = 0; column < m_columnWidths.size(); ++column)
        m_grdBroadcast->setColumnWidth(column, TwipsToPixels(m_columnWidths[column]));
    // Emptied together with the grid, so that no team code of the old table can still be opened.
    m_table = RelayViewText::Table();
}

void RelayViewWindow::showTable(RelayViewText::Table table)
{
    m_grdBroadcast->hide();
    m_grdBroadcast->clearContents();
    m_table = std::move(table);
    // The header row goes into the grid's own header, so a table of 11 rows fills 10. A table
    // without rows would give -1, hence the lower bound.
    const int rows = std::max(0, m_table.rowCount() - 1);
    m_grdBroadcast->setRowCount(rows);
    m_grdBroadcast->setHorizontalHeaderLabels(m_table.rowCount() > 0 ? m_table.rows.first() : RelayViewText::Headers());
    // The gap heading is set to the left although its cells are set to the right.
    if (auto* header = m_grdBroadcast->horizontalHeaderItem(RelayViewText::GapColumn))
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int row = 0; row < rows; ++row) {
        const QStringList& cells = m_table.rows.at(row + 1);
        for (int column = 0; column < RelayViewText::ColumnCount && column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == RelayViewText::GapColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The grid takes ownership of the item and deletes it when the cell is cleared or
            // replaced.
            m_grdBroadcast->setItem(row, column, item);
        }
    }
    ColumnWidth::WidenToContents(*m_grdBroadcast);
    m_grdBroadcast->show();
}

void RelayViewWindow::privateEvent(const QString& key, const QString& value)
{
    // An intermediate event refreshes whatever its value is; the relay event counts only with the
    // data value.
    if (key == IntermediateEvent || (key == RelayRefreshEvent && value == RelayRefreshData))
        RefreshData();
}

void RelayViewWindow::Timer_Timer()
{
    RefreshData();
}

void RelayViewWindow::networkDisconnect()
{
    // Inside an MDI area the parent is the frame, and closing that removes frame and view
    // together. A view standing alone closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void RelayViewWindow::cmdPrint_Click()
{
    // isHidden looks at the grid's own flag, so this asks whether a table has been shown, even
    // when the window itself is not on screen.
    if (m_grdBroadcast->isHidden())
        return;
    const QString block = PrintBlock();
    if (m_objects.printBlock) {
        m_objects.printBlock(block);
        return;
    }
    // The dialog shows itself over the main window and deletes itself once
    // it has printed or been closed.
    auto* dialog = new frmBroadcastPrint;
    dialog->PrintExpression(block);
}

void RelayViewWindow::cmdSave_Click()
{
    if (m_grdBroadcast->isHidden())
        return;
    const QString proposed = RelayViewText::CsvFileName(windowTitle());
    QString path;
    if (m_objects.chooseCsvFile) {
        path = m_objects.chooseCsvFile(this, proposed);
    } else {
        QFileDialog dialog(window());
        dialog.selectFile(proposed);
        path = CbasControl::ShowFileDialog(dialog, 1, QString(), QStringLiteral("CSV形式 (*.csv)|*.csv"));
    }
    // No path means nothing was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    const Status written = RelayViewText::WriteCsvFile(path, RelayViewText::CsvBytes(windowTitle(), m_table));
    if (!written.ok()) {
        if (m_objects.errors)
            m_objects.errors->RaiseError(written.error());
        else
            qWarning("%s", qPrintable(written.error()));
    }
}

void RelayViewWindow::grdBroadcast_DblClick(int row)
{
    // Row 0 is the header and never opens a team. Marker and empty rows pass this test but have an
    // empty code, which stops them below.
    if (row < 1 || row >= m_table.codes.size())
        return;
    const QString code = m_table.codes.at(row);
    if (code.isEmpty() || !m_objects.openTeamInfo)
        return;
    m_objects.openTeamInfo(code);
}

void RelayViewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    // The buttons of the top row as wide as their captions, and the table
    // below the row, however tall its lists are in the font in use.
    QList<QWidget*> row;
    // Direct children only, so controls a derived view adds to the top row are fitted too, while
    // dialogs owned by this window are passed over.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_grdBroadcast && !child->isWindow())
            row << child;
    CaptionFit::FitRow(row);
    // The table starts at 420 twips or lower if the row is taller, with 60 twips free at the left,
    // right and bottom. The size is held at zero when the window is smaller than those margins.
    const int top = std::max(TwipsToPixels(420), CaptionFit::BottomOf(row) + TwipsToPixels(30));
    m_grdBroadcast->setGeometry(TwipsToPixels(60), top, std::max(0, width() - TwipsToPixels(120)),
                                std::max(0, height() - top - TwipsToPixels(60)));
}
