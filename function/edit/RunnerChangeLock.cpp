/*
 * Holds one server lock handle and answers whether a runner may be edited on this machine. A
 * caller gets the handle with ensureHandle, asks checkID and then takes the lock with lock;
 * release gives the handle back. Without a change manager there is no holder, so the handle stays
 * 0 and lock refuses.
 */
#include "RunnerChangeLock.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/main/clsMainData.h>
#include <function/facade/basStandardFunction.h>
#include <system/network/clsNetwork.h>
#include <system/send/LockHandleHolder.h>
#include <system/send/clsChangeManager.h>

RunnerChangeLock::RunnerChangeLock(basStandardFunction& refs)
    : m_refs(refs)
{
    if (refs.changeManager)
        m_holder = std::make_unique<LockHandleHolder>(*refs.changeManager, LockHandleHolder::Target::RunnerID);
}

// Defined here because destroying the unique_ptr needs the full LockHandleHolder type, which the
// header only declares.
RunnerChangeLock::~RunnerChangeLock() = default;

qint32 RunnerChangeLock::ensureHandle()
{
    if (m_holder && m_holder->handle() == 0)
        m_holder->getHandle();
    return handle();
}

qint32 RunnerChangeLock::handle() const
{
    return m_holder ? m_holder->handle() : 0;
}

void RunnerChangeLock::release()
{
    if (m_holder)
        m_holder->releaseHandle();
}

qint32 RunnerChangeLock::ownIndex() const
{
    return m_refs.network ? m_refs.network->MyClientIndex() : 0;
}

qint32 RunnerChangeLock::lockOwner(qint32 id) const
{
    return m_refs.changeManager ? m_refs.changeManager->LockStatusID(id) : 0;
}

QString RunnerChangeLock::lockCheck(qint32 id) const
{
    const qint32 owner = lockOwner(id);
    if (owner == 0 || owner == ownIndex())
        return QString();
    const QString name = m_refs.network ? m_refs.network->ClientName(owner) : QString();
    return QStringLiteral("そのＩＤは") + name + QStringLiteral("によりロックされています");
}

QString RunnerChangeLock::checkID(qint32 id, const QString& missingText) const
{
    // Existence comes first, so the lock owner is not looked up for an ID that no runner has.
    if (!m_refs.mainData || m_refs.mainData->IsEmptyID(id))
        return missingText;
    return lockCheck(id);
}

bool RunnerChangeLock::lock(qint32 id)
{
    // The holder answers 0 for success.
    return m_holder && m_holder->lock(id) == 0;
}

void RunnerChangeLock::unlock(qint32 id)
{
    if (m_holder)
        m_holder->unlock(id);
}

std::optional<qint32> RunnerChangeLock::idOf(const QString& text)
{
    return NumberText::toWholeNumber(CbasGeneral::ToHalfWidth(text));
}
