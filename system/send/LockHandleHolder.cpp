/*
 * Pairs one lock handle with the list of numbers locked through it. A handle must be obtained
 * before lock or unlock does anything, and releasing it ends both. The server's status tells which
 * program holds a number; the local list tells whether it was this holder, since several holders
 * in one program share the same client index.
 */
#include "LockHandleHolder.h"

#include "clsChangeManager.h"

#include <system/network/clsNetwork.h>

LockHandleHolder::LockHandleHolder(clsChangeManager& manager, Target target)
    : m_manager(manager)
    , m_target(target)
{
}

LockHandleHolder::~LockHandleHolder()
{
    // May send a release through the manager, which therefore has to outlive this object.
    if (m_handle != 0)
        releaseHandle();
}

qint32 LockHandleHolder::ownIndex() const
{
    const clsNetwork* network = m_manager.network();
    return network ? network->MyClientIndex() : 0;
}

qint32 LockHandleHolder::status(qint32 number)
{
    return m_target == Target::RunnerID ? m_manager.LockStatusID(number) : m_manager.LockStatusGoalNum(number);
}

qint32 LockHandleHolder::getHandle()
{
    qint32 result = 2;
    if (m_handle == 0) {
        m_handle = m_manager.GetLockHandle(ownIndex());
        result = m_handle == 0 ? 1 : 0;
    }
    m_held.clear();
    return result;
}

void LockHandleHolder::releaseHandle()
{
    // A dropped connection's handles are freed by the server itself.
    const clsNetwork* network = m_manager.network();
    if (m_handle != 0 && network && network->Connected())
        m_manager.ReleaseLockHandle(m_handle);
    // The local state is dropped even when no release could be sent, so a later getHandle asks for
    // a new handle.
    m_held.clear();
    m_handle = 0;
}

qint32 LockHandleHolder::lock(qint32 number)
{
    if (m_handle == 0)
        return 1;
    const qint32 holder = status(number);
    if (holder == 0) {
        const qint32 locked = m_target == Target::RunnerID ? m_manager.LockID(m_handle, number)
                                                           : m_manager.LockGoalNum(m_handle, number);
        if (locked != 1)
            return 1;
        m_held.append(number);
        return 0;
    }
    // The number is locked by this program. If it is in the list, this holder has it and the
    // answer is 2; otherwise it was locked by other means and counts as refused.
    if (holder == ownIndex())
        return m_held.contains(number) ? 2 : 1;
    return 1;
}

qint32 LockHandleHolder::unlock(qint32 number)
{
    if (m_handle == 0)
        return 1;
    if (status(number) != ownIndex())
        return 2;
    const qsizetype at = m_held.indexOf(number);
    // Locked by this program but not through this holder, so the lock is left alone.
    if (at < 0)
        return 0;
    if (m_target == Target::RunnerID)
        m_manager.UnlockID(m_handle, number);
    else
        m_manager.UnlockGoalNum(m_handle, number);
    m_held.removeAt(at);
    return 0;
}
