/*
 * Turns four-digit codes typed by an operator into network records that put people into runner
 * slots. The leading box chooses either a single runner or a team, held in m_runnerID or m_team,
 * and that choice decides which member boxes show and which entry method the button runs. Each
 * full member box is looked up in the entry-code table and passes the focus on, until the button
 * appears. Records are gathered in a sender and leave only after all checks have passed. A
 * separate box and button at the bottom report an absence.
 */
#include "frmEntryCode.h"

#include "RelayWindowParts.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData.h>
#include <ecardreader/station/clsEntryCodeList.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

using RelayWindowParts::setBackground;

constexpr int CodeLength = 4;
// Member boxes are numbered from 1, as index 0 of the same arrays is the leading box. This is also
// the largest number of legs a team entry can handle.
constexpr int MemberBoxes = 3;
// IDs of single runners; every other leading code is a team's.
constexpr int FirstRunnerID = 8000;
constexpr int LastRunnerID = 8999;

const QString EntryCodeOption = QStringLiteral("エントリーコード");
const QString EntryTag = QStringLiteral("【エントリー入力】 (");
const QString AbsentTag = QStringLiteral("【欠場登録】 ");

using basCommonGeneral::TwipsRect;

QFont boxFont()
{
    QFont font(RelayWindowParts::ButtonFont);
    font.setPointSizeF(14.25);
    return font;
}

QLineEdit* codeBox(QWidget* parent, const QString& name, const QRect& place)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The limit equals the length the change handlers wait for, so a code is handled as its last
    // character goes in. A full-width digit counts as one character too.
    box->setMaxLength(CodeLength);
    box->setFont(boxFont());
    box->setGeometry(place);
    return box;
}

QLabel* label(QWidget* parent, const QString& name, const QRect& place, Qt::Alignment align = Qt::AlignLeft)
{
    auto* made = new QLabel(parent);
    made->setObjectName(name);
    made->setGeometry(place);
    made->setAlignment(align | Qt::AlignVCenter);
    return made;
}

// Digits typed with the input method on arrive full-width; they read as the
// same digits wherever a code is typed.
QString typedDigits(const QString& text)
{
    return CbasGeneral::ToHalfWidth(text, false, true, false, false);
}

bool allDigits(const QString& text)
{
    // Compares with ASCII 0 to 9 only, so full-width digits must be converted first. An empty text
    // would pass, which is why the caller checks the length beforehand.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

frmEntryCode::frmEntryCode(const Objects& objects, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_objects(objects), m_beep([] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("frmEntryCode"));
    setWindowTitle(QStringLiteral("エントリーコード入力"));
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsRect(0, 0, 8760, 4800).size());
    setBackground(this, QColor(224, 224, 224));

    // The leading box, then the member boxes in a row to its right, each
    // with its name label above it and the age label just above the box.
    m_txtData[0] = codeBox(this, QStringLiteral("txtData0"), TwipsRect(240, 720, 1440, 480));
    m_lblData[0] = label(this, QStringLiteral("lblData0"), TwipsRect(240, 240, 1800, 360));
    QPalette highlight = m_lblData[0]->palette();
    highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
    m_lblData[0]->setPalette(highlight);
    for (int i = 1; i <= MemberBoxes; ++i) {
        // Boxes are 1440 wide on a step of 1560, which leaves a gap of 120: the left edges are
        // 2160, 3720 and 5280. The last box ends at 6720, before the button column at 6960.
        const int left = 2160 + (i - 1) * 1560;
        m_lblData[i] = label(this, QStringLiteral("lblData%1").arg(i), TwipsRect(left, 240, 1440, 240));
        m_lblAge[i] = label(this, QStringLiteral("lblAge%1").arg(i), TwipsRect(left, 480, 1440, 240), Qt::AlignRight);
        m_txtData[i] = codeBox(this, QStringLiteral("txtData%1").arg(i), TwipsRect(left, 720, 1440, 480));
        m_lblData[i]->hide();
        m_lblAge[i]->hide();
        m_txtData[i]->hide();
    }
    m_chkFreshmen = new QCheckBox(QStringLiteral("新人チーム"), this);
    m_chkFreshmen->setObjectName(QStringLiteral("chkFreshmen"));
    m_chkFreshmen->setGeometry(TwipsRect(6960, 720, 1560, 300));
    m_chkFreshmen->hide();
    m_cmdEnter = RelayWindowParts::button(this, "cmdEnter", QStringLiteral("入力"));
    m_cmdEnter->setGeometry(TwipsRect(6960, 1080, 1440, 435));
    m_cmdEnter->hide();

    m_lstHistory = new QListWidget(this);
    m_lstHistory->setObjectName(QStringLiteral("lstHistory"));
    m_lstHistory->setGeometry(TwipsRect(240, 1680, 8280, 1800));

    auto* absentCaption = new QLabel(QStringLiteral("欠場登録"), this);
    absentCaption->setGeometry(TwipsRect(4440, 4020, 960, 360));
    m_lblAbsent = label(this, QStringLiteral("lblAbsent"), TwipsRect(5520, 3600, 2760, 360));
    m_txtAbsent = codeBox(this, QStringLiteral("txtAbsent"), TwipsRect(5520, 3960, 1440, 480));
    m_cmdAbsent = RelayWindowParts::button(this, "cmdAbsent", QStringLiteral("入力"));
    m_cmdAbsent->setGeometry(TwipsRect(7080, 3990, 1200, 435));
    m_cmdAbsent->hide();

    // Return on a focused button presses it, as the operator's last key
    // after the last code; in a box it presses nothing.
    m_cmdEnter->setAutoDefault(true);
    m_cmdAbsent->setAutoDefault(true);

    for (int i = 0; i <= MemberBoxes; ++i) {
        // textChanged also fires when the code itself clears a box, so the handlers run again from
        // inside ResetInputs and the click methods. They must therefore cope with an empty text.
        connect(m_txtData[i], &QLineEdit::textChanged, this, [this, i] { txtData_Change(i); });
        m_txtData[i]->installEventFilter(this);
    }
    connect(m_cmdEnter, &QPushButton::clicked, this, &frmEntryCode::cmdEnter_Click);
    connect(m_txtAbsent, &QLineEdit::textChanged, this, &frmEntryCode::txtAbsent_Change);
    connect(m_cmdAbsent, &QPushButton::clicked, this, &frmEntryCode::cmdAbsent_Click);

    m_lstHistory->clear();
    m_txtData[0]->setFocus();
}

frmEntryCode::~frmEntryCode() = default;

void frmEntryCode::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    // Centring happens on the first show only, so a window hidden and shown again stays where the
    // operator moved it.
    m_placed = true;
    // Subtracting the window's own centre gives its top left corner: an owner centred at (500,
    // 400) and a window of 200 by 100 give (401, 351).
    if (const QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
}

bool frmEntryCode::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Selecting the whole text on focus lets the next code overtype the old one. The event is
        // passed on afterwards, so the box still does its own focus handling.
        for (QLineEdit* box : m_txtData) {
            if (watched != box)
                continue;
            // A click places the cursor after the focus arrives: select
            // again once it has.
            box->selectAll();
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Callers read null as "no such code", and a missing table gives the same answer. The entry is not
// kept: the click methods look the code up again, so they work with the table as it is at that
// moment.
std::shared_ptr<clsEntryCodeData> frmEntryCode::lookUp(const QLineEdit* box) const
{
    if (!m_objects.entryCodes)
        return nullptr;
    return m_objects.entryCodes->EntryCodeData(typedDigits(box->text()));
}

void frmEntryCode::txtData_Change(int index)
{
    if (index == 0)
        leadingBoxChange();
    else
        memberBoxChange(index);
}

void frmEntryCode::leadingBoxChange()
{
    QLineEdit* box = m_txtData[0];
    m_lblData[0]->clear();
    if (box->text().size() != CodeLength)
        return;
    const QString digits = typedDigits(box->text());
    // Only four digits make a code: a letter read as 0 would pass the check
    // digit as some team's.
    if (!allDigits(digits)) {
        refuse(box);
        return;
    }
    const int number = digits.toInt();
    // This range is tested before the check digit, so 8123 is taken as runner ID 8123 and needs no
    // valid last digit.
    if (number >= FirstRunnerID && number <= LastRunnerID) {
        if (m_objects.mainData && m_objects.mainData->IsIDExist(number))
            selectRunner(number);
        else
            refuse(box);
        return;
    }
    const int d1 = digits.at(0).digitValue();
    const int d2 = digits.at(1).digitValue();
    const int d3 = digits.at(2).digitValue();
    const int d4 = digits.at(3).digitValue();
    // The last digit checks the first three. 1234 passes, as 1 + 4 + 9 = 14 ends in 4; 2134, with
    // two digits swapped, gives 2 + 2 + 9 = 13 and is refused.
    if (d4 != (d1 + 2 * d2 + 3 * d3) % 10) {
        refuse(box);
        return;
    }
    // Going through a number drops leading zeros, so the typed code 0128 looks for team "12", not
    // "012".
    const QString teamCode = QString::number(100 * d1 + 10 * d2 + d3);
    const std::shared_ptr<clsRelayTeamData>* team =
        m_objects.relayData ? m_objects.relayData->RelayTeams().find(teamCode) : nullptr;
    // Two cases are covered: the code is not in the collection, or it is there with an empty
    // pointer.
    if (!team || !*team) {
        refuse(box);
        return;
    }
    selectTeam(*team);
}

void frmEntryCode::refuse(QLineEdit* box)
{
    m_beep();
    // The next key overtypes the refused code.
    box->selectAll();
    // The leading box keeps its text here, since ResetInputs empties only the member boxes. That
    // is what leaves the refused code selected.
    ResetInputs();
}

void frmEntryCode::selectRunner(qint32 id)
{
    // Runner and team exclude each other, so choosing one clears the other. The caller has already
    // made sure that the main data exists and holds this ID, which the name lookup below relies
    // on.
    m_team.reset();
    m_runnerID = id;
    m_lblData[0]->setText(m_objects.mainData->RunnerData(id)->Namae());
    for (int i = 1; i <= MemberBoxes; ++i) {
        m_txtData[i]->setVisible(i == 1);
        m_lblData[i]->setVisible(i == 1);
        m_lblAge[i]->setVisible(i == 1);
    }
    m_cmdEnter->hide();
    m_chkFreshmen->hide();
    m_txtData[1]->setFocus();
}

void frmEntryCode::selectTeam(const std::shared_ptr<clsRelayTeamData>& team)
{
    m_runnerID = 0;
    m_team = team;
    m_lblData[0]->setText(team->RelayTeamName());
    // Three boxes appear whatever the number of legs in the class; addTeamEntry compares the two
    // when the entry is made.
    for (int i = 1; i <= MemberBoxes; ++i) {
        m_txtData[i]->show();
        m_lblData[i]->show();
        m_lblAge[i]->show();
    }
    m_cmdEnter->hide();
    m_chkFreshmen->hide();
    m_txtData[1]->setFocus();
}

void frmEntryCode::memberBoxChange(int index)
{
    QLineEdit* box = m_txtData[index];
    // The age goes with the name: an age left beside an emptied name would
    // still count for "新人チーム".
    m_lblData[index]->clear();
    m_lblAge[index]->clear();
    if (box->text().size() != CodeLength)
        return;
    const auto entry = lookUp(box);
    if (!entry) {
        m_beep();
        box->selectAll();
        return;
    }
    m_lblData[index]->setText(CbasGeneral::RemoveSpaces(entry->RunnerFullName));
    // Age 0 is shown as blank, so it cannot be mistaken for the "1" that marks a newcomer below.
    m_lblAge[index]->setText(entry->Age != 0 ? QString::number(entry->Age) : QString());

    // The box that completes the entry: 1 for a single runner, 3 for a team, and 0 when nothing is
    // chosen, which no member box matches.
    const int last = m_runnerID != 0 ? 1 : m_team ? MemberBoxes : 0;
    if (index < last) {
        m_txtData[index + 1]->setFocus();
        return;
    }
    if (index != last)
        return;
    if (m_team) {
        bool allNewcomers = true;
        // Reads the age labels rather than the table: 1, 1, 1 ticks the box, while 1, 1, 2 or a
        // blank label leaves it unticked. This is only a proposal, as the operator can change the
        // tick before entering.
        for (int i = 1; i <= index; ++i)
            allNewcomers = allNewcomers && m_lblAge[i]->text() == u"1";
        m_chkFreshmen->setChecked(allNewcomers);
        m_chkFreshmen->show();
    }
    m_cmdEnter->show();
    m_cmdEnter->setFocus();
}

// Drops the choice and empties the member side, but leaves the leading box to the caller: refuse
// keeps its text, cmdEnter_Click clears it. Clearing a member box calls memberBoxChange, which
// stops at the length check.
void frmEntryCode::ResetInputs()
{
    m_runnerID = 0;
    m_team.reset();
    m_lblData[0]->clear();
    for (int i = 1; i <= MemberBoxes; ++i) {
        m_txtData[i]->hide();
        m_lblData[i]->hide();
        m_txtData[i]->clear();
        m_lblData[i]->clear();
        m_lblAge[i]->clear();
    }
    m_cmdEnter->hide();
    m_chkFreshmen->hide();
}

bool frmEntryCode::lineIsUp(const QString& what) const
{
    // A missing network object counts as no connection. The message names what could not be sent,
    // and the caller must then leave the inputs alone.
    if (m_objects.network && m_objects.network->Connected())
        return true;
    tell(QStringLiteral("サーバに接続していないため、") + what
         + QStringLiteral("を送信できません。接続してからもう一度入力を押してください。"));
    return false;
}

void frmEntryCode::tell(const QString& text) const
{
    if (m_objects.errors)
        m_objects.errors->RaiseError(text, VEZUVU_ERROR_PRIVATE);
}

// Stocks the records for one person taking over one runner's ID. Start time and class come from
// the runner, while name, age and card come from the entry. The entry-code table must exist, which
// holds because both callers obtained the entry through lookUp.
void frmEntryCode::addMemberRecords(clsNetworkSend& sender, const clsRunnerData& runner, const clsEntryCodeData& entry,
                                    const QString& club, bool freshmen) const
{
    // JoinValues cleans every value: the table comes from an event file,
    // and a ";" or "|" in a name would end the record or the message.
    const QString id = QString::number(runner.ID());
    sender.AddKeyData(QStringLiteral("エントリー変更"),
                      clsNetworkSend::JoinValues({id, CbasGeneral::FormatTime(runner.StartListStartTime(), "hh:nn:ss"),
                                                  entry.RunnerFullName, entry.RunnerKanaName,
                                                  QString::number(entry.Age), club}));
    sender.AddKeyData(QStringLiteral("クラス・Ｅカード変更"),
                      clsNetworkSend::JoinValues({id, runner.ClassName(), QString::number(entry.EcardNumber)}));
    // Goes through the table's option list, not the entry's own options, so an option this person
    // lacks is stocked as well, with an empty fallback value.
    for (const QString& name : m_objects.entryCodes->OptionList()) {
        const QString value = CbasGeneral::GetCollectionItem(name, entry.OptionData, QString());
        sender.AddKeyData(QStringLiteral("参加者オプションデータ"),
                          clsNetworkSend::JoinValues({id, QStringLiteral("OPTION"), name, name, value}));
    }
    if (freshmen && m_team) {
        sender.AddKeyData(QStringLiteral("リレー"),
                          clsNetworkSend::JoinValues({QStringLiteral("チームオプション"), m_team->RelayTeamCode(),
                                                      QStringLiteral("備考"), QStringLiteral("新人")}));
    }
    sender.AddKeyData(QStringLiteral("参加者オプションデータ"),
                      clsNetworkSend::JoinValues({id, QStringLiteral("OPTION"), EntryCodeOption, EntryCodeOption,
                                                  QString::number(entry.EntryCode)}));
}

// Like addTeamEntry, this returns false before anything is stocked, and sets relative and comment
// only on success.
bool frmEntryCode::addRunnerEntry(clsNetworkSend& sender, QString& relative, QString& comment)
{
    const auto entry = lookUp(m_txtData[1]);
    if (!entry)
        return false;
    const QString id = QString::number(m_runnerID);
    // Another station may have taken the runner away since it was chosen.
    if (!m_objects.mainData || !m_objects.mainData->IsIDExist(m_runnerID)) {
        tell(QStringLiteral("ＩＤ ") + id + QStringLiteral(" の走者が見つからないため、入力できません。"));
        return false;
    }
    // A single runner takes over the club of the entry, whereas a team member keeps the one
    // already held by the runner.
    addMemberRecords(sender, *m_objects.mainData->RunnerData(m_runnerID), *entry, entry->ClubName, false);
    relative = id;
    comment = EntryTag + id + QStringLiteral(") ") + m_lblData[1]->text();
    return true;
}

bool frmEntryCode::addTeamEntry(clsNetworkSend& sender, QString& relative, QString& comment)
{
    const QString code = m_team->RelayTeamCode();
    // The relay model is built afresh on each connection: the team is found
    // again by its code, so that a reconnection meanwhile enters it all the
    // same.
    std::shared_ptr<clsRelayTeamData> team = m_team;
    if (m_objects.relayData) {
        if (const auto* now = m_objects.relayData->RelayTeams().find(code); now && *now)
            team = *now;
    }
    const auto relayClass = team->RelayClassData();
    // A team without a class counts as having no legs. The number must lie between 1 and 3 before
    // it is used below, because it indexes the member boxes.
    const int legs = relayClass ? relayClass->RunnerCount() : 0;
    // Every leg gets its person or none does: a team half entered would
    // look entered in every list.
    if (legs > MemberBoxes) {
        tell(QStringLiteral("チーム ") + code + QStringLiteral(" のクラスは") + QString::number(legs)
             + QStringLiteral("走まであるため、エントリーコード入力では入力できません。"));
        return false;
    }
    if (legs < 1) {
        tell(QStringLiteral("チーム ") + code + QStringLiteral(" のクラスの走者数がわからないため、入力できません。"));
        return false;
    }
    // Entries and runners for all legs are collected before the first record is stocked, so a
    // failure at leg 3 leaves nothing behind for legs 1 and 2.
    std::vector<std::shared_ptr<clsEntryCodeData>> entries;
    for (int leg = 1; leg <= legs; ++leg) {
        auto entry = lookUp(m_txtData[leg]);
        if (!entry)
            return false;
        entries.push_back(std::move(entry));
    }
    std::vector<std::shared_ptr<clsRunnerData>> runners;
    for (int leg = 1; leg <= legs; ++leg) {
        const qint32 id = team->RunnerID(leg);
        // ID 0 stands for a leg without a runner, and an ID the main data does not hold is refused
        // in the same way.
        if (id == 0 || !m_objects.mainData || !m_objects.mainData->IsIDExist(id)) {
            tell(QStringLiteral("チーム ") + code + QStringLiteral(" の") + QString::number(leg)
                 + QStringLiteral("走に走者が登録されていないため、入力できません。"));
            return false;
        }
        runners.push_back(m_objects.mainData->RunnerData(id));
    }

    const bool freshmen = m_chkFreshmen->isChecked();
    QStringList ids;
    comment = EntryTag + code + QStringLiteral(") ") + team->RelayTeamName() + QStringLiteral("   ");
    for (int leg = 1; leg <= legs; ++leg) {
        // Legs count from 1 and the vectors from 0. Both hold exactly one element per leg by now,
        // so leg - 1 is in range.
        const clsRunnerData& runner = *runners[leg - 1];
        addMemberRecords(sender, runner, *entries[leg - 1], runner.Shozoku(), freshmen);
        ids << QString::number(runner.ID());
        // Only the people written: a third code typed for a two-leg class
        // enters nobody.
        comment += m_lblData[leg]->text() + u' ';
    }
    // The log entry refers to all runners of the team, with IDs separated by spaces, such as "101
    // 102 103".
    relative = ids.join(u' ');
    return true;
}

void frmEntryCode::addHistory(const QString& line)
{
    // Giving the list as parent appends the item, so no separate add call is needed.
    auto* item = new QListWidgetItem(line, m_lstHistory);
    m_lstHistory->setCurrentItem(item);
    m_lstHistory->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void frmEntryCode::cmdEnter_Click()
{
    // With the line down nothing could leave: the codes stay for the next
    // try and the history shows only what was sent.
    if (!lineIsUp(QStringLiteral("エントリー")))
        return;
    clsNetworkSend sender(m_objects.network);
    QString relative;
    QString comment;
    const bool made = m_runnerID != 0 ? addRunnerEntry(sender, relative, comment)
                      : m_team        ? addTeamEntry(sender, relative, comment)
                                      : false;
    // A refused entry leaves the typed codes and the choice in place, and the sender is dropped
    // without sending.
    if (!made)
        return;
    sender.AddOperationLog(relative, comment);
    addHistory(comment);
    // Data records and the operation log are sent by separate calls; leaving out the second would
    // send the entry without its log line.
    sender.SendStock();
    sender.SendOperationLogStock();
    // Emptying the leading box runs its change handler, which only clears the label. ResetInputs
    // then drops the choice, and the focus returns for the next code.
    m_txtData[0]->clear();
    ResetInputs();
    m_txtData[0]->setFocus();
}

void frmEntryCode::txtAbsent_Change()
{
    m_lblAbsent->clear();
    // The button goes at every change and returns only for a code that is found, so it cannot
    // confirm a half-typed one.
    m_cmdAbsent->hide();
    if (m_txtAbsent->text().size() != CodeLength)
        return;
    const auto entry = lookUp(m_txtAbsent);
    if (!entry) {
        m_beep();
        m_txtAbsent->selectAll();
        return;
    }
    m_lblAbsent->setText(CbasGeneral::RemoveSpaces(entry->RunnerFullName));
    m_cmdAbsent->show();
    m_cmdAbsent->setFocus();
}

void frmEntryCode::cmdAbsent_Click()
{
    if (!lineIsUp(QStringLiteral("欠場登録")))
        return;
    const auto entry = lookUp(m_txtAbsent);
    if (!entry)
        return;
    // Built first, because the name comes from the label, which is cleared at the end.
    const QString comment = AbsentTag + m_lblAbsent->text();
    addHistory(comment);
    clsNetworkSend sender(m_objects.network);
    // Sends the code held in the table entry, not the typed text, which may be full-width.
    sender.AddKeyData(QStringLiteral("エントリーコード欠場"), QString::number(entry->EntryCode));
    sender.AddOperationLog(QString(), comment);
    sender.SendStock();
    sender.SendOperationLogStock();
    m_lblAbsent->clear();
    // This triggers txtAbsent_Change, which stops at the length check without a beep.
    m_txtAbsent->clear();
    m_cmdAbsent->hide();
    m_txtAbsent->setFocus();
}
