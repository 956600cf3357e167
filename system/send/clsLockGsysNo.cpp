/*
 * Ties a lock-handle holder to goal numbers as its lock target.
 */
#include "clsLockGsysNo.h"

clsLockGsysNo::clsLockGsysNo(clsChangeManager& manager)
    : m_holder(manager, LockHandleHolder::Target::GoalNum)
{
}
