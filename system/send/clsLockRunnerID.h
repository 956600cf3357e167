#pragma once

#include "LockHandleHolder.h"

// A lock handle with the runner IDs an edit window locked through it. The
// handle is released when the object goes.
class clsLockRunnerID {
public:
    explicit clsLockRunnerID(clsChangeManager& manager);

    // 0 a handle was obtained now; 1 the server gave none; 2 one was held.
    qint32 GetHandle() { return m_holder.getHandle(); }
    void ReleaseHandle() { m_holder.releaseHandle(); }
    // 0 locked now; 2 already held through this object; 1 otherwise.
    qint32 LockID(qint32 id) { return m_holder.lock(id); }
    // 0 done (or nothing to do); 1 no handle held; 2 not held by this program.
    qint32 UnlockID(qint32 id) { return m_holder.unlock(id); }

    qint32 handle() const { return m_holder.handle(); }

private:
    LockHandleHolder m_holder;
};
