/*
 * Replaces a runner's ID by sending a log line and a record with the old and the new number. The
 * new number is judged while it is typed, and OK is enabled when no objection is found. commitStep
 * then repeats the checks that other stations can upset and takes a lock on the old ID and on the
 * new one before it sends anything. The new ID needs its own lock so that another station cannot
 * claim it in the meantime.
 */
#include "frmChangeID.h"

#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString ChangeIdCaption = QStringLiteral("ＩＤ変更");

} // namespace

frmChangeID::frmChangeID(basStandardFunction& refs, QWidget* parent)
    : RunnerChangeWindow(refs, ActivationCheck::CloseWithoutHandle, parent)
{
    setObjectName(QStringLiteral("frmChangeID"));
    setWindowTitle(ChangeIdCaption);

    auto* lblTitle = new QLabel(QStringLiteral("ID番号"), this);
    auto* arrow = new QLabel(QStringLiteral("→"), this);
    m_txtNewID = new QLineEdit(this);
    m_txtNewID->setObjectName(QStringLiteral("txtNewID"));
    m_lblNewInfo = new QLabel(this);
    m_lblNewInfo->setObjectName(QStringLiteral("lblNewInfo"));
    styleInfo(m_lblNewInfo);
    m_cmdOK = new QPushButton(QStringLiteral("変更"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setEnabled(false);
    styleAction(m_cmdOK);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    styleCancel(cmdCancel);

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(lblTitle);
    idRow->addWidget(m_txtID);
    idRow->addWidget(arrow);
    idRow->addWidget(m_txtNewID);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(idRow);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_lblNewInfo);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_txtNewID, &QLineEdit::textChanged, this, &frmChangeID::newIdChanged);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmChangeID::commit);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

bool frmChangeID::IsUsableID(qint32 id)
{
    // Both ends of the excluded block are excluded themselves: 9959 and 10000 are usable, 9960 and
    // 9999 are not.
    return id >= 1 && id <= 999999 && !(id >= 9960 && id <= 9999);
}

void frmChangeID::IdChanged()
{
    showIDCheck(m_txtNewID);
}

void frmChangeID::newIdChanged()
{
    handle([this] { checkNewID(); }, IdCheck + 1);
}

void frmChangeID::checkNewID()
{
    const QString typed = m_txtNewID->text().trimmed();
    const std::optional<qint32> id = RunnerChangeLock::idOf(typed);
    // Text that gives no ID gets no verdict: OK goes off and an old message is removed.
    if (!id) {
        m_cmdOK->setEnabled(false);
        m_lblNewInfo->clear();
        return;
    }
    // The tests run from local to shared: the lock owner is asked for only when the number is
    // usable and has no runner. The verdict stays empty when nothing speaks against the ID.
    QString verdict;
    if (!IsUsableID(*id)) {
        verdict = typed + QStringLiteral("は使用できません");
    } else if (m_refs.mainData && m_refs.mainData->IsIDExist(*id)) {
        verdict = typed + QStringLiteral("はすでに参加者がいます");
    } else {
        const qint32 owner = m_lock.lockOwner(*id);
        if (closeHeld())
            return;
        // Owner 0 means that nobody holds the ID. A lock of this machine is no obstacle either, in
        // line with lockForChange.
        if (owner != 0 && owner != m_lock.ownIndex())
            verdict = typed + QStringLiteral("はロックされています");
    }
    m_lblNewInfo->setText(verdict);
    // OK is enabled here by the new ID alone; the old one is checked in commitStep.
    m_cmdOK->setEnabled(verdict.isEmpty());
}

bool frmChangeID::lockForChange(qint32 id, QWidget* focusTo)
{
    // When this machine already owns the lock, commitLock is skipped and the change goes on under
    // the existing lock.
    if (m_lock.lockOwner(id) == m_lock.ownIndex())
        return true;
    if (closeHeld())
        return false;
    return commitLock(id, ChangeIdCaption, focusTo);
}

void frmChangeID::commit()
{
    handle([this] { commitStep(); });
}

void frmChangeID::commitStep()
{
    const std::optional<qint32> oldId = typedID();
    if (!oldId || !CheckID(*oldId).isEmpty() || closeHeld())
        return;
    const std::optional<qint32> newId = RunnerChangeLock::idOf(m_txtNewID->text().trimmed());
    // The number was free when it was typed, but a runner may have been added under it since then,
    // so this is asked again.
    if (!newId || !m_refs.mainData || m_refs.mainData->IsIDExist(*newId))
        return;
    // The old ID is locked first, and the new one is tried only after that succeeded. Each call
    // names its own box as the focus target, so the operator is led to the number that caused the
    // trouble.
    if (!lockForChange(*oldId, m_txtID) || closeHeld())
        return;
    if (!lockForChange(*newId, m_txtNewID) || closeHeld())
        return;
    // Looked up after both locks because the log line needs the name, and the runner may have gone
    // while they were being obtained.
    const clsRunnerData* runner = runnerOf(*oldId);
    if (!runner)
        return;

    // The log line goes first, under the new ID, as history readers expect.
    const QString oldText = QString::number(*oldId);
    const QString newText = QString::number(*newId);
    // Changing 12 to 345 files the line under 345 with the text (12)→(345) and the runner's name.
    sendLog(newText, {QStringLiteral("【ＩＤ変更】"), u'(' + oldText + QStringLiteral(")→(") + newText + u')',
                      runner->Namae()});
    sendRecord(QStringLiteral("ID変更"), {oldText, newText});
    close();
}
