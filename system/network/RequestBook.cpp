#include "RequestBook.h"

#include "MainLineMessage.h"
#include "frmGetData.h"

#include <QRandomGenerator>

QString RequestBook::NewRequestKey()
{
    // The keys need not be secret, but a station that could guess them would
    // find it easier to slip in an answer; the system generator is seeded
    // from the operating system.
    return QString::number(QRandomGenerator::system()->bounded(qint64(10'000'000'000)));
}

bool RequestBook::addWaiter(const QString& key, qint32 responder, frmGetData* window)
{
    if (m_waiters.contains(key))
        return false;
    m_waiters.insert(key, Waiter{responder, window});
    return true;
}

bool RequestBook::addAsker(const QString& key, qint32 responder, std::function<void(const QString&)> answered)
{
    if (m_waiters.contains(key))
        return false;
    m_waiters.insert(key, Waiter{responder, nullptr, std::move(answered)});
    return true;
}

void RequestBook::removeWaiter(const QString& key)
{
    m_waiters.remove(key);
}

bool RequestBook::takeAnswerMessage(const QString& body, qint32 sender)
{
    const qsizetype at = body.indexOf(MainLine::ListSeparator);
    if (at < 0)
        return false;
    return storeAnswer(body.left(at), body.mid(at + 1), sender);
}

bool RequestBook::storeAnswer(const QString& key, const QString& answer, qint32 sender)
{
    const auto waiter = m_waiters.constFind(key);
    if (waiter == m_waiters.cend() || waiter->responder != sender)
        return false;
    if (waiter->answered) {
        // Out of the book before the call, which may ask again.
        const std::function<void(const QString&)> answered = waiter->answered;
        m_waiters.remove(key);
        answered(answer);
        return true;
    }
    if (!m_answers.contains(key))
        m_answers.insert(key, answer);
    if (waiter->window)
        waiter->window->Received();
    return true;
}

bool RequestBook::TakeAnswer(const QString& key, QString& answer)
{
    const auto found = m_answers.constFind(key);
    if (found == m_answers.cend()) {
        answer.clear();
        return false;
    }
    answer = *found;
    m_answers.erase(found);
    return true;
}

void RequestBook::renew()
{
    m_waiters.clear();
    m_answers.clear();
}
