/*
 * Collects substitute-runner declarations in a list and sends them together. List row n shows
 * element n of m_declarations, and one extra last row stands for a new entry, so the current row
 * decides whether the add button appends or changes. IdChanged fills the defaults for a typed ID,
 * addStep locks that ID and stores the declaration, and RegisterData turns what is stored into key
 * data and log lines. Code that inserts or removes must treat the list widget and m_declarations
 * alike, or a row will edit the wrong runner.
 */
#include "frmPinchRunner.h"

#include "NameSearchHolder.h"
#include "ResultEditRecords.h"
#include "frmNameSearch.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString PinchRunnerCaption = QStringLiteral("代走申告入力");

} // namespace

frmPinchRunner::frmPinchRunner(basStandardFunction& refs, QWidget* parent)
    : RunnerChangeWindow(refs, ActivationCheck::CloseWithoutHandle, parent)
{
    setObjectName(QStringLiteral("frmPinchRunner"));
    setWindowTitle(PinchRunnerCaption);

    m_lstData = new QListWidget(this);
    m_lstData->setObjectName(QStringLiteral("lstData"));
    m_lstData->setMinimumWidth(basCommonGeneral::TwipsToPixels(7000));
    auto* lblTitle = new QLabel(QStringLiteral("ID番号"), this);
    m_txtData = new QLineEdit(this);
    m_txtData->setObjectName(QStringLiteral("txtData"));
    m_txtData->setReadOnly(true);
    m_txtData->setFocusPolicy(Qt::NoFocus);
    m_txtData->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    m_txtPinchRunner = new QLineEdit(this);
    m_txtPinchRunner->setObjectName(QStringLiteral("txtPinchRunner"));
    m_txtShozoku = new QLineEdit(this);
    m_txtShozoku->setObjectName(QStringLiteral("txtShozoku"));
    prepareTextBox(m_txtPinchRunner, true);
    prepareTextBox(m_txtShozoku, true);
    m_txtPinchRunner->installEventFilter(this);
    m_cmdAdd = new QPushButton(QStringLiteral("追加"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdAdd->setEnabled(false);
    m_cmdAdd->setStyleSheet(QStringLiteral("background-color: #C0FFFF;"));
    m_cmdDelete = new QPushButton(QStringLiteral("削除"), this);
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    m_cmdDelete->setEnabled(false);
    m_cmdDelete->setStyleSheet(QStringLiteral("background-color: #FFC0C0;"));
    auto* cmdOKclose = new QPushButton(QStringLiteral("ＯＫ"), this);
    cmdOKclose->setObjectName(QStringLiteral("cmdOKclose"));
    styleAction(cmdOKclose);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    styleCancel(cmdCancel);

    auto* fields = new QGridLayout;
    fields->addWidget(lblTitle, 0, 0);
    fields->addWidget(m_txtID, 0, 1);
    fields->addWidget(m_lblInfo, 0, 2, 1, 3);
    fields->addWidget(m_txtData, 1, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("→"), this), 1, 2);
    fields->addWidget(m_txtPinchRunner, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("所属"), this), 2, 2);
    fields->addWidget(m_txtShozoku, 2, 3);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(m_cmdAdd);
    editButtons->addWidget(m_cmdDelete);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOKclose);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lstData);
    layout->addLayout(fields);
    layout->addLayout(editButtons);
    layout->addLayout(buttons);
    // The window takes its size from the layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_nameSelect = new NameSearchHolder(m_refs.nameDatabase, this);
    connect(m_nameSelect, &NameSearchHolder::Selected, this, &frmPinchRunner::nameSelected);

    // Enter walks from the ID to the name and the club, and adds from there.
    connect(m_txtID, &QLineEdit::returnPressed, this, [this] {
        // The button's state stands for the ID check, so Enter stays in the ID box while the ID is
        // refused.
        if (m_cmdAdd->isEnabled())
            basCommonGeneral::SafeSetFocus(m_txtPinchRunner);
    });
    connect(m_txtPinchRunner, &QLineEdit::returnPressed, this,
            [this] { basCommonGeneral::SafeSetFocus(m_txtShozoku); });
    // click() does nothing on a disabled button, so Enter in the club box adds nothing for a
    // refused ID.
    connect(m_txtShozoku, &QLineEdit::returnPressed, m_cmdAdd, &QPushButton::click);
    connect(m_lstData, &QListWidget::itemClicked, this, [this] { handle([this] { listClick(); }); });
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { handle([this] { addStep(); }); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { handle([this] { deleteStep(); }); });
    connect(cmdOKclose, &QPushButton::clicked, this, [this] { handle([this] { okStep(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

QString frmPinchRunner::NoHandleText() const
{
    return QStringLiteral("データ変更ハンドルを取得できませんでした");
}

// Leaves the new-entry row alone in the list. The clearing comes first because it removes that row
// too.
void frmPinchRunner::Load()
{
    clearList();
    m_lstData->addItem(NewEntry);
    selectNewEntry();
}

// Returns the reason why the ID cannot be declared, or an empty text when it can; addStep relies
// on the empty text. The runner must be looked up before its declared state can be read, and the
// lock is asked about last.
QString frmPinchRunner::CheckID(qint32 id)
{
    const clsRunnerData* runner = runnerOf(id);
    if (!runner)
        return RunnerChangeLock::NoRunnerText;
    if (runner->PinchRunner())
        return QStringLiteral("すでに代走申告済です");
    return m_lock.lockCheck(id);
}

// Empties the boxes before the check, so that an early return leaves nothing of the previous ID on
// screen.
void frmPinchRunner::IdChanged()
{
    m_txtPinchRunner->clear();
    m_txtData->clear();
    m_txtShozoku->clear();
    showIDCheck(m_cmdAdd);
    // An enabled button is taken to mean that a valid ID was typed, which is what lets typedID()
    // be dereferenced below without a test of its own.
    if (closeHeld() || !m_cmdAdd->isEnabled())
        return;
    const clsRunnerData* runner = runnerOf(*typedID());
    if (!runner)
        return;
    m_txtData->setText(runner->EntryNamae());
    // The runner's own club is the substitute's default.
    m_txtShozoku->setText(runner->Shozoku());
}

// Pads the ID to three digits: ID 7, runner A, substitute B and club C give "【代走申告】 (007) A → B
// (C)". An empty club drops the brackets, and an ID with no runner leaves the name before the
// arrow blank.
QString frmPinchRunner::lineText(const Declaration& declaration) const
{
    const clsRunnerData* runner = runnerOf(declaration.id);
    QString line = QStringLiteral("【代走申告】 (") + QStringLiteral("%1").arg(declaration.id, 3, 10, QLatin1Char('0'))
        + QStringLiteral(") ") + (runner ? runner->EntryNamae() : QString()) + QStringLiteral(" → ") + declaration.name;
    if (!declaration.club.isEmpty())
        line += QStringLiteral(" (") + declaration.club + u')';
    return line;
}

// With two declarations, rows 0 and 1 are theirs and row 2 is the new entry. No selection, row -1,
// counts as a new entry too, so callers may index m_declarations by the current row once this
// returns false.
bool frmPinchRunner::newEntrySelected() const
{
    const int row = m_lstData->currentRow();
    return row < 0 || row >= m_declarations.size();
}

// Setting the row from code does not emit itemClicked, so listClick is called by hand to bring the
// boxes in line with the row.
void frmPinchRunner::selectNewEntry()
{
    m_lstData->setCurrentRow(m_lstData->count() - 1);
    listClick();
}

void frmPinchRunner::listClick()
{
    if (newEntrySelected()) {
        m_cmdAdd->setText(QStringLiteral("追加"));
        m_cmdDelete->setEnabled(false);
        setIDText(QString());
    } else {
        const Declaration& declaration = m_declarations.at(m_lstData->currentRow());
        m_cmdAdd->setText(QStringLiteral("変更"));
        m_cmdDelete->setEnabled(true);
        // The ID goes in before the name and club, because IdChanged empties both and puts in the
        // runner's own club; in the other order the declared values could be lost.
        setIDText(QString::number(declaration.id));
        if (closeHeld())
            return;
        m_txtPinchRunner->setText(declaration.name);
        m_txtShozoku->setText(declaration.club);
    }
    // Load comes through here as well, so the focus moves only when the window is on screen.
    if (isVisible())
        basCommonGeneral::SafeSetFocus(m_txtID);
}

// Stores the boxes as a new declaration or over the selected one. The ID is checked again here,
// since the runner may have changed after it was typed; a blank name, a missing ID or a refused
// one leaves the list as it was.
void frmPinchRunner::addStep()
{
    m_txtPinchRunner->setText(CbasGeneral::Trim(m_txtPinchRunner->text()));
    m_txtShozoku->setText(CbasGeneral::Trim(m_txtShozoku->text()));
    const std::optional<qint32> id = typedID();
    if (m_txtPinchRunner->text().isEmpty() || !id || !CheckID(*id).isEmpty() || closeHeld())
        return;
    // Read before the append below, after which the same row would count as an existing
    // declaration.
    const bool adding = newEntrySelected();
    const int row = m_lstData->currentRow();
    // A lock is needed only when this row gets another ID; a change of name or club keeps the one
    // it has. The new ID is locked before the old one is released, so a failed lock leaves the old
    // declaration and its lock in place.
    if (adding || m_declarations.at(row).id != *id) {
        if (!commitLock(*id, QString()) || closeHeld())
            return;
        if (!adding)
            m_lock.unlock(m_declarations.at(row).id);
    }
    // Cleaned when stored, so the list line shows the same text that RegisterData sends.
    const Declaration declaration{*id, CbasGeneral::CleanFieldValue(m_txtPinchRunner->text()),
                                  CbasGeneral::CleanFieldValue(m_txtShozoku->text())};
    if (adding) {
        m_declarations.append(declaration);
        // Inserting before the last row keeps the new entry at the end. With two declarations the
        // list has three rows, so the line goes in at row 2, matching its index in m_declarations.
        m_lstData->insertItem(m_lstData->count() - 1, lineText(declaration));
        m_lstData->setCurrentRow(m_lstData->count() - 1);
        m_lstData->scrollToBottom();
    } else {
        m_declarations[row] = declaration;
        m_lstData->item(row)->setText(lineText(declaration));
    }
    // Reloads the boxes from the row now selected: blank for the next entry after an addition, the
    // stored values after a change.
    listClick();
}

void frmPinchRunner::deleteStep()
{
    if (newEntrySelected())
        return;
    const int row = m_lstData->currentRow();
    // The lock is released first, while the row still gives the ID.
    m_lock.unlock(m_declarations.at(row).id);
    m_declarations.removeAt(row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_lstData->takeItem(row);
    selectNewEntry();
}

// Adds one key record and one log line per declaration to a single sender, which is handed over
// once after the loop. The ID goes out unpadded, so runner 7 is "7" here although the list shows
// "007".
void frmPinchRunner::RegisterData()
{
    clsNetworkSend sender(m_refs.network);
    for (const Declaration& declaration : std::as_const(m_declarations)) {
        const QString idText = QString::number(declaration.id);
        sender.AddKeyData(QStringLiteral("代走"),
                          clsNetworkSend::JoinValues({idText, QStringLiteral("True"), declaration.name, declaration.club}));
        sender.AddOperationLog(idText, QStringLiteral("【代走】 (") + idText + QStringLiteral(") ")
                                           + clsNetworkSend::JoinValues({declaration.name, declaration.club}));
    }
    ResultEditRecords::send(sender);
}

void frmPinchRunner::clearList()
{
    m_declarations.clear();
    m_lstData->clear();
}

// The list is emptied before closing, so QueryUnload finds no declaration pending and what was
// just sent is not offered again.
void frmPinchRunner::okStep()
{
    RegisterData();
    clearList();
    close();
}

// Tells the base whether declarations are waiting and gives it two actions, one that sends them
// and one that drops them.
bool frmPinchRunner::QueryUnload()
{
    return closeWithPending(!m_declarations.isEmpty(), QMessageBox::Question, PinchRunnerCaption,
                            [this] { RegisterData(); }, [this] { clearList(); });
}

void frmPinchRunner::NetworkError()
{
    dropPending([this] { clearList(); });
}

void frmPinchRunner::NetworkDisconnected()
{
    NetworkError();
}

// Ctrl+Down in the name box opens the name search. Returning true keeps the key from the box
// itself; other events go on to the base filter.
bool frmPinchRunner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtPinchRunner && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::ControlModifier)) {
            m_nameSelect->open();
            return true;
        }
    }
    return RunnerChangeWindow::eventFilter(watched, event);
}

// An empty name or club leaves its box as it is, so a choice without a club keeps the default one.
void frmPinchRunner::nameSelected(const QString& namae, const QString& shozoku)
{
    // A listed name may hold what no typed text can.
    if (!namae.isEmpty())
        m_txtPinchRunner->setText(CbasGeneral::CleanFieldValue(namae));
    if (!shozoku.isEmpty())
        m_txtShozoku->setText(CbasGeneral::CleanFieldValue(shozoku));
}
