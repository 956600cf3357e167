#pragma once

// Library-internal: the searches of an MTR terminal's memory.

#include "EmitReadingTypes.h"
#include "MtrCatchUp_p.h"
#include "MtrNumbering_p.h"

#include <common/TimeValue.h>

#include <functional>

// Runs the two searches of an MTR terminal's memory, by session and by time:
// which packages each asks for, and what each answer of its own requests
// adds or asks next. Only answers to a search's own requests move it on: a
// message asked for by the catch-up, or a second answer for the same package,
// would otherwise join the result twice or send the time search off from the
// wrong package. Its requests go through the catch-up's queue, as every
// request on the line does.
class MtrMemorySearch {
public:
    // A search ended with its result (byTime: the time search's); false
    // when the reader went with it.
    using Ended = std::function<bool(const EmitMtrDataList& result, bool byTime)>;
    // The reads fetched for the station itself ended; stopped: the terminal
    // left before all came. False when the reader went with it.
    using Fetched = std::function<bool(const EmitMtrDataList& result, bool stopped)>;

    MtrMemorySearch(MtrCatchUp& requests, Ended ended, Fetched fetched = {});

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

    MtrCatchUp& m_requests;
    Ended m_ended;
    Fetched m_fetched;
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
