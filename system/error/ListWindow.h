#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QDialog;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The frame the error and note windows share: a read-only text box Text1
// over a close button Command1, a fixed size, no minimise or maximise box;
// the window deletes itself on closing and then gives the main window the
// focus back.
struct ListWindowParts {
    QPlainTextEdit* text1 = nullptr;
    QPushButton* command1 = nullptr;
};
ListWindowParts buildListWindow(QDialog* window, const QString& caption, QSize size, QWidget* mainForm);

// One line per item: "・ ", the item, CR LF.
QString bulletLines(const QStringList& items);

// Text with CR LF line ends as a text box holds it.
QString boxText(const QString& text);
