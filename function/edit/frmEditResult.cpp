/*
 * Gathers result changes for several runners in a list and sends them together on OK. 選択 checks
 * the typed ID and fills the panel, addStep locks the runner and stores the panel as an Entry, and
 * RegisterData turns the entries into records. m_entries and the rows of m_lstData run in
 * parallel, with one extra last row for a new entry, so both must be changed together. m_edited
 * marks panel input that has not reached the list yet, and the closing paths ask before dropping
 * it.
 */
#include "frmEditResult.h"

#include "ResultEditPanel.h"

#include <common/CbasGeneral.h>
#include <common/print/PrintFont.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsResultMatrix.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString EditResultCaption = QStringLiteral("記録変更");

} // namespace

frmEditResult::frmEditResult(basStandardFunction& refs, QWidget* parent)
    : RunnerChangeWindow(refs, ActivationCheck::CloseWithoutHandle, parent)
{
    setObjectName(QStringLiteral("frmEditResult"));
    setWindowTitle(EditResultCaption);

    m_lstData = new QListWidget(this);
    m_lstData->setObjectName(QStringLiteral("lstData"));
    m_lstData->setMinimumWidth(basCommonGeneral::TwipsToPixels(8000));
    // Byte columns line up only in the fixed-pitch face.
    const QFont fixed = PrintFontTable::fixedPitchScreenFont();
    m_lstData->setFont(fixed);
    auto* cmdOKclose = new QPushButton(QStringLiteral("OK"), this);
    cmdOKclose->setObjectName(QStringLiteral("cmdOKclose"));
    styleAction(cmdOKclose);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    styleCancel(cmdCancel);
    auto* lblTitle = new QLabel(QStringLiteral("ＩＤ番号"), this);
    m_cmdIDCheck = new QPushButton(QStringLiteral("選択"), this);
    m_cmdIDCheck->setObjectName(QStringLiteral("cmdIDCheck"));

    m_panel = new ResultEditPanel(this);
    m_panel->hide();
    auto* label1 = new QLabel(QStringLiteral("ゴール時間または記録 (欠席はDNS)"), m_panel);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setStyleSheet(QStringLiteral("color: green;"));
    m_panel->grid->addWidget(label1, 8, 0, 1, 4);
    m_cmdAdd = new QPushButton(QStringLiteral("追加"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdAdd->setEnabled(false);
    m_cmdAdd->setStyleSheet(QStringLiteral("background-color: #C0FFFF;"));
    m_cmdDelete = new QPushButton(QStringLiteral("削除"), this);
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    m_cmdDelete->setEnabled(false);
    m_cmdDelete->setStyleSheet(QStringLiteral("background-color: #FFC0C0;"));
    bindEscape(m_cmdDelete);

    auto* top = new QHBoxLayout;
    top->addWidget(m_lstData, 1);
    auto* closeButtons = new QVBoxLayout;
    closeButtons->addWidget(cmdOKclose);
    closeButtons->addWidget(cmdCancel);
    closeButtons->addStretch();
    top->addLayout(closeButtons);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(lblTitle);
    idRow->addWidget(m_txtID);
    idRow->addWidget(m_cmdIDCheck);
    idRow->addWidget(m_lblInfo, 1);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(m_cmdAdd);
    editButtons->addWidget(m_cmdDelete);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(idRow);
    layout->addWidget(m_panel);
    layout->addLayout(editButtons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter chooses the runner from the ID box and adds from the panel.
    connect(m_txtID, &QLineEdit::returnPressed, m_cmdIDCheck, &QPushButton::click);
    // This reaches only the line edits that the panel holds at this point; a box added to it later
    // would not react to Enter.
    for (QLineEdit* box : m_panel->findChildren<QLineEdit*>())
        connect(box, &QLineEdit::returnPressed, m_cmdAdd, [this] {
            if (m_cmdAdd->isEnabled())
                m_cmdAdd->click();
        });
    // An edited value also refreshes the preview, while edited names below only set the flag.
    // Without a readable ID the preview gets a null runner.
    connect(m_panel, &ResultEditPanel::valuesEdited, this, [this] {
        m_edited = true;
        const std::optional<qint32> id = typedID();
        m_panel->preview(id ? runnerOf(*id) : nullptr);
    });
    connect(m_panel, &ResultEditPanel::namesEdited, this, [this] { m_edited = true; });
    connect(m_panel->chkPinchRunner, &QCheckBox::clicked, this, &frmEditResult::pinchClick);
    connect(m_panel->chkReferResult, &QCheckBox::clicked, this, &frmEditResult::referClick);
    // itemClicked comes from the mouse only. Code that selects a row with setCurrentRow therefore
    // calls listClick itself.
    connect(m_lstData, &QListWidget::itemClicked, this, [this] { handle([this] { listClick(); }); });
    connect(m_cmdIDCheck, &QPushButton::clicked, this, [this] { handle([this] { idCheckStep(); }); });
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { handle([this] { addStep(); }); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { handle([this] { deleteStep(); }); });
    connect(cmdOKclose, &QPushButton::clicked, this, [this] { handle([this] { okStep(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

QString frmEditResult::NoHandleText() const
{
    return QStringLiteral("データ変更ハンドルを取得できませんでした");
}

// The list starts with just the new-entry row, which selectNewEntry expects to be the last one.
void frmEditResult::Load()
{
    clearList();
    m_lstData->addItem(NewEntry);
    selectNewEntry();
}

// The panel and the info text belong to the ID that was there before. Hiding them and disabling
// the add button forces another pass through 選択, so one runner's values cannot be stored under
// another's ID.
void frmEditResult::IdChanged()
{
    m_panel->hide();
    m_cmdAdd->setEnabled(false);
    m_lblInfo->clear();
}

// Compares an entry with the runner's data as they are now. The list line and the registration
// both use it, so the tags in a line come from the same comparison that decides what is sent.
QList<ResultEditChange> frmEditResult::changesOf(const clsRunnerData& runner, const Entry& entry)
{
    QList<ResultEditChange> changes;
    // An untouched value or addition is passed as absent rather than as its text, which keeps it
    // apart from one deliberately set to the same or an empty text.
    const ResultEditValues values{entry.valueChanged ? std::optional(entry.value) : std::nullopt,
                                  entry.additionChanged ? std::optional(entry.addition) : std::nullopt};
    if (const auto ksen = ResultEditRecords::ksenChange(runner, values))
        changes.append(*ksen);
    changes.append(
        ResultEditRecords::pinchChanges(runner, {entry.pinch, entry.refer, entry.pinchName, entry.pinchClub}));
    return changes;
}

QString frmEditResult::lineText(const clsRunnerData& runner, const Entry& entry) const
{
    const clsMainData& data = *m_refs.mainData;
    return basCommonData::FormatRunnerField(data, runner, 2) + u' ' + basCommonData::FormatRunnerField(data, runner, 20)
        + basCommonData::FormatRunnerField(data, runner, 4) + ResultEditRecords::tags(changesOf(runner, entry));
}

bool frmEditResult::newEntrySelected() const
{
    const int row = m_lstData->currentRow();
    // The new-entry row stands directly after the stored ones: with two entries at rows 0 and 1 it
    // is row 2, equal to m_entries.size(). No selection, row -1, counts as a new entry too, so
    // callers may index m_entries whenever this returns false.
    return row < 0 || row >= m_entries.size();
}

void frmEditResult::selectNewEntry()
{
    m_lstData->setCurrentRow(m_lstData->count() - 1);
    listClick();
}

void frmEditResult::listClick()
{
    {
        // The guard has a block of its own so that it ends before the focus moves. While the panel
        // reports updating, pinchClick and referClick do nothing.
        ResultEditPanel::Updating updating(*m_panel);
        if (newEntrySelected()) {
            m_cmdAdd->setText(QStringLiteral("追加"));
            m_cmdDelete->setEnabled(false);
            setIDText(QString());
            m_panel->txtResult->clear();
            m_panel->txtChikoku->clear();
        } else {
            const Entry& entry = m_entries.at(m_lstData->currentRow());
            m_cmdAdd->setText(QStringLiteral("変更"));
            m_cmdDelete->setEnabled(true);
            // The panel hides with the ID's change: 選択 refills it from the
            // runner's data as they are now.
            setIDText(QString::number(entry.id));
            m_panel->txtResult->setText(entry.value);
            m_panel->txtChikoku->setText(entry.addition);
            m_panel->chkPinchRunner->setChecked(entry.pinch);
            if (!entry.pinch)
                m_panel->chkReferResult->setChecked(entry.refer);
            const clsRunnerData* runner = runnerOf(entry.id);
            m_panel->preview(runner);
            m_panel->applyPinchRule(runner);
            // Written last, after the preview and the substitute rule have run, so the stored name
            // and club are what stays in the boxes.
            if (entry.pinch) {
                m_panel->txtPinchRunner->setText(entry.pinchName);
                m_panel->txtShozoku->setText(entry.pinchClub);
            }
        }
    }
    if (isVisible())
        basCommonGeneral::SafeSetFocus(m_txtID);
}

void frmEditResult::idCheckStep()
{
    const std::optional<qint32> id = typedID();
    // An ID that cannot be read is treated like a changed one: the panel hides and nothing can be
    // added.
    if (!id) {
        IdChanged();
        return;
    }
    // An empty reason means the ID may be edited; any other text is shown beside the ID box in
    // place of the runner.
    const QString reason = CheckID(*id);
    if (closeHeld())
        return;
    const clsRunnerData* runner = runnerOf(*id);
    if (!reason.isEmpty() || !runner) {
        m_cmdAdd->setEnabled(false);
        m_panel->hide();
        m_lblInfo->setText(reason);
        return;
    }
    const clsMainData& data = *m_refs.mainData;
    m_lblInfo->setText(basCommonData::FormatRunnerField(data, *runner, 20) + basCommonData::FormatRunnerField(data, *runner, 4)
                       + basCommonData::FormatRunnerField(data, *runner, 7));
    m_panel->fill(data, *runner);
    m_cmdAdd->setEnabled(true);
    // Cleared after the fill, so values that the program wrote into the boxes do not count as
    // typed input.
    m_edited = false;
    m_panel->show();
    basCommonGeneral::SafeSetFocus(m_panel->txtResult);
}

void frmEditResult::pinchClick()
{
    if (m_panel->updating())
        return;
    m_edited = true;
    if (m_panel->chkPinchRunner->isChecked()) {
        // The box has to be enabled before it is given the focus, since a disabled widget cannot
        // take it.
        m_panel->txtPinchRunner->setEnabled(true);
        basCommonGeneral::SafeSetFocus(m_panel->txtPinchRunner);
    } else {
        // Without a substitute the refer mark is taken back as well, before the rule is applied to
        // the boxes.
        m_panel->chkReferResult->setChecked(false);
    }
    const std::optional<qint32> id = typedID();
    m_panel->applyPinchRule(id ? runnerOf(*id) : nullptr);
}

void frmEditResult::referClick()
{
    if (m_panel->updating())
        return;
    m_edited = true;
    const std::optional<qint32> id = typedID();
    m_panel->applyPinchRule(id ? runnerOf(*id) : nullptr);
}

void frmEditResult::addStep()
{
    // The value is judged before the edited flag, so an unacceptable one is reported even when
    // nothing was typed since the fill.
    if (!ResultEditRecords::isAcceptedValue(m_panel->valueText())) {
        message(QMessageBox::Critical, QStringLiteral("記録が不正です。確認してください。"), EditResultCaption);
        return;
    }
    // Nothing was changed since the panel was filled, so there is nothing to store or to lock.
    if (!m_edited)
        return;
    const std::optional<qint32> id = typedID();
    if (!id || !CheckID(*id).isEmpty() || closeHeld())
        return;
    const bool adding = newEntrySelected();
    const int row = m_lstData->currentRow();
    // An entry changed under its own ID already has its lock. If row 0 holds ID 12 and the box now
    // says 15, then 15 is locked first and 12 released only afterwards; when the lock on 15 is
    // refused, the old entry and its lock both stay as they were.
    if (adding || m_entries.at(row).id != *id) {
        if (!commitLock(*id, EditResultCaption) || closeHeld())
            return;
        if (!adding)
            m_lock.unlock(m_entries.at(row).id);
    }
    const clsRunnerData* runner = runnerOf(*id);
    if (!runner)
        return;

    Entry entry;
    entry.id = *id;
    entry.value = m_panel->valueText();
    entry.valueChanged = m_panel->changedValue().has_value();
    entry.addition = m_panel->txtChikoku->text();
    // The addition by the time it gives, so "+5" and "+00:05:00" are one.
    QString resultValue;
    QString generated;
    TimeValue goal;
    TimeValue record;
    TimeValue modify;
    // Only the modify output is used here; the other outputs are there because the call needs
    // somewhere to put them.
    runner->ResultMatrix().NewKsenValueTest(entry.value, entry.addition, resultValue, goal, record, modify, generated);
    entry.additionChanged = modify.roundedSeconds() != runner->ResultMatrix().ModifyTime().roundedSeconds();
    const ResultEditPinch boxes = m_panel->pinchState();
    entry.refer = boxes.refer;
    // A runner who already is a substitute keeps the boxes' name and club:
    // registration then sends a declaration only when one of them changed.
    entry.pinch = boxes.pinch
        && (runner->PinchRunner() || (!boxes.name.isEmpty() && boxes.name != runner->EntryNamae()));
    // A ticked box alone is not enough for a runner who is not yet a substitute: with an empty
    // name, or the name the runner was entered under, the entry keeps no substitute and both texts
    // stay empty.
    if (entry.pinch) {
        entry.pinchName = boxes.name;
        entry.pinchClub = boxes.club;
    }

    const QString line = lineText(*runner, entry);
    if (adding) {
        m_entries.append(entry);
        // The line goes in just above the new-entry row, at the same index as the appended entry.
        // With two entries the list has three rows, the line becomes row 2 and the new-entry row
        // moves to 3, which is then selected for the next runner.
        m_lstData->insertItem(m_lstData->count() - 1, line);
        m_lstData->setCurrentRow(m_lstData->count() - 1);
        m_lstData->scrollToBottom();
    } else {
        m_entries[row] = entry;
        m_lstData->item(row)->setText(line);
    }
    // Loads the boxes again for the selected row, which hides the panel through the ID change. The
    // flag is cleared only after that, because the input is now held in the list.
    listClick();
    m_edited = false;
}

void frmEditResult::deleteStep()
{
    if (newEntrySelected())
        return;
    const int row = m_lstData->currentRow();
    // The ID is read from the entry, so the unlock has to come before the removal. Nothing was
    // sent for this entry yet, so the runner's data stay as they are.
    m_lock.unlock(m_entries.at(row).id);
    m_entries.removeAt(row);
    // takeItem hands the item over to the caller, which must delete it.
    delete m_lstData->takeItem(row);
    selectNewEntry();
}

void frmEditResult::RegisterData()
{
    basCommonGeneral::SetWaitCursor(true, m_refs.mainForm);
    clsNetworkSend sender(m_refs.network);
    // Changes are worked out anew against the data at this moment, not as they were when the entry
    // was added. An entry whose runner no longer exists is skipped. All changes are collected in
    // one sender first and go out with the single send after the loop.
    for (const Entry& entry : std::as_const(m_entries))
        if (const clsRunnerData* runner = runnerOf(entry.id))
            ResultEditRecords::stock(sender, entry.id, changesOf(*runner, entry));
    ResultEditRecords::send(sender);
    basCommonGeneral::SetWaitCursor(false, m_refs.mainForm);
}

// Removes the new-entry row along with the others, so Load has to put it back before the list can
// be used again.
void frmEditResult::clearList()
{
    m_entries.clear();
    m_lstData->clear();
}

void frmEditResult::okStep()
{
    if (m_edited) {
        if (message(QMessageBox::Warning, QStringLiteral("現在入力中のデータは破棄されますがよろしいですか？"), EditResultCaption,
                    QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            return;
        if (closeHeld())
            return;
        // The flag and then the list are cleared before close, so QueryUnload finds nothing
        // pending and the same entries are not offered for registration a second time.
        m_edited = false;
    }
    RegisterData();
    clearList();
    close();
}

bool frmEditResult::QueryUnload()
{
    // Registering drops what is being typed: the operator confirms that first.
    const auto confirmDroppingTyped = [this] {
        if (!m_edited)
            return true;
        if (message(QMessageBox::Warning, QStringLiteral("現在入力中のデータは破棄されますがよろしいですか？"), EditResultCaption,
                    QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            return false;
        // The operator has agreed to lose the input, so the flag is dropped and the question is
        // not repeated.
        m_edited = false;
        return true;
    };
    // Only listed entries count as pending. Input still in the panel does not, and it comes into
    // play only through the confirmation passed along here.
    return closeWithPending(!m_entries.isEmpty(), QMessageBox::Question, EditResultCaption, [this] { RegisterData(); },
                            [this] { clearList(); }, confirmDroppingTyped);
}

// The entries are emptied without being registered, since only the clearing step is handed over. A
// disconnect takes the same path.
void frmEditResult::NetworkError()
{
    dropPending([this] { clearList(); });
}

void frmEditResult::NetworkDisconnected()
{
    NetworkError();
}
