/*
 * Carries the shared behaviour of the runner-changing windows: loading on first use, checking the
 * ID box, locking, sending and closing. Handlers run through handle, one at a time, because
 * waiting for the server keeps the event loop running and further input can arrive meanwhile.
 * After a wait the code asks closeHeld before it touches the window again. A derived window
 * supplies IdChanged and may replace Load and CheckID. Closing goes through closeWithPending where
 * entries are gathered, and Unload then gives the handle back.
 */
#include "RunnerChangeWindow.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Selects a box's whole text whenever it gets the focus, by mouse too, so
// that typing replaces the value.
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                // After the click that gave the focus has placed the cursor.
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
        // The event is not consumed, so the box still does its own focus handling.
        return false;
    }
};

} // namespace

RunnerChangeWindow::RunnerChangeWindow(basStandardFunction& refs, ActivationCheck activation, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
    , m_lock(refs)
    , m_activation(activation)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(panel);

    m_txtID = new QLineEdit(this);
    m_txtID->setObjectName(QStringLiteral("txtID"));
    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    styleInfo(m_lblInfo);
    connect(m_txtID, &QLineEdit::textChanged, this, &RunnerChangeWindow::idTextChanged);
}

void RunnerChangeWindow::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before the handle is asked for: that wait runs the event loop, and a second call during
    // it must not load again.
    m_loaded = true;
    m_lock.ensureHandle();
    // Called on first use and not from the constructor, where a virtual call would not reach the
    // derived window.
    Load();
}

void RunnerChangeWindow::DataSet(qint32 id)
{
    handle([this, id] {
        ensureLoaded();
        // On a window loaded earlier, ensureLoaded does nothing, so a handle that was given back
        // since is asked for here.
        m_lock.ensureHandle();
        if (closeHeld())
            return;
        if (m_lock.handle() != 0 && m_refs.mainData && m_refs.mainData->IsIDExist(id)) {
            setIDText(QString::number(id));
            m_txtID->setEnabled(false);
        }
        showStep();
    });
}

void RunnerChangeWindow::showWindow()
{
    handle([this] { showStep(); });
}

void RunnerChangeWindow::showStep()
{
    ensureLoaded();
    if (closeHeld())
        return;
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    // A window that needs a handle is shown first and closed again before the error is raised;
    // StayWithoutHandle leaves it open with handle 0.
    if (m_activation == ActivationCheck::CloseWithoutHandle && m_lock.handle() == 0) {
        close();
        m_refs.raiseError(NoHandleText());
    }
}

void RunnerChangeWindow::handle(const std::function<void()>& body, int checkKey)
{
    if (stepRunning()) {
        // One entry per key, the latest replacing the one before. Typing "1", "12", "123" during a
        // wait leaves a single check, which reads "123" when it runs.
        if (checkKey != 0)
            m_pendingChecks[checkKey] = body;
        return;
    }
    Step step(*this);
    body();
    while (!m_pendingChecks.empty() && !closeHeld()) {
        const std::function<void()> check = m_pendingChecks.begin()->second;
        // Copied and erased before it runs: the check may itself wait and be queued again under
        // the same key, and erasing afterwards would lose that new request.
        m_pendingChecks.erase(m_pendingChecks.begin());
        check();
    }
}

void RunnerChangeWindow::idTextChanged()
{
    handle([this] { IdChanged(); }, IdCheck);
}

void RunnerChangeWindow::setIDText(const QString& text)
{
    {
        // With the signal on, the change made inside a step would be queued as a second check, and
        // setting the text already there would give no signal at all. Blocking it and calling
        // IdChanged directly gives exactly one check either way.
        const QSignalBlocker quiet(m_txtID);
        m_txtID->setText(text);
    }
    IdChanged();
}

std::optional<qint32> RunnerChangeWindow::typedID() const
{
    return RunnerChangeLock::idOf(m_txtID->text());
}

const clsRunnerData* RunnerChangeWindow::runnerOf(qint32 id) const
{
    if (!m_refs.mainData || !m_refs.mainData->IsIDExist(id))
        return nullptr;
    return m_refs.mainData->RunnerData(id).get();
}

void RunnerChangeWindow::showIDCheck(QWidget* goOn)
{
    const std::optional<qint32> id = typedID();
    if (!id) {
        goOn->setEnabled(false);
        m_lblInfo->clear();
        return;
    }
    const QString reason = CheckID(*id);
    if (closeHeld())
        return;
    // If the operator typed during the check, this result belongs to the earlier ID; the check
    // queued meanwhile then replaces it.
    m_lblInfo->setText(reason.isEmpty() ? summaryLine(*id) : reason);
    goOn->setEnabled(reason.isEmpty());
}

QString RunnerChangeWindow::summaryLine(qint32 id) const
{
    const clsRunnerData* runner = runnerOf(id);
    if (!runner)
        return QString();
    // runnerOf gave a runner, so mainData is not null here.
    const clsMainData& data = *m_refs.mainData;
    return basCommonData::FormatRunnerField(data, *runner, 20)
        + CbasGeneral::FormatTime(runner->StartTime(), QStringLiteral("hh:nn:ss")) + QStringLiteral("   ")
        + basCommonData::FormatRunnerField(data, *runner, 4) + basCommonData::FormatRunnerField(data, *runner, 7);
}

bool RunnerChangeWindow::commitLock(qint32 id, const QString& title, QWidget* focusTo)
{
    if (m_lock.lock(id))
        return true;
    // A window that is already closing gets no message box.
    if (closeHeld())
        return false;
    message(QMessageBox::Critical, QStringLiteral("ＩＤをロックできませんでした"), title);
    basCommonGeneral::SafeSetFocus(focusTo ? focusTo : m_txtID);
    return false;
}

int RunnerChangeWindow::message(QMessageBox::Icon icon, const QString& text, const QString& title,
                                QMessageBox::StandardButtons buttons)
{
    // exec runs its own event loop, so the line can drop while the box is open.
    QMessageBox box(icon, title, text, buttons, this);
    return box.exec();
}

bool RunnerChangeWindow::closeWithPending(bool pending, QMessageBox::Icon icon, const QString& caption,
                                          const std::function<void()>& registerPending,
                                          const std::function<void()>& clearPending,
                                          const std::function<bool()>& beforeRegister)
{
    if (m_lineDropped || !pending)
        return true;
    // Keeps button handlers from running, and box checks waiting, while the question is open.
    Step step(*this);
    const int answer = message(icon, QStringLiteral("データを登録しますか？"), caption,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The drop has already cleared the pending entries through dropPending, so the answer no
    // longer counts, not even Cancel.
    if (m_lineDropped)
        return true;
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes) {
        if (beforeRegister) {
            if (!beforeRegister())
                return false;
            if (m_lineDropped)
                return true;
        }
        registerPending();
    }
    // Reached after both Yes and No, so a later close finds nothing pending.
    clearPending();
    return true;
}

void RunnerChangeWindow::dropPending(const std::function<void()>& clearPending)
{
    // Set before close, so that closeWithPending lets the window go without asking, and a question
    // already open sees the drop when it returns.
    m_lineDropped = true;
    clearPending();
    close();
}

void RunnerChangeWindow::sendRecord(const QString& kind, const QStringList& fields)
{
    clsNetworkSend(m_refs.network).SendKeyData(kind, clsNetworkSend::JoinValues(fields));
}

void RunnerChangeWindow::sendLog(const QString& relative, const QStringList& commentParts)
{
    clsNetworkSend(m_refs.network).SendOperationLog(relative, clsNetworkSend::JoinValues(commentParts, QStringLiteral(" ")));
}

void RunnerChangeWindow::styleInfo(QLabel* label)
{
    label->setStyleSheet(QStringLiteral("color: blue;"));
}

void RunnerChangeWindow::styleWarning(QLabel* label)
{
    label->setStyleSheet(QStringLiteral("color: red;"));
}

void RunnerChangeWindow::styleAction(QPushButton* button)
{
    button->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
}

void RunnerChangeWindow::styleCancel(QPushButton* button)
{
    button->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
}

// Call this after the text boxes are created, since only those existing now are connected. The
// visibility test matters because click() would also work on a hidden button.
void RunnerChangeWindow::bindEnter(QPushButton* button)
{
    auto press = [button] {
        if (button->isEnabled() && button->isVisible())
            button->click();
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, button, press);
    // A box that has the focus takes Enter itself while the window is not
    // the active one.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::returnPressed, button, press);
}

void RunnerChangeWindow::bindEscape(QPushButton* button)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
}

void RunnerChangeWindow::prepareTextBox(QLineEdit* box, bool keyFilter)
{
    if (keyFilter)
        basCommonGeneral::installKeyFilter(box);
    selectAllOnFocus(box);
}

void RunnerChangeWindow::selectAllOnFocus(QLineEdit* box)
{
    // The box is the filter's parent, so the filter is deleted with it.
    box->installEventFilter(new SelectAllOnFocus(box));
}

void RunnerChangeWindow::Unload()
{
    // Frees every lock taken under the handle, a committed change's
    // included; a dropped line's handles the server frees itself.
    m_lock.release();
}
