#pragma once

#include "RunnerChangeLock.h"

#include <function/facade/FunctionWindow.h>

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class clsRunnerData;

// The frame of the windows that change a runner's registration: a lock handle
// for the window's life, the ID box and its check, the one-line summary of
// the runner, the lock taken before anything is sent, the sending of change
// records and log lines, the release of the handle on closing and the close
// when the line drops. The windows change nothing locally: the server's
// relay of their records does.
class RunnerChangeWindow : public FunctionWindow {
    Q_OBJECT
public:
    // Opens the window on one runner: with a handle and a runner of this ID,
    // the ID box holds the ID and is disabled; otherwise it is empty and
    // editable. Then the window is shown.
    void DataSet(qint32 id);
    // Loads and shows the window without a runner.
    void showWindow();

    qint32 LockHandle() const { return m_lock.handle(); }

    // A box that selects its whole text whenever it gets the focus, so that
    // typing replaces the value.
    static void selectAllOnFocus(QLineEdit* box);

protected:
    enum class ActivationCheck { CloseWithoutHandle, StayWithoutHandle };

    RunnerChangeWindow(basStandardFunction& refs, ActivationCheck activation, QWidget* parent = nullptr);

    // Window-specific set-up after the handle was asked for.
    virtual void Load() {}
    // Empty when the runner may be changed here.
    virtual QString CheckID(qint32 id) { return m_lock.checkID(id); }
    // The ID box changed (typed, or filled by the window).
    virtual void IdChanged() = 0;
    // What the operator is told when a window that needs a handle got none.
    virtual QString NoHandleText() const { return QStringLiteral("使用できません"); }

    // Runs a handler as a step. While another handler waits for the server,
    // a button's handler does not run at all, and a box's check (given a
    // key) runs once that one is done, on the text as it then stands.
    void handle(const std::function<void()>& body, int checkKey = 0);
    static constexpr int IdCheck = 1;

    // The ID box's text as an ID; nothing when it is not numeric.
    std::optional<qint32> typedID() const;
    // The runner of the ID, or null.
    const clsRunnerData* runnerOf(qint32 id) const;
    // Class, start time, name and club as the information line shows them.
    QString summaryLine(qint32 id) const;
    // The check of a window that needs no more than the ID: the information
    // line shows the runner's summary or why the ID cannot be changed here,
    // and goOn is enabled only in the first case. Nothing is touched when
    // the window was closed during the check.
    void showIDCheck(QWidget* goOn);
    // Sets the ID box as the window's own change (no typing) and runs its
    // handler once.
    void setIDText(const QString& text);

    // Locks the ID for a commit; a refusal tells the operator, puts the focus
    // on focusTo (the ID box when null) and gives false.
    bool commitLock(qint32 id, const QString& title, QWidget* focusTo = nullptr);
    int message(QMessageBox::Icon icon, const QString& text, const QString& title,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // One record and one operation-log line, each value cleaned.
    void sendRecord(const QString& kind, const QStringList& fields);
    void sendLog(const QString& relative, const QStringList& commentParts);

    // The common look: fixed border, grey panel, coloured labels and buttons.
    static void styleInfo(QLabel* label);
    static void styleWarning(QLabel* label);
    static void styleAction(QPushButton* button);
    static void styleCancel(QPushButton* button);
    // Enter clicks the button while it is enabled and visible; Esc likewise.
    void bindEnter(QPushButton* button);
    void bindEscape(QPushButton* button);
    // Text boxes whose texts go into records: the key filter and select-all
    // on focus.
    void prepareTextBox(QLineEdit* box, bool keyFilter);

    // The list windows end their lists with this row: choosing it starts a
    // new entry.
    static inline const QString NewEntry = QStringLiteral("新規入力");

    // The list windows gather entries and send them together. Closing with
    // entries pending asks whether to register them; Cancel keeps the window
    // open, and so does beforeRegister (it may ask more) when it gives
    // false. Once the line dropped, also while a question was open, nothing
    // is asked or sent. Gives whether the window may close.
    bool closeWithPending(bool pending, QMessageBox::Icon icon, const QString& caption,
                          const std::function<void()>& registerPending, const std::function<void()>& clearPending,
                          const std::function<bool()>& beforeRegister = {});
    // The line dropped: nothing can be sent and nothing is asked; the
    // pending entries go and the window closes.
    void dropPending(const std::function<void()>& clearPending);

    void Unload() override;

    RunnerChangeLock m_lock;
    bool m_lineDropped = false;
    QLineEdit* m_txtID = nullptr;
    QLabel* m_lblInfo = nullptr;

private:
    void ensureLoaded();
    void showStep();
    void idTextChanged();

    ActivationCheck m_activation;
    bool m_loaded = false;
    std::map<int, std::function<void()>> m_pendingChecks;
};
