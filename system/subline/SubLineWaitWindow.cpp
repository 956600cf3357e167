#include "SubLineWaitWindow.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

SubLineWaitWindow::SubLineWaitWindow(const QString& description, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_expression(description)
{
    setObjectName(QStringLiteral("SubLineWaitWindow"));
    setWindowTitle(QStringLiteral("通信応答を待っています"));
    setAutoFillBackground(true);
    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor(255, 224, 232));
    setPalette(panel);

    auto* hint = new QLabel(QStringLiteral("しばらくたっても反応しない場合は右上の×印をクリックしてください。"), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    auto* text = new QLabel(description, this);
    text->setObjectName(QStringLiteral("expression"));
    text->setStyleSheet(QStringLiteral("color: gray;"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(hint);
    layout->addWidget(text);
    layout->addStretch();

    // The design's 3435 by 1200 twips: a larger screen font wraps the
    // notice onto more lines, and the window grows downwards rather than
    // cut it; a description wider than the window widens it.
    const int width = std::max(basCommonGeneral::TwipsToPixels(3435),
                               CaptionFit::LabelWidth(*text, {description}) + 12);
    setFixedSize(width, std::max(basCommonGeneral::TwipsToPixels(1200), layout->totalHeightForWidth(width)));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SubLineWaitWindow::closeEvent(QCloseEvent* event)
{
    // The wait owns this window: it hides and destroys it once it returns.
    event->ignore();
    emit closeRequested();
}
