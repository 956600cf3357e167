/*
 * Ties a lock-handle holder to runner IDs as its lock target.
 */
#include "clsLockRunnerID.h"

clsLockRunnerID::clsLockRunnerID(clsChangeManager& manager)
    : m_holder(manager, LockHandleHolder::Target::RunnerID)
{
}
