#pragma once

#include "clsNetwork.h"

#include <QString>

#include <functional>

// A main-line end that asks without waiting: the answer is handed over when
// it comes, and nothing happens when none comes, as a server of an earlier
// revision leaves a request it does not know unanswered; the line stays
// either way. The client's end asks so.
class AskingLine {
public:
    using Answered = std::function<void(const QString& answer)>;

    virtual ~AskingLine() = default;
    virtual void AskData(qint32 clientIndex, const QString& requestCommand, const Answered& answered) = 0;

    // Asks through the end without waiting where it can; an end that cannot
    // (the server's own, which answers its own requests at once) is asked
    // and answers in place.
    static void Ask(clsNetwork& network, qint32 clientIndex, const QString& requestCommand, const Answered& answered)
    {
        if (auto* asking = dynamic_cast<AskingLine*>(&network))
            asking->AskData(clientIndex, requestCommand, answered);
        else
            answered(network.RequestData(clientIndex, requestCommand));
    }

protected:
    AskingLine() = default;
};
