#include "frmErrorView.h"

#include "ListWindow.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

frmErrorView::frmErrorView(const QStringList& errors, QWidget* mainForm, QWidget* parent)
    : QDialog(parent)
{
    const ListWindowParts parts = buildListWindow(this, QStringLiteral("エラー"), QSize(4680, 2505), mainForm);
    m_text1 = parts.text1;
    m_command1 = parts.command1;
    m_text = boxText(bulletLines(errors));
    m_text1->setPlainText(m_text);
    fitListWindow(this, m_text1);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmErrorView::countRepeat()
{
    ++m_count;
    m_text1->setPlainText(m_text + boxText(bulletLines({QStringLiteral("同じエラーがこれまでに %1 回発生しました。").arg(m_count)})));
    fitListWindow(this, m_text1);
}

void frmErrorView::addError(const QString& text)
{
    ++m_count;
    if (m_count <= ListedErrors) {
        m_text += boxText(bulletLines({text}));
        m_text1->setPlainText(m_text);
        fitListWindow(this, m_text1);
        return;
    }
    m_text1->setPlainText(
        m_text + boxText(bulletLines({QStringLiteral("ほかに同じ種類のエラーが %1 件発生しました。").arg(m_count - ListedErrors)})));
    fitListWindow(this, m_text1);
}
