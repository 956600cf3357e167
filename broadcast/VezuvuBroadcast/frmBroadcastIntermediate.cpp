/*
 * Lists the runners of one class at one intermediate point, on the grid and refresh of the list
 * view frame. The frame's SetupView ends in PrepareGrid, which here swaps the course patterns for
 * class names and fills the point list. A choice in either box, a data refresh or an INTERMEDIATE
 * event leads to RefreshData, which calls BuildRows once a class is chosen. The texts of the two
 * boxes decide what is listed.
 */
#include "frmBroadcastIntermediate.h"

#include "BroadcastIntermediateRows.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <system/event/clsPrivateEventReceiver.h>

#include <QComboBox>
#include <QToolButton>

namespace {

using basCommonGeneral::TwipsToPixels;

} // namespace

frmBroadcastIntermediate::frmBroadcastIntermediate(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastListView(context, parent)
{
    setObjectName(WindowKind());
    setWindowTitle(InitialCaption());
    resize(TwipsToPixels(4500), TwipsToPixels(4380));
    // The frame's constructor has already made this box and both buttons. They are found by object
    // name, so a name changed there would give null here.
    m_cboClass = findChild<QComboBox*>(QStringLiteral("cboClass"));
    m_cboClass->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(1575), TwipsToPixels(300));
    m_cboPoint = new QComboBox(this);
    m_cboPoint->setObjectName(QStringLiteral("cboPoint"));
    m_cboPoint->setEditable(false);
    m_cboPoint->setGeometry(TwipsToPixels(1680), TwipsToPixels(60), TwipsToPixels(1395), TwipsToPixels(300));
    findChild<QToolButton*>(QStringLiteral("cmdSave"))
        ->setGeometry(TwipsToPixels(3180), TwipsToPixels(60), TwipsToPixels(435), TwipsToPixels(315));
    findChild<QToolButton*>(QStringLiteral("cmdPrint"))
        ->setGeometry(TwipsToPixels(3660), TwipsToPixels(60), TwipsToPixels(435), TwipsToPixels(315));
    // activated reports a user's choice only, not setCurrentIndex, so PrepareGrid calls the
    // handler itself.
    connect(m_cboPoint, &QComboBox::activated, this, &frmBroadcastIntermediate::cboPoint_Click);
    if (context.privateEvent) {
        connect(context.privateEvent, &clsPrivateEventReceiver::PrivateEvent, this,
                &frmBroadcastIntermediate::mPrivateEvent_PrivateEvent);
    }
    // Must come last: it reaches PrepareGrid, which uses both boxes.
    SetupView();
}

QSize frmBroadcastIntermediate::sizeHint() const
{
    return QSize(TwipsToPixels(4500), TwipsToPixels(4380));
}

QString frmBroadcastIntermediate::CaptionSuffix() const
{
    return QStringLiteral(" - ") + m_cboPoint->currentText() + QStringLiteral(" - 中間情報");
}

void frmBroadcastIntermediate::PrepareGrid()
{
    // Drops the pattern entries SetupView has just added. The class names carry no item data, so
    // BuildRows is handed pattern number 0 and ignores it.
    m_cboClass->clear();
    if (const clsMainData* mainData = context().mainData) {
        for (qint32 index = 1; index <= mainData->ClassCount(mdcAll); ++index) {
            if (const auto classData = mainData->ClassData(index))
                m_cboClass->addItem(classData->ClassName());
        }
    }
    // Adding to an empty box selects its first entry; this takes the choice back.
    m_cboClass->setCurrentIndex(-1);

    m_cboPoint->clear();
    if (context().intermediate)
        m_cboPoint->addItems(*context().intermediate->IntermediatePointList());
    // With no class chosen yet, this call sets the caption and its refresh returns early.
    if (m_cboPoint->count() > 0) {
        m_cboPoint->setCurrentIndex(0);
        cboPoint_Click(0);
    }

    BroadcastRows empty;
    empty.headers.resize(BroadcastIntermediateRows::ColumnCount);
    model().setRows(empty);
    const QList<int>& widths = BroadcastIntermediateRows::ColumnTwips();
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidthTwips(column, widths.at(column));
    model().setColumnAlignment(BroadcastIntermediateRows::Gap, Qt::AlignRight | Qt::AlignVCenter);
}

void frmBroadcastIntermediate::cboPoint_Click(int)
{
    // The class text may still be empty: the caption then begins with " - ".
    setWindowTitle(m_cboClass->currentText() + CaptionSuffix());
    RefreshData();
}

BroadcastRows frmBroadcastIntermediate::BuildRows(qint32) const
{
    // Without intermediate data the grid still appears, with headings and no rows.
    if (!context().intermediate) {
        BroadcastRows rows;
        rows.headers = BroadcastIntermediateRows::Headers();
        return rows;
    }
    // RefreshData has checked mainData before it calls this.
    return BroadcastIntermediateRows::Build(*context().mainData, *context().intermediate, m_cboClass->currentText(),
                                            m_cboPoint->currentText());
}

QList<BroadcastPrintColumn> frmBroadcastIntermediate::PrintColumns() const
{
    return BroadcastIntermediateRows::PrintColumns();
}

void frmBroadcastIntermediate::mPrivateEvent_PrivateEvent(const QString& key, const QString&)
{
    // The record's class and point are not looked at: every open list
    // refreshes on any intermediate time.
    if (key == u"INTERMEDIATE")
        RefreshData();
}
