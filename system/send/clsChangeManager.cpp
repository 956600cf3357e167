/*
 * Turns lock operations into text for the server. Questions go out as a command name, a semicolon
 * and the arguments, and the reply is read as a number or, for the try-locks, as two fields.
 * Releases and unlocks are built as messages and sent without waiting for a result. No lock state
 * is kept here; callers hold the handles.
 */
#include "clsChangeManager.h"

#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>

#include <common/CbasGeneral.h>

namespace {

// Handle first, then the number to lock: the server tells them apart by position alone.
QString pair(qint32 handle, qint32 target)
{
    return QString::number(handle) + MainLine::FieldSeparator + QString::number(target);
}

} // namespace

clsChangeManager::clsChangeManager(clsNetwork* network)
    : m_network(network)
{
}

QString clsChangeManager::request(const QString& command)
{
    return m_network ? m_network->RequestData(MainLine::ServerIndex, command) : QString();
}

qint32 clsChangeManager::requestNumber(const QString& command)
{
    return MainLine::readNumber(request(command));
}

void clsChangeManager::send(const QString& message)
{
    // The closing "|" is there already; the line never doubles it.
    if (m_network)
        m_network->SendData(MainLine::ServerIndex, message + MainLine::Terminator);
}

qint32 clsChangeManager::GetLockHandle(qint32)
{
    return requestNumber(QStringLiteral("GetLockHandle"));
}

qint32 clsChangeManager::LockStatusGoalNum(qint32 goalNum)
{
    return requestNumber(QStringLiteral("LockStatusGoalNum;") + QString::number(goalNum));
}

qint32 clsChangeManager::LockStatusID(qint32 id)
{
    return requestNumber(QStringLiteral("LockStatusID;") + QString::number(id));
}

qint32 clsChangeManager::LockGoalNum(qint32 handle, qint32 goalNum)
{
    return requestNumber(QStringLiteral("LockGoalNum;") + pair(handle, goalNum));
}

qint32 clsChangeManager::LockID(qint32 handle, qint32 id)
{
    return requestNumber(QStringLiteral("LockID;") + pair(handle, id));
}

void clsChangeManager::ReleaseLockHandle(qint32 handle)
{
    send(MainLine::buildMessage(MainLine::Command::ReleaseHandle, QString::number(handle)));
}

bool clsChangeManager::tryLock(const QString& command, qint32& handle, qint32 target)
{
    // With handle 0 and ID 12 the arguments are 0 and 12. An answer with the fields True and 7
    // stores 7 in the caller's handle and returns true.
    const QString answer = request(command + u';' + pair(handle, target));
    // Without an answer the caller's handle keeps its value.
    if (answer.isEmpty())
        return false;
    const QString comma(MainLine::FieldSeparator);
    // Written before the result is looked at, so a refused lock can still change the handle;
    // callers should check it even after false.
    handle = MainLine::readNumber(CbasGeneral::GetField(answer, 2, comma));
    return CbasGeneral::GetField(answer, 1, comma) == u"True";
}

bool clsChangeManager::TryLockGoalNum(qint32& handle, qint32 goalNum, qint32)
{
    return tryLock(QStringLiteral("TryLockGoalNum"), handle, goalNum);
}

bool clsChangeManager::TryLockID(qint32& handle, qint32 id, qint32)
{
    return tryLock(QStringLiteral("TryLockID"), handle, id);
}

void clsChangeManager::UnlockGoalNum(qint32 handle, qint32 goalNum)
{
    send(MainLine::buildMessage(MainLine::Command::UnlockGoalNum, pair(handle, goalNum)));
}

void clsChangeManager::UnlockID(qint32 handle, qint32 id)
{
    // Nothing reports back whether the unlock took effect; LockHandleHolder removes the number
    // from its list regardless.
    send(MainLine::buildMessage(MainLine::Command::UnlockID, pair(handle, id)));
}
