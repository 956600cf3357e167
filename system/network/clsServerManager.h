#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <functional>

// One record lock: who holds it, through which handle, on which target
// ("I" and a runner ID, or "G" and a goal number).
struct clsLockItem {
    qint32 MachineNo = 0;
    qint32 HandleID = 0;
    QString LockTarget;
};

// The server's table of record locks. Edit windows anywhere on the line take
// a lock handle and lock runner IDs and goal numbers through it, so that no
// two operators edit the same record at once. Locks are advisory.
//
// A handle acts only for the station that owns it (the requester given to
// GetLockHandle): a station that reconnects gets a new index, so a handle it
// kept from before may by now belong to someone else and must not lock,
// unlock or release anything there.
class clsServerManager {
public:
    static constexpr qint32 HandleCount = 100;

    // The program type a client declared (the server's own for -1); a
    // program that may not change data gets no handle.
    using ProgramTypeLookup = std::function<QString(qint32 clientIndex)>;

    explicit clsServerManager(ProgramTypeLookup programTypeOf = {});

    // A free handle now owned by the requester, or 0.
    qint32 GetLockHandle(qint32 requester);
    // Frees the handle and its locks when the requester owns it.
    void ReleaseLockHandle(qint32 handle, qint32 requester);
    // Releases every handle the client owns (it left, or the server reloads).
    void LockClear(qint32 clientIndex);
    // The holder's index (-1 for the server process), 0 when free.
    qint32 LockStatusID(qint32 id) const;
    qint32 LockStatusGoalNum(qint32 goalNum) const;
    // 1 locked now, 0 refused.
    qint32 LockID(qint32 handle, qint32 id, qint32 requester);
    qint32 LockGoalNum(qint32 handle, qint32 goalNum, qint32 requester);
    void UnlockID(qint32 handle, qint32 id, qint32 requester);
    void UnlockGoalNum(qint32 handle, qint32 goalNum, qint32 requester);
    // Gets a handle first when handle is 0 and writes it back.
    bool TryLockID(qint32& handle, qint32 id, qint32 requester);
    bool TryLockGoalNum(qint32& handle, qint32 goalNum, qint32 requester);

    // The owner of a handle; 0 when it is free or out of range.
    qint32 handleOwner(qint32 handle) const;

    // The wire side --------------------------------------------------------

    // True for the request commands answered here.
    static bool isLockRequest(const QString& command);
    // The answer text for a lock request from requester; never empty for a
    // lock request, "" for any other command.
    QString answerRequest(const QString& command, const QString& arguments, qint32 requester);
    // ReleaseHandle, UnlockID and UnlockGoalNum messages from sender; false
    // for any other command.
    bool handleMessage(const QString& command, const QString& body, qint32 sender);

private:
    struct Handle {
        qint32 owner = 0; // 0: free
        QHash<QString, clsLockItem> items;
    };

    static QString idKey(qint32 id);
    static QString goalKey(qint32 goalNum);
    bool ownedBy(qint32 handle, qint32 requester) const;
    void release(qint32 handle);
    qint32 lock(qint32 handle, const QString& key, qint32 requester);
    void unlock(qint32 handle, const QString& key, qint32 requester);
    qint32 status(const QString& key) const;
    bool tryLock(qint32& handle, const QString& key, qint32 requester);

    ProgramTypeLookup m_programTypeOf;
    QHash<QString, clsLockItem> m_locks;
    std::array<Handle, HandleCount + 1> m_handles; // index 0 unused
};
