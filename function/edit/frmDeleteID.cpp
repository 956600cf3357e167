/*
 * Deletes a runner ID by sending a record, after checking the typed ID and locking it. Each change
 * of the ID box runs IdChanged, which passes the check on to the delete button; the button starts
 * commitStep, where the check is repeated, the lock taken, and the log line and the record sent in
 * that order.
 */
#include "frmDeleteID.h"

#include <data/main/clsRunnerData.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmDeleteID::frmDeleteID(basStandardFunction& refs, QWidget* parent)
    : RunnerChangeWindow(refs, ActivationCheck::CloseWithoutHandle, parent)
{
    setObjectName(QStringLiteral("frmDeleteID"));
    setWindowTitle(QStringLiteral("ＩＤ削除"));

    auto* lblTitle = new QLabel(QStringLiteral("ID番号"), this);
    m_cmdOK = new QPushButton(QStringLiteral("削除"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setEnabled(false);
    styleAction(m_cmdOK);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    styleCancel(cmdCancel);

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(lblTitle);
    idRow->addWidget(m_txtID);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(idRow);
    layout->addWidget(m_lblInfo);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOK, &QPushButton::clicked, this, [this] { handle([this] { commitStep(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmDeleteID::IdChanged()
{
    showIDCheck(m_cmdOK);
}

void frmDeleteID::commitStep()
{
    // Checked again: the runner may have gone or been locked since it was
    // typed.
    const std::optional<qint32> id = typedID();
    if (!id || !CheckID(*id).isEmpty() || closeHeld())
        return;
    // The lock must be held before anything is sent. If it is refused or a close is held, the step
    // ends here with no log line and no record.
    if (!commitLock(*id, QString()) || closeHeld())
        return;
    // Looked up after the lock, so the name written to the log is the one in the data at that
    // moment.
    const clsRunnerData* runner = runnerOf(*id);
    if (!runner)
        return;
    const QString idText = QString::number(*id);
    // An event-level log entry: the runner it names is about to go.
    sendLog(QString(), {QStringLiteral("【ＩＤ削除】"), u'(' + idText + u')', runner->Namae()});
    sendRecord(QStringLiteral("ID削除"), {idText});
    close();
}
