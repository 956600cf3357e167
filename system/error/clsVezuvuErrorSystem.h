#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class frmErrorView;

enum VezuvuErrorTypeConst : int {
    VEZUVU_ERROR_NETWORK = 0,  // shown at once, with a firewall hint
    VEZUVU_ERROR_MAINDATA = 1, // collected, shown at the next ErrorCheck
    VEZUVU_ERROR_PRIVATE = 2,  // shown at once unless StockItem is set
};

enum VezuvuErrorCheckConst : int {
    VEZUVU_ERROR_EXIST = 0, // errors were shown
    VEZUVU_ERROR_NONE = 1,  // there was nothing to show
};

// How every part of a program tells the operator that something went wrong:
// errors are collected and shown together in one error window, at once or in
// a batch; system notes are collected apart and shown when asked for. The
// error list, the note list and the main window are the process's, shared by
// every instance; StockItem and Modal belong to each instance.
class clsVezuvuErrorSystem : public QObject {
    Q_OBJECT
public:
    // Puts one of the windows on screen, owned by the main window when there
    // is one; a modal window returns only after it has closed.
    using WindowPresenter = std::function<void(QWidget* window, bool modal, QWidget* mainForm)>;

    // Starts the error and note lists of the process empty again.
    explicit clsVezuvuErrorSystem(QObject* parent = nullptr);

    // The owner of the windows; something that is not a window is ignored
    // and the previous main window stays.
    void setMainFormObject(QObject* mainForm);
    // Shows every waiting error in one window, empties the list and clears
    // StockItem.
    VezuvuErrorCheckConst ErrorCheck();
    void RaiseError(const QString& expression, VezuvuErrorTypeConst errorType = VEZUVU_ERROR_PRIVATE);
    // For a failure that a peer can repeat as often as it likes: while the
    // window of its kind is open, a repeat only adds to the count that
    // window shows; otherwise it is raised like RaiseError.
    void RaiseCountedError(const QString& kind, const QString& expression,
                           VezuvuErrorTypeConst errorType = VEZUVU_ERROR_NETWORK);
    // For failures that each lose something of their own (a change the
    // server did not save): while the window of its kind is open, the text
    // is added to that window's list; otherwise a window opens with it.
    void RaiseListedError(const QString& kind, const QString& expression,
                          VezuvuErrorTypeConst errorType = VEZUVU_ERROR_PRIVATE);
    // A network error that no network caused (an event folder that is not
    // there): shown at once under the same heading, without the hint about
    // firewalls, which would send the operator the wrong way.
    void RaiseLocalNetworkError(const QString& expression);
    // What the server found in the event folder's files (a list it cannot
    // read, lines it mended or cleaned): shown at once under a heading that
    // names the files, without the network's heading or firewall hint.
    void RaiseFileError(const QString& expression);
    // The same for a failure of the files that repeats with every change
    // (a full disk): counted in the window of its kind, as RaiseCountedError.
    void RaiseCountedFileError(const QString& kind, const QString& expression);
    void AddNote(const QString& expression);
    void ClearNote();
    // Opens a note window (modeless); the notes stay.
    void ShowNote();
    int NoteCount() const;
    // While set, private errors are only collected until the next ErrorCheck.
    void setStockItem(bool stockItem);
    void setModal(bool modal);

    // Replaces how the windows are put on screen, so that tests see a modal
    // window without waiting for an operator. Empty restores the default.
    void setWindowPresenter(WindowPresenter presenter);

private:
    void present(QWidget* window, bool modal);
    // The open window of a kind of failure, or a new one showing the text.
    frmErrorView* openWindowOf(const QString& kind) const;
    void openWindowFor(const QString& kind, const QString& expression, VezuvuErrorTypeConst errorType);
    QString shownText(const QString& expression, VezuvuErrorTypeConst errorType, bool firewallHint = true) const;
    static QString fileNotice(const QString& expression);

    bool m_stockItem = false;
    bool m_modal = false;
    WindowPresenter m_presenter;
};
