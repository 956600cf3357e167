#include "StatusLine.h"

#include "CaptionFit.h"

#include <QLabel>
#include <QStatusBar>

namespace StatusLine {

QLabel* Add(QStatusBar& bar, const QString& name)
{
    auto* line = new QLabel(&bar);
    line->setObjectName(name);
    CaptionFit::FitStatusLine(*line);
    bar.addWidget(line, 1);
    return line;
}

namespace {

QLabel* lineOf(const QStatusBar& bar)
{
    return bar.findChild<QLabel*>(QString::fromLatin1(LineName), Qt::FindDirectChildrenOnly);
}

} // namespace

void Show(QStatusBar& bar, const QString& text)
{
    QLabel* line = lineOf(bar);
    if (!line) {
        line = Add(bar);
        // A status bar leaves its width to its window (Qt ignores its
        // widgets' room): its window now keeps room for the whole line.
        bar.setSizePolicy(QSizePolicy::Preferred, bar.sizePolicy().verticalPolicy());
    }
    line->setText(text);
}

QString Text(const QStatusBar& bar)
{
    const QLabel* line = lineOf(bar);
    return line ? line->text() : QString();
}

} // namespace StatusLine
