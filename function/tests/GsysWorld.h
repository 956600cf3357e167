/*
 * Provides a test fixture in which the goal time window can be used without a server.
 * FakeGoalLocks hooks into a fake line: requests get their answers from a small lock table, and
 * sent texts are watched for unlocks and releases that change the same table. GsysWorld joins a
 * small event, wires a facade to that line and replaces its message and input boxes with queues
 * that a test fills beforehand. Tests then inspect the recorded boxes, prompts and sent texts.
 */
#pragma once

#include "EcardWorld.h"

#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QMap>
#include <QRegularExpression>
#include <QMessageBox>
#include <QSet>

#include <functional>
#include <gtest/gtest.h>

// The lock manager of a server as far as goal numbers go, behind a fake
// line: handles, the goal numbers each holds, and another station that may
// hold some of them.
class FakeGoalLocks {
public:
    static constexpr qint32 OtherStation = 5;
    // A test puts this handle into held to let the other station own a goal. Granted handles count
    // up from 7, so they would meet 99 only at the 93rd grant.
    static constexpr qint32 OtherHandle = 99;

    // Both callbacks capture this object, so it must stay in place for as long as the line may
    // still ask or send.
    explicit FakeGoalLocks(FakeMainLine& line) : m_line(line)
    {
        line.responder = [this](qint32, const QString& command) { return answer(command); };
        line.sendWatcher = [this](const QString& text) { watch(text); };
    }

    // Requests have the form "name;arguments": "LockGoalNum;7,2" asks for goal 2 with handle 7. A
    // command it doesn't know gets a null string.
    QString answer(const QString& command)
    {
        if (duringRequest) {
            // Once: what happens while the station waits for the answer.
            auto step = std::move(duringRequest);
            // Cleared before the step runs, so a request made inside the step doesn't start it
            // again. The step comes before the table is read, so a lock it adds to held already
            // decides this answer.
            duringRequest = nullptr;
            step();
        }
        const QString body = command.section(u';', 1);
        if (command == u"GetLockHandle") {
            if (!grantHandles)
                return QStringLiteral("0");
            m_mine.insert(++m_nextHandle);
            return QString::number(m_nextHandle);
        }
        if (command.startsWith(u"LockStatusGoalNum;")) {
            const qint32 goal = body.toInt();
            if (!held.contains(goal))
                return QStringLiteral("0");
            // A goal held by a handle granted here reports the line's own index. Any other handle,
            // such as 99, reports station 5.
            return QString::number(m_mine.contains(held.value(goal)) ? m_line.myIndex : OtherStation);
        }
        if (command.startsWith(u"LockGoalNum;")) {
            const qint32 handle = body.section(u',', 0, 0).toInt();
            const qint32 goal = body.section(u',', 1, 1).toInt();
            // A goal already held is refused even to the handle that holds it, and so is a handle
            // that was never granted or has been released.
            if (held.contains(goal) || !m_mine.contains(handle))
                return QStringLiteral("0");
            held.insert(goal, handle);
            return QStringLiteral("1");
        }
        return QString();
    }

    void watch(const QString& text)
    {
        QString t = text;
        if (t.endsWith(u'|'))
            t.chop(1);
        if (t.startsWith(u"UnlockGoalNum:")) {
            const QString body = t.section(u':', 1);
            const qint32 handle = body.section(u',', 0, 0).toInt();
            const qint32 goal = body.section(u',', 1, 1).toInt();
            // Only the handle that holds the goal frees it, so an unlock with a foreign handle
            // changes nothing.
            if (held.value(goal) == handle)
                held.remove(goal);
        } else if (t.startsWith(u"ReleaseHandle:")) {
            const qint32 handle = t.section(u':', 1).toInt();
            m_mine.remove(handle);
            // Releasing a handle also frees every goal it still holds. Since erase returns the
            // next element, the iterator must not be advanced again in that case.
            for (auto it = held.begin(); it != held.end();)
                it = it.value() == handle ? held.erase(it) : std::next(it);
        }
    }

    // Goal numbers locked, and by which handle.
    QMap<qint32, qint32> held;
    // Set to false, it makes GetLockHandle answer "0", which stands for no handle.
    bool grantHandles = true;
    std::function<void()> duringRequest;

private:
    FakeMainLine& m_line;
    QSet<qint32> m_mine;
    qint32 m_nextHandle = 6;
};

// A connected program with a wired facade on a fake line whose server keeps
// goal-number locks. Runners 123 (M21A), 124 (M21A, run by a substitute) and
// 200 (W21A); message and input boxes are answered by the test.
class GsysWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.classes();
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前"),
            QStringLiteral("123,M21A,10:00:00,501,佐藤花子"),
            QStringLiteral("124,M21A,10:01:00,502,鈴木一郎"),
            QStringLiteral("200,W21A,10:02:00,503,田中明"),
        });
        world.wire(facade, mainForm, config);
        world.journal({QStringLiteral("代走,124,True,代理人,クラブ")});
        // The flag is set before the event is raised, so whatever reacts to the connect already
        // finds the line up.
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
        refs().messageBox = [this](QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
                                   QMessageBox::StandardButtons) {
            EXPECT_EQ(title, QStringLiteral("ゴール時刻入力"));
            boxes << text;
            // Runs while the box counts as open and before the answer is taken, so a test can
            // change the world meanwhile or even queue the answer here. With no answer queued the
            // box returns Ok.
            if (onBox)
                onBox();
            return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
        };
        refs().inputBox = [this](QWidget*, const QString& prompt, const QString& defaultText) -> std::optional<QString> {
            prompts << prompt;
            defaults << defaultText;
            // With nothing queued the box returns no value, which is different from an empty text
            // being entered.
            if (typed.isEmpty())
                return std::nullopt;
            return typed.takeFirst();
        };
    }

    basStandardFunction& refs() { return facade.references(); }
    // What went to the server, each without its closing "|".
    QStringList sent() const
    {
        QStringList texts;
        for (const auto& [target, text] : world.fake->sent)
            texts << (text.endsWith(u'|') ? text.chopped(1) : text);
        return texts;
    }
    QStringList changeMessages() const { return sent().filter(QRegularExpression(QStringLiteral("^ChangeData:"))); }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    // Member order matters: locks needs the line inside world to exist first, and the facade,
    // declared later, is destroyed before both.
    FakeGoalLocks locks{*world.fake};
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
    QStringList boxes;
    QList<QMessageBox::StandardButton> answers;
    std::function<void()> onBox;
    QStringList prompts;
    QStringList defaults;
    QStringList typed;
};
