#pragma once

#include <QString>

#include <memory>
#include <optional>

class LockHandleHolder;
class basStandardFunction;

// The lock side of the windows that change runners: one lock handle from the
// server's lock manager for the window's life, the check whether a runner may
// be edited on this machine, and the runner IDs locked under the handle.
// Every question waits for the server's answer with the event loop running.
class RunnerChangeLock {
public:
    explicit RunnerChangeLock(basStandardFunction& refs);
    ~RunnerChangeLock();
    RunnerChangeLock(const RunnerChangeLock&) = delete;
    RunnerChangeLock& operator=(const RunnerChangeLock&) = delete;

    static inline const QString NoRunnerText = QStringLiteral("そのＩＤは存在しません");

    // Asks for a handle unless one is held; the handle, 0 when the server
    // gave none (all taken, or this program may not change data).
    qint32 ensureHandle();
    qint32 handle() const;
    // Gives the handle back while the line is up, which frees every lock
    // taken under it; afterwards the handle is 0.
    void release();

    // The empty text when the runner may be edited here; missingText when no
    // runner has the ID; the lock message when another machine locks it. A
    // lock of this machine, by any of its windows, does not stop the check.
    QString checkID(qint32 id, const QString& missingText = NoRunnerText) const;
    // Only the lock part of the check.
    QString lockCheck(qint32 id) const;
    // The machine that locks the ID, 0 when none does.
    qint32 lockOwner(qint32 id) const;
    qint32 ownIndex() const;

    // True when the ID is locked now under this handle. The server refuses an
    // ID that any handle locks, this one's included.
    bool lock(qint32 id);
    void unlock(qint32 id);

    // The text of an ID box as an ID: a decimal number (full-width digits,
    // blanks around it, a sign, a point and an exponent allowed) rounded
    // halves to even; nothing when it is no number or outside 32 bits.
    static std::optional<qint32> idOf(const QString& text);

private:
    basStandardFunction& m_refs;
    std::unique_ptr<LockHandleHolder> m_holder;
};
