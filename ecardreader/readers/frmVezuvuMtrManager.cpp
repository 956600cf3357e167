/*
 * Runs the dialog that watches an MTR terminal and fetches reads out of its memory.
 * setZovodIrivavuObject ties it to an entry's reading service, whose status and data messages then
 * redraw the fields through ShowStatus. A search goes through showWaiting, the service and
 * showResult, or ends in cancelSearch; the rows ticked go back to the service in readChecked,
 * which closes the dialog. m_service is null before the dialog is tied and after releaseService,
 * so the slots test it before use. Rows of the list and entries of m_result share their index.
 */
#include "frmVezuvuMtrManager.h"

#include "StationTexts.h"

#include <data/ecard/EcardText.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <devices/zovodirivavu/clsEmitReadingService.h>
#include <devices/zovodirivavu/clsZovodIrivavu.h>
#include <platform/clock/ProgramClock.h>

#include <common/ui/CaptionFit.h>
#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString NoValue = QStringLiteral("---");
// Also fills the two search fields, which searchTimestamp reads back with ReadDateTime, so it has
// to stay a form that function understands and keep the colon that marks a time of day.
const QString DateTimePattern = QStringLiteral("yyyy/mm/dd hh:nn:ss");

QString text(int number)
{
    return StationTexts::Text(number);
}

template<class Widget>
Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel* valueLabel(const QString& name, QWidget* parent)
{
    return named(new QLabel(NoValue, parent), name);
}

QPushButton* button(int number, const QString& name, QWidget* parent)
{
    auto* made = named(new QPushButton(text(number), parent), name);
    // In a dialog a push button is auto-default unless told otherwise and takes Enter when it has
    // the focus. With this off, Enter goes to cmdClose, which the constructor makes the default.
    made->setAutoDefault(false);
    return made;
}

// The message box's buttons read as the system's own do in Japanese.
void nameButtons(QMessageBox& box)
{
    if (QLocale().language() != QLocale::Japanese)
        return;
    const std::pair<QMessageBox::StandardButton, QString> names[] = {
        {QMessageBox::Ok, QStringLiteral("OK")},
        {QMessageBox::Cancel, text(132)},
        {QMessageBox::Yes, QStringLiteral("はい")},
        {QMessageBox::No, QStringLiteral("いいえ")},
    };
    // button() returns null for a standard button the box lacks, so one table serves the boxes
    // with Ok and Cancel, Yes and No, and Ok alone.
    for (const auto& [which, name] : names)
        if (QAbstractButton* button = box.button(which))
            button->setText(name);
}

// A question box as the operator answers it; the preset button is the safe
// one.
QMessageBox::StandardButton ask(QWidget* parent, const QString& title, const QString& question,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preset)
{
    QMessageBox box(QMessageBox::Warning, title, question, buttons, parent);
    nameButtons(box);
    box.setDefaultButton(preset);
    // Escape and the box's close button then answer like the preset, so going ahead takes choosing
    // the other button.
    box.setEscapeButton(preset);
    // exec runs an event loop of its own: the service can disconnect while the question stands, so
    // callers look at m_service after the answer and not before it.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

frmVezuvuMtrManager::frmVezuvuMtrManager(const clsMainData& mainData, QWidget* parent)
    : QDialog(parent)
    , beep([] { QApplication::beep(); })
    , m_mainData(mainData)
{
    setWindowTitle(text(470));
    // Closing deletes the dialog, so it must be made with new, and a plain pointer kept to it goes
    // stale once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    // Everything but the line that says the terminal cannot be reached lies
    // on the main area, hidden while there is no status.
    picMain = named(new QWidget(this), QStringLiteral("picMain"));
    auto* main = new QVBoxLayout(picMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(buildStatusArea());
    main->addWidget(buildSearchArea());
    main->addWidget(buildPanels());
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    cmdClose = button(237, QStringLiteral("cmdClose"), picMain);
    cmdClose->setDefault(true);
    closeRow->addWidget(cmdClose);
    main->addLayout(closeRow);
    layout->addWidget(picMain);
    lblNoStatus = named(new QLabel(text(495), this), QStringLiteral("lblNoStatus"));
    layout->addWidget(lblNoStatus);

    cboSession->addItems({"1", "2", "3", "4", "5", "6", "7"});
    cboSession->setCurrentIndex(0);
    optSession0->setChecked(true);
    // Disabled by hand, because the toggled signal wired below tells of changes only and
    // optSession1 starts unchecked.
    cboSession->setEnabled(false);
    // The fields start with the twelve hours up to now: opened at 14:30, they hold 02:30 and
    // 14:30.
    const TimeValue now = EcardText::fromDateTime(ProgramClock::now());
    txtFrom->setText(CbasGeneral::FormatTime(now - TimeValue::fromHms(12, 0, 0), DateTimePattern));
    txtTo->setText(CbasGeneral::FormatTime(now, DateTimePattern));

    connect(optSession1, &QRadioButton::toggled, cboSession, &QComboBox::setEnabled);
    connect(cmdSearchSession, &QPushButton::clicked, this, &frmVezuvuMtrManager::searchSession);
    connect(cmdSearchTime, &QPushButton::clicked, this, &frmVezuvuMtrManager::searchTimestamp);
    connect(cmdStatus, &QPushButton::clicked, this, [this] {
        if (m_service)
            m_service->RequestStatus();
    });
    connect(cmdSyncClock, &QPushButton::clicked, this, &frmVezuvuMtrManager::syncClock);
    connect(cmdClear, &QPushButton::clicked, this, &frmVezuvuMtrManager::clearBuffer);
    connect(cmdWaitCancel, &QPushButton::clicked, this, &frmVezuvuMtrManager::cancelSearch);
    connect(cmdRead, &QPushButton::clicked, this, &frmVezuvuMtrManager::readChecked);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // Let go before closing: the deletion that close() brings comes later from the event loop,
        // and until then a service signal would still reach the dialog.
        releaseService();
        close();
    });
    ShowStatus();
}

frmVezuvuMtrManager::~frmVezuvuMtrManager()
{
    releaseService();
}

// Lays the fields on a grid of four columns: caption, session index, package number, time. The
// seven earlier sessions take rows 1 to 7, with i counting from 1 as the service does and the
// label arrays from 0.
QWidget* frmVezuvuMtrManager::buildStatusArea()
{
    auto* area = named(new QWidget(picMain), QStringLiteral("picStatus"));
    auto* grid = new QGridLayout(area);
    int row = 0;
    grid->addWidget(new QLabel(text(477), area), row, 0);
    lblCurrentNumber = valueLabel(QStringLiteral("lblCurrentNumber"), area);
    lblCurrentTime = valueLabel(QStringLiteral("lblCurrentTime"), area);
    grid->addWidget(lblCurrentNumber, row, 2);
    grid->addWidget(lblCurrentTime, row, 3);
    for (int i = 1; i <= 7; ++i) {
        ++row;
        if (i == 1)
            grid->addWidget(new QLabel(text(478), area), row, 0);
        grid->addWidget(named(new QLabel(QString::number(i), area), QStringLiteral("lblPreviousIndex%1").arg(i)),
                        row, 1);
        lblPreviousNumber[i - 1] = valueLabel(QStringLiteral("lblPreviousNumber%1").arg(i), area);
        lblPreviousTime[i - 1] = valueLabel(QStringLiteral("lblPreviousTime%1").arg(i), area);
        grid->addWidget(lblPreviousNumber[i - 1], row, 2);
        grid->addWidget(lblPreviousTime[i - 1], row, 3);
    }
    const auto line = [&](int caption, QLabel*& value, const QString& name) {
        ++row;
        grid->addWidget(new QLabel(text(caption), area), row, 0);
        value = valueLabel(name, area);
        grid->addWidget(value, row, 2, 1, 2);
    };
    line(479, lblRecentPackage, QStringLiteral("lblRecentPackage"));
    line(480, lblBattery, QStringLiteral("lblBattery"));
    line(481, lblStatusTime, QStringLiteral("lblStatusTime"));
    line(482, lblMtrTime, QStringLiteral("lblMtrTime"));
    // The two clocks change at every status, a quiet line's every few
    // seconds: at a size of their own that holds any time, a new time draws
    // its label alone and lays nothing out again.
    QStringList times{NoValue};
    // Digits differ in width in many fonts, so each of the ten is tried in all six places,
    // 00:00:00 up to 99:99:99; arg replaces every %1 in the pattern.
    for (int digit = 0; digit <= 9; ++digit)
        times << QStringLiteral("%1%1:%1%1:%1%1").arg(digit);
    for (QLabel* clock : {lblStatusTime, lblMtrTime})
        clock->setFixedSize(CaptionFit::LabelWidth(*clock, times), clock->sizeHint().height());
    auto* buttons = new QHBoxLayout;
    cmdSyncClock = button(485, QStringLiteral("cmdSyncClock"), area);
    cmdClear = button(490, QStringLiteral("cmdClear"), area);
    cmdStatus = button(491, QStringLiteral("cmdStatus"), area);
    buttons->addWidget(cmdSyncClock);
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdStatus);
    buttons->addStretch();
    grid->addLayout(buttons, ++row, 0, 1, 4);
    return area;
}

QWidget* frmVezuvuMtrManager::buildSearchArea()
{
    auto* area = new QWidget(picMain);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* session = named(new QGroupBox(text(471), area), QStringLiteral("fraSession"));
    auto* sessionRow = new QHBoxLayout(session);
    optSession0 = named(new QRadioButton(text(472), session), QStringLiteral("optSession0"));
    optSession1 = named(new QRadioButton(text(473), session), QStringLiteral("optSession1"));
    cboSession = named(new QComboBox(session), QStringLiteral("cboSession"));
    cmdSearchSession = button(474, QStringLiteral("cmdSearchSession"), session);
    sessionRow->addWidget(optSession0);
    sessionRow->addWidget(optSession1);
    sessionRow->addWidget(cboSession);
    sessionRow->addSpacing(basCommonGeneral::TwipsToPixels(180));
    sessionRow->addWidget(cmdSearchSession);
    sessionRow->addStretch();
    layout->addWidget(session);

    auto* time = named(new QGroupBox(text(475), area), QStringLiteral("fraTime"));
    auto* timeRow = new QHBoxLayout(time);
    txtFrom = named(new QLineEdit(time), QStringLiteral("txtFrom"));
    txtTo = named(new QLineEdit(time), QStringLiteral("txtTo"));
    txtFrom->installEventFilter(this);
    txtTo->installEventFilter(this);
    // Room for a whole date and time in the screen's font.
    for (QLineEdit* box : {txtFrom, txtTo})
        CaptionFit::FitEdit(*box, {QStringLiteral("0000/00/00 00:00:00")});
    cmdSearchTime = button(474, QStringLiteral("cmdSearchTime"), time);
    timeRow->addWidget(txtFrom);
    timeRow->addWidget(new QLabel(text(476), time));
    timeRow->addWidget(txtTo);
    timeRow->addSpacing(basCommonGeneral::TwipsToPixels(180));
    timeRow->addWidget(cmdSearchTime);
    layout->addWidget(time);
    return area;
}

// Makes the wait panel and the result panel, both hidden at first. They follow each other in one
// layout, and showWaiting, showResult and cancelSearch see to it that at most one of them shows.
QWidget* frmVezuvuMtrManager::buildPanels()
{
    auto* area = new QWidget(picMain);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    picWait = named(new QWidget(area), QStringLiteral("picWait"));
    auto* wait = new QVBoxLayout(picWait);
    wait->addWidget(named(new QLabel(text(487), picWait), QStringLiteral("lblWait")));
    lblProgress = named(new QLabel(picWait), QStringLiteral("lblProgress"));
    wait->addWidget(lblProgress);
    cmdWaitCancel = button(132, QStringLiteral("cmdWaitCancel"), picWait);
    wait->addWidget(cmdWaitCancel, 0, Qt::AlignLeft);
    picWait->hide();
    layout->addWidget(picWait);

    picResult = named(new QWidget(area), QStringLiteral("picResult"));
    auto* result = new QVBoxLayout(picResult);
    result->addWidget(named(new QLabel(text(488), picResult), QStringLiteral("lblResult")));
    lblResultNote = named(new QLabel(picResult), QStringLiteral("lblResultNote"));
    lblResultNote->hide();
    result->addWidget(lblResultNote);
    lstResult = named(new QListWidget(picResult), QStringLiteral("lstResult"));
    result->addWidget(lstResult);
    auto* buttons = new QHBoxLayout;
    auto* cmdSelectAll = button(493, QStringLiteral("cmdSelectAll"), picResult);
    auto* cmdClearAll = button(494, QStringLiteral("cmdClearAll"), picResult);
    cmdRead = button(492, QStringLiteral("cmdRead"), picResult);
    auto* cmdResultCancel = button(132, QStringLiteral("cmdResultCancel"), picResult);
    buttons->addWidget(cmdSelectAll);
    buttons->addWidget(cmdClearAll);
    buttons->addStretch();
    buttons->addWidget(cmdRead);
    buttons->addWidget(cmdResultCancel);
    result->addLayout(buttons);
    picResult->hide();
    layout->addWidget(picResult);

    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(cmdResultCancel, &QPushButton::clicked, this, &frmVezuvuMtrManager::cancelSearch);
    return area;
}

void frmVezuvuMtrManager::setZovodIrivavuObject(clsZovodIrivavu* entryObject)
{
    // The old service is let go first, or its signals would keep arriving beside the new one's. A
    // null entry leaves the dialog without a service, and ShowStatus then shows the line for an
    // unreachable terminal.
    releaseService();
    m_service = entryObject ? entryObject->ReadingServiceObject() : nullptr;
    if (m_service) {
        clsEmitReadingService* service = m_service;
        connect(service, &clsEmitReadingService::SearchSessionFinished, this,
                [this](const EmitMtrDataList& result) { showResult(result, 503); });
        connect(service, &clsEmitReadingService::SearchTimestampFinished, this,
                [this](const EmitMtrDataList& result) { showResult(result, 504); });
        connect(service, &clsEmitReadingService::AnotherTerminalAnswered, this,
                &frmVezuvuMtrManager::onAnotherTerminal);
        connect(service, &clsEmitReadingService::GotMtrDataMessage, this, &frmVezuvuMtrManager::showProgress);
        connect(service, &clsEmitReadingService::GotMtrStatusMessage, this, &frmVezuvuMtrManager::ShowStatus);
        // Order matters: releaseService clears m_service, so the search has to be cancelled before
        // it, and close() comes last because it ends the dialog.
        connect(service, &clsEmitReadingService::Disconnected, this, [this] {
            if (m_service)
                m_service->CancelSearch();
            releaseService();
            close();
        });
        // Asked for after the connections are made, so the answer finds ShowStatus listening.
        service->RequestStatus();
    }
    ShowStatus();
}

void frmVezuvuMtrManager::releaseService()
{
    // Drops the connections from the service to this dialog and leaves those to other receivers. A
    // second call finds null and does nothing, so closing and destruction may both come here.
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = nullptr;
}

bool frmVezuvuMtrManager::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == txtFrom || watched == txtTo) && event->type() == QEvent::FocusIn) {
        // After the focus change, or a mouse click would place the cursor
        // over the selection.
        auto* box = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmVezuvuMtrManager::ShowStatus()
{
    // Every field gets its text once and only when it changed: the terminal
    // answers a quiet line's status every few seconds, and an answer that
    // changes nothing must draw nothing and lay nothing out again.
    const auto show = [](QLabel* label, const QString& text) {
        if (label->text() != text)
            label->setText(text);
    };
    // Null without a service, so a status in hand implies one; the fields below use m_service on
    // that ground.
    const EmitMtrStatusPtr status = m_service ? m_service->LatestStatusMessage() : nullptr;
    const auto showStart = [&](const EmitMtrDataPtr& start, quint32 number, QLabel* numberLabel, QLabel* timeLabel) {
        // A session start shows only when the stored message is the one the
        // status names: an older one belongs to a session since erased.
        const bool named = status && start && start->PackageNumber() == number;
        show(numberLabel, named ? QString::number(start->PackageNumber()) : NoValue);
        show(timeLabel, named ? CbasGeneral::FormatTime(start->TimeStampTime(), DateTimePattern) : NoValue);
    };
    showStart(m_service ? m_service->CurrentSessionStartData() : nullptr,
              status ? status->CurrentSessionStartNumber() : 0, lblCurrentNumber, lblCurrentTime);
    for (int i = 1; i <= 7; ++i)
        showStart(m_service ? m_service->PreviousSessionStartData(i) : nullptr,
                  status ? status->PreviousSessionStartNumber(i) : 0, lblPreviousNumber[i - 1],
                  lblPreviousTime[i - 1]);
    show(lblRecentPackage, status ? QString::number(m_service->RecentPackageNumber()) : NoValue);
    show(lblStatusTime,
         status ? CbasGeneral::FormatTime(m_service->LatestStatusTime(), QStringLiteral("hh:nn:ss")) : NoValue);
    show(lblMtrTime, status ? CbasGeneral::FormatTime(status->CurrentTime(), QStringLiteral("hh:nn:ss")) : NoValue);
    show(lblBattery, status ? text(status->BatteryStatus() != 0 ? 484 : 483) : NoValue);
    picMain->setVisible(bool(status));
    lblNoStatus->setVisible(!status);
}

void frmVezuvuMtrManager::searchSession()
{
    if (!m_service)
        return;
    m_service->CancelSearch();
    // A session without a read ends its search at once, inside the call:
    // the wait must be up before, or it would hide the result. A search that
    // cannot start would leave the wait up with nothing to end it.
    showWaiting();
    // 0 stands for optSession0, 1 to 7 for the session picked: the entry "3" is position 2 and
    // goes out as 3. A refusal ends the wait with text 495, the one lblNoStatus carries.
    if (!m_service->SearchSession(optSession0->isChecked() ? 0 : cboSession->currentIndex() + 1))
        showResult({}, 495);
}

void frmVezuvuMtrManager::searchTimestamp()
{
    const auto refuse = [this](QLineEdit* box) {
        basCommonGeneral::SafeSetFocus(box);
        beep();
    };
    // Dates are typed with full-width digits as often as not.
    const auto readDate = [](const QString& text) { return CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(text)); };
    const std::optional<TimeValue> from = readDate(txtFrom->text());
    if (!from)
        return refuse(txtFrom);
    const QString toText = txtTo->text();
    std::optional<TimeValue> to = readDate(toText);
    if (!to)
        return refuse(txtTo);
    if (!toText.contains(u':')) {
        // A day alone means up to its end.
        to = readDate(toText + QStringLiteral(" 23:59:59"));
        if (!to) {
            beep();
            return;
        }
    }
    // Equal times are refused as well as reversed ones, and the focus goes to the end field
    // whichever of the two was mistyped.
    if (!(*from < *to))
        return refuse(txtTo);
    if (!m_service)
        return;
    showWaiting();
    if (!m_service->SearchTimestamp(*from, *to))
        showResult({}, 495);
}

// Puts the dialog into its waiting state. Both search buttons stay off until showResult or
// cancelSearch turns them on again, so each path that begins here has to end in one of the two.
void frmVezuvuMtrManager::showWaiting()
{
    picResult->hide();
    lblProgress->clear();
    cmdSearchSession->setEnabled(false);
    cmdSearchTime->setEnabled(false);
    picWait->show();
    // The search button just pressed has been disabled and cannot keep the focus, so it goes to
    // the cancel button.
    basCommonGeneral::SafeSetFocus(cmdWaitCancel);
}

// Serves the cancel buttons of both panels. Panels and search buttons are reset with or without a
// service, so the dialog does not stay in the wait when the service has gone.
void frmVezuvuMtrManager::cancelSearch()
{
    if (m_service)
        m_service->CancelSearch();
    picWait->hide();
    picResult->hide();
    cmdSearchSession->setEnabled(true);
    cmdSearchTime->setEnabled(true);
}

// Runs on a data message whether or not the wait panel shows; showWaiting clears the label so that
// a search starts without an old line. ShowStatus follows, as the message may change the newest
// package number or a session start.
void frmVezuvuMtrManager::showProgress(const EmitMtrDataPtr& message)
{
    lblProgress->setText(QString::number(message->PackageNumber()) + u' '
                         + CbasGeneral::FormatTime(message->TimeStampTime(), QStringLiteral("yyyy/mm/dd h:nn:ss")));
    ShowStatus();
}

// One card number can lead to several runners: each ID found is checked to exist before its record
// is used, and the names are joined by a space. No match gives an empty text, and the row then
// lacks a name.
QString frmVezuvuMtrManager::runnerNames(qint32 cardId) const
{
    QStringList names;
    if (const auto ids = m_mainData.SearchIDSetFromEcard(cardId))
        for (qint32 id : *ids)
            if (m_mainData.IsIDExist(id))
                names << m_mainData.RunnerData(id)->Namae();
    return names.join(u' ');
}

void frmVezuvuMtrManager::onAnotherTerminal()
{
    // The search asked another terminal's memory and has ended; what it
    // found so far would pass for the whole.
    if (picWait->isVisible())
        showResult({}, 505);
}

// Ends the wait and fills the list. m_result and the rows are replaced together and in the same
// order, because readChecked finds the read of row i at position i of m_result. emptyText is the
// number of the note shown when there are no rows.
void frmVezuvuMtrManager::showResult(const EmitMtrDataList& result, int emptyText)
{
    m_result = result;
    lblResultNote->setText(result.isEmpty() ? text(emptyText) : QString());
    lblResultNote->setVisible(result.isEmpty());
    lstResult->clear();
    for (const EmitMtrDataPtr& message : m_result) {
        // Package 1520 with card 234567 and position index 14 gives 1520, the time in brackets, a
        // tab, <234567>, the names, and 12 before text 489: the index less 2.
        const QString row = QString::number(message->PackageNumber()) + QStringLiteral(" (")
            + CbasGeneral::FormatTime(message->TimeStampTime(), QStringLiteral("mm/dd hh:nn")) + QStringLiteral(")\t<")
            + QString::number(message->CardId()) + QStringLiteral("> ") + runnerNames(message->CardId())
            + QStringLiteral("  ") + QString::number(message->ReadingUnitPosIndex() - 2) + u' ' + text(489);
        auto* item = new QListWidgetItem(row, lstResult);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A row gets its check box once a check state is set. It starts unticked; offerReads ticks
        // its rows afterwards.
        item->setCheckState(Qt::Unchecked);
    }
    picWait->hide();
    picResult->show();
    cmdSearchSession->setEnabled(true);
    cmdSearchTime->setEnabled(true);
}

void frmVezuvuMtrManager::offerReads(const EmitMtrDataList& reads, const QString& note)
{
    // Comes first, since it unticks the rows and hides the note whenever there are reads; the
    // lines after it undo both. The 0 is looked up for an empty list alone, and note replaces that
    // text too.
    showResult(reads, 0);
    checkAll(true);
    lblResultNote->setText(note);
    lblResultNote->setWordWrap(true);
    lblResultNote->setVisible(true);
}

void frmVezuvuMtrManager::checkAll(bool checked)
{
    for (int i = 0; i < lstResult->count(); ++i)
        lstResult->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void frmVezuvuMtrManager::readChecked()
{
    bool any = false;
    // Both bounds are tested on each turn, because a read handed over can run other code that
    // replaces the list and m_result meanwhile.
    for (int i = 0; i < lstResult->count() && i < m_result.size(); ++i) {
        if (lstResult->item(i)->checkState() != Qt::Checked)
            continue;
        any = true;
        // Each read may run the station's whole registration; the service
        // may go meanwhile.
        if (m_service)
            m_service->ReadAsReadCardData(m_result.at(i));
    }
    if (any) {
        close();
        return;
    }
    // Nothing was ticked: the operator is told so under the read button's caption, and the list
    // stays open for another try.
    QMessageBox box(QMessageBox::Critical, cmdRead->text(), text(502), QMessageBox::Ok, this);
    nameButtons(box);
    box.exec();
}

void frmVezuvuMtrManager::syncClock()
{
    if (ask(this, cmdSyncClock->text(), text(486), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
            == QMessageBox::Ok
        && m_service)
        m_service->SyncClock();
}

void frmVezuvuMtrManager::clearBuffer()
{
    // Both questions have to be confirmed before ClearBuffer is called, and each presets the
    // refusal, so Enter or Escape at either one leaves the terminal as it is.
    if (ask(this, windowTitle(), text(499), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    if (ask(this, windowTitle(), text(500), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes
        && m_service)
        m_service->ClearBuffer();
}
