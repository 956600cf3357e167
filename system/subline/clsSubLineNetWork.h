#pragma once

#include <common/Result.h>

#include <QString>

// What the sub-line system object asks of its network window, whichever end
// of the line it runs.
class clsSubLineNetWork {
public:
    virtual ~clsSubLineNetWork() = default;

    // A failure reaches the caller only on the client; the server drops a
    // text it cannot deliver.
    virtual Status SendData(qint32 index, const QString& text) = 0;
    // The answer, or the empty text when none came in time.
    virtual Result<QString> RequestData(qint32 index, const QString& command) = 0;
    // Server: listening; client: logged in.
    virtual bool Connected() const = 0;
};
