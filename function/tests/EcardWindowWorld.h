#pragma once

#include "EcardWorld.h"

#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <optional>

// A REGNLY text read at 10:30:00: the start record, then code/time pairs.
inline QString regnlyText(qint32 card, const QList<QPair<qint32, QString>>& punches)
{
    QString text = QStringLiteral("26/11/15 10:30:00, Card No. (%1), (2011,Week 7), 0, 00:00:00").arg(card);
    for (const auto& [code, time] : punches)
        text += QStringLiteral(", %1, %2").arg(code).arg(time);
    return text;
}

// The function library's facade on a program whose main line is a fake,
// joined to an event of six runners:
//  1 M21A 10:00 card 501  irregular, unconfirmed
//  2 M21A 10:01 card 502  a time addition of 2 minutes
//  3 W21A no start, card 503, a goal only: result "?"
//  4 W21A 10:03 card 504  irregular, confirmed
//  5 M21A 10:04 card 505  regular; the user of spare card 900003
//  6 H21  10:05 no card
// Courses: 1 (M21A, M21B) 31 32 33 from a start unit; 2 (W21A) 41 42 and
// finish unit 100; 3 (H21) 61 62 63 64 62 100 and finish unit 100; class N
// has no controls. Spare cards 900001 (read, no user), 900002 (no read),
// 900003 (read, user 5), 900004 (a broken read).
class EcardWindowWorld {
public:
    EcardWindowWorld()
    {
        world.wire(facade, mainForm, config);
        facade.references().beep = [] {};

        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.classes({"M21A,1", "W21A,2", "M21B,1", "H21,3", "N,4"});
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前"),
            QStringLiteral("1,M21A,10:00:00,501,山田 太郎"),
            QStringLiteral("2,M21A,10:01:00,502,佐藤 花子"),
            QStringLiteral("3,W21A,,503,鈴木 一郎"),
            QStringLiteral("4,W21A,10:03:00,504,田中 明"),
            QStringLiteral("5,M21A,10:04:00,505,高橋 翼"),
            QStringLiteral("6,H21,10:05:00,0,伊藤 光"),
        });
        world.line.RaiseEmitDataArrival(
            QString::fromUtf8("**:1\n00:-1\n01:31\n02:32\n03:33\n\n"
                              "**:2\n00:-1\n01:41\n02:42\n99:100\n\n"
                              "**:3\n01:61\n02:62\n03:63\n04:64\n05:62\n06:100\n99:100")
                .split(u'\n'));
        world.line.RaiseSpareCardDataArrival(
            QStringList{QStringLiteral("900001"), QStringLiteral("900002"), QStringLiteral("900003"),
                        QStringLiteral("900004")});
        world.journal({
            QStringLiteral("自動計時データ,1,,0:45:00,10:46:00"),
            QStringLiteral("自動計時データ,2,,0:30:00,10:31:00"),
            QStringLiteral("Ｅカード遅刻,2,0:02:00"),
            QStringLiteral("自動計時データ,3,,,10:40:00"),
            QStringLiteral("自動計時データ,4,,0:40:00,10:45:00"),
            QStringLiteral("異常データ確認,4,True"),
            QStringLiteral("自動計時データ,5,,0:40:00,10:44:00"),
            QStringLiteral("Ｅカード予備データ,") + spareRead(900001),
            QStringLiteral("Ｅカード予備データ,") + spareRead(900003),
            QStringLiteral("Ｅカード予備使用者,900003,5"),
            QStringLiteral("Ｅカード予備データ,") + regnlyText(900004, {{31, QStringLiteral("later")}}),
        });
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
    }
    ~EcardWindowWorld()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &mainForm && window->inherits("FunctionWindow"))
                window->close();
        for (QWidget* window : mainForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A clean read of course 1: controls at 5, 10 and 15 minutes, the
    // reading unit at 32 (the card's clock started at 9:58:00).
    static QString spareRead(qint32 card)
    {
        return regnlyText(card, {{31, QStringLiteral("00:05:00")},
                                 {32, QStringLiteral("00:10:00")},
                                 {33, QStringLiteral("00:15:00")},
                                 {250, QStringLiteral("00:32:00")}});
    }

    // The change messages sent since the last call.
    QStringList takeSent()
    {
        QStringList texts = world.fake->sentTexts();
        world.fake->sent.clear();
        return texts;
    }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

// Answers the prompts a window opens, in turn, as the operator would, and
// records what each asked: "input:<title>|<label>|<default>" or
// "question:<title>|<text>|<default button>".
class Prompter {
public:
    struct Answer {
        std::optional<QString> text; // for an input box; nothing cancels it
        QMessageBox::StandardButton button = QMessageBox::NoButton; // for a question
        std::function<void()> meanwhile = {}; // runs while the prompt is open
    };
    static Answer typed(const QString& text, std::function<void()> meanwhile = {})
    {
        return Answer{text, QMessageBox::NoButton, std::move(meanwhile)};
    }
    static Answer cancelled() { return Answer{std::nullopt, QMessageBox::NoButton, {}}; }
    static Answer pressed(QMessageBox::StandardButton button) { return Answer{std::nullopt, button, {}}; }

    void expect(std::initializer_list<Answer> answers)
    {
        m_answers = answers;
        arm();
    }
    QStringList asked;
    int left() const { return int(m_answers.size()); }

private:
    void arm()
    {
        QTimer::singleShot(0, &m_context, [this] { answer(); });
    }
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_answers.isEmpty() || !modal) {
            if (!m_answers.isEmpty())
                arm();
            return;
        }
        Answer next = m_answers.takeFirst();
        if (next.meanwhile)
            next.meanwhile();
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            asked << QStringLiteral("input:%1|%2|%3").arg(input->windowTitle(), input->labelText(), input->textValue());
            if (next.text) {
                input->setTextValue(*next.text);
                input->accept();
            } else {
                input->reject();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked << QStringLiteral("question:%1|%2|%3")
                         .arg(box->windowTitle(), box->text(),
                              box->defaultButton() == box->button(QMessageBox::No) ? QStringLiteral("No")
                                                                                   : QStringLiteral("other"));
            box->button(next.button)->click();
        }
        if (!m_answers.isEmpty())
            arm();
    }

    QList<Answer> m_answers;
    // Ends the pending timer with the prompter.
    QObject m_context;
};
