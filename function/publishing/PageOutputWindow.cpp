/*
 * Gives windows that write pages their common steps: placing controls from twip sizes, picking and
 * checking a target folder, running a writer and reporting its failures. A derived window places
 * and paints its controls, sets its size and calls fitTexts last. A run goes through checkTarget,
 * then runPageWriter, then closeLater. Both the check messages and the failure report go out
 * through m_refs.
 */
#include "PageOutputWindow.h"

#include "HtmlPageFiles.h"

#include <common/CbasGeneral.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>
#include <function/facade/basStandardFunction.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

PageOutputWindow::PageOutputWindow(basStandardFunction& refs, const QString& caption, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent), m_caption(caption)
{
    setWindowTitle(caption);
    // The flags replace the default set and name a close button but no minimise or maximise
    // button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
}

void PageOutputWindow::place(QWidget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top),
                        basCommonGeneral::TwipsToPixels(width), basCommonGeneral::TwipsToPixels(height));
}

void PageOutputWindow::addPanel(int width, int height)
{
    // Qt stacks later children above earlier ones, so the panel must be made before the controls
    // that lie on it, or it would cover them.
    auto* panel = new QLabel(this);
    place(panel, "Shape1", 60, 60, width, height);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
}

void PageOutputWindow::fitTexts()
{
    // The form's sizes were made for another platform's fonts: each caption
    // grows to its text in the font in use, from the top down, and what lies
    // after it moves along, the window growing as it must.
    QList<QWidget*> texts;
    // The panel from addPanel is a QLabel as well, so it is gathered here too.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child))
            texts << child;
    // findChildren gives no order by position, so the list is sorted by top edge, then by left
    // edge for widgets on one line.
    std::sort(texts.begin(), texts.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget* text : texts)
        CaptionFit::Fit(*text);
}

// Call this before fitTexts, which has to measure the captions in the larger font set here.
void PageOutputWindow::paintButtons(QPushButton* write, QPushButton* cancel)
{
    write->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
    cancel->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    for (QPushButton* button : {write, cancel}) {
        QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
        font.setPointSize(12);
        button->setFont(font);
    }
}

QString PageOutputWindow::pickFolder(QLineEdit* folderBox)
{
    m_diskTree.Show(this, QStringLiteral("ファイル出力先"));
    if (!m_diskTree.Value().isEmpty())
        folderBox->setText(m_diskTree.Value());
    return m_diskTree.Value();
}

void PageOutputWindow::message(const QString& text)
{
    // Without a messageBox hook the text is dropped, but checkTarget still returns false.
    if (m_refs.messageBox)
        m_refs.messageBox(this, QMessageBox::Critical, m_caption, text, QMessageBox::Ok);
}

bool PageOutputWindow::checkTarget(const QString& folder)
{
    return checkTarget(folder, nullptr);
}

bool PageOutputWindow::checkTarget(const QString& folder, const QString& pattern)
{
    return checkTarget(folder, &pattern);
}

// Both public forms end here; a null pattern means the window has no file name pattern, while an
// empty one fails for lack of a "*".
bool PageOutputWindow::checkTarget(const QString& folder, const QString* pattern)
{
    if (folder.isEmpty()) {
        message(QStringLiteral("出力先が指定されていません"));
        return false;
    }
    if (pattern && !pattern->contains(u'*')) {
        message(QStringLiteral("ファイル名は * を含める必要があります"));
        return false;
    }
    if (!CbasGeneral::IsFolderExist(folder)) {
        message(QStringLiteral("出力先が不正です"));
        return false;
    }
    return true;
}

void PageOutputWindow::runPageWriter(const QString& folder,
                                     const std::function<void(const clsMainData&, HtmlPageFiles&)>& write)
{
    if (!m_refs.mainData)
        return;
    basCommonGeneral::SetWaitCursor(true, m_refs.mainForm);
    // One object serves the whole run, so its failure count covers every page the writer tried.
    HtmlPageFiles files(folder);
    write(*m_refs.mainData, files);
    basCommonGeneral::SetWaitCursor(false, m_refs.mainForm);
    // Every writer names the file and the reason: the pages the run did
    // write stay, and the operator must learn which one is old or missing.
    if (files.failureCount() > 0)
        m_refs.raiseError(PageOutputFailed + QStringLiteral("\r\n  ") + files.lastFailure());
}

void PageOutputWindow::closeLater()
{
    // Queued: the handler's step is still held.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}
