/*
 * Builds the frame of a list window and prepares the strings its box displays. A window's
 * constructor calls buildListWindow first, sets its text and then calls fitListWindow, because the
 * fit goes by the text already in the box. bulletLines joins items with CR LF ends, and boxText
 * turns these into single line feeds before the text reaches the box.
 */
#include "ListWindow.h"

#include <common/ui/TextWindowFit.h>
#include <common/ui/basCommonGeneral.h>
#include <common/ui/frmListReading.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ListWindowParts buildListWindow(QDialog* window, const QString& caption, QSize twips, QWidget* mainForm)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    window->setFixedSize(basCommonGeneral::TwipsToPixels(twips.width()), basCommonGeneral::TwipsToPixels(twips.height()));
    // What went wrong is read, and the window closed, also while a list's
    // question waits for its answer.
    frmListReading::SetAnswerable(window);

    ListWindowParts parts;
    parts.text1 = new QPlainTextEdit(window);
    parts.text1->setObjectName(QStringLiteral("Text1"));
    parts.text1->setReadOnly(true);
    parts.text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    parts.command1 = new QPushButton(QStringLiteral("閉じる"), window);
    parts.command1->setObjectName(QStringLiteral("Command1"));
    parts.command1->setDefault(true);

    auto* layout = new QVBoxLayout(window);
    layout->addWidget(parts.text1, 1);
    layout->addWidget(parts.command1, 0, Qt::AlignHCenter);

    QObject::connect(parts.command1, &QPushButton::clicked, window, &QDialog::accept);
    // The main form can be destroyed while this window is open; the guarded pointer then reads
    // null where a plain captured one would dangle.
    QPointer<QWidget> focusBack(mainForm);
    QObject::connect(window, &QDialog::finished, window, [focusBack] { basCommonGeneral::FocusMainForm(focusBack); });
    return parts;
}

void fitListWindow(QDialog* window, QPlainTextEdit* text1)
{
    TextWindowFit::Fit(*window, *text1);
}

QString bulletLines(const QStringList& items)
{
    QString text;
    for (const QString& item : items)
        text += QStringLiteral("・ ") + item + QStringLiteral("\r\n");
    return text;
}

QString boxText(const QString& text)
{
    QString box = text;
    // A line end must count as one character, as it does in the text document:
    // frmErrorView::showTail uses the length of this text as a cursor position.
    box.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return box;
}
