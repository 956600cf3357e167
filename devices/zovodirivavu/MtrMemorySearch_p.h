#pragma once

// Library-internal: the searches of an MTR terminal's memory.

#include "EmitReadingTypes.h"
#include "MtrNumbering_p.h"

#include <common/TimeValue.h>

#include <functional>

// Runs the two searches of an MTR terminal's memory, by session and by time:
// which packages each asks for, and what each answer of its own requests
// adds or asks next. Only answers to a search's own requests move it on: a
// message asked for by the catch-up, or a second answer for the same package,
// would otherwise join the result twice or send the time search off from the
// wrong package.
class MtrMemorySearch {
public:
    struct Hooks {
        // Queues a request for the package for the search; false when it
        // may not be asked.
        std::function<bool(quint32 package, quint64 search)> queue;
        // A search's requests are queued: the first may go.
        std::function<void()> started;
        // Whether the message answers a request of that search; it is then
        // taken.
        std::function<bool(quint64 search, quint32 package)> answers;
        // The requests of searches that no longer run are no one's.
        std::function<void(const std::function<bool(quint64)>& running)> keep;
        // A search ended with its result; false when the reader went with
        // it.
        std::function<bool(const EmitMtrDataList&)> sessionFinished;
        std::function<bool(const EmitMtrDataList&)> timeFinished;
        // The packages fetched for the station itself; stopped: the
        // terminal left before all came. False when the reader went.
        std::function<bool(const EmitMtrDataList&, bool stopped)> packagesFinished;
    };

    explicit MtrMemorySearch(Hooks hooks);

    // Session 0 (current) to 7, a status known: ends at once when there is
    // nothing to fetch.
    void session(int sessionNumber, const MtrNumbering& numbers);
    // newest: the newest message known; anchors: messages in falling order
    // of their time stamps.
    void timestamp(TimeValue startDate, TimeValue endDate, const EmitMtrDataPtr& newest,
                   const EmitMtrDataList& anchors);
    // The packages first to last, a status known, fetched for the station
    // itself: the operator's searches do not cancel it. Ends at once when
    // there is nothing to fetch.
    void packages(quint32 first, quint32 last, const MtrNumbering& numbers);
    // The reads from a time on, newest and anchors as for the time search,
    // fetched for the station itself, as packages are.
    void readsSince(TimeValue startDate, const EmitMtrDataPtr& newest, const EmitMtrDataList& anchors);
    bool fetchingPackages() const { return m_packages.running || m_since.running; }
    // Both searches stop; their requests are no one's.
    void cancel();
    // Every search stops, the terminal's memory being another's.
    void stop();
    // A message from the memory of the terminal on the line; false when the
    // reader went with a search's end.
    bool answer(const EmitMtrDataPtr& message, const MtrNumbering& numbers);

private:
    struct TimeSearch;
    bool finishSession();
    bool finishPackages(bool stopped);
    bool finishTime(TimeSearch& search, bool stopped = false);
    void forgetStaleRequests();
    // The package at this distance from the oldest in memory (a step onto 0
    // takes the package after it); false when that lies below the oldest.
    bool queueAtPosition(qint64 position, quint64 search, const MtrNumbering& numbers);
    void startTime(TimeSearch& search, TimeValue startDate, TimeValue endDate, const EmitMtrDataPtr& newest,
                   const EmitMtrDataList& anchors);
    bool stepTime(TimeSearch& search, const EmitMtrDataPtr& message, const MtrNumbering& numbers);

    Hooks m_hooks;
    quint64 m_lastSearchId = 0;

    // The session search, and the fetch of packages, which collects the same
    // way.
    struct SessionSearch {
        bool running = false;
        quint64 id = 0;
        EmitMtrDataList result;
        quint32 first = 0;
        quint32 last = 0;
    };
    SessionSearch m_session;
    SessionSearch m_packages;

    struct TimeSearch {
        bool running = false;
        quint64 id = 0;
        EmitMtrDataList result;
        TimeValue start;
        TimeValue end;
        EmitMtrDataPtr lower;
        // The search reached the oldest package without finding one before
        // the start, and collects from there.
        bool lowerIsMarker = false;
        EmitMtrDataPtr upper;
    };
    // The operator's time search, and the station's own fetch of the reads
    // from a time on.
    TimeSearch m_time;
    TimeSearch m_since;
};
