#include "frmRestart.h"

#include "RelayWindowParts.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData.h>
#include <platform/clock/ProgramClock.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using RelayWindowParts::setBackground;

enum RestartField { ClassField = 1, LegField = 2, TouchBanField = 3, RestartTimeField = 4, FieldCount = 4 };

const QString Title = QStringLiteral("リスタート処理");
const QString ClockPattern = QStringLiteral("hh:nn:ss");

using basCommonGeneral::TwipsRect;

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place, const QColor& colour)
{
    QPushButton* made = RelayWindowParts::button(parent, name, text);
    made->setGeometry(place);
    // The default button is chosen by where the focus is, never by which
    // button last had it.
    made->setAutoDefault(false);
    if (colour.isValid())
        setBackground(made, colour);
    return made;
}

// A label of the layout's place, grown about its middle where the screen
// font needs more room.
QLabel* label(QWidget* parent, const QString& text, const QRect& place)
{
    auto* made = new QLabel(text, parent);
    const QSize need = made->sizeHint().expandedTo(place.size());
    made->setGeometry(QRect(QPoint(0, 0), need).translated(place.center() - QRect(QPoint(0, 0), need).center()));
    return made;
}

// A time as the grid shows a loaded one: empty for none, the time of day
// alone as "9:05:00", a date before it when the value carries one.
QString shownTime(TimeValue value)
{
    if (value.isZero())
        return QString();
    if (value.milliseconds() >= TimeValue::MsPerDay)
        return CbasGeneral::FormatTime(value, QStringLiteral("yyyy/mm/dd h:nn:ss"));
    return CbasGeneral::FormatTime(value, QStringLiteral("h:nn:ss"));
}

// What a time cell holds: nothing (empty), a time, or text that reads as no
// time. Full-width digits read as half-width ones.
struct CellTime {
    bool valid = true;
    TimeValue value;
};

CellTime readCell(const QString& text)
{
    const QString trimmed = CbasGeneral::Trim(text);
    if (trimmed.isEmpty())
        return {};
    if (const auto time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(trimmed)))
        return {true, *time};
    return {false, TimeValue()};
}

// Whether the previous runner of a leg has still not handed over by the
// change-over ban: no result yet, or a goal after the ban; and the hand-over
// link is still there (a restart cuts it). A result with goal time 0 counts
// as handed over.
bool stillWaiting(const clsRunnerData& previous, TimeValue touchBan)
{
    return (previous.Result().isEmpty() || previous.GoalTime() > touchBan) && previous.NextRunnerID() != 0;
}

} // namespace

frmRestart::frmRestart(const Objects& objects, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_objects(objects)
{
    setObjectName(QStringLiteral("frmRestart"));
    setWindowTitle(Title);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsRect(0, 0, 9090, 5790).size());
    setBackground(this, QColor(224, 224, 224));

    const QColor lightGreen(192, 255, 192);
    m_grdRestart = new EditableMatrix(this);
    m_grdRestart->setObjectName(QStringLiteral("grdRestart"));
    m_grdRestart->setGeometry(TwipsRect(120, 120, 3855, 4935));

    m_cmdSearch = button(this, "cmdSearch", QStringLiteral("リスタート該当者検索"), TwipsRect(4140, 120, 2535, 435),
                         lightGreen);
    m_lstSearch = new QListWidget(this);
    m_lstSearch->setObjectName(QStringLiteral("lstSearch"));
    m_lstSearch->setGeometry(TwipsRect(4140, 600, 4815, 2055));
    m_cmdExecute = button(this, "cmdExecute", QStringLiteral("リスタート処理実行"), TwipsRect(4140, 2700, 2535, 435),
                          lightGreen);

    m_fraIkkatsu = new QGroupBox(QStringLiteral("一括変更"), this);
    m_fraIkkatsu->setObjectName(QStringLiteral("fraIkkatsu"));
    m_fraIkkatsu->setGeometry(TwipsRect(4140, 3240, 4815, 1215));
    m_txtFrom = new QLineEdit(m_fraIkkatsu);
    m_txtFrom->setObjectName(QStringLiteral("txtFrom"));
    m_txtFrom->setGeometry(TwipsRect(120, 300, 1035, 315));
    label(m_fraIkkatsu, QStringLiteral("を"), TwipsRect(1200, 330, 255, 255));
    m_txtTo = new QLineEdit(m_fraIkkatsu);
    m_txtTo->setObjectName(QStringLiteral("txtTo"));
    m_txtTo->setGeometry(TwipsRect(1500, 300, 1035, 315));
    label(m_fraIkkatsu, QStringLiteral("へ"), TwipsRect(2580, 330, 255, 255));
    m_cmdReplace = button(m_fraIkkatsu, "cmdReplace", QStringLiteral("変更"), TwipsRect(3000, 255, 1095, 375), QColor());
    label(m_fraIkkatsu, QStringLiteral("全て"), TwipsRect(120, 780, 495, 255));
    m_txtDelay = new QLineEdit(m_fraIkkatsu);
    m_txtDelay->setObjectName(QStringLiteral("txtDelay"));
    m_txtDelay->setGeometry(TwipsRect(660, 750, 615, 315));
    label(m_fraIkkatsu, QStringLiteral("分"), TwipsRect(1320, 780, 255, 255));
    m_cmdDelay = button(m_fraIkkatsu, "cmdDelay", QStringLiteral("遅らせる"), TwipsRect(3000, 705, 1095, 375), QColor());

    m_lblCaution = label(this,
                         QStringLiteral("リスタート設定が変更されています。リスタート処理を行う場合は適用ボタンをクリックしてください。"),
                         TwipsRect(4140, 4500, 4815, 555));
    m_lblCaution->setObjectName(QStringLiteral("lblCaution"));
    m_lblCaution->setWordWrap(true);
    QPalette blue = m_lblCaution->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_lblCaution->setPalette(blue);
    m_lblCaution->hide();

    m_cmdChange = button(this, "cmdChange", QStringLiteral("適用"), TwipsRect(120, 5160, 1215, 435), QColor(255, 224, 192));
    m_cmdReset = button(this, "cmdReset", QStringLiteral("リセット"), TwipsRect(1440, 5160, 1215, 435),
                        QColor(255, 192, 192));
    m_cmdClose = button(this, "cmdClose", QStringLiteral("閉じる"), TwipsRect(7740, 5160, 1215, 435), QColor());

    connect(m_cmdSearch, &QPushButton::clicked, this, &frmRestart::cmdSearch_Click);
    connect(m_cmdExecute, &QPushButton::clicked, this, &frmRestart::cmdExecute_Click);
    connect(m_cmdChange, &QPushButton::clicked, this, &frmRestart::cmdChange_Click);
    connect(m_cmdReset, &QPushButton::clicked, this, &frmRestart::LoadRestartSettings);
    connect(m_cmdDelay, &QPushButton::clicked, this, &frmRestart::cmdDelay_Click);
    connect(m_cmdReplace, &QPushButton::clicked, this, &frmRestart::cmdReplace_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(m_grdRestart, &EditableMatrix::MatrixValueChanged, this, [this] { setEdited(true); });
    connect(m_grdRestart, &EditableMatrix::SelectionChanged, this, &frmRestart::grdRestart_SelectionChanged);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    if (m_objects.privateEvents)
        connect(m_objects.privateEvents, &clsPrivateEventReceiver::PrivateEvent, this, &frmRestart::privateEvent);

    // Opening: the grid's shape, then the settings.
    m_grdRestart->Clear();
    m_grdRestart->setFieldCount(FieldCount);
    if (const auto& relay = m_objects.relayData) {
        for (int c = 1; c <= relay->RelayClassCount(); ++c)
            m_rows += std::max(0, relay->RelayClass(c)->RunnerCount() - 1);
    }
    // The grid keeps one record at least; without rows it stays empty.
    m_grdRestart->setRecordCount(m_rows);
    m_grdRestart->setRecordIncreaseMode(emiManual);
    m_grdRestart->setMoveByReturn(emmRight);
    const auto format = [this](int field, const QString& name, int width, qint32 align, qint32 editType) {
        const auto f = m_grdRestart->FieldFormat(field);
        f->setFieldName(name);
        f->setFieldNameAlign(emaLeft);
        f->setFieldWidth(width);
        f->setAlign(align);
        f->setEditType(editType);
        if (editType == emeNone)
            f->setSkipFocus(true);
        else
            f->setTextFormat(emtTimeFormat);
        return f;
    };
    format(ClassField, QStringLiteral("クラス"), 900, emaLeft, emeNone);
    format(LegField, QStringLiteral("走順"), 450, emaRight, emeNone);
    format(TouchBanField, QStringLiteral("タッチ禁止"), 900, emaRight, emeTextBox);
    format(RestartTimeField, QStringLiteral("リスタート"), 900, emaRight, emeTextBox);
    setDefaultButton(m_cmdSearch);
    LoadRestartSettings();
}

frmRestart::~frmRestart()
{
    // The application outlives the window: its focus changes must not reach
    // a window half torn down.
    disconnect(qApp, nullptr, this, nullptr);
}

void frmRestart::LoadRestartSettings()
{
    int row = 0;
    if (const auto& relay = m_objects.relayData) {
        for (int c = 1; c <= relay->RelayClassCount() && row < m_rows; ++c) {
            const auto relayClass = relay->RelayClass(c);
            for (int leg = 2; leg <= relayClass->RunnerCount() && row < m_rows; ++leg) {
                ++row;
                m_grdRestart->setMatrixValue(row, ClassField, relayClass->RelayClassName());
                m_grdRestart->setMatrixValue(row, LegField, QString::number(leg));
                m_grdRestart->setMatrixValue(row, TouchBanField, shownTime(relayClass->UmStartLimitTime(leg)));
                m_grdRestart->setMatrixValue(row, RestartTimeField, shownTime(relayClass->UmStartStartTime(leg)));
            }
        }
    }
    // Classes added since the window opened have no rows; rows left over by
    // classes gone stay empty.
    for (++row; row <= m_rows; ++row) {
        for (int field = 1; field <= FieldCount; ++field)
            m_grdRestart->setMatrixValue(row, field, QString());
    }
    setEdited(false);
    m_cmdSearch->setFocus();
    clearFound();
}

void frmRestart::setEdited(bool edited)
{
    m_edited = edited;
    m_cmdChange->setEnabled(edited);
    m_cmdReset->setEnabled(edited);
    m_lblCaution->setVisible(edited);
    m_cmdSearch->setEnabled(!edited);
    m_cmdExecute->setEnabled(!edited);
}

void frmRestart::setDefaultButton(QPushButton* chosen)
{
    for (QPushButton* candidate : {m_cmdSearch, m_cmdReplace, m_cmdDelay})
        candidate->setDefault(candidate == chosen);
}

void frmRestart::focusChanged(QWidget* now)
{
    if (!now)
        return;
    if (now == m_grdRestart || m_grdRestart->isAncestorOf(now))
        setDefaultButton(nullptr);
    else if (now == m_txtDelay)
        setDefaultButton(m_cmdDelay);
    else if (now == m_txtFrom || now == m_txtTo)
        setDefaultButton(m_cmdReplace);
}

void frmRestart::clearFound()
{
    m_found.clear();
    m_lstSearch->clear();
}

void frmRestart::privateEvent(const QString& key, const QString& value)
{
    if (key == RelayRefreshEvent && value == u"CONFIG")
        LoadRestartSettings();
}

void frmRestart::grdRestart_SelectionChanged(int recordIndex, int fieldIndex)
{
    if (fieldIndex > LegField)
        m_txtFrom->setText(m_grdRestart->MatrixValue(recordIndex, fieldIndex));
}

void frmRestart::showMessage(const QString& text)
{
    if (m_objects.messageBox)
        m_objects.messageBox(this, text);
    else
        QMessageBox::warning(this, Title, text, QMessageBox::Ok);
}

void frmRestart::report(const QStringList& lines)
{
    if (lines.isEmpty() || !m_objects.errors)
        return;
    // One window for the whole action, not one per line.
    m_objects.errors->setStockItem(true);
    for (const QString& line : lines)
        m_objects.errors->RaiseError(line, VEZUVU_ERROR_PRIVATE);
    m_objects.errors->ErrorCheck();
}

bool frmRestart::lineIsUp(const QString& what)
{
    if (m_objects.network && m_objects.network->Connected())
        return true;
    // Nothing could leave: the window keeps what it holds for the next try.
    if (m_objects.errors) {
        m_objects.errors->RaiseError(QStringLiteral("サーバに接続していないため、%1できません。接続してからもう一度実行してください。")
                                         .arg(what),
                                     VEZUVU_ERROR_PRIVATE);
    }
    return false;
}

void frmRestart::cmdChange_Click()
{
    const auto& relay = m_objects.relayData;
    if (!relay || !lineIsUp(QStringLiteral("リスタート設定を適用")))
        return;
    // The value still being typed is stored first.
    if (m_grdRestart->RecordIndex() > 0 && m_grdRestart->FieldIndex() > 0)
        m_grdRestart->ChangeSelection(m_grdRestart->RecordIndex(), m_grdRestart->FieldIndex());

    clsNetworkSend sender(m_objects.network);
    for (int row = 1; row <= m_rows; ++row) {
        const QString className = m_grdRestart->MatrixValue(row, ClassField);
        const QString legText = m_grdRestart->MatrixValue(row, LegField);
        const QString touchBanText = m_grdRestart->MatrixValue(row, TouchBanField);
        const QString restartText = m_grdRestart->MatrixValue(row, RestartTimeField);
        if (className.isEmpty())
            continue;
        const CellTime touchBan = readCell(touchBanText);
        const CellTime restart = readCell(restartText);
        // Text that is no time would reach every station as "no time": the
        // operator must see it, not lose a ban or restart to a typing slip.
        if (!touchBan.valid || !restart.valid) {
            m_grdRestart->ChangeSelection(row, touchBan.valid ? RestartTimeField : TouchBanField);
            showMessage(QStringLiteral("時刻として読めない値が入力されています。「hh:nn:ss」の形で入力してください。"));
            return;
        }
        const int leg = NumberText::leadingWholeNumber(legText);
        TimeValue loadedBan;
        TimeValue loadedRestart;
        if (relay->IsRelayClassExists(className) && leg >= 0 && leg <= RelayMaxLeg) {
            const auto relayClass = relay->RelayClass(className);
            loadedBan = relayClass->UmStartLimitTime(leg).roundedToSecond();
            loadedRestart = relayClass->UmStartStartTime(leg).roundedToSecond();
        }
        if (touchBan.value == loadedBan && restart.value == loadedRestart)
            continue;
        if (restart.value < touchBan.value) {
            m_grdRestart->ChangeSelection(row, TouchBanField);
            showMessage(QStringLiteral("タッチ禁止時刻がリスタート時刻よりも遅くなっています。"));
            return;
        }
        sender.AddKeyData(QStringLiteral("リレー"),
                          clsNetworkSend::JoinValues(
                              {QStringLiteral("ウムスタート設定"), className, legText, touchBanText, restartText}));
        sender.AddOperationLog(QString(), QStringLiteral("【リスタート設定】 ")
                                              + clsNetworkSend::JoinValues({className, legText}, QString())
                                              + QStringLiteral("走 [タッチ禁止]")
                                              + CbasGeneral::CleanFieldValue(touchBanText)
                                              + QStringLiteral(" [リスタート]")
                                              + CbasGeneral::CleanFieldValue(restartText));
    }
    sender.SendStock();
    sender.SendOperationLogStock();
}

void frmRestart::cmdDelay_Click()
{
    const double typed = NumberText::roundHalfEven(NumberText::leadingNumber(m_txtDelay->text()));
    if (typed == 0 || !std::isfinite(typed))
        return;
    if (typed < std::numeric_limits<qint16>::min() || typed > std::numeric_limits<qint16>::max()) {
        showMessage(QStringLiteral("遅らせる時間は-32768分から32767分の範囲で入力してください。"));
        return;
    }
    const TimeValue shift = TimeValue::fromSeconds(qint64(typed) * 60);

    // Worked out in full first: one time that would fall before midnight
    // leaves every cell as it was.
    struct Change {
        int row;
        int field;
        QString text;
    };
    std::vector<Change> changes;
    for (int row = 1; row <= m_rows; ++row) {
        for (int field : {TouchBanField, RestartTimeField}) {
            const CellTime cell = readCell(m_grdRestart->MatrixValue(row, field));
            if (!cell.valid || cell.value.isZero())
                continue;
            const TimeValue moved = cell.value.timeOfDay() + shift;
            if (moved < TimeValue()) {
                m_grdRestart->ChangeSelection(row, field);
                showMessage(QStringLiteral("0:00:00より前になる時刻があるため、時刻を変更できません。"));
                return;
            }
            changes.push_back({row, field, CbasGeneral::FormatTime(moved.timeOfDay(), ClockPattern)});
        }
    }
    for (const Change& change : changes)
        m_grdRestart->setMatrixValue(change.row, change.field, change.text);
    setEdited(true);
    m_txtDelay->clear();
    m_cmdDelay->setFocus();
}

void frmRestart::cmdReplace_Click()
{
    const QString to = CbasGeneral::ParseTimeText(m_txtTo->text(), false, QStringLiteral("hh\\:nn\\:ss"));
    m_txtTo->setText(to);
    if (!CbasGeneral::ReadDateTime(to))
        return;
    const QString from = m_txtFrom->text();
    for (int row = 1; row <= m_rows; ++row) {
        for (int field : {TouchBanField, RestartTimeField}) {
            if (m_grdRestart->MatrixValue(row, field) == from)
                m_grdRestart->setMatrixValue(row, field, to);
        }
    }
    setEdited(true);
    m_txtFrom->clear();
    m_txtTo->clear();
    m_cmdReplace->setFocus();
}

void frmRestart::cmdSearch_Click()
{
    clearFound();
    const auto& relay = m_objects.relayData;
    clsMainData* mainData = m_objects.mainData;
    if (!relay || !mainData)
        return;
    const TimeValue now = TimeValue::fromMilliseconds(ProgramClock::now().time().msecsSinceStartOfDay());
    QStringList skipped;
    for (int row = 1; row <= m_rows; ++row) {
        const TimeValue touchBan = readCell(m_grdRestart->MatrixValue(row, TouchBanField)).value;
        if (touchBan.isZero() || !(touchBan < now))
            continue;
        const QString className = m_grdRestart->MatrixValue(row, ClassField);
        const QString legText = m_grdRestart->MatrixValue(row, LegField);
        const int leg = NumberText::leadingWholeNumber(legText);
        if (!relay->IsRelayClassExists(className) || leg < 2 || leg > RelayMaxLeg)
            continue;
        const CellTime restart = readCell(m_grdRestart->MatrixValue(row, RestartTimeField));
        // Without a restart time the waiting runners would be sent off at
        // midnight: nobody is found until the row has one.
        if (!restart.valid || restart.value.isZero()) {
            skipped << QStringLiteral("%1 %2走：リスタート時刻が設定されていないため、該当者を検索しませんでした。")
                           .arg(className, legText);
            continue;
        }
        const QString restartText = CbasGeneral::FormatTime(restart.value.timeOfDay(), ClockPattern);
        const auto relayClass = relay->RelayClass(className);
        for (const auto& team : relayClass->Teams()) {
            const qint32 previousID = team->RunnerID(leg - 1);
            const qint32 nextID = team->RunnerID(leg);
            if (previousID == 0 || nextID == 0 || !mainData->IsIDExist(previousID) || !mainData->IsIDExist(nextID)) {
                skipped << QStringLiteral("%1 %2走 チーム%3 %4：%5走または%2走の走者がデータにないため、判定できません。")
                               .arg(className, legText, team->RelayTeamCode(), team->RelayTeamName())
                               .arg(leg - 1);
                continue;
            }
            const auto previous = mainData->RunnerData(previousID);
            if (!stillWaiting(*previous, touchBan))
                continue;
            const auto next = mainData->RunnerData(nextID);
            m_found.push_back({team->RelayTeamCode(), previous->ID(), next->ID(), restartText, touchBan});
            m_lstSearch->addItem(QString::number(next->ID()) + u' ' + next->Namae() + u' '
                                 + relayClass->RelayClassName() + u' ' + team->RelayTeamName() + u' '
                                 + QString::number(leg) + QStringLiteral("走"));
        }
    }
    m_cmdExecute->setFocus();
    report(skipped);
}

void frmRestart::cmdExecute_Click()
{
    if (m_found.empty())
        return;
    if (!lineIsUp(QStringLiteral("リスタート処理を実行")))
        return;
    clsMainData* mainData = m_objects.mainData;
    clsNetworkSend sender(m_objects.network);
    QStringList leftOut;
    for (const FoundEntry& entry : m_found) {
        // The data may have moved on since the search: a card read late
        // with a goal before the ban means the runner did hand over.
        const bool bothExist = mainData && mainData->IsIDExist(entry.previousID) && mainData->IsIDExist(entry.nextID);
        if (!bothExist || !stillWaiting(*mainData->RunnerData(entry.previousID), entry.touchBan)) {
            leftOut << QStringLiteral("チーム%1 (%2)：検索の後に引き継ぎまたは走者が変わったため、リスタートしませんでした。")
                           .arg(entry.teamCode)
                           .arg(entry.nextID);
            continue;
        }
        const QString nextText = QString::number(entry.nextID);
        sender.AddKeyData(QStringLiteral("次走者ＩＤ"), QString::number(entry.previousID) + QStringLiteral(",0"));
        sender.AddKeyData(QStringLiteral("スタート時刻変更"), nextText + u',' + entry.restartText);
        sender.AddOperationLog(nextText, QStringLiteral("【リスタート処理】 (") + nextText + QStringLiteral(") ")
                                             + CbasGeneral::CleanFieldValue(mainData->RunnerData(entry.nextID)->Namae())
                                             + u' ' + entry.restartText);
    }
    sender.SendStock();
    sender.SendOperationLogStock();
    clearFound();
    report(leftOut);
}
