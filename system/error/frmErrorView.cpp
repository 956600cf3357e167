/*
 * Shows a list of errors and keeps it current while the window is open. The listed errors, their
 * joined text and the count line below them are held apart, so the count can change without a new
 * layout and the list can be rebuilt when ListRefusals reports texts as outdated. The text must be
 * in the box before each fit.
 */
#include "frmErrorView.h"

#include "ListWindow.h"

#include <common/ListRefusals.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

frmErrorView::frmErrorView(const QStringList& errors, QWidget* mainForm, QWidget* parent)
    : QDialog(parent)
{
    const ListWindowParts parts = buildListWindow(this, QStringLiteral("エラー"), QSize(4680, 2505), mainForm);
    m_text1 = parts.text1;
    m_command1 = parts.command1;
    m_errors = errors;
    m_text = boxText(bulletLines(errors));
    m_text1->setPlainText(m_text);
    fitListWindow(this, m_text1);
    connect(&ListRefusals::instance(), &ListRefusals::outdated, this, &frmErrorView::dropOutdated);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmErrorView::countRepeat()
{
    ++m_count;
    showTail(boxText(bulletLines({QStringLiteral("同じエラーがこれまでに %1 回発生しました。").arg(m_count)})));
}

void frmErrorView::showTail(const QString& tail)
{
    // A failure a peer repeats at will lands here thousands of times: only
    // the count line is set again, not the whole text laid out anew.
    const bool grew = tail.size() > m_tail.size();
    QTextCursor cursor(m_text1->document());
    // The errors' text ends where the count line starts. With "・ A" and its line feed as the text,
    // that is position 4; selecting from there to the end replaces the old count line, or nothing
    // when there is none.
    cursor.setPosition(int(m_text.size()));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(tail);
    m_tail = tail;
    if (grew)
        fitListWindow(this, m_text1);
}

void frmErrorView::addError(const QString& text)
{
    ++m_count;
    // The count starts at 1 for what the constructor was given, so the 50th failure is still
    // listed and the 51st shows 51 - 50 = 1 more.
    if (m_count <= ListedErrors) {
        m_errors << text;
        m_text += boxText(bulletLines({text}));
        m_tail.clear();
        m_text1->setPlainText(m_text);
        fitListWindow(this, m_text1);
        return;
    }
    showTail(boxText(bulletLines({QStringLiteral("ほかに同じ種類のエラーが %1 件発生しました。").arg(m_count - ListedErrors)})));
}

void frmErrorView::dropOutdated(const QStringList& texts)
{
    const qsizetype dropped = m_errors.removeIf([&texts](const QString& error) {
        // Matched as a substring, since a listed error can carry a heading around the outdated
        // text.
        return std::any_of(texts.begin(), texts.end(), [&error](const QString& text) { return error.contains(text); });
    });
    if (dropped == 0)
        return;
    if (m_errors.isEmpty()) {
        close();
        return;
    }
    // A window opened with three errors still has count 1; dropping two would give -1 without the
    // lower bound.
    m_count = std::max(1, m_count - int(dropped));
    m_text = boxText(bulletLines(m_errors));
    m_text1->setPlainText(m_text + m_tail);
    fitListWindow(this, m_text1);
}
