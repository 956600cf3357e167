#pragma once

#include "SubLineEnvironment.h"

#include <common/Result.h>

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

// The requests of one end of the sub-line: answers that came and have not
// been taken, and the waits still open, each under its request key. The
// tables live apart from the end's window, so a wait that outlives its
// window (the server ended by a handler during the wait) still returns.
class SubLineRequests {
public:
    using Sender = std::function<Status(const QString& text)>;

    SubLineRequests();
    ~SubLineRequests();

    // Sends "RequestData:" with a fresh key and the command through send,
    // then waits with the event loop running until the answer comes, the
    // time runs out or the operator closes the wait window. The empty text
    // when no answer came; a failure only when the request could not be sent.
    Result<QString> RequestData(qint32 index, const QString& command, const SubLineEnvironment& environment,
                                const Sender& send);
    // The value of a RequestAnswer message: key, ";" and the answer. The
    // first answer under a key stays; a value without ";" is ignored.
    void AnswerArrived(const QString& value);
    // The answer under the key, removed; found is false when there is none.
    QString TakeAnswer(const QString& key, bool* found = nullptr);
    // Forgets every stored answer and wakes every open wait empty-handed.
    void clear();

private:
    struct Wait;
    struct Tables;
    std::shared_ptr<Tables> m_tables;
};
