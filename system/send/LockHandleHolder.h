#pragma once

#include <QList>

class clsChangeManager;

// A lock handle and the numbers locked through it, in the order they were
// locked: what clsLockRunnerID and clsLockGsysNo share, for runner IDs or
// goal numbers.
class LockHandleHolder {
public:
    enum class Target { RunnerID, GoalNum };

    LockHandleHolder(clsChangeManager& manager, Target target);
    ~LockHandleHolder();
    LockHandleHolder(const LockHandleHolder&) = delete;
    LockHandleHolder& operator=(const LockHandleHolder&) = delete;

    // 0 a handle was obtained now; 1 the server gave none; 2 one was held
    // already. The held list starts anew in every case.
    qint32 getHandle();
    // Releases the handle (while the line is up) and forgets the list.
    void releaseHandle();
    // 0 locked now; 2 already held through this holder; 1 otherwise.
    qint32 lock(qint32 number);
    // 0 done or nothing to do; 1 no handle held; 2 not held by this program.
    qint32 unlock(qint32 number);

    qint32 handle() const { return m_handle; }
    const QList<qint32>& held() const { return m_held; }

private:
    qint32 ownIndex() const;
    qint32 status(qint32 number);

    clsChangeManager& m_manager;
    Target m_target;
    qint32 m_handle = 0;
    QList<qint32> m_held;
};
