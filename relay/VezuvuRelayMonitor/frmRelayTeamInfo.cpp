/*
 * Shows the legs of one relay team in a grid, found by the team code that DataSet stores. DataSet
 * writes the label and calls RefreshGrid, which the relay refresh event calls again later; each
 * time the team is looked up afresh and its runners are read from the main data. Grid rows count
 * from 0, while legs and the row numbers given to grdMain_DblClick count from 1. A double-click
 * takes the ID from the grid's own text and passes it to the shared callback.
 */
#include "frmRelayTeamInfo.h"

#include <common/NumberText.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData.h>
#include <data/text/basCommonData.h>
#include <system/event/clsPrivateEventReceiver.h>

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using basCommonGeneral::TwipsToPixels;

// The array below holds one entry for each value of frmRelayTeamInfo::Column, in the same order,
// because RefreshGrid indexes it by column number. A column added to the enum needs its entry at
// the same place.
struct ColumnSpec {
    const char16_t* header;
    // In twips; RefreshGrid converts it to pixels.
    int width;
};
// Row 0 of the grid is the view's header.
const ColumnSpec Columns[frmRelayTeamInfo::ColumnCount] = {
    {u"走順", 450}, {u"ＩＤ", 600}, {u"氏名", 1500}, {u"記録", 900},
    {u"コース", 900}, {u"順位", 600}, {u"Ｅカード", 900},
};

} // namespace

frmRelayTeamInfo::frmRelayTeamInfo(RelayMonitorObjects objects, QWidget* parent)
    : QWidget(parent), m_objects(std::move(objects))
{
    setObjectName(QStringLiteral("frmRelayTeamInfo"));
    setWindowTitle(QStringLiteral("チーム情報"));
    m_lblTeam = new QLabel(this);
    m_lblTeam->setObjectName(QStringLiteral("lblTeam"));
    // Team names come from the event: never markup.
    m_lblTeam->setTextFormat(Qt::PlainText);
    m_grdMain = new QTableWidget(this);
    m_grdMain->setObjectName(QStringLiteral("grdMain"));
    m_grdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdMain->verticalHeader()->hide();
    m_grdMain->setColumnCount(ColumnCount);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblTeam);
    layout->addWidget(m_grdMain);

    // The view counts its rows from 0 and grdMain_DblClick from 1, so a double-click on the first
    // leg arrives there as row 1.
    connect(m_grdMain, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { grdMain_DblClick(row + 1); });
    if (m_objects.privateEvents)
        connect(m_objects.privateEvents, &clsPrivateEventReceiver::PrivateEvent, this,
                &frmRelayTeamInfo::privateEvent);
    resize(TwipsToPixels(7200), TwipsToPixels(3000));
}

frmRelayTeamInfo::~frmRelayTeamInfo() = default;

void frmRelayTeamInfo::DataSet(const QString& teamCode)
{
    // Stored even when no team has this code, because RefreshGrid searches by the code again and
    // not by the team found here.
    m_teamCode = teamCode;
    const clsRelayData* relay = m_objects.relayData.get();
    m_team = relay && relay->RelayTeams().contains(teamCode) ? relay->RelayTeams().item(teamCode) : nullptr;
    m_lblTeam->setText(m_team ? m_team->RelayTeamCode() + QStringLiteral(" ") + m_team->RelayClassName() +
                                    QStringLiteral(" ") + m_team->RelayTeamName()
                              : QString());
    RefreshGrid();
}

void frmRelayTeamInfo::setCell(int row, int column, const QString& text)
{
    // A cell gets its item on the first fill and only a new text afterwards. The table owns the
    // items, so they are not deleted here.
    QTableWidgetItem* item = m_grdMain->item(row, column);
    if (!item)
        m_grdMain->setItem(row, column, new QTableWidgetItem(text));
    else
        item->setText(text);
}

void frmRelayTeamInfo::RefreshGrid()
{
    for (int column = 0; column < ColumnCount; ++column) {
        m_grdMain->setHorizontalHeaderItem(column,
                                           new QTableWidgetItem(QString::fromUtf16(Columns[column].header)));
        // Each refresh starts from the base width again, so a column widened for a long text does
        // not keep that width once the text is gone.
        m_grdMain->setColumnWidth(column, TwipsToPixels(Columns[column].width));
    }
    // The team is looked up again: the relay configuration may have removed
    // it or made it afresh since the window opened.
    const clsRelayData* relay = m_objects.relayData.get();
    if (relay && !m_teamCode.isEmpty() && relay->RelayTeams().contains(m_teamCode))
        m_team = relay->RelayTeams().item(m_teamCode);
    else
        m_team.reset();
    const auto relayClass = m_team ? m_team->RelayClassData() : nullptr;
    // Only a missing team empties the grid. If the team is there but its class or the main data is
    // not, the rows stay as they were.
    if (!relayClass || !m_objects.mainData) {
        if (!m_team)
            m_grdMain->setRowCount(0);
        return;
    }
    const clsMainData& mainData = *m_objects.mainData;
    // A class with more runners than RelayMaxLeg shows just its first RelayMaxLeg legs, which also
    // bounds the leg numbers passed to RunnerID.
    const int legs = std::min(relayClass->RunnerCount(), RelayMaxLeg);
    m_grdMain->setRowCount(legs);
    for (int leg = 1; leg <= legs; ++leg) {
        const qint32 id = m_team->RunnerID(leg);
        // A runner the main data does not hold keeps the row's last texts.
        if (!mainData.IsIDExist(id))
            continue;
        const auto runner = mainData.RunnerData(id);
        // Leg 1 goes into grid row 0. A skipped leg keeps its own row, so the rows after it do not
        // move up.
        const int row = leg - 1;
        setCell(row, OrderColumn, QString::number(leg));
        setCell(row, IDColumn, QString::number(runner->ID()));
        setCell(row, NameColumn, runner->Namae());
        setCell(row, ResultColumn, runner->Result());
        setCell(row, CourseColumn, runner->ClassName());
        setCell(row, RankColumn, basCommonData::FormatRunnerField(mainData, *runner, 12));
        setCell(row, EcardColumn, QString::number(runner->EcardNum()));
    }
    // The widths laid out were made for other fonts: no ID, time or name is
    // cut.
    ColumnWidth::WidenToContents(*m_grdMain);
}

void frmRelayTeamInfo::privateEvent(const QString& key, const QString& value)
{
    // Both key and value must match; other events from the same receiver leave the grid alone.
    if (key == RelayRefreshEvent && value == RelayRefreshData)
        RefreshGrid();
}

void frmRelayTeamInfo::grdMain_DblClick(int row)
{
    // Valid rows run from 1 to the row count; 0 is the header. Row 3 reads the grid's row 2 below.
    if (row < 1 || row > m_grdMain->rowCount())
        return;
    const QTableWidgetItem* item = m_grdMain->item(row - 1, IDColumn);
    const double number = NumberText::leadingNumber(item ? item->text() : QString());
    // The range is tested before the cast, since converting a double that does not fit qint32 is
    // undefined. 57.9 becomes 57, while 4294967296 or a value that is not finite becomes 0, and
    // the callback is then called with 0. The limit is exclusive, so 2147483647 itself also gives
    // 0.
    const qint32 id = std::isfinite(number) && std::abs(number) < 2147483647.0 ? qint32(std::trunc(number)) : 0;
    if (m_objects.showRunnerInformation)
        m_objects.showRunnerInformation(id);
}
