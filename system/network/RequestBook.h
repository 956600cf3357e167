#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class frmGetData;

// The requests of one end of the line that wait for their answers, and the
// answers that came. An answer counts only when it comes from the end the
// request was sent to: a station cannot answer for the server, nor for a
// station it was not asked, and an answer nobody waits for is not kept.
class RequestBook {
public:
    // A fresh key: the decimal digits of a random whole number below 10^10.
    static QString NewRequestKey();

    // Notes that a request under key is waiting for responder's answer, with
    // the window that shows the wait (none for a wait that does not show).
    // False, and nothing noted, when the key is waiting already.
    bool addWaiter(const QString& key, qint32 responder, frmGetData* window = nullptr);
    // A request under key that nobody waits for: answered is called with the
    // first answer from responder, which is then forgotten.
    bool addAsker(const QString& key, qint32 responder, std::function<void(const QString&)> answered);
    // The wait under key is over; a later answer to it is dropped.
    void removeWaiter(const QString& key);

    // The body of RequestAnswer, "key;answer", from sender. The first answer
    // to a key stays; the waiting window is woken. False when the answer was
    // dropped (no ";", nobody waits for it, or the wrong sender).
    bool takeAnswerMessage(const QString& body, qint32 sender);
    bool storeAnswer(const QString& key, const QString& answer, qint32 sender);
    // Takes the answer under key out of the book.
    bool TakeAnswer(const QString& key, QString& answer);

    // Forgets every wait and answer of the connection that ended.
    void renew();

private:
    struct Waiter {
        qint32 responder = 0;
        QPointer<frmGetData> window;
        std::function<void(const QString&)> answered;
    };

    QHash<QString, Waiter> m_waiters;
    QHash<QString, QString> m_answers;
};
