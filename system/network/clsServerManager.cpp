/*
 * Keeps exclusive claims on numbered records, held through numbered handles, and answers the text
 * commands that take, query and drop them. Calls made in this process and commands from other
 * stations end in the same private lock, unlock and release steps, which check ownership first. A
 * station gets a handle, locks targets through it, then unlocks them singly or releases the handle
 * with all it holds. Each lock is stored twice, under its handle and in one table keyed by target,
 * and both must change together.
 */
#include "clsServerManager.h"

#include "MainLineMessage.h"

#include <common/CbasGeneral.h>

namespace {


const QString GetLockHandleCommand = QStringLiteral("GetLockHandle");
const QString LockIDCommand = QStringLiteral("LockID");
const QString LockGoalNumCommand = QStringLiteral("LockGoalNum");
const QString TryLockIDCommand = QStringLiteral("TryLockID");
const QString TryLockGoalNumCommand = QStringLiteral("TryLockGoalNum");
const QString LockStatusIDCommand = QStringLiteral("LockStatusID");
const QString LockStatusGoalNumCommand = QStringLiteral("LockStatusGoalNum");

// Index 0 never names a station; where it turns up it means the server's
// own process, and an owner of 0 would read as a free handle.
qint32 requesterIndex(qint32 requester)
{
    return requester == 0 ? MainLine::ServerIndex : requester;
}

// Callers number the comma-separated fields from 1: the handle comes first, then the target,
// except in status requests, which carry only the target.
qint32 argument(const QString& arguments, int field)
{
    return MainLine::readNumber(CbasGeneral::GetField(arguments, field, QStringLiteral(",")));
}

} // namespace

clsServerManager::clsServerManager(ProgramTypeLookup programTypeOf)
    : m_programTypeOf(std::move(programTypeOf))
{
}

// The letter keeps the two number ranges apart in the one lock table: runner 12 becomes "I12" and
// goal number 12 becomes "G12", so neither blocks the other.
QString clsServerManager::idKey(qint32 id)
{
    return u'I' + QString::number(id);
}

QString clsServerManager::goalKey(qint32 goalNum)
{
    return u'G' + QString::number(goalNum);
}

qint32 clsServerManager::GetLockHandle(qint32 requester)
{
    requester = requesterIndex(requester);
    // An empty lookup skips this check, since calling an empty std::function would throw. The
    // refusal returns the same 0 as a full table.
    if (m_programTypeOf && m_programTypeOf(requester).contains(MainLine::NoChangeMarker))
        return 0;
    // The scan starts at 1 because 0 is the answer for no handle; the lowest free number is given
    // out first.
    for (qint32 h = 1; h <= HandleCount; ++h) {
        if (m_handles[h].owner == 0) {
            m_handles[h].owner = requester;
            m_handles[h].items.clear();
            return h;
        }
    }
    return 0;
}

qint32 clsServerManager::handleOwner(qint32 handle) const
{
    // Handle numbers can come from message text, so the range is checked before the array is
    // indexed. An owner of 0 then makes ownedBy refuse the handle.
    if (handle < 1 || handle > HandleCount)
        return 0;
    return m_handles[handle].owner;
}

bool clsServerManager::ownedBy(qint32 handle, qint32 requester) const
{
    const qint32 owner = handleOwner(handle);
    return owner != 0 && owner == requesterIndex(requester);
}

// Expects a handle from 1 to HandleCount whose ownership the caller has settled. The handle's own
// items tell which keys to take out of m_locks, so they are cleared last.
void clsServerManager::release(qint32 handle)
{
    Handle& h = m_handles[handle];
    for (auto it = h.items.cbegin(); it != h.items.cend(); ++it)
        m_locks.remove(it.key());
    h.items.clear();
    h.owner = 0;
}

void clsServerManager::ReleaseLockHandle(qint32 handle, qint32 requester)
{
    if (ownedBy(handle, requester))
        release(handle);
}

void clsServerManager::LockClear(qint32 clientIndex)
{
    // An owner of 0 marks a free handle, so 0 names no client here; the server's own handles are
    // cleared with -1.
    if (clientIndex == 0)
        return;
    for (qint32 h = 1; h <= HandleCount; ++h)
        if (m_handles[h].owner == clientIndex)
            release(h);
}

qint32 clsServerManager::status(const QString& key) const
{
    const auto it = m_locks.constFind(key);
    return it == m_locks.cend() ? 0 : it->MachineNo;
}

qint32 clsServerManager::LockStatusID(qint32 id) const
{
    return status(idKey(id));
}

qint32 clsServerManager::LockStatusGoalNum(qint32 goalNum) const
{
    return status(goalKey(goalNum));
}

qint32 clsServerManager::lock(qint32 handle, const QString& key, qint32 requester)
{
    // A target that is already locked is refused even to the handle that holds it, so a repeated
    // LockID returns 0 the second time.
    if (m_locks.contains(key) || !ownedBy(handle, requester))
        return 0;
    Handle& h = m_handles[handle];
    // The stored holder is the handle's owner, not the requester argument, which may still be 0
    // for the server; a holder of 0 would make status report the target as free.
    const clsLockItem item{h.owner, handle, key};
    h.items.insert(key, item);
    m_locks.insert(key, item);
    return 1;
}

qint32 clsServerManager::LockID(qint32 handle, qint32 id, qint32 requester)
{
    return lock(handle, idKey(id), requester);
}

qint32 clsServerManager::LockGoalNum(qint32 handle, qint32 goalNum, qint32 requester)
{
    return lock(handle, goalKey(goalNum), requester);
}

void clsServerManager::unlock(qint32 handle, const QString& key, qint32 requester)
{
    // The key must be among this handle's own items before the shared table is touched, so a lock
    // taken through another handle stays, even one of the same station.
    if (!ownedBy(handle, requester) || !m_handles[handle].items.remove(key))
        return;
    m_locks.remove(key);
}

void clsServerManager::UnlockID(qint32 handle, qint32 id, qint32 requester)
{
    unlock(handle, idKey(id), requester);
}

void clsServerManager::UnlockGoalNum(qint32 handle, qint32 goalNum, qint32 requester)
{
    unlock(handle, goalKey(goalNum), requester);
}

bool clsServerManager::tryLock(qint32& handle, const QString& key, qint32 requester)
{
    requester = requesterIndex(requester);
    // A handle obtained here stays with the requester when the lock then fails. The caller finds
    // its number in handle and can try again with it or release it.
    if (handle == 0)
        handle = GetLockHandle(requester);
    return handle != 0 && status(key) == 0 && lock(handle, key, requester) == 1;
}

bool clsServerManager::TryLockID(qint32& handle, qint32 id, qint32 requester)
{
    return tryLock(handle, idKey(id), requester);
}

bool clsServerManager::TryLockGoalNum(qint32& handle, qint32 goalNum, qint32 requester)
{
    return tryLock(handle, goalKey(goalNum), requester);
}

// Must name the same commands as the branches of answerRequest, which returns an empty text for
// anything else.
bool clsServerManager::isLockRequest(const QString& command)
{
    return command == GetLockHandleCommand || command == LockIDCommand || command == LockGoalNumCommand
           || command == TryLockIDCommand || command == TryLockGoalNumCommand || command == LockStatusIDCommand
           || command == LockStatusGoalNumCommand;
}

QString clsServerManager::answerRequest(const QString& command, const QString& arguments, qint32 requester)
{
    if (command == GetLockHandleCommand)
        return QString::number(GetLockHandle(requester));
    if (command == LockIDCommand)
        return QString::number(LockID(argument(arguments, 1), argument(arguments, 2), requester));
    if (command == LockGoalNumCommand)
        return QString::number(LockGoalNum(argument(arguments, 1), argument(arguments, 2), requester));
    if (command == TryLockIDCommand || command == TryLockGoalNumCommand) {
        qint32 handle = argument(arguments, 1);
        const qint32 target = argument(arguments, 2);
        // The call may replace a handle of 0, so it has to finish before the answer is built. With
        // all handles free, "0,57" gives "True,1"; the same request from a second station then
        // gives "False,2".
        const bool locked = command == TryLockIDCommand ? TryLockID(handle, target, requester)
                                                        : TryLockGoalNum(handle, target, requester);
        return (locked ? QStringLiteral("True,") : QStringLiteral("False,")) + QString::number(handle);
    }
    if (command == LockStatusIDCommand)
        return QString::number(LockStatusID(argument(arguments, 1)));
    if (command == LockStatusGoalNumCommand)
        return QString::number(LockStatusGoalNum(argument(arguments, 1)));
    return QString();
}

bool clsServerManager::handleMessage(const QString& command, const QString& body, qint32 sender)
{
    if (command == MainLine::Command::ReleaseHandle)
        ReleaseLockHandle(argument(body, 1), sender);
    else if (command == MainLine::Command::UnlockID)
        UnlockID(argument(body, 1), argument(body, 2), sender);
    else if (command == MainLine::Command::UnlockGoalNum)
        UnlockGoalNum(argument(body, 1), argument(body, 2), sender);
    else
        return false;
    // True means the command was recognised, even when the sender did not own the handle and
    // nothing was released.
    return true;
}
