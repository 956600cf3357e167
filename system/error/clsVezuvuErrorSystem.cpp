#include "clsVezuvuErrorSystem.h"

#include "frmErrorView.h"
#include "frmNoteView.h"

#include <common/ui/basCommonGeneral.h>

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace {

// Held once per process: every instance shows and clears the same lists.
struct ErrorState {
    QStringList errors;
    QStringList notes;
    QPointer<QWidget> mainForm;
    // The open window of each kind of counted failure.
    QHash<QString, QPointer<frmErrorView>> counted;
};

ErrorState& processState()
{
    static ErrorState state;
    return state;
}

const QString CrLf = QStringLiteral("\r\n");

} // namespace

clsVezuvuErrorSystem::clsVezuvuErrorSystem(QObject* parent)
    : QObject(parent)
{
    processState().errors.clear();
    processState().notes.clear();
}

void clsVezuvuErrorSystem::setMainFormObject(QObject* mainForm)
{
    auto* window = qobject_cast<QWidget*>(mainForm);
    if (window && window->isWindow())
        processState().mainForm = window;
}

VezuvuErrorCheckConst clsVezuvuErrorSystem::ErrorCheck()
{
    m_stockItem = false;
    if (processState().errors.isEmpty())
        return VEZUVU_ERROR_NONE;
    // The window takes the list, so every error is shown exactly once and
    // errors raised while it is open start a new list.
    auto* window = new frmErrorView(std::exchange(processState().errors, {}), processState().mainForm);
    present(window, m_modal);
    return VEZUVU_ERROR_EXIST;
}

QString clsVezuvuErrorSystem::shownText(const QString& expression, VezuvuErrorTypeConst errorType,
                                        bool firewallHint) const
{
    if (errorType != VEZUVU_ERROR_NETWORK)
        return expression;
    const QString shown = QStringLiteral("ネットワークエラー：") + CrLf + QStringLiteral("    ") + expression;
    if (!firewallHint)
        return shown;
    return shown + CrLf + CrLf
           + QStringLiteral("※ファイアウォールが存在する場合は動作しない場合があります。問題が解決しない場合はファイアウォールを停止してみてください。");
}

void clsVezuvuErrorSystem::RaiseCountedError(const QString& kind, const QString& expression,
                                             VezuvuErrorTypeConst errorType)
{
    // A station that sends bad data between good would otherwise open one
    // window for each: hundreds of windows that starve the program.
    if (frmErrorView* open = openWindowOf(kind)) {
        open->countRepeat();
        return;
    }
    if (errorType != VEZUVU_ERROR_NETWORK && errorType != VEZUVU_ERROR_PRIVATE) {
        RaiseError(expression, errorType);
        return;
    }
    openWindowFor(kind, expression, errorType);
}

void clsVezuvuErrorSystem::RaiseListedError(const QString& kind, const QString& expression,
                                            VezuvuErrorTypeConst errorType)
{
    // Each names what was lost, so none may vanish into a count; one window
    // keeps a burst of them from starving the program all the same.
    if (frmErrorView* open = openWindowOf(kind)) {
        open->addError(shownText(expression, errorType));
        return;
    }
    openWindowFor(kind, expression, errorType);
}

frmErrorView* clsVezuvuErrorSystem::openWindowOf(const QString& kind) const
{
    const QPointer<frmErrorView> open = processState().counted.value(kind);
    return open && open->isVisible() ? open.data() : nullptr;
}

void clsVezuvuErrorSystem::openWindowFor(const QString& kind, const QString& expression,
                                         VezuvuErrorTypeConst errorType)
{
    processState().errors << shownText(expression, errorType);
    auto* window = new frmErrorView(std::exchange(processState().errors, {}), processState().mainForm);
    processState().counted[kind] = window;
    present(window, m_modal);
}

void clsVezuvuErrorSystem::RaiseError(const QString& expression, VezuvuErrorTypeConst errorType)
{
    switch (errorType) {
    case VEZUVU_ERROR_NETWORK:
        processState().errors << shownText(expression, errorType);
        ErrorCheck();
        break;
    case VEZUVU_ERROR_MAINDATA:
        processState().errors << expression;
        break;
    case VEZUVU_ERROR_PRIVATE:
        processState().errors << expression;
        if (!m_stockItem)
            ErrorCheck();
        break;
    }
}

void clsVezuvuErrorSystem::RaiseLocalNetworkError(const QString& expression)
{
    processState().errors << shownText(expression, VEZUVU_ERROR_NETWORK, false);
    ErrorCheck();
}

void clsVezuvuErrorSystem::RaiseFileError(const QString& expression)
{
    processState().errors << fileNotice(expression);
    ErrorCheck();
}

void clsVezuvuErrorSystem::RaiseCountedFileError(const QString& kind, const QString& expression)
{
    // Headed here: a private error is shown as it is given.
    RaiseCountedError(kind, fileNotice(expression), VEZUVU_ERROR_PRIVATE);
}

QString clsVezuvuErrorSystem::fileNotice(const QString& expression)
{
    return QStringLiteral("大会フォルダのファイル：") + CrLf + QStringLiteral("    ") + expression;
}

void clsVezuvuErrorSystem::AddNote(const QString& expression)
{
    processState().notes << expression;
}

void clsVezuvuErrorSystem::ClearNote()
{
    processState().notes.clear();
}

void clsVezuvuErrorSystem::ShowNote()
{
    present(new frmNoteView(processState().notes, processState().mainForm), false);
}

int clsVezuvuErrorSystem::NoteCount() const
{
    return int(processState().notes.size());
}

void clsVezuvuErrorSystem::setStockItem(bool stockItem)
{
    m_stockItem = stockItem;
}

void clsVezuvuErrorSystem::setModal(bool modal)
{
    m_modal = modal;
}

void clsVezuvuErrorSystem::setWindowPresenter(WindowPresenter presenter)
{
    m_presenter = std::move(presenter);
}

void clsVezuvuErrorSystem::present(QWidget* window, bool modal)
{
    if (m_presenter)
        m_presenter(window, modal, processState().mainForm);
    else
        basCommonGeneral::ShowForm(window, modal ? 1 : 0, processState().mainForm);
}
