/*
 * Lets one runner's result be corrected in a dialog, or set to absent without one. DataSet and
 * Absent both store the ID, run fill and take the runner's lock; DataSet then shows the window,
 * while Absent writes DNS into the result box and goes straight to commit. Edits stay in the panel
 * until commit has checked the lock and the value; send then compares the panel with the stored
 * runner and sends the differences. The runner data are only read here, and the ID must be set
 * first, since each step looks the runner up by it.
 */
#include "frmRunnerEdit.h"

#include "NameSearchHolder.h"
#include "frmNameSearch.h"
#include "ResultEditPanel.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsResultMatrix.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString RunnerEditCaption = QStringLiteral("記録変更");
const QString Dns = QStringLiteral("DNS");
const QString NotChangeable = QStringLiteral("変更できません");

} // namespace

frmRunnerEdit::frmRunnerEdit(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
    , m_lock(refs)
{
    setObjectName(QStringLiteral("frmRunnerEdit"));
    setWindowTitle(RunnerEditCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = m_lblInfo->font();
    bold.setBold(true);
    bold.setPointSize(12);
    m_lblInfo->setFont(bold);

    m_panel = new ResultEditPanel(this);
    // Stays hidden until fill has put a runner's values into it.
    m_panel->hide();
    // The extra controls are children of the panel, so refuse hides them together with the result
    // boxes.
    m_cmbAbsent = new QPushButton(QStringLiteral("欠席"), m_panel);
    m_cmbAbsent->setObjectName(QStringLiteral("cmbAbsent"));
    m_cmdEcardPenaCancel = new QPushButton(QStringLiteral("ペナ取消"), m_panel);
    m_cmdEcardPenaCancel->setObjectName(QStringLiteral("cmdEcardPenaCancel"));
    m_lblChikokuKakunin = new QLabel(QStringLiteral("遅刻の可能性あり"), m_panel);
    m_lblChikokuKakunin->setObjectName(QStringLiteral("lblChikokuKakunin"));
    m_lblChikokuKakunin->setStyleSheet(QStringLiteral("color: red;"));
    m_lblChikokuKakunin->hide();
    m_chkChikokuKakunin = new QCheckBox(QStringLiteral("遅刻ではないことを確認"), m_panel);
    m_chkChikokuKakunin->setObjectName(QStringLiteral("chkChikokuKakunin"));
    m_chkChikokuKakunin->hide();
    m_panel->grid->addWidget(m_cmbAbsent, 1, 2);
    m_panel->grid->addWidget(m_cmdEcardPenaCancel, 4, 2);
    m_panel->grid->addWidget(m_lblChikokuKakunin, 3, 2);
    m_panel->grid->addWidget(m_chkChikokuKakunin, 3, 3);

    m_lblCaution = new QLabel(this);
    m_lblCaution->setObjectName(QStringLiteral("lblCaution"));
    m_lblCaution->setStyleSheet(QStringLiteral("color: red;"));
    m_cmdOKclose = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOKclose->setObjectName(QStringLiteral("cmdOKclose"));
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOKclose);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_panel);
    layout->addWidget(m_lblCaution);
    layout->addLayout(buttons);
    // Ties the window to the size its layout asks for: it shrinks when refuse hides the panel and
    // grows when fill shows the lateness warning.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_nameSelect = new NameSearchHolder(m_refs.nameDatabase, this);
    connect(m_nameSelect, &NameSearchHolder::Selected, this, &frmRunnerEdit::nameSelected);
    m_panel->txtPinchRunner->installEventFilter(this);

    // The runner is looked up anew for each edit, so the preview works from the present data and
    // not from those of the time the window was filled.
    connect(m_panel, &ResultEditPanel::valuesEdited, this, [this] { m_panel->preview(runner()); });
    // Absence and OK can open a message box, and both run inside runHandler; the other clicks only
    // change boxes and are connected directly.
    connect(m_cmbAbsent, &QPushButton::clicked, this, [this] { runHandler([this] { absentClick(); }); });
    connect(m_cmdEcardPenaCancel, &QPushButton::clicked, this, &frmRunnerEdit::penaCancelClick);
    connect(m_panel->chkPinchRunner, &QCheckBox::clicked, this, &frmRunnerEdit::pinchClick);
    connect(m_panel->chkReferResult, &QCheckBox::clicked, this, &frmRunnerEdit::referClick);
    connect(m_cmdOKclose, &QPushButton::clicked, this, [this] { runHandler([this] { okClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // Enter is OK and Esc Cancel, from any box.
    auto press = [](QPushButton* button) {
        // A key must not do what the mouse cannot: once refuse has disabled OK, Enter does nothing
        // either.
        return [button] {
            if (button->isEnabled() && button->isVisible())
                button->click();
        };
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, m_cmdOKclose, press(m_cmdOKclose));
    // This finds only the boxes that exist by now, those inside the panel included, so it has to
    // come after the panel is built.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::returnPressed, m_cmdOKclose, press(m_cmdOKclose));
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, cmdCancel, press(cmdCancel));
}

// Null when there are no data or the ID is unknown. The pointer is not owned, so callers fetch it
// for each use instead of keeping it.
const clsRunnerData* frmRunnerEdit::runner() const
{
    if (!m_refs.mainData || !m_refs.mainData->IsIDExist(m_id))
        return nullptr;
    return m_refs.mainData->RunnerData(m_id).get();
}

bool frmRunnerEdit::fill()
{
    const clsRunnerData* r = runner();
    if (!r)
        return false;
    const clsMainData& data = *m_refs.mainData;
    m_lblInfo->setText(basCommonData::FormatRunnerField(data, *r, 20) + basCommonData::FormatRunnerField(data, *r, 2)
                       + QStringLiteral("  ") + basCommonData::FormatRunnerField(data, *r, 4)
                       + basCommonData::FormatRunnerField(data, *r, 7));
    m_panel->fill(data, *r);
    const clsResultMatrix& matrix = r->ResultMatrix();
    // Three cases decide the lateness check. An addition that rounds to zero seconds counts as
    // none, and the irregular flag then decides.
    if (matrix.ModifyTime().roundedSeconds() != 0) {
        // Confirmed by the addition itself; the box stays as it is shown.
        m_chkChikokuKakunin->setChecked(true);
    } else if (matrix.IrregularData()) {
        // Irregular data without an addition: the warning appears, and the box starts from the
        // permission already stored, so leaving it alone sends no confirmation record.
        m_lblChikokuKakunin->show();
        m_chkChikokuKakunin->show();
        m_chkChikokuKakunin->setChecked(matrix.IrregularPermission());
    } else {
        // Hidden explicitly, since the same window may have been filled before with a runner that
        // needed the warning.
        m_lblChikokuKakunin->hide();
        m_chkChikokuKakunin->hide();
        m_chkChikokuKakunin->setChecked(false);
    }
    m_panel->show();
    return true;
}

// The handle has to exist before the lock can be asked for. The outcome is kept in m_locked, which
// commit checks before it sends anything.
bool frmRunnerEdit::lockRunner()
{
    m_lock.ensureHandle();
    m_locked = m_lock.lock(m_id);
    return m_locked;
}

// Leaves the window open with the runner's name and the caution, but nothing to edit; Cancel still
// works.
void frmRunnerEdit::refuse()
{
    m_panel->hide();
    m_cmdOKclose->setEnabled(false);
    m_lblCaution->setText(NotChangeable);
}

void frmRunnerEdit::DataSet(qint32 id)
{
    runHandler([this, id] {
        m_id = id;
        // Nothing to edit: callers pass existing IDs, and a stale one
        // must neither lock nor send.
        if (!fill()) {
            close();
            return;
        }
        // A refused lock still shows the window, in its reduced form. When a close is held,
        // neither the caution nor the window is wanted, so the handler ends before ShowForm.
        if (!lockRunner() && !closeHeld())
            refuse();
        if (closeHeld())
            return;
        basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    });
}

// Runs the same steps as DataSet but closes on every path that gets past the lock or fails before
// it, except where a close is already held.
void frmRunnerEdit::Absent(qint32 id)
{
    runHandler([this, id] {
        m_id = id;
        if (!fill()) {
            close();
            return;
        }
        if (!lockRunner()) {
            // There is no window to carry the caution here, so the refusal is raised as an error
            // instead.
            if (!closeHeld())
                m_refs.raiseError(NotChangeable);
            close();
            return;
        }
        if (closeHeld())
            return;
        // The result as shown decides: DNS already there means nothing to do, an empty box goes on
        // without a question, and anything else needs a Yes.
        const QString shown = CbasGeneral::Trim(m_panel->txtData[4]->text());
        if (shown == Dns || (!shown.isEmpty() && !askAbsent())) {
            close();
            return;
        }
        m_panel->txtResult->setText(Dns);
        commit();
        close();
    });
}

// No is the default button, so pressing Enter without reading keeps the existing result.
bool frmRunnerEdit::askAbsent()
{
    return message(QMessageBox::Critical, QStringLiteral("記録が存在します。欠席にしますか？"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// Works as a toggle on the edit box: a second click takes the DNS away again. Nothing is sent
// before OK.
void frmRunnerEdit::absentClick()
{
    if (m_panel->txtResult->text() == Dns) {
        m_panel->txtResult->clear();
        return;
    }
    if (!CbasGeneral::Trim(m_panel->txtData[4]->text()).isEmpty() && !askAbsent())
        return;
    // The question may have been open for a while, so a close held meanwhile is checked before the
    // box is touched.
    if (closeHeld())
        return;
    m_panel->txtResult->setText(Dns);
}

// Takes over the text of another panel box as if it had been typed; commit still validates it like
// any other value.
void frmRunnerEdit::penaCancelClick()
{
    m_panel->txtResult->setText(m_panel->txtData[2]->text());
}

void frmRunnerEdit::pinchClick()
{
    if (m_panel->updating())
        return;
    if (m_panel->chkPinchRunner->isChecked()) {
        // Enabled before it gets the focus, because a disabled box accepts no typing.
        m_panel->txtPinchRunner->setEnabled(true);
        basCommonGeneral::SafeSetFocus(m_panel->txtPinchRunner);
    } else {
        // The reference flag does not outlast the substitute it belongs to, so it is cleared
        // before the rule is applied.
        m_panel->chkReferResult->setChecked(false);
    }
    m_panel->applyPinchRule(runner());
}

void frmRunnerEdit::referClick()
{
    if (m_panel->updating())
        return;
    m_panel->applyPinchRule(runner());
}

void frmRunnerEdit::okClick()
{
    if (commit())
        close();
}

// Without the lock nothing is sent and no message appears. A refused value returns false, which
// keeps the window open in okClick; closing is left to the callers.
bool frmRunnerEdit::commit()
{
    if (!m_locked)
        return false;
    if (!ResultEditRecords::isAcceptedValue(m_panel->valueText())) {
        message(QMessageBox::Critical, QStringLiteral("記録が不正です。確認してください。"), QMessageBox::Ok);
        return false;
    }
    send();
    return true;
}

void frmRunnerEdit::send()
{
    // Looked up again because the runner may have gone since the window was filled. Returning
    // before the wait cursor is set means it cannot be left on.
    const clsRunnerData* r = runner();
    if (!r)
        return;
    basCommonGeneral::SetWaitCursor(true, m_refs.mainForm);
    QList<ResultEditChange> changes;
    // Holds a value only if the result or the addition gives a record to send.
    if (const auto ksen = ResultEditRecords::ksenChange(*r, {m_panel->changedValue(), m_panel->changedAdditionText()}))
        changes.append(*ksen);
    const bool confirmed = m_chkChikokuKakunin->isChecked();
    // Only a difference from the stored permission makes a record. A ticked box with no permission
    // stored sends True, an unticked one with permission stored sends False. As fill ticks the box
    // for a runner with an addition, OK can confirm such a runner without a click on it.
    if (confirmed != r->ResultMatrix().IrregularPermission())
        changes.append({QStringLiteral("異常データ確認"),
                        {QString::number(m_id), confirmed ? QStringLiteral("True") : QStringLiteral("False")},
                        {confirmed ? QStringLiteral("【Ｅカード異常確認】") : QStringLiteral("【Ｅカード異常確認取消】"),
                         ResultEditRecords::idPart(m_id), r->Namae()},
                        QString()});
    changes.append(ResultEditRecords::pinchChanges(*r, m_panel->pinchState()));

    clsNetworkSend sender(m_refs.network);
    // All changes are stocked under the runner's ID first and then go out through one sender.
    ResultEditRecords::stock(sender, m_id, changes);
    ResultEditRecords::send(sender);
    basCommonGeneral::SetWaitCursor(false, m_refs.mainForm);
}

void frmRunnerEdit::openNameSearch()
{
    m_nameSelect->open();
}

// An empty name or affiliation leaves its box as it was, so a partial choice does not wipe typed
// text.
void frmRunnerEdit::nameSelected(const QString& namae, const QString& shozoku)
{
    // A listed name may hold what no typed text can.
    if (!namae.isEmpty())
        m_panel->txtPinchRunner->setText(CbasGeneral::CleanFieldValue(namae));
    if (!shozoku.isEmpty())
        m_panel->txtShozoku->setText(CbasGeneral::CleanFieldValue(shozoku));
}

bool frmRunnerEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel->txtPinchRunner && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Down in the substitute's name box opens the name search. Returning true keeps the
        // key from the box itself.
        if (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::ControlModifier)) {
            openNameSearch();
            return true;
        }
    }
    return FunctionWindow::eventFilter(watched, event);
}

int frmRunnerEdit::message(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                           QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, RunnerEditCaption, text, buttons, this);
    // With NoButton, Qt chooses the default button itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return box.exec();
}

void frmRunnerEdit::Unload()
{
    // Frees the runner's lock; a dropped line's handles the server frees.
    m_lock.release();
}
