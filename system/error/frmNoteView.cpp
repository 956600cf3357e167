/*
 * Fills the shared list window with a copy of the notes and centres it on the main form, or on the
 * primary screen when there is no main form.
 */
#include "frmNoteView.h"

#include "ListWindow.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

frmNoteView::frmNoteView(const QStringList& notes, QWidget* mainForm, QWidget* parent)
    : QDialog(parent)
{
    const ListWindowParts parts = buildListWindow(this, QStringLiteral("システム注意情報"), QSize(7950, 4770), mainForm);
    m_text1 = parts.text1;
    m_command1 = parts.command1;
    m_command1->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    m_command1->setStyleSheet(QStringLiteral("background-color: lightgray;"));
    // The line for an empty list goes in as it is, without bullet or line end.
    m_text1->setPlainText(notes.isEmpty() ? QStringLiteral("システム注意情報はありません") : boxText(bulletLines(notes)));
    fitListWindow(this, m_text1);

    // With neither a main form nor a screen this stays at 0,0.
    QPoint centre;
    if (mainForm)
        centre = mainForm->frameGeometry().center();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        centre = screen->availableGeometry().center();
    move(centre - rect().center());
}
