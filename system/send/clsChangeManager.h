#pragma once

#include <QString>

class clsNetwork;

// The lock client: asks the server's lock manager for lock handles and for
// locks on runner IDs and goal numbers, so that two operators never edit the
// same record at once. Questions are requests that wait for the server's
// answer; releases and unlocks are plain messages. With no answer (the wait
// gave up) every number reads 0 and every try-lock fails.
class clsChangeManager {
public:
    // The network object is borrowed; without one nothing is asked.
    explicit clsChangeManager(clsNetwork* network);

    clsNetwork* network() const { return m_network; }

    // A new handle, 0 when the server gave none. The client index is not
    // used: the server knows who asks.
    qint32 GetLockHandle(qint32 clientIndex);
    // The holder's client index, 0 when free.
    qint32 LockStatusGoalNum(qint32 goalNum);
    qint32 LockStatusID(qint32 id);
    // 1 locked, 0 refused.
    qint32 LockGoalNum(qint32 handle, qint32 goalNum);
    qint32 LockID(qint32 handle, qint32 id);
    void ReleaseLockHandle(qint32 handle);
    // With handle 0 the server gives one and it is written back; true when
    // locked now.
    bool TryLockGoalNum(qint32& handle, qint32 goalNum, qint32 clientIndex);
    bool TryLockID(qint32& handle, qint32 id, qint32 clientIndex);
    void UnlockGoalNum(qint32 handle, qint32 goalNum);
    void UnlockID(qint32 handle, qint32 id);

private:
    QString request(const QString& command);
    qint32 requestNumber(const QString& command);
    bool tryLock(const QString& command, qint32& handle, qint32 target);
    void send(const QString& message);

    clsNetwork* m_network = nullptr;
};
