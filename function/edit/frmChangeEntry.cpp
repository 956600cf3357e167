/*
 * Edits the start time, name, reading, age and club of a runner's entry and sends all five as one
 * record, whether or not each was changed. IdChanged checks the typed ID and lets fill copy the
 * entry into the boxes and into m_loaded. commitStep validates the start, takes the lock and
 * compares the current entry with m_loaded, so the snapshot and the boxes must be filled together.
 * Names and clubs can also come from a search dialog, which changes the boxes alone until OK is
 * pressed.
 */
#include "frmChangeEntry.h"

#include "frmNameSearch.h"

#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString ChangeEntryCaption = QStringLiteral("申込事項修正");

// Uses the same hours, minutes and seconds shape that startText returns, so an untouched start and
// a corrected one look alike in the box.
QString timeText(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("hh:nn:ss"));
}

// The start as the record must carry it, or nothing when the text is no
// time of day.
std::optional<QString> startText(const QString& typed)
{
    // The match is made on the parser's result and not on the typed text, so the operator may use
    // whatever form ParseTimeText accepts. The pattern tests the shape alone: two digits three
    // times, with colons between and nothing around them.
    static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    const QString parsed = CbasGeneral::ParseTimeText(typed, false, QStringLiteral("hh\\:nn\\:ss"));
    if (!clock.match(parsed).hasMatch())
        return std::nullopt;
    return parsed;
}

} // namespace

frmChangeEntry::frmChangeEntry(basStandardFunction& refs, QWidget* parent)
    : RunnerChangeWindow(refs, ActivationCheck::StayWithoutHandle, parent)
{
    setObjectName(QStringLiteral("frmChangeEntry"));
    setWindowTitle(ChangeEntryCaption);

    m_lblTitle = new QLabel(QStringLiteral("ID番号"), this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblCaution = new QLabel(this);
    m_lblCaution->setObjectName(QStringLiteral("lblCaution"));
    m_lblCaution->setAlignment(Qt::AlignCenter);
    styleWarning(m_lblCaution);

    m_picData = new QWidget(this);
    m_picData->setObjectName(QStringLiteral("picData"));
    // The boxes are children of m_picData, so hiding that one widget hides all the fields with
    // their labels.
    auto makeBox = [this](const char* name) {
        auto* box = new QLineEdit(m_picData);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    m_txtStart = makeBox("txtStart");
    m_txtNamae = makeBox("txtNamae");
    m_txtFurigana = makeBox("txtFurigana");
    m_txtAge = makeBox("txtAge");
    m_txtShozoku = makeBox("txtShozoku");
    // The start is read as a time on commit; the other boxes go into the
    // record as typed.
    prepareTextBox(m_txtStart, false);
    for (QLineEdit* box : {m_txtNamae, m_txtFurigana, m_txtAge, m_txtShozoku})
        prepareTextBox(box, true);
    // These boxes react to Ctrl+Down by opening the name search. The start and age boxes are left
    // out, as the search has nothing to offer for them.
    for (QLineEdit* box : {m_txtNamae, m_txtFurigana, m_txtShozoku})
        box->installEventFilter(this);
    auto* fields = new QFormLayout(m_picData);
    fields->addRow(QStringLiteral("スタート時間"), m_txtStart);
    fields->addRow(QStringLiteral("名前"), m_txtNamae);
    fields->addRow(QStringLiteral("ふりがな"), m_txtFurigana);
    fields->addRow(QStringLiteral("年齢"), m_txtAge);
    fields->addRow(QStringLiteral("所属"), m_txtShozoku);
    m_picData->hide();

    m_lblBottom = new QLabel(this);
    m_lblBottom->setObjectName(QStringLiteral("lblBottom"));
    m_lblBottom->setWordWrap(true);
    styleInfo(m_lblBottom);

    m_cmdOK = new QPushButton(QStringLiteral("変更"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setEnabled(false);
    styleAction(m_cmdOK);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    styleCancel(cmdCancel);
    bindEnter(m_cmdOK);

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(m_lblTitle);
    idRow->addWidget(m_txtID);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(idRow);
    layout->addWidget(m_lblCaution);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_picData);
    layout->addWidget(m_lblBottom);
    layout->addLayout(buttons);
    // The window size follows the layout, so it adapts when the fields and the notes appear or
    // vanish.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmChangeEntry::commit);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmChangeEntry::Load()
{
    // This window is built with StayWithoutHandle, unlike the class and ID dialogs, so it must
    // shut its own input when the handle is 0.
    if (m_lock.handle() != 0)
        return;
    // Without a handle nothing can be changed; only Cancel is left.
    m_picData->hide();
    m_txtID->hide();
    m_lblTitle->hide();
    m_cmdOK->setEnabled(false);
    m_lblCaution->setText(QStringLiteral("変更できません"));
}

// The values are matched to Entry by position, so their order must follow the struct. Both the
// snapshot and the later comparison come from here, which keeps them on the same source fields.
frmChangeEntry::Entry frmChangeEntry::entryOf(const clsRunnerData& runner)
{
    return {runner.StartListStartTime(), runner.EntryNamae(), runner.EntryFurigana(), runner.EntryAge(),
            runner.EntryShozoku()};
}

void frmChangeEntry::IdChanged()
{
    const std::optional<qint32> id = typedID();
    if (!id) {
        m_cmdOK->setEnabled(false);
        m_lblInfo->clear();
        m_lblBottom->clear();
        m_picData->hide();
        return;
    }
    const QString reason = CheckID(*id);
    if (closeHeld())
        return;
    const clsRunnerData* runner = runnerOf(*id);
    if (!reason.isEmpty() || !runner) {
        m_cmdOK->setEnabled(false);
        m_lblInfo->setText(reason);
        m_picData->hide();
        return;
    }
    m_lblInfo->setText(summaryLine(*id));
    // A runner that passes the check can still be viewed without a handle, but not changed.
    m_cmdOK->setEnabled(m_lock.handle() != 0);
    // Goes together with m_loaded, which fill sets next: the snapshot means nothing without the ID
    // it was taken from.
    m_loadedID = *id;
    fill(*runner);
}

void frmChangeEntry::fill(const clsRunnerData& runner)
{
    // The entry's own values: a substitute's name and club are not the
    // entry, and writing them back would replace the runner's own.
    m_loaded = entryOf(runner);
    m_txtNamae->setText(m_loaded.namae);
    m_txtFurigana->setText(m_loaded.furigana);
    m_txtStart->setText(timeText(m_loaded.start));
    m_txtAge->setText(QString::number(m_loaded.age));
    m_txtShozoku->setText(m_loaded.shozoku);
    m_picData->show();

    const clsClassData* classData = runner.ClassData();
    // A class that is missing or has no shift gives 0 and needs no hint about the start time.
    const qint64 shift = classData ? classData->ShiftTime().roundedSeconds() : 0;
    if (shift == 0) {
        m_lblBottom->clear();
        return;
    }
    // The sign is dropped here because the sentence tells the direction. A shift of 300 seconds
    // reads as 0:05:00 with the wording for an earlier time, and one of -90 seconds as 0:01:30
    // with the wording for a later time.
    const QString amount = CbasGeneral::FormatTime(TimeValue::fromSeconds(shift < 0 ? -shift : shift),
                                                   QStringLiteral("h:nn:ss"));
    m_lblBottom->setText(QStringLiteral("スタート時刻シフトが設定がされています。スタート時刻は実際の時刻よりも ") + amount
                         + (shift > 0 ? QStringLiteral(" 早い時刻を入力して下さい。")
                                      : QStringLiteral(" 遅い時刻を入力して下さい。")));
}

void frmChangeEntry::commit()
{
    handle([this] { commitStep(); });
}

void frmChangeEntry::commitStep()
{
    const std::optional<qint32> id = typedID();
    if (!id || !CheckID(*id).isEmpty() || closeHeld())
        return;
    // The start is validated before the lock is requested, so a typing error ends the commit
    // without a lock to give back.
    const std::optional<QString> start = startText(m_txtStart->text());
    if (!start) {
        message(QMessageBox::Critical, QStringLiteral("スタート時間が正しくありません"), ChangeEntryCaption);
        return;
    }
    // The record and the log line both read the start from the box, so the normalized text has to
    // be put there first.
    m_txtStart->setText(*start);
    if (!commitLock(*id, ChangeEntryCaption) || closeHeld())
        return;

    // The lock orders the stations, not the reading: another station may
    // have changed these fields since they were shown here, and sending the
    // shown values would silently undo its change.
    const clsRunnerData* runner = runnerOf(*id);
    // All five fields take part, also those the operator left alone, because the record overwrites
    // them all. If 10:00:00 was shown and another station has since set 10:05:00, correcting just
    // the name here would bring back the old start, so the commit is refused.
    if (!runner || *id != m_loadedID || !(entryOf(*runner) == m_loaded)) {
        // The lock is released before the message waits for an answer. IdChanged then loads the
        // current entry over the typed corrections, and with it a new snapshot for the next
        // attempt.
        m_lock.unlock(*id);
        IdChanged();
        message(QMessageBox::Warning,
                QStringLiteral("他の端末でこの参加者の申込事項が変更されました。内容を確認して、もう一度変更してください。"),
                ChangeEntryCaption);
        return;
    }

    const QString idText = QString::number(*id);
    // The fields have no names in the record, so their order carries the meaning: ID, start, name,
    // reading, age, club.
    sendRecord(QStringLiteral("エントリー変更"), {idText, m_txtStart->text(), m_txtNamae->text(), m_txtFurigana->text(),
                                            m_txtAge->text(), m_txtShozoku->text()});
    sendLog(idText, {QStringLiteral("【申込事項変更】"), u'(' + idText + u')', m_txtStart->text(), m_txtNamae->text()});
    close();
}

bool frmChangeEntry::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first because the cast to QKeyEvent is valid for key events alone.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // testFlag asks for Ctrl among the modifiers, so Ctrl+Shift+Down works too.
        if (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::ControlModifier)) {
            openNameSearch();
            // Consumes the key so that the edit box does not handle it as well.
            return true;
        }
    }
    return RunnerChangeWindow::eventFilter(watched, event);
}

// An earlier search dialog is cut off from this window but not closed. The QPointer becomes null
// once a dialog is destroyed, so the disconnect cannot reach a deleted one.
void frmChangeEntry::openNameSearch()
{
    // Only the newest dialog reports here.
    if (m_nameSelect)
        disconnect(m_nameSelect, nullptr, this, nullptr);
    m_nameSelect = new frmNameSearch(m_refs.nameDatabase, this);
    connect(m_nameSelect, &frmNameSearch::Selected, this, &frmChangeEntry::nameSelected);
    m_nameSelect->ShowDialog(QString(), this, true);
}

// An empty argument means that the box keeps its text. The reading is not part of the selection,
// so it stays as it was and may need correcting by hand.
void frmChangeEntry::nameSelected(const QString& namae, const QString& shozoku)
{
    // A name or club from the list may hold what no typed text can: its
    // separators become their full-width forms before the box takes it.
    if (!namae.isEmpty())
        m_txtNamae->setText(CbasGeneral::CleanFieldValue(namae));
    if (!shozoku.isEmpty())
        m_txtShozoku->setText(CbasGeneral::CleanFieldValue(shozoku));
}
