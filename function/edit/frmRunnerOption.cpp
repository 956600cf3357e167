/*
 * Edits a single option value of one runner while holding that runner's change lock. DataSet takes
 * the lock and splits the editor key into a fixed head and an editable value. OK puts the same
 * head back in front of the new value and sends the record, then the log line. Both run through
 * runHandler, so a close asked for meanwhile waits until they end, and Unload then gives the lock
 * back.
 */
#include "frmRunnerOption.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

frmRunnerOption::frmRunnerOption(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
    , m_lock(refs)
{
    setObjectName(QStringLiteral("frmRunnerOption"));
    setWindowTitle(QStringLiteral("オプションデータ変更"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_lblKey = new QLabel(QStringLiteral("項目："), this);
    m_lblKey->setObjectName(QStringLiteral("lblKey"));
    m_txtValue = new QLineEdit(this);
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    // The value goes into a record, which has no escaping.
    basCommonGeneral::installKeyFilter(m_txtValue);
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(m_txtValue);
    row->addWidget(m_cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblKey);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Under runHandler a second click is dropped while the first is still at work, so one change
    // is not sent twice.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { runHandler([this] { okClick(); }); });
    // This window is a plain QWidget, and setDefault acts only inside a QDialog, so the Enter key
    // has to be passed on to the button here.
    connect(m_txtValue, &QLineEdit::returnPressed, m_cmdOK, [this] {
        if (m_cmdOK->isEnabled())
            m_cmdOK->click();
    });
}

void frmRunnerOption::DataSet(qint32 id, const QString& key)
{
    runHandler([this, id, key] {
        bool usable = m_refs.mainData && m_refs.mainData->IsIDExist(id);
        if (usable) {
            // The handle must be there before the lock for this runner is asked for.
            m_lock.ensureHandle();
            usable = m_lock.lock(id);
        }
        // A close held back during the locking ends the work here, before the window is filled or
        // shown; the queued close then releases the lock through Unload.
        if (closeHeld())
            return;
        if (!usable) {
            // m_recordHead is not set on this path, which also stops okClick at its first test.
            m_lblKey->setText(QStringLiteral("変更できません"));
            m_cmdOK->setEnabled(false);
            m_txtValue->setEnabled(false);
        } else {
            // The first three items are the head, all the rest is the value: "A,3,Shoe,10,5" gives
            // the head "A,3,Shoe" and the value "10,5", whose comma then becomes full-width. A
            // missing item counts as empty, so the head keeps its two commas.
            const QStringList items = key.split(u',');
            QStringList head;
            for (int i = 0; i < 3; ++i)
                head << CbasGeneral::Trim(items.value(i));
            m_caption = head.at(2);
            m_lblKey->setText(m_caption);
            // Shown as it will be sent: a comma inside the value cannot go
            // back as a separator.
            m_txtValue->setText(CbasGeneral::CleanFieldValue(items.mid(3).join(u',')));
            m_txtValue->selectAll();
            m_cmdOK->setEnabled(true);
            m_id = id;
            m_recordHead = head.join(u',');
        }
        basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    });
}

void frmRunnerOption::okClick()
{
    if (m_recordHead.isEmpty())
        return;
    // The name of the log line needs the runner: one deleted meanwhile has
    // nothing left to change.
    if (!m_refs.mainData || !m_refs.mainData->IsIDExist(m_id)) {
        // okClick runs inside a step, so this close is only noted and takes place after the
        // handler has returned.
        close();
        return;
    }
    const QString namae = m_refs.mainData->RunnerData(m_id)->Namae();
    const QString idText = QString::number(m_id);
    // Only the commas between the head's items keep their meaning; one in
    // the value goes as its full-width form.
    const QString value = CbasGeneral::CleanFieldValue(m_txtValue->text());
    clsNetworkSend sender(m_refs.network);
    // For runner 12 and the head "A,3,Shoe" the record reads "12,A,3,Shoe," followed by the
    // cleaned value.
    sender.SendKeyData(QStringLiteral("参加者オプションデータ"), idText + u',' + m_recordHead + u',' + value);
    sender.SendOperationLog(idText, QStringLiteral("【オプションデータ】 (") + idText + QStringLiteral(") ")
                                        + CbasGeneral::CleanFieldValue(namae) + QStringLiteral(" [")
                                        + CbasGeneral::CleanFieldValue(m_caption) + u']' + value);
    close();
}

// Reached from closeEvent only when no step is held, so the lock outlasts the sending in okClick.
void frmRunnerOption::Unload()
{
    m_lock.release();
}
