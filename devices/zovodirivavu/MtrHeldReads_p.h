#pragma once

// Library-internal: the reads an MTR catch-up holds back, and those it
// registered.

#include "EmitReadingTypes.h"

#include <system/network/LineClock.h>

#include <deque>
#include <functional>
#include <vector>

// Holds real-time reads while something owed comes before them, registers
// them in the terminal's package order once nothing does, and registers the
// same read of a terminal at most once. No read waits longer than HeldReadMs
// after the catch-up last moved on: then every held read goes, and an owed
// read holds none back until the next catch-up begins.
class MtrHeldReads {
public:
    static constexpr int HeldReadMs = 3000;

    struct Hooks {
        // Registers a read; false when the reader went with it.
        std::function<bool(const EmitMtrDataPtr&)> registerRead;
        // Something owed (a status, or a read before it) comes before the
        // read.
        std::function<bool(const clsEmitMtrData&)> behindOwed;
        // Distance of a package from the oldest one in memory.
        std::function<qint64(quint32)> position;
        // Messages of other terminals wait for a status that may never come:
        // the wait runs for them too.
        std::function<bool()> othersWait;
        // The wait ran out and every held read went: the messages that wait
        // are told; false when the reader went.
        std::function<bool()> ranOut;
    };

    // One read, whichever way it came: the same package of the same card
    // with the same punches.
    static bool sameRead(const clsEmitMtrData& a, const clsEmitMtrData& b);

    explicit MtrHeldReads(Hooks hooks);
    void setLineClock(LineClock* clock);

    int count() const { return int(m_held.size()); }
    bool empty() const { return m_held.empty(); }
    // The terminal's read under the package is held.
    bool holds(qint32 terminal, quint32 package) const;
    bool alreadyRegistered(const clsEmitMtrData& read) const;
    // The read last registered under the terminal's package, if any.
    EmitMtrDataPtr registeredUnder(qint32 terminal, quint32 package) const;
    // The reads in the order the terminal numbered them.
    void inTerminalOrder(std::vector<EmitMtrDataPtr>& reads) const;

    // The read goes to the reader unless the same read of its terminal went
    // before; false when the reader went.
    bool deliver(const EmitMtrDataPtr& read);
    // A real-time read to register now or hold; false when the reader went.
    bool take(const EmitMtrDataPtr& read);
    // Registers the held reads nothing owed comes before.
    bool release();
    // Registers every held read, in package order.
    bool releaseAll();
    // The held reads, given up unregistered.
    std::vector<EmitMtrDataPtr> takeHeld();
    // The reads held for any terminal but the one that comes go now.
    bool letGoOf(qint32 coming);
    // A catch-up begins: owed reads hold reads back again.
    void keepOrder() { m_keepOrder = true; }
    // Runs the wait while a read is held or others wait.
    void watch();
    // Nothing is held or known registered.
    void clear();

private:
    bool mustHold(const clsEmitMtrData& read) const;
    // Registers the held reads from the first, in package order: all, or
    // those nothing owed comes before.
    bool releaseFront(bool all);
    void onRunOut();

    Hooks m_hooks;
    std::vector<EmitMtrDataPtr> m_held;
    LineClock::Timer m_release{[this] { onRunOut(); }};
    // Not after a catch-up stalled, until the next one begins.
    bool m_keepOrder = true;
    // The reads registered, newest last; kept to a bound.
    std::deque<EmitMtrDataPtr> m_registered;
};
