#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QDialog;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The frame the error and note windows share: a read-only text box Text1
// over a close button Command1, a fixed size (the design's, in twips, at
// the least), no minimise or maximise box; the window deletes itself on
// closing and then gives the main window the focus back.
struct ListWindowParts {
    QPlainTextEdit* text1 = nullptr;
    QPushButton* command1 = nullptr;
};
ListWindowParts buildListWindow(QDialog* window, const QString& caption, QSize twips, QWidget* mainForm);

// Grows the window until its text box shows the text it holds whole, as
// far as the window stays whole on the work area (TextWindowFit).
void fitListWindow(QDialog* window, QPlainTextEdit* text1);

// One line per item: "・ ", the item, CR LF.
QString bulletLines(const QStringList& items);

// Text with CR LF line ends as a text box holds it.
QString boxText(const QString& text);
