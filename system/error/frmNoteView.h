#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The system notes window: the notes as they stood when it opened, or a line
// saying there are none. It deletes itself on closing and gives the focus
// back to the main window.
class frmNoteView : public QDialog {
    Q_OBJECT
public:
    frmNoteView(const QStringList& notes, QWidget* mainForm, QWidget* parent = nullptr);

private:
    QPlainTextEdit* m_text1 = nullptr;
    QPushButton* m_command1 = nullptr;
};
