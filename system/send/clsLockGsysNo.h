#pragma once

#include "LockHandleHolder.h"

// A lock handle with the goal numbers of the goal-timing data an edit
// window locked through it. The handle is released when the object goes.
class clsLockGsysNo {
public:
    explicit clsLockGsysNo(clsChangeManager& manager);

    // 0 a handle was obtained now; 1 the server gave none; 2 one was held.
    qint32 GetHandle() { return m_holder.getHandle(); }
    void ReleaseHandle() { m_holder.releaseHandle(); }
    // 0 locked now; 2 already held through this object; 1 otherwise.
    qint32 LockNum(qint32 goalNum) { return m_holder.lock(goalNum); }
    // 0 done (or nothing to do); 1 no handle held; 2 not held by this program.
    qint32 UnlockNum(qint32 goalNum) { return m_holder.unlock(goalNum); }

    qint32 handle() const { return m_holder.handle(); }

private:
    LockHandleHolder m_holder;
};
