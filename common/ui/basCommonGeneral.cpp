/*
 * Gives libraries a way to act on a host window handed in by the caller, and keeps characters that
 * would break a record out of text boxes. Nothing is stored here between calls; state lives in the
 * widgets and in the filter objects they own. Forbidden characters are defined once, in
 * FilterKeyAscii: the key filter asks it about a single typed character, and filterFieldText runs
 * it over whole texts for the validator and the plain-text cleaner. installKeyFilter wires these
 * to a box.
 */
#include "basCommonGeneral.h"

#include "WindowFront.h"

#include <common/CbasGeneral.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QValidator>
#include <QWidget>

namespace basCommonGeneral {

QString ExecutableName()
{
    // Cuts at the last dot, so "tool.v2.exe" gives "tool.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

int TwipsToPixels(int twips)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // Rounded to whole pixels, so the way back is not exact: at 96 DPI 100 twips give 7 pixels,
    // and 7 pixels give 105 twips.
    return qRound(twips * dpi / 1440.0);
}

int PixelsToTwips(int pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return qRound(pixels * 1440.0 / dpi);
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

namespace {

// Ends a local event loop when the watched window is hidden.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop* loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop* m_loop = nullptr;
};

// Blocks until the form closes: a dialog through its own exec, another widget through a local
// event loop that ends when the form is hidden or destroyed.
void runModal(QWidget* form)
{
    if (auto* dialog = qobject_cast<QDialog*>(form)) {
        dialog->exec();
        return;
    }
    // The form may be deleted while the loop runs; the guard then turns null and the clean-up
    // below is skipped.
    QPointer<QWidget> guard(form);
    QEventLoop loop;
    HideWatcher watcher(&loop);
    form->installEventFilter(&watcher);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Set before show, because a modality changed on a visible window has no effect until it is
    // hidden and shown again.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    loop.exec();
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(Qt::NonModal);
    }
}

// The cursor of an edited text moved past what the filter dropped before it.
int filteredPosition(const QString& text, int position)
{
    return filterFieldText(text.left(position)).size();
}

// Drops the forbidden characters as they are typed.
class TypedKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Keys without text, such as the arrows, and texts of several characters pass on to
            // the box.
            if (text.size() == 1) {
                int keyAscii = text.at(0).unicode();
                FilterKeyAscii(keyAscii);
                if (keyAscii == 0)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A line edit asks its validator after every change the operator makes
// (typing, pasting, dropping, input-method commits), so this catches the text
// that never passed through a key press.
class FieldTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override
    {
        const QString cleaned = filterFieldText(input);
        if (cleaned != input) {
            // Worked out first, while input still holds the uncleaned text that position refers
            // to.
            position = filteredPosition(input, position);
            input = cleaned;
        }
        return Acceptable;
    }
};

void cleanPlainText(QPlainTextEdit* edit)
{
    // Line breaks are the box's own, not part of a field; each line is cleaned.
    const QString text = edit->toPlainText();
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = filterFieldText(line);
    const QString cleaned = lines.join(QLatin1Char('\n'));
    // setPlainText below emits textChanged, which leads back here; this return ends the recursion
    // once cleaning changes nothing more.
    if (cleaned == text)
        return;
    // Read before setPlainText, which puts the cursor back at the start.
    const int position = edit->textCursor().position();
    int newPosition = 0;
    {
        QStringList before = text.left(position).split(QLatin1Char('\n'));
        for (QString& line : before)
            line = filterFieldText(line);
        newPosition = before.join(QLatin1Char('\n')).size();
    }
    edit->setPlainText(cleaned);
    QTextCursor cursor = edit->textCursor();
    // The start of a text is cleaned apart from the whole, so the result is held within the new
    // text's length.
    cursor.setPosition(qMin(newPosition, cleaned.size()));
    edit->setTextCursor(cursor);
}

} // namespace

void RefreshMainForm(QWidget* mainForm)
{
    if (mainForm)
        mainForm->repaint();
}

void FocusMainForm(QWidget* mainForm)
{
    // A modal window open meanwhile (a list's question beside the error
    // window just closed) keeps the keyboard and its place in front: the
    // main window brought forward would cover the window the program waits
    // on.
    if (WindowFront::RaiseFrontModal())
        return;
    if (!mainForm || mainForm->isMinimized())
        return;
    mainForm->activateWindow();
    mainForm->setFocus();
}

void ShowForm(QWidget* form, int modal, QWidget* mainForm)
{
    if (!form)
        return;
    if (mainForm && mainForm != form && form->parentWidget() != mainForm) {
        Qt::WindowFlags flags = form->windowFlags();
        // Without the window flag the form would be embedded in the main window as a child instead
        // of standing on its own.
        if (!(flags & Qt::Window))
            flags |= Qt::Window;
        form->setParent(mainForm, flags);
    }
    if (modal != 0)
        runModal(form);
    else
        form->show();
}

void SafeSetFocus(QObject* control)
{
    if (!control)
        return;
    // Looked up first, so that an object without the slot is passed over without a warning from
    // invokeMethod.
    if (control->metaObject()->indexOfMethod("setFocus()") >= 0)
        QMetaObject::invokeMethod(control, "setFocus");
}

void SetWaitCursor(bool busy, QWidget* mainForm)
{
    if (!mainForm)
        return;
    if (busy)
        mainForm->setCursor(Qt::WaitCursor);
    else
        mainForm->unsetCursor();
}

void FilterKeyAscii(int& keyAscii)
{
    switch (keyAscii) {
    case '"':
    case '\'':
    case ',':
    case '/':
    case ';':
    case '<':
    case '=':
    case '>':
    case '|':
        keyAscii = 0;
        break;
    default:
        break;
    }
}

QString filterFieldText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        // A copy is tested, since FilterKeyAscii overwrites its argument; the character itself is
        // kept unchanged.
        int code = c.unicode();
        FilterKeyAscii(code);
        if (code != 0)
            kept += c;
    }
    return CbasGeneral::CleanFieldValue(kept);
}

void installKeyFilter(QWidget* edit)
{
    if (!edit)
        return;
    edit->installEventFilter(new TypedKeyFilter(edit));
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        // A line edit does not own its validator, so the box is made its parent too.
        line->setValidator(new FieldTextValidator(line));
    } else if (auto* combo = qobject_cast<QComboBox*>(edit)) {
        // An editable combo box is typed into through its inner line edit, which gets the filters
        // by this second call; without one there is nothing more to do.
        if (combo->lineEdit())
            installKeyFilter(combo->lineEdit());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [plain] { cleanPlainText(plain); });
    }
}

void comboTextTyped(QComboBox* list, const QString& text)
{
    if (list->currentIndex() < 0)
        return;
    QLineEdit* edit = list->lineEdit();
    // Taken before the entry is let go: setCurrentIndex(-1) empties the edit and setText moves the
    // cursor to the end.
    const int cursor = edit->cursorPosition();
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

} // namespace basCommonGeneral
