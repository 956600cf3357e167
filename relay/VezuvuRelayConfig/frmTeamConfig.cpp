/*
 * Shows the legs of one relay team in a grid, takes a runner ID for each leg and sends the list to
 * the server as one record. SetTeam has to come first: it keeps the team, takes the number of legs
 * from its class and fills the cells from the IDs the team has now. From then on an edit lives in
 * the grid cells alone, where one handler keeps commas out and another renews the name beside a
 * changed ID. OK reads the cells back through ChangeRecord, sends the result and closes the
 * window; the team object is not written to.
 */
#include "frmTeamConfig.h"

#include "RelayWindowParts.h"

#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayTeamData.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

using basCommonGeneral::TwipsRect;
using RelayWindowParts::Grey;
using RelayWindowParts::Pink;
using RelayWindowParts::setBackground;
using RelayWindowParts::Unregistered;
using RelayWindowParts::White;

// Column positions in the grid, counted from 1. TeamFieldCount repeats the last position, so a new
// column has to raise it too.
enum TeamField { TeamLegField = 1, TeamIDField = 2, TeamNameField = 3, TeamFieldCount = 3 };

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    QPushButton* made = RelayWindowParts::button(parent, name, text);
    made->setGeometry(place);
    return made;
}

} // namespace

// Builds the window and its connections only; columns and rows come with SetTeam. WA_DeleteOnClose
// destroys the object once it closes, so it must be created with new, and no plain pointer to it
// may be used after that.
frmTeamConfig::frmTeamConfig(const Objects& objects, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_objects(objects)
{
    setObjectName(QStringLiteral("frmTeamConfig"));
    setWindowTitle(QStringLiteral("チーム設定"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsRect(0, 0, 3540, 4020).size());

    auto* ground = new QFrame(this);
    ground->setObjectName(QStringLiteral("Shape1"));
    ground->setGeometry(TwipsRect(60, 60, 3435, 3915));
    setBackground(ground, QColor(224, 224, 224));

    auto* caption = new QLabel(QStringLiteral("ＩＤ設定"), this);
    caption->move(TwipsRect(240, 240, 0, 0).topLeft());

    m_grid = new EditableMatrix(this);
    m_grid->setObjectName(QStringLiteral("grdRunnerID"));
    m_grid->setGeometry(TwipsRect(420, 540, 2715, 2565));
    m_grid->setBackColorFixed(Pink);
    m_grid->setBackColor(White);
    m_grid->setGridColor(Grey);
    m_grid->setRecordIncreaseMode(emiManual);

    m_ok = button(this, "cmdOK", QStringLiteral("ＯＫ"), TwipsRect(360, 3360, 1335, 435));
    setBackground(m_ok, QColor(192, 255, 255));
    m_cancel = button(this, "cmdCancel", QStringLiteral("キャンセル"), TwipsRect(1800, 3360, 1335, 435));

    connect(m_ok, &QPushButton::clicked, this, &frmTeamConfig::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_grid, &EditableMatrix::MatrixValidityCheck, this, &frmTeamConfig::grdRunnerID_MatrixValidityCheck);
    connect(m_grid, &EditableMatrix::MatrixValueChanged, this, &frmTeamConfig::grdRunnerID_MatrixValueChanged);
}

frmTeamConfig::~frmTeamConfig() = default;

void frmTeamConfig::SetTeam(const std::shared_ptr<clsRelayTeamData>& team)
{
    m_team = team;
    if (!m_team)
        return;
    const auto relayClass = m_team->RelayClassData();
    // A team without a class counts as having no legs, so neither the filling loop below nor the
    // one in ChangeRecord runs.
    m_legs = relayClass ? relayClass->RunnerCount() : 0;
    setWindowTitle(m_team->RelayTeamCode() + u' ' + m_team->RelayTeamName() + QStringLiteral(" - チーム設定"));

    m_grid->setFieldCount(TeamFieldCount);
    // The grid keeps one record at least; a class without legs leaves it
    // empty and sends no leg.
    m_grid->setRecordCount(m_legs);
    const auto format = [this](int field, const QString& name, int width, qint32 editType) {
        const auto f = m_grid->FieldFormat(field);
        f->setFieldName(name);
        f->setFieldNameAlign(emaLeft);
        f->setFieldWidth(width);
        f->setEditType(editType);
        return f;
    };
    const auto leg = format(TeamLegField, QStringLiteral("走順"), 600, emeNone);
    leg->setSkipFocus(true);
    leg->setBackColor(Pink);
    const auto id = format(TeamIDField, QStringLiteral("ＩＤ"), 750, emeTextBox);
    id->setTextFormat(emtNumeric);
    id->setIMEMode(emiOff);
    const auto name = format(TeamNameField, QStringLiteral("名前"), 1050, emeNone);
    name->setSkipFocus(true);
    name->setForeColor(Grey);

    for (int i = 1; i <= m_legs; ++i) {
        const qint32 runnerID = m_team->RunnerID(i);
        m_grid->setMatrixValue(i, TeamLegField, QString::number(i) + QStringLiteral("走"));
        m_grid->setMatrixValue(i, TeamIDField, QString::number(runnerID));
        m_grid->setMatrixValue(i, TeamNameField, runnerName(runnerID));
    }
    // Typing can start at once in the ID of leg 1. Without legs the row that is left stands for no
    // leg and is not selected.
    if (m_legs > 0)
        m_grid->ChangeSelection(1, TeamIDField);
}

// Gives a text in every case: without main data, or for an ID that is not in the start list, it is
// the fixed Unregistered text. The existence test has to stay ahead of RunnerData, whose result is
// used unchecked.
QString frmTeamConfig::runnerName(qint32 id) const
{
    if (m_objects.mainData && m_objects.mainData->IsIDExist(id))
        return m_objects.mainData->RunnerData(id)->Namae();
    return Unregistered;
}

void frmTeamConfig::grdRunnerID_MatrixValidityCheck(int, int, QString& value, bool&)
{
    // A comma would split the record: the leg's field becomes two.
    value.replace(u',', u' ');
}

// Lets only the ID column through, so writing the name below cannot start another round if the
// grid reports that write as well.
void frmTeamConfig::grdRunnerID_MatrixValueChanged(int recordIndex, int fieldIndex, const QString& value)
{
    if (fieldIndex != TeamIDField)
        return;
    // The number serves this lookup only; ChangeRecord sends the text of the cell.
    m_grid->setMatrixValue(recordIndex, TeamNameField, runnerName(NumberText::leadingWholeNumber(value)));
}

// Sends every leg, changed or not, because a value's place in the record tells its leg: team 12
// with the cells 101 and 102 gives "リレー,ＩＤ変更,12,101,102;". A team must be set before the call.
QString frmTeamConfig::ChangeRecord() const
{
    QStringList values{QStringLiteral("リレー"), QStringLiteral("ＩＤ変更"), m_team->RelayTeamCode()};
    for (int i = 1; i <= m_legs; ++i)
        values << m_grid->MatrixValue(i, TeamIDField);
    // Every value is cleaned before the fields are joined: the sender
    // cleans only inside what it is given, and a ";" or "|" in a cell would
    // end the record or the message.
    return clsNetworkSend::JoinValues(values) + u';';
}

void frmTeamConfig::cmdOK_Click()
{
    if (!m_team)
        return;
    // While the line is down nothing could be sent: the window stays with
    // its cells so that the edit is not lost.
    if (!m_objects.network || !m_objects.network->Connected()) {
        if (m_objects.errors) {
            m_objects.errors->RaiseError(
                QStringLiteral("サーバに接続していないため、チーム設定を送信できません。接続してからもう一度ＯＫを押してください。"),
                VEZUVU_ERROR_PRIVATE);
        }
        return;
    }
    // The value still being typed is stored first, with its checks.
    if (m_grid->RecordIndex() > 0 && m_grid->FieldIndex() > 0)
        m_grid->ChangeSelection(m_grid->RecordIndex(), m_grid->FieldIndex());
    // Has to follow the selection change above, since ChangeRecord sees only values already stored
    // in the cells.
    clsNetworkSend sender(m_objects.network);
    sender.SendChangeData(ChangeRecord());
    // Closing also leads to the deletion of the window, so this stays the last step.
    close();
}
