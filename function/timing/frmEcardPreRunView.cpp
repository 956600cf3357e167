/*
 * Lists pre-run card reads side by side, one column for each read. RefreshData passes the stored
 * texts to EcardPreRunModel::Refresh, which parses the new ones, fits all of them to the classes
 * and resets the table; the view then draws it through text(). A refresh runs at construction and
 * whenever the private event receiver reports an arrival. The model's two lists, raw texts and
 * parsed reads, must stay the same length and order, as new texts are found by comparing the
 * stored list with the one already held.
 */
#include "frmEcardPreRunView.h"

#include "clsEcardControl.h"
#include "clsEcardPreRun.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/event/clsPrivateEventReceiver.h>

#include <QHeaderView>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

// Compares the texts held with the start of the stored list. If they agree, just the rest is
// parsed: with 5 held and 7 stored, entries 5 and 6 are new. If they differ, or the store is
// shorter, both lists are emptied and all texts are parsed again.
void EcardPreRunModel::Refresh(const QStringList& stored, const clsMainData& mainData, const clsEcardControl& control)
{
    beginResetModel();
    // The store only grows, or starts again after a drop.
    if (stored.size() < m_texts.size() || stored.mid(0, m_texts.size()) != m_texts) {
        m_texts.clear();
        m_reads.clear();
    }
    for (qsizetype i = m_texts.size(); i < stored.size(); ++i) {
        m_texts << stored[i];
        m_reads.push_back(EcardPreRunFit::Read(stored[i]));
    }
    // Old reads are fitted again too, because the classes or their courses may have changed since
    // the last refresh.
    const EcardPreRunFit fit(mainData, control);
    for (EcardPreRunRead& read : m_reads)
        read = fit.Fit(std::move(read));
    endResetModel();
}

// Column 0 holds the row labels and column c the read at c - 1. Rows 0 to 2 are the heading fields
// and punch p is at row p + 2, so row 3 is labelled "1". A position outside the table, or past a
// read's last punch, gives an empty string.
QString EcardPreRunModel::text(int row, int column) const
{
    if (row < 0 || row >= RowCount || column < 0 || column > int(m_reads.size()))
        return QString();
    if (column == 0) {
        switch (row) {
        case 0:
            return QStringLiteral("Ｅカード");
        case 1:
            return QStringLiteral("コース");
        case 2:
            return QStringLiteral("記録");
        default:
            return QString::number(row - 2);
        }
    }
    const EcardPreRunRead& read = m_reads[size_t(column) - 1];
    if (row == 0)
        return QString::number(read.cardNumber);
    // A read that could not be read to its end shows its card number only.
    if (!read.complete)
        return QString();
    if (row == 1)
        return read.course;
    if (row == 2)
        return read.record;
    // Punches count from 1 here and from 0 in the list: row 5 is punch 3, taken from punches[2].
    // Punches past ShownPunches have no row and are not shown.
    const int punch = row - 2;
    if (punch > read.punches.size())
        return QString();
    const EcardPunch& p = read.punches[punch - 1];
    return u'(' + CbasGeneral::AlignByteWidth(QString::number(p.code), 3, true, true) + QStringLiteral(") ")
        + CbasGeneral::FormatTime(p.time, QStringLiteral("h:nn:ss"));
}

int EcardPreRunModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount;
}

// One more than the reads, for the labels, so the column is there even when no read is stored.
int EcardPreRunModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_reads.size()) + 1;
}

QVariant EcardPreRunModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == 0 ? Qt::Alignment(Qt::AlignCenter)
                                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

frmEcardPreRunView::frmEcardPreRunView(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmEcardPreRunView"));
    setWindowTitle(QStringLiteral("試走Ｅカード情報"));
    setWindowFlags(Qt::Window);
    resize(basCommonGeneral::TwipsToPixels(9600), basCommonGeneral::TwipsToPixels(7200));

    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("mnuBar"));
    QAction* mnuRead = m_menu->addAction(QStringLiteral("試走Ｅカード読込"));
    mnuRead->setObjectName(QStringLiteral("mnuRead"));
    connect(mnuRead, &QAction::triggered, this, [this] {
        if (m_refs.facade)
            m_refs.facade->ShowEcard250PreRunReader();
    });

    m_model = new EcardPreRunModel(this);
    m_grdView = new QTableView(this);
    m_grdView->setObjectName(QStringLiteral("grdView"));
    m_grdView->setModel(m_model);
    m_grdView->horizontalHeader()->hide();
    m_grdView->verticalHeader()->hide();
    m_grdView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Stays hidden until RefreshData has the pre-run store, the main data and the e-card control
    // to fill it from.
    m_grdView->hide();

    if (m_refs.privateEvent)
        connect(m_refs.privateEvent.get(), &clsPrivateEventReceiver::PrivateEvent, this,
                [this](const QString& key, const QString& value) {
                    if (key == u"ECARD_PRERUN" && value == u"ARRIVAL")
                        RefreshData();
                });
    // Picks up the reads stored before the window was opened, for which no further arrival event
    // will come.
    RefreshData();
}

// Returns before touching the grid if one of the three sources is missing. Otherwise the grid is
// hidden while the model resets and the widths are set, so the steps in between are not drawn.
void frmEcardPreRunView::RefreshData()
{
    if (!m_refs.ecardPreRun || !m_refs.mainData || !m_refs.ecardControl)
        return;
    m_grdView->hide();
    m_model->Refresh(m_refs.ecardPreRun->PreRunData(), *m_refs.mainData, *m_refs.ecardControl);
    // Set again each time because new reads bring new columns. Column 0, the labels, keeps its own
    // width.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_grdView->setColumnWidth(column, basCommonGeneral::TwipsToPixels(1500));
    m_grdView->show();
}

// Places the menu bar and the grid by hand, as the window has no layout. A minimised window is
// left alone, since its size says nothing about the one it returns to.
void frmEcardPreRunView::resizeEvent(QResizeEvent* event)
{
    FunctionWindow::resizeEvent(event);
    if (isMinimized())
        return;
    const int margin = basCommonGeneral::TwipsToPixels(60);
    const int top = m_menu->sizeHint().height();
    m_menu->setGeometry(0, 0, width(), top);
    // The grid starts one margin below the menu and keeps one at each side and at the bottom. The
    // lower bound of 0 prevents a negative size when the window is smaller than its margins.
    m_grdView->setGeometry(margin, top + margin, std::max(0, width() - 2 * margin),
                           std::max(0, height() - top - 2 * margin));
}
