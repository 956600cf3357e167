/*
 * Edits the name, age and sex of the runners of one relay team together with the team's own
 * options, and sends them as change records. SetTeam fills the leg grid, the list of club members
 * and the option grid; typing in the leg grid fills the search list. A double click in either list
 * passes its line through chooseLine into the current leg, then moves on to the next one. OK
 * gathers runner and option records in one sender, sends them together, adds an operation-log line
 * and closes. The legs keep their runner IDs: what changes is the data of the runners already
 * assigned, not who is assigned.
 */
#include "frmTeamOrder.h"

#include "RelayWindowParts.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/names/clsNameDatabase.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

using basCommonGeneral::TwipsRect;
using RelayWindowParts::Grey;
using RelayWindowParts::Pink;
using RelayWindowParts::setBackground;
using RelayWindowParts::Unregistered;
using RelayWindowParts::White;

// Column positions of the leg grid and, below, of the option grid, counted from 1. Each count
// repeats its last position and has to grow with a new column.
enum RunnerField { RunnerLegField = 1, RunnerNameField = 2, AgeField = 3, SexField = 4, RunnerFieldCount = 4 };
enum OptionField { KeyField = 1, ValueField = 2, OptionFieldCount = 2 };

// Key of the sex in a runner's option data; addRunnerRecords writes the same word out in its
// record, so the two have to stay alike.
const QString SexKey = QStringLiteral("性別");
// This key and the next are more than row captions: addOptionRecords compares against them to tell
// the two fixed rows from the options held in the team's option data.
const QString QualificationKey = QStringLiteral("資格");
const QString MemoKey = QStringLiteral("備考");

// The fixed cells of the option grid as 0x00BBGGRR.
constexpr qint32 LightGreen = 0xC0FFC0;

// A caption over the control it names: where the screen font makes it
// taller than the gap above the control, it rises so its foot stays clear.
QLabel* label(QWidget* parent, const QString& text, int left, int top, const QWidget* below)
{
    auto* made = new QLabel(text, parent);
    const QPoint place = TwipsRect(left, top, 0, 0).topLeft();
    // With a wanted top of 16, a control at 32 and a caption 20 high, min(16, 12) lifts the
    // caption to 12; one 14 high would give 18 and stays at 16.
    made->move(place.x(), std::min(place.y(), below->y() - made->sizeHint().height()));
    return made;
}

QListWidget* list(QWidget* parent, const char* name, const QRect& place)
{
    auto* made = new QListWidget(parent);
    made->setObjectName(QLatin1String(name));
    made->setGeometry(place);
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    // Asks Qt for another fixed-width font where the named one is not installed.
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(12);
    made->setFont(font);
    return made;
}

// A roster record is searched by the field's number written as text, hence the conversion of the
// enum value. A field the member lacks gives an empty text, so the line built from it keeps its
// commas and the later parts keep their places.
QString memberItem(const RelayMemberRecord& member, ClubCupOptionField field)
{
    const QString* text = member.find(QString::number(int(field)));
    return text ? *text : QString();
}

} // namespace

// Builds controls and connections only; the contents come with SetTeam. The window deletes itself
// after closing, so it must be created with new.
frmTeamOrder::frmTeamOrder(const Objects& objects, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_objects(objects)
{
    setObjectName(QStringLiteral("frmTeamOrder"));
    setWindowTitle(QStringLiteral("オーダー変更"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsRect(0, 0, 11760, 6735).size());

    auto* ground = new QFrame(this);
    ground->setObjectName(QStringLiteral("Shape1"));
    ground->setGeometry(TwipsRect(60, 60, 11655, 6615));
    setBackground(ground, QColor(224, 224, 224));

    m_grdRunnerID = new EditableMatrix(this);
    m_grdRunnerID->setObjectName(QStringLiteral("grdRunnerID"));
    m_grdRunnerID->setGeometry(TwipsRect(420, 480, 4155, 2325));
    m_grdRunnerID->setBackColorFixed(Pink);
    m_grdRunnerID->setBackColor(White);
    m_grdRunnerID->setGridColor(Grey);
    m_grdRunnerID->setRecordIncreaseMode(emiManual);

    m_lstSearch = list(this, "lstSearch", TwipsRect(420, 3420, 4155, 2430));
    m_lstMember = list(this, "lstMember", TwipsRect(5040, 480, 2415, 6030));

    m_grdOption = new EditableMatrix(this);
    m_grdOption->setObjectName(QStringLiteral("grdOption"));
    m_grdOption->setGeometry(TwipsRect(8100, 480, 3315, 6015));
    m_grdOption->setBackColorFixed(LightGreen);
    m_grdOption->setBackColor(White);
    m_grdOption->setRecordIncreaseMode(emiManual);

    m_cmdOK = RelayWindowParts::button(this, "cmdOK", QStringLiteral("ＯＫ"));
    m_cmdOK->setGeometry(TwipsRect(1080, 6060, 1335, 435));
    setBackground(m_cmdOK, QColor(192, 255, 255));
    m_cmdCancel = RelayWindowParts::button(this, "cmdCancel", QStringLiteral("キャンセル"));
    m_cmdCancel->setGeometry(TwipsRect(2520, 6060, 1335, 435));
    setBackground(m_cmdCancel, QColor(255, 192, 192));

    // The captions come after the controls because label() reads the top edge of the control
    // below, which has to be in its final place by then.
    label(this, QStringLiteral("ＩＤ設定"), 240, 240, m_grdRunnerID);
    label(this, QStringLiteral("クラブ員リスト"), 4800, 240, m_lstMember);
    label(this, QStringLiteral("その他の情報"), 7800, 240, m_grdOption);
    label(this, QStringLiteral("検索"), 300, 3180, m_lstSearch);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmTeamOrder::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_grdRunnerID, &EditableMatrix::TextBoxChange, this, &frmTeamOrder::grdRunnerID_TextBoxChange);
    connect(m_lstMember, &QListWidget::itemDoubleClicked, this, &frmTeamOrder::lstMember_DblClick);
    connect(m_lstSearch, &QListWidget::itemDoubleClicked, this, &frmTeamOrder::lstSearch_DblClick);

    m_lstSearch->clear();
}

frmTeamOrder::~frmTeamOrder() = default;

// Reads the team once into the cells. With a null team the window stays without contents and OK
// does nothing.
void frmTeamOrder::SetTeam(const std::shared_ptr<clsRelayTeamData>& team)
{
    m_team = team;
    if (!m_team)
        return;
    const auto relayClass = m_team->RelayClassData();
    // A team without a class has no legs: no leg is filled, and addRunnerRecords finds nothing to
    // send.
    m_legs = relayClass ? relayClass->RunnerCount() : 0;
    setWindowTitle(m_team->RelayTeamCode() + u' ' + m_team->RelayTeamName() + QStringLiteral(" - オーダー変更"));

    m_grdRunnerID->setFieldCount(RunnerFieldCount);
    m_grdRunnerID->setRecordCount(m_legs);
    // Takes the grid as an argument because both grids are set up through it, and returns the
    // column's format so that a caller can add what is special to that column.
    const auto format = [](EditableMatrix* grid, int field, const QString& name, int width, qint32 editType) {
        const auto f = grid->FieldFormat(field);
        f->setFieldName(name);
        f->setFieldNameAlign(emaLeft);
        f->setFieldWidth(width);
        f->setEditType(editType);
        return f;
    };
    const auto leg = format(m_grdRunnerID, RunnerLegField, QStringLiteral("走順"), 600, emeNone);
    leg->setSkipFocus(true);
    leg->setBackColor(Pink);
    format(m_grdRunnerID, RunnerNameField, QStringLiteral("名前"), 2070, emeTextBox)->setIMEMode(emiOn);
    const auto age = format(m_grdRunnerID, AgeField, QStringLiteral("年齢"), 540, emeTextBox);
    age->setTextFormat(emtNumeric | emtOmitZero);
    age->setIMEMode(emiOff);
    format(m_grdRunnerID, SexField, QStringLiteral("性別"), 540, emeComboBox)
        ->setChoises(QStringList{QStringLiteral("男"), QStringLiteral("女")});

    clsMainData* mainData = m_objects.mainData;
    for (int i = 1; i <= m_legs; ++i) {
        m_grdRunnerID->setMatrixValue(i, RunnerLegField, QString::number(i) + QStringLiteral("走"));
        const qint32 id = m_team->RunnerID(i);
        // A leg whose ID is not in the start list shows the fixed text and no age or sex.
        // addRunnerRecords makes the same test and sends no record for such a leg.
        if (!mainData || !mainData->IsIDExist(id)) {
            m_grdRunnerID->setMatrixValue(i, RunnerNameField, Unregistered);
            continue;
        }
        const auto runner = mainData->RunnerData(id);
        m_grdRunnerID->setMatrixValue(i, RunnerNameField, runner->Namae());
        m_grdRunnerID->setMatrixValue(i, AgeField, QString::number(runner->Age()));
        m_grdRunnerID->setMatrixValue(i, SexField,
                                      CbasGeneral::GetCollectionItem(SexKey, runner->OptionDataValue(), QString()));
    }
    if (m_legs > 0)
        m_grdRunnerID->ChangeSelection(1, RunnerNameField);

    m_lstMember->clear();
    if (m_objects.relayData) {
        // The roster is looked up by the team's club name; a null result leaves the member list
        // empty.
        if (const RelayClubRoster* roster = m_objects.relayData->ClubMembers(m_team->ClubName())) {
            for (const RelayMemberRecord& member : *roster) {
                // The order name, age, sex is a contract with chooseLine, which takes the line
                // apart by position.
                m_lstMember->addItem(memberItem(member, ccofRunnerName) + u',' + memberItem(member, ccofRunnerAge)
                                     + u',' + memberItem(member, ccofRunnerSex));
            }
        }
    }

    m_grdOption->Clear();
    const Collection<QString> options = m_objects.relayData ? m_objects.relayData->TeamOptionList() : Collection<QString>();
    m_grdOption->setFieldCount(OptionFieldCount);
    // The two extra rows are the qualification and the memo. With three team options there are
    // five rows, and the options start at row 3, because the loop below raises record from 2
    // before its first write.
    m_grdOption->setRecordCount(options.count() + 2);
    const auto key = format(m_grdOption, KeyField, QStringLiteral("キー"), 600, emeNone);
    key->setSkipFocus(true);
    format(m_grdOption, ValueField, QStringLiteral("値"), 2400, emeTextBox);
    m_grdOption->setMatrixValue(1, KeyField, QualificationKey);
    m_grdOption->setMatrixValue(1, ValueField, m_team->Qualification());
    m_grdOption->setMatrixValue(2, KeyField, MemoKey);
    m_grdOption->setMatrixValue(2, ValueField, m_team->Memo());
    int record = 2;
    for (const QString& name : options) {
        ++record;
        m_grdOption->setMatrixValue(record, KeyField, name);
        m_grdOption->setMatrixValue(record, ValueField, teamOptionValue(name));
    }
}

// Used both to fill a cell and, on OK, to find the value it is compared with. An untouched option
// therefore compares equal, as long as the team's data has not changed in between.
QString frmTeamOrder::teamOptionValue(const QString& key) const
{
    return CbasGeneral::GetCollectionItem(key, m_team->OptionData(), QString());
}

void frmTeamOrder::grdRunnerID_TextBoxChange(const QString& value)
{
    // Cleared before anything else, so that hits for an earlier text never stand beside the new
    // one; without a name database the list just stays empty.
    m_lstSearch->clear();
    if (!m_objects.nameDatabase)
        return;
    Collection<clsNameDatabaseItem> found;
    m_objects.nameDatabase->Find(value, found);
    for (const clsNameDatabaseItem& item : found)
        m_lstSearch->addItem(item.Namae);
}

void frmTeamOrder::lstMember_DblClick()
{
    // The line is taken from the list's current item, which may be null, not from the signal's
    // argument.
    if (const QListWidgetItem* item = m_lstMember->currentItem())
        chooseLine(item->text());
}

void frmTeamOrder::lstSearch_DblClick()
{
    if (const QListWidgetItem* item = m_lstSearch->currentItem())
        chooseLine(item->text());
}

// Fills the current leg from a line such as "Ａ,20,男" and goes on to the next leg in the same
// column, so a whole team can be entered by double clicks. With four legs, a choice in row 2
// selects row 3, and one in row 4 puts the focus on OK.
void frmTeamOrder::chooseLine(const QString& line)
{
    const QStringList parts = line.split(u',');
    const auto part = [&parts](int index) {
        // A part that is missing counts as empty. Lines of the search list carry a name alone, so
        // unless the name itself holds a comma they leave age and sex empty.
        return index < parts.size() ? CbasGeneral::Trim(parts[index]) : QString();
    };
    const int record = m_grdRunnerID->RecordIndex();
    // Without a current row there is no leg to write to.
    if (record > 0) {
        m_grdRunnerID->setMatrixValue(record, RunnerNameField, part(0));
        m_grdRunnerID->setMatrixValue(record, AgeField, part(1));
        m_grdRunnerID->setMatrixValue(record, SexField, part(2));
    }
    if (record < m_legs)
        m_grdRunnerID->ChangeSelection(record + 1, m_grdRunnerID->FieldIndex());
    else
        m_cmdOK->setFocus();
}

// Adds two records for each leg with a known runner, changed or not, and collects the runner IDs
// in relative for the log line. Start time, furigana and affiliation are not edited here; they are
// copied from the runner so that the entry record goes out with its other fields as they are.
void frmTeamOrder::addRunnerRecords(clsNetworkSend& sender, QStringList& relative) const
{
    clsMainData* mainData = m_objects.mainData;
    for (int i = 1; i <= m_legs; ++i) {
        const qint32 id = m_team->RunnerID(i);
        if (!mainData || !mainData->IsIDExist(id))
            continue;
        const auto runner = mainData->RunnerData(id);
        const QString idText = QString::number(runner->ID());
        // Every typed value is cleaned before the fields are joined: a ","
        // in a name would shift every field after it, a ";" or "|" would end
        // the record or the message.
        sender.AddKeyData(QStringLiteral("エントリー変更"),
                          clsNetworkSend::JoinValues(
                              {idText, CbasGeneral::FormatTime(runner->StartListStartTime(), QStringLiteral("hh:nn:ss")),
                               m_grdRunnerID->MatrixValue(i, RunnerNameField), runner->Furigana(),
                               m_grdRunnerID->MatrixValue(i, AgeField), runner->Shozoku()}));
        // The sex has no place in the entry record and travels as an option of the runner: ID 7
        // with 男 gives "7,OPTION,性別,性別,男". The commas of the fixed part must survive, so only the
        // cell's value is cleaned.
        sender.AddKeyData(QStringLiteral("参加者オプションデータ"),
                          idText + QStringLiteral(",OPTION,性別,性別,")
                              + CbasGeneral::CleanFieldValue(m_grdRunnerID->MatrixValue(i, SexField)));
        relative << idText;
    }
}

// Sends only the options that differ from the team's present values, one record each. An emptied
// cell counts as a change and goes out with an empty value.
void frmTeamOrder::addOptionRecords(clsNetworkSend& sender) const
{
    for (int h = 1; h <= m_grdOption->RecordCount(); ++h) {
        const QString key = m_grdOption->MatrixValue(h, KeyField);
        const QString value = m_grdOption->MatrixValue(h, ValueField);
        if (key.isEmpty())
            continue;
        // Qualification and memo have accessors of their own on the team; every other key is
        // looked up in its option data.
        const QString before = key == QualificationKey ? m_team->Qualification()
                               : key == MemoKey        ? m_team->Memo()
                                                       : teamOptionValue(key);
        if (value == before)
            continue;
        sender.AddKeyData(QStringLiteral("リレー"),
                          clsNetworkSend::JoinValues({QStringLiteral("チームオプション"), m_team->RelayTeamCode(), key, value}));
    }
}

// The order of steps matters: the connection is tested before anything is built, open edits are
// stored before the cells are read, and the log line follows the records it describes.
void frmTeamOrder::cmdOK_Click()
{
    if (!m_team)
        return;
    // While the line is down nothing could be sent: the window stays with
    // its cells so that the order is not lost.
    if (!m_objects.network || !m_objects.network->Connected()) {
        if (m_objects.errors) {
            m_objects.errors->RaiseError(
                QStringLiteral("サーバに接続していないため、オーダー変更を送信できません。接続してからもう一度ＯＫを押してください。"),
                VEZUVU_ERROR_PRIVATE);
        }
        return;
    }
    // The values still being typed are stored first, with their checks.
    for (EditableMatrix* grid : {m_grdRunnerID, m_grdOption}) {
        // An index of 0 means the grid has no current cell, so there is no open edit to store.
        if (grid->RecordIndex() > 0 && grid->FieldIndex() > 0)
            grid->ChangeSelection(grid->RecordIndex(), grid->FieldIndex());
    }

    clsNetworkSend sender(m_objects.network);
    QStringList relative;
    addRunnerRecords(sender, relative);
    addOptionRecords(sender);
    // Sends what both calls above have added, so a new kind of record has to be added before this
    // line.
    sender.SendStock();
    // Sent on every OK, even if no option differed. The IDs are joined by blanks, such as "7 8 9",
    // and so are the parts of the text, which is meant for reading and not for splitting into
    // fields.
    sender.SendOperationLog(relative.join(u' '),
                            clsNetworkSend::JoinValues({QStringLiteral("【リレーオーダー変更】"), m_team->RelayTeamCode(),
                                                        m_team->RelayClassName(), m_team->RelayTeamName()},
                                                       QStringLiteral(" ")));
    close();
}
