/*
 * Gathers the IDs of absent runners in a list and sends them together on OK, or on closing if the
 * operator agrees. Row n of the list shows m_ids[n], and one extra last row stands for a new
 * entry, so list and m_ids must change together. An ID is locked before it enters m_ids and
 * unlocked when it is replaced or deleted; after sending, the lock stays until the handle is
 * released on closing. Selecting a row fills the ID box, whose check decides whether the add
 * button is enabled.
 */
#include "frmAbsent.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmAbsent::frmAbsent(basStandardFunction& refs, QWidget* parent)
    : RunnerChangeWindow(refs, ActivationCheck::CloseWithoutHandle, parent)
{
    setObjectName(QStringLiteral("frmAbsent"));
    setWindowTitle(QStringLiteral("欠席者入力"));

    m_lstAbsent = new QListWidget(this);
    m_lstAbsent->setObjectName(QStringLiteral("lstAbsent"));
    m_lstAbsent->setMinimumWidth(basCommonGeneral::TwipsToPixels(7000));
    auto* lblTitle = new QLabel(QStringLiteral("ID番号"), this);
    m_cmdAdd = new QPushButton(QStringLiteral("追加"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdAdd->setStyleSheet(QStringLiteral("background-color: #C0FFFF;"));
    m_cmdDelete = new QPushButton(QStringLiteral("削除"), this);
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    m_cmdDelete->setStyleSheet(QStringLiteral("background-color: #FFC0C0;"));
    m_cmdDelete->setEnabled(false);
    auto* cmdOKclose = new QPushButton(QStringLiteral("OK"), this);
    cmdOKclose->setObjectName(QStringLiteral("cmdOKclose"));
    styleAction(cmdOKclose);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    styleCancel(cmdCancel);
    bindEnter(m_cmdAdd);
    // Escape deletes the selected entry here; it does not close the window.
    bindEscape(m_cmdDelete);

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(lblTitle);
    idRow->addWidget(m_txtID);
    idRow->addWidget(m_cmdAdd);
    idRow->addWidget(m_cmdDelete);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOKclose);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lstAbsent);
    layout->addLayout(idRow);
    layout->addWidget(m_lblInfo);
    layout->addLayout(buttons);

    connect(m_lstAbsent, &QListWidget::itemClicked, this, [this] { handle([this] { listClick(); }); });
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { handle([this] { addStep(); }); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { handle([this] { deleteStep(); }); });
    connect(cmdOKclose, &QPushButton::clicked, this, [this] { handle([this] { okStep(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmAbsent::Load()
{
    m_ids.clear();
    m_lstAbsent->clear();
    m_lstAbsent->addItem(NewEntry);
    selectNewEntry();
}

// Replaces the base check: only a runner with status rdsNoRet may be entered. The status is tested
// before the lock, so a runner refused for its status needs no lock lookup.
QString frmAbsent::CheckID(qint32 id)
{
    const clsRunnerData* runner = runnerOf(id);
    if (!runner)
        return QStringLiteral("-");
    if (runner->Status() == rdsDNS)
        return QStringLiteral("すでに欠席になっています");
    if (runner->Status() != rdsNoRet)
        return QStringLiteral("記録が存在します 確認してください");
    return m_lock.lockCheck(id);
}

QString frmAbsent::lineText(qint32 id) const
{
    const clsRunnerData* runner = runnerOf(id);
    if (!runner)
        return QString();
    const clsMainData& data = *m_refs.mainData;
    return QStringLiteral("【欠席】 ") + basCommonData::FormatRunnerField(data, *runner, 2) + u' '
        + basCommonData::FormatRunnerField(data, *runner, 20)
        + CbasGeneral::FormatTime(runner->StartTime(), QStringLiteral("hh:nn:ss")) + QStringLiteral("   ")
        + basCommonData::FormatRunnerField(data, *runner, 4);
}

bool frmAbsent::newEntrySelected() const
{
    const int row = m_lstAbsent->currentRow();
    // With two IDs, rows 0 and 1 are entries and row 2 is the new-entry row. No selection, row -1,
    // counts as a new entry too.
    return row < 0 || row >= m_ids.size();
}

void frmAbsent::selectNewEntry()
{
    m_lstAbsent->setCurrentRow(m_lstAbsent->count() - 1);
    // Called directly because setCurrentRow does not emit itemClicked.
    listClick();
}

void frmAbsent::listClick()
{
    // Tells IdChanged that the window fills the box itself, so the delete button just enabled for
    // a chosen row stays enabled.
    m_filling = true;
    if (newEntrySelected()) {
        m_cmdAdd->setText(QStringLiteral("追加"));
        m_cmdDelete->setEnabled(false);
        setIDText(QString());
    } else {
        m_cmdAdd->setText(QStringLiteral("変更"));
        m_cmdDelete->setEnabled(true);
        // Padded with zeros to four digits: 12 is shown as "0012".
        setIDText(QStringLiteral("%1").arg(m_ids.at(m_lstAbsent->currentRow()), 4, 10, QLatin1Char('0')));
    }
    m_filling = false;
    // Load comes here before the window is shown, when there is nothing to focus.
    if (isVisible())
        basCommonGeneral::SafeSetFocus(m_txtID);
}

void frmAbsent::IdChanged()
{
    // Once the operator types, the box no longer stands for the selected row, so deleting is
    // blocked until a row is chosen again.
    if (!m_filling)
        m_cmdDelete->setEnabled(false);
    showIDCheck(m_cmdAdd);
}

void frmAbsent::addStep()
{
    const std::optional<qint32> id = typedID();
    // Checked again at the moment of adding, since another machine may have locked the ID after
    // the box was checked.
    if (!id || !CheckID(*id).isEmpty() || closeHeld())
        return;
    // Mode and row are read before the lock request, because the selection can move while the
    // server is awaited.
    const bool adding = newEntrySelected();
    const int row = m_lstAbsent->currentRow();
    // An unchanged ID is already locked under this handle, and locking it again would be refused.
    if (!adding && m_ids.at(row) == *id) {
        listClick();
        return;
    }
    // This also keeps duplicates out: an ID already in another row passes CheckID, as the lock is
    // this machine's own, but the server refuses to lock it twice.
    if (!m_lock.lock(*id)) {
        if (closeHeld())
            return;
        message(QMessageBox::Critical, QStringLiteral("ＩＤをロックできませんでした"), QString());
        basCommonGeneral::SafeSetFocus(m_txtID);
        return;
    }
    if (closeHeld())
        return;
    if (adding) {
        m_ids.append(*id);
        // Goes in just above the new-entry row: with two IDs the count is 3, so the line becomes
        // row 2, matching its index in m_ids.
        m_lstAbsent->insertItem(m_lstAbsent->count() - 1, lineText(*id));
        m_lstAbsent->scrollToBottom();
    } else {
        // The old ID is freed only after the new one is locked, so a refusal leaves the entry and
        // its lock as they were.
        m_lock.unlock(m_ids.at(row));
        m_ids[row] = *id;
        m_lstAbsent->item(row)->setText(lineText(*id));
    }
    listClick();
}

void frmAbsent::deleteStep()
{
    if (newEntrySelected())
        return;
    const int row = m_lstAbsent->currentRow();
    m_lock.unlock(m_ids.at(row));
    m_ids.removeAt(row);
    // takeItem hands the item over to the caller, who has to delete it.
    delete m_lstAbsent->takeItem(row);
    selectNewEntry();
}

void frmAbsent::SendAbsentees()
{
    clsNetworkSend sender(m_refs.network);
    for (const qint32 id : std::as_const(m_ids))
        sender.AddKeyData(QStringLiteral("欠席"), QString::number(id));
    // The absence records go out as one stock before any log line is built.
    sender.SendStock();
    for (const qint32 id : std::as_const(m_ids)) {
        const clsRunnerData* runner = runnerOf(id);
        const QString idText = QString::number(id);
        sender.AddOperationLog(idText, clsNetworkSend::JoinValues({QStringLiteral("【欠席】"), u'(' + idText + u')',
                                                                   runner ? runner->Namae() : QString()},
                                                                  QStringLiteral(" ")));
    }
    sender.SendOperationLogStock();
}

// Removes the new-entry row as well, which Load alone puts in, so this is for a window about to
// close. It unlocks nothing; releasing the handle does that.
void frmAbsent::clearList()
{
    m_ids.clear();
    m_lstAbsent->clear();
}

void frmAbsent::okStep()
{
    SendAbsentees();
    // Cleared before close, so that QueryUnload finds nothing pending and neither asks nor sends a
    // second time.
    clearList();
    close();
}

bool frmAbsent::QueryUnload()
{
    return closeWithPending(!m_ids.isEmpty(), QMessageBox::NoIcon, windowTitle(), [this] { SendAbsentees(); },
                            [this] { clearList(); });
}

void frmAbsent::NetworkDisconnected()
{
    // The gathered IDs are dropped unsent, and the window closes without a question.
    dropPending([this] { clearList(); });
}
