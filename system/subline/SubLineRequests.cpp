/*
 * Sends a request and holds the call until its answer comes, while events keep running. Each
 * request is filed under a drawn key; AnswerArrived stores the answer under that key and wakes the
 * wait, and RequestData then takes it out. A timeout, the operator's close and clear() wake the
 * wait the same way, and with no answer stored the result is the empty text.
 */
#include "SubLineRequests.h"

#include "SubLineMessage.h"
#include "SubLineWaitWindow.h"

#include <platform/clock/ProgramClock.h>

#include <QEventLoop>
#include <QPointer>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

struct SubLineRequests::Wait {
    // Says that the wait is over, not that an answer is stored: a timeout or a closed window sets
    // it too.
    bool received = false;
    QPointer<QEventLoop> loop;

    void Received()
    {
        // Set even when no loop runs yet: an answer that arrives during send leaves this mark, and
        // RequestData then skips the wait.
        received = true;
        if (loop)
            loop->quit();
    }
};

struct SubLineRequests::Tables {
    QHash<QString, QString> answers;
    QHash<QString, std::shared_ptr<Wait>> waiters;
};

namespace {

// Keys only have to differ between the open requests of one end; drawing
// them from the system generator also keeps another client from guessing
// one and answering in the asker's place.
QString drawKey()
{
    // A plain number holds no ";", so the first one in a request or an answer ends the key.
    return QString::number(QRandomGenerator::system()->bounded(quint64(10'000'000'000)));
}

} // namespace

SubLineRequests::SubLineRequests()
    : m_tables(std::make_shared<Tables>())
{
}

SubLineRequests::~SubLineRequests()
{
    // Wakes the open waits, which would otherwise run on until their time limit.
    clear();
}

Result<QString> SubLineRequests::RequestData(qint32 index, const QString& command,
                                             const SubLineEnvironment& environment, const Sender& send)
{
    // Local copies: a handler run during the wait may destroy the end that
    // owns this object.
    const std::shared_ptr<Tables> tables = m_tables;
    const int timeoutMs = environment.requestTimeoutMs;
    const int windowDelayMs = environment.waitWindowDelayMs;

    const QString key = drawKey();
    auto wait = std::make_shared<Wait>();
    // Registered before sending: an answer given at once (a request to the
    // server's own process) is then already found.
    const bool registered = !tables->waiters.contains(key);
    if (registered)
        tables->waiters.insert(key, wait);
    const Status sent = send(MainLine::buildMessage(SubLine::Key::RequestData, key + MainLine::ListSeparator + command));
    if (!sent) {
        if (registered)
            tables->waiters.remove(key);
        return Result<QString>::failure(sent.error());
    }

    if (!wait->received) {
        const QString description = QStringLiteral("リクエスト相手: %1\r\nリクエスト時刻: %2\r\nリクエスト内容: %3")
                                        .arg(QString::number(index),
                                             ProgramClock::now().toString(QStringLiteral("HH:mm:ss")), command);
        SubLineWaitWindow window(description);
        QEventLoop loop;
        QTimer showTimer;
        showTimer.setSingleShot(true);
        // The window is made at once but shown only after the delay, so a request answered within
        // it never flashes a window at the operator.
        QObject::connect(&showTimer, &QTimer::timeout, &window, [&window] { window.show(); });
        QTimer limit;
        limit.setSingleShot(true);
        // The timeout ends the wait through the same call as an answer; what was stored under the
        // key decides the result.
        QObject::connect(&limit, &QTimer::timeout, &loop, [wait] { wait->Received(); });
        QObject::connect(&window, &SubLineWaitWindow::closeRequested, &loop, [wait] { wait->Received(); });
        wait->loop = &loop;
        showTimer.start(windowDelayMs);
        limit.start(timeoutMs);
        loop.exec();
        wait->loop = nullptr;
        window.hide();
    }

    // clear() may have emptied the table during the wait, and the key may since stand for another
    // request, so only this call's own entry is removed.
    if (registered && tables->waiters.value(key) == wait)
        tables->waiters.remove(key);
    // Taking the answer also removes it; a key without one yields the empty text.
    return Result<QString>::success(tables->answers.take(key));
}

void SubLineRequests::AnswerArrived(const QString& value)
{
    const qsizetype at = value.indexOf(MainLine::ListSeparator);
    if (at < 0)
        return;
    // Only the first ";" divides the value: "12;a;b" stores "a;b" under "12".
    const QString key = value.left(at);
    if (!m_tables->answers.contains(key))
        m_tables->answers.insert(key, value.mid(at + 1));
    if (const std::shared_ptr<Wait> wait = m_tables->waiters.value(key))
        wait->Received();
}

QString SubLineRequests::TakeAnswer(const QString& key, bool* found)
{
    const bool has = m_tables->answers.contains(key);
    if (found)
        *found = has;
    return has ? m_tables->answers.take(key) : QString();
}

void SubLineRequests::clear()
{
    // The copy keeps the waits within reach once the table is emptied. Both tables are cleared
    // before the waking, so a woken call finds no answer left from before.
    const auto waiters = m_tables->waiters;
    m_tables->answers.clear();
    m_tables->waiters.clear();
    for (const auto& wait : waiters)
        wait->Received();
}
