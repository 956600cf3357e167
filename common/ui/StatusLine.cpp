#include "StatusLine.h"

#include "CaptionFit.h"
#include "ElidedLabel.h"

#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace StatusLine {

namespace {

// Marks the lines added here, which a notice stands in for.
constexpr char LineProperty[] = "vezuvuStatusLine";

} // namespace

namespace {

QLabel* place(QStatusBar& bar, QLabel* line, const QString& name)
{
    line->setObjectName(name);
    line->setProperty(LineProperty, true);
    CaptionFit::FitStatusLine(*line);
    bar.addWidget(line, 1);
    return line;
}

} // namespace

QLabel* Add(QStatusBar& bar, const QString& name)
{
    return place(bar, new QLabel(&bar), name);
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

namespace {

// What a notice keeps while it shows: the lines it stands in for, and when
// it gives them back.
class NoticeTime : public QObject {
public:
    explicit NoticeTime(QLabel* notice)
        : QObject(notice)
    {
        setObjectName(QStringLiteral("noticeTime"));
        m_timer.setObjectName(QStringLiteral("timNotice"));
        m_timer.setParent(this);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, notice] {
            for (const QPointer<QLabel>& line : std::as_const(m_hidden))
                if (line)
                    line->show();
            m_hidden.clear();
            notice->hide();
        });
    }
    void start(const QList<QLabel*>& lines, int shownMs)
    {
        for (QLabel* line : lines) {
            m_hidden << line;
            line->hide();
        }
        m_timer.start(shownMs);
    }

private:
    QList<QPointer<QLabel>> m_hidden;
    QTimer m_timer;
};

} // namespace

void ShowNotice(QStatusBar& bar, const QString& text, int shownMs)
{
    auto* notice = bar.findChild<ElidedLabel*>(QString::fromLatin1(NoticeName), Qt::FindDirectChildrenOnly);
    if (!notice) {
        // The notice takes the room the window has: a path as long as a
        // folder may be would otherwise push the window past the screen.
        notice = new ElidedLabel(&bar);
        place(bar, notice, QString::fromLatin1(NoticeName));
        notice->setProperty(LineProperty, false);
        new NoticeTime(notice);
    }
    // The window's own lines give the notice their room while it shows.
    QList<QLabel*> lines;
    for (QLabel* line : bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (line != notice && line->property(LineProperty).toBool() && !line->isHidden())
            lines << line;
    // Where the room is short, the folder gives way to the file's name.
    const qsizetype separator = text.lastIndexOf(u'/');
    notice->setElideMiddle(separator < 0 ? 0 : text.size() - separator);
    notice->setFullText(text);
    notice->show();
    notice->findChild<NoticeTime*>(QString(), Qt::FindDirectChildrenOnly)->start(lines, shownMs);
}

} // namespace StatusLine
