#include <function/facade/FunctionWindow.h>
#include <function/facade/basStandardFunction.h>
#include <tests/support/FakeMainLine.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A main line whose requests wait as the real one does, with the events
// running; what the operator does meanwhile is the test's.
class WaitingLine : public FakeMainLine {
public:
    std::function<void()> duringWait;
    int waits = 0;

    QString RequestData(qint32 target, const QString& command) override
    {
        ++waits;
        asked << QString::number(target) + u'>' + command;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            if (duringWait)
                duringWait();
            loop.quit();
        });
        loop.exec();
        return QStringLiteral("answer to ") + command;
    }
};

// A window whose one handler asks the server and keeps the answer.
class AskingWindow : public FunctionWindow {
public:
    AskingWindow(basStandardFunction& refs, QStringList& outcomes)
        : FunctionWindow(refs, StayOnDisconnect), m_outcomes(outcomes)
    {
    }

    bool ask()
    {
        // The outcomes are the test's, so the handler may note that it gave
        // up even when the window is gone.
        return runHandler([this, &outcomes = m_outcomes] {
            const std::optional<QString> answer = request(0, QStringLiteral("Status"));
            if (!answer) {
                outcomes << QStringLiteral("given up");
                return;
            }
            outcomes << *answer;
            setWindowTitle(*answer);
        });
    }

private:
    QStringList& m_outcomes;
};

class FunctionWindowRequest : public ::testing::Test {
protected:
    FunctionWindowRequest()
    {
        line.connected = true;
        refs.network = &line;
        window = new AskingWindow(refs, outcomes);
        window->show();
    }
    ~FunctionWindowRequest() override
    {
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    WaitingLine line;
    basStandardFunction refs;
    QStringList outcomes;
    QPointer<AskingWindow> window;
};

} // namespace

TEST_F(FunctionWindowRequest, AnAnswerReachesTheHandler)
{
    EXPECT_TRUE(window->ask());
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("answer to Status")});
    EXPECT_EQ(line.asked, QStringList{QStringLiteral("0>Status")});

    line.connected = false;
    window->ask();
    EXPECT_EQ(line.waits, 1) << "nothing is asked while the line is down";
    EXPECT_EQ(outcomes.last(), QStringLiteral("given up"));
}

TEST_F(FunctionWindowRequest, ClosingTheWindowWhileItsRequestWaits)
{
    bool keptDuringWait = false;
    bool secondClickRan = true;
    line.duringWait = [&] {
        // The operator closes the window, and the waiting loop would
        // delete it there and then.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptDuringWait = !window.isNull();
        // and clicks the button again.
        if (window)
            secondClickRan = window->ask();
    };
    EXPECT_TRUE(window->ask());
    EXPECT_TRUE(keptDuringWait) << "deleted under the handler that waits";
    EXPECT_FALSE(secondClickRan) << "a handler ran inside the first";
    EXPECT_EQ(line.waits, 1);
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("given up")}) << "a closed window takes no answer";

    // The held close follows once the handler is done.
    ASSERT_FALSE(window.isNull());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "deleted once the wait is over";
}

TEST_F(FunctionWindowRequest, AWindowDeletedOutrightDuringTheWaitIsNotTouched)
{
    line.duringWait = [&] { delete window.data(); };
    EXPECT_TRUE(window->ask());
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("given up")});
}
