#pragma once

// Library-internal: the reads an MTR catch-up holds back, and those it
// registered.

#include "EmitReadingTypes.h"
#include "MtrNumbering_p.h"

#include <system/network/LineClock.h>

#include <deque>
#include <functional>
#include <vector>

// Holds real-time reads while something owed comes before them, gives them
// back to be registered in the terminal's package order once nothing does,
// and lets the same read of a terminal be registered at most once. What is
// owed it is told at each call; what is to be registered it returns. No read
// waits longer than HeldReadMs after the catch-up last moved on: then the
// wait runs out, which it tells, and an owed read holds none back until the
// next catch-up begins.
class MtrHeldReads {
public:
    static constexpr int HeldReadMs = 3000;

    using Reads = std::vector<EmitMtrDataPtr>;
    // What comes before a read now: the terminal on the line, whether its
    // status is owed, the packages it owes, and its numbers; and whether
    // messages of other terminals wait for a status that may never come
    // (the wait runs for them too).
    struct Owed {
        qint32 terminal = -1;
        bool statusPending = false;
        const std::vector<quint32>* packages = nullptr;
        MtrNumbering numbers;
        bool othersWait = false;
    };

    // One read, whichever way it came: the same package of the same card
    // with the same punches.
    static bool sameRead(const clsEmitMtrData& a, const clsEmitMtrData& b);
    // The reads in the order the terminal numbered them.
    static void inTerminalOrder(Reads& reads, const MtrNumbering& numbers);

    // timedOut: the wait ran out; the catch-up then takes every held read
    // (releaseAll).
    explicit MtrHeldReads(std::function<void()> timedOut);
    void setLineClock(LineClock* clock);

    int count() const { return int(m_held.size()); }
    bool empty() const { return m_held.empty(); }
    // The terminal's read under the package is held.
    bool holds(qint32 terminal, quint32 package) const;
    bool alreadyRegistered(const clsEmitMtrData& read) const;
    // The read last registered under the terminal's package, if any.
    EmitMtrDataPtr registeredUnder(qint32 terminal, quint32 package) const;

    // True when the same read of its terminal was not registered before:
    // it is registered from now on.
    bool admit(const EmitMtrDataPtr& read);
    // A real-time read: held, or returned (with the held reads nothing owed
    // comes before any longer) to be registered, in package order.
    Reads take(const EmitMtrDataPtr& read, const Owed& owed);
    // The held reads nothing owed comes before, to be registered.
    Reads release(const Owed& owed);
    // Every held read, to be registered, in package order.
    Reads releaseAll(const Owed& owed);
    // Every held read, given up unregistered.
    Reads takeHeld();
    // The reads held for any terminal but the one that comes, to be
    // registered now.
    Reads letGoOf(qint32 coming, const MtrNumbering& numbers);
    // A catch-up begins: owed reads hold reads back again.
    void keepOrder() { m_keepOrder = true; }
    // Runs the wait while a read is held or others wait.
    void watch(bool othersWait);
    // Nothing is held or known registered.
    void clear();

private:
    bool mustHold(const clsEmitMtrData& read, const Owed& owed) const;
    // The held reads from the first, in package order: all, or those
    // nothing owed comes before.
    Reads releaseFront(bool all, const Owed& owed);
    void onRunOut();

    std::function<void()> m_timedOut;
    std::vector<EmitMtrDataPtr> m_held;
    LineClock::Timer m_release{[this] { onRunOut(); }};
    // Not after a catch-up stalled, until the next one begins.
    bool m_keepOrder = true;
    // The reads registered, newest last; kept to a bound.
    std::deque<EmitMtrDataPtr> m_registered;
};
