#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The error window: the errors handed to it, one line each, until the
// operator closes it, or until each of them tells of a list that has been
// read since. It deletes itself on closing and gives the focus back to the
// main window.
class frmErrorView : public QDialog {
    Q_OBJECT
public:
    frmErrorView(const QStringList& errors, QWidget* mainForm, QWidget* parent = nullptr);

    // The failure shown last happened once more: the window says how often
    // it has happened in all.
    void countRepeat();
    // Another failure of the kind shown, with what it concerns: listed as
    // long as the list stays readable, only counted beyond.
    void addError(const QString& text);
    int count() const { return m_count; }

    static constexpr int ListedErrors = 50;

private:
    // Drops what was said of lists that have been read since; with nothing
    // left to say the window closes.
    void dropOutdated(const QStringList& texts);
    // Puts tail, a line below the errors, in place of the last one; the
    // window is fitted again only when its longest line grew.
    void showTail(const QString& tail);

    QStringList m_errors; // as handed over, each listed one
    QString m_text;
    QString m_tail; // the count line under the errors, when there is one
    int m_count = 1;
    QPlainTextEdit* m_text1 = nullptr;
    QPushButton* m_command1 = nullptr;
};
