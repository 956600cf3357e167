#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// Answers every message box the program shows while it lives, as an operator
// would, and records what they said: "title|text" in order. The answers are
// taken in turn; once they run out, a box gets its first button.
class MessageBoxAnswers : public QObject {
public:
    MessageBoxAnswers() { qApp->installEventFilter(this); }
    ~MessageBoxAnswers() override { qApp->removeEventFilter(this); }

    QStringList shown;
    QList<QMessageBox::Icon> icons;
    QList<QMessageBox::StandardButton> answers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        shown << box->windowTitle() + u'|' + box->text();
        icons << box->icon();
        const QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::NoButton : answers.takeFirst();
        QPointer<QMessageBox> open(box);
        // Once the box's own loop runs.
        QTimer::singleShot(0, box, [open, answer] {
            if (!open)
                return;
            QAbstractButton* button = answer != QMessageBox::NoButton ? open->button(answer) : open->buttons().value(0);
            if (button)
                button->click();
        });
        return false;
    }
};
