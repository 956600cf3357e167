/*
 * Turns requests for parts of a terminal's memory into queued package requests and collects the
 * answers. Package ranges, from a session or given outright, are queued whole and end with the
 * answer for their last package. Time searches queue one package at a time, and each answer
 * decides the next: step back to a read before the start, narrow down to the first read in range,
 * then collect forwards. The four searches share one request queue and one id counter, so an
 * answer counts only for the running search whose id asked for it. Results leave through the two
 * callbacks, whose false return means no member may be touched afterwards.
 */
#include "MtrMemorySearch_p.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A time search steps back this many packages while it has not yet found a
// message from before its start.
constexpr qint64 BackwardStep = 32;

} // namespace

MtrMemorySearch::MtrMemorySearch(MtrCatchUp& requests, Ended ended, Fetched fetched)
    : m_requests(requests)
    , m_ended(std::move(ended))
    , m_fetched(std::move(fetched))
{
}

void MtrMemorySearch::cancel()
{
    m_session.running = false;
    m_time.running = false;
    forgetStaleRequests();
}

// Clearing the two operator searches first lets the clean-up inside the finish call drop their
// requests too; they end without a result, while a running fetch hands over what it has so far.
void MtrMemorySearch::stop()
{
    m_session.running = false;
    m_time.running = false;
    if (m_packages.running)
        finishPackages(true);
    else if (m_since.running)
        finishTime(m_since, true);
}

void MtrMemorySearch::forgetStaleRequests()
{
    // The id alone is not enough, as an ended search keeps its id until the next one replaces it;
    // the running flag tells them apart.
    m_requests.keepSearches([this](quint64 search) {
        return (m_session.running && search == m_session.id) || (m_time.running && search == m_time.id)
            || (m_packages.running && search == m_packages.id) || (m_since.running && search == m_since.id);
    });
}

bool MtrMemorySearch::finishSession()
{
    m_session.running = false;
    // Copied out because the callback may begin a new search, which resets m_session while the
    // result is still being read.
    const EmitMtrDataList result = m_session.result;
    forgetStaleRequests();
    return m_ended(result, false);
}

bool MtrMemorySearch::finishPackages(bool stopped)
{
    m_packages.running = false;
    const EmitMtrDataList result = m_packages.result;
    forgetStaleRequests();
    // The fetch callback is optional, and calling an empty std::function throws; without one the
    // reader counts as still there.
    return !m_fetched || m_fetched(result, stopped);
}

void MtrMemorySearch::packages(quint32 first, quint32 last, const MtrNumbering& numbers)
{
    m_packages = SessionSearch{};
    m_packages.running = true;
    m_packages.id = ++m_lastSearchId;
    m_packages.first = first;
    m_packages.last = last;
    const qint64 from = std::max<qint64>(numbers.position(first), 0);
    const qint64 to = std::min(numbers.position(last), numbers.newestPosition());
    if (from > to) {
        finishPackages(false);
        return;
    }
    // Counts distances from the oldest package, not package numbers, so a range across the wrap
    // works: with oldest 4294967290, distance 10 gives package 4.
    for (qint64 at = from; at <= to; ++at)
        m_requests.queue(numbers.status->OldestPackageNumber() + quint32(at), m_packages.id);
    // The end is recognised by the answer for this exact number, so it must be one that was
    // queued. With memory holding 100 to 120, a request for 90 to 130 queues 100 to 120, and last
    // becomes 120 instead of 130.
    m_packages.last = numbers.status->OldestPackageNumber() + quint32(to);
    m_requests.searchStarts();
}

bool MtrMemorySearch::finishTime(TimeSearch& search, bool stopped)
{
    search.running = false;
    const EmitMtrDataList result = search.result;
    forgetStaleRequests();
    // Both time searches share this code; which object was passed decides the callback.
    if (&search == &m_since)
        return !m_fetched || m_fetched(result, stopped);
    return m_ended(result, true);
}

bool MtrMemorySearch::queueAtPosition(qint64 at, quint64 search, const MtrNumbering& numbers)
{
    // Steps of a search are reckoned in 64 bits; one below the oldest, or
    // beyond what 32 bits number, is no package.
    if (!numbers.status || at < 0 || at > std::numeric_limits<qint32>::max())
        return false;
    return m_requests.queue(numbers.status->OldestPackageNumber() + quint32(at), search);
}

void MtrMemorySearch::session(int sessionNumber, const MtrNumbering& numbers)
{
    m_session = SessionSearch{};
    m_session.running = true;
    m_session.id = ++m_lastSearchId;
    forgetStaleRequests();

    const clsEmitMtrStatus& status = *numbers.status;
    if (sessionNumber == 0) {
        m_session.first = status.CurrentSessionStartNumber();
        m_session.last = numbers.recent;
    } else {
        // A previous session ends just before the next newer one starts: if session 2 starts at 40
        // and session 1 at 55, session 2 is 40 to 54. If both start at 55, last is 54, below
        // first, and the search ends empty.
        m_session.first = status.PreviousSessionStartNumber(sessionNumber);
        m_session.last = (sessionNumber == 1 ? status.CurrentSessionStartNumber()
                                             : status.PreviousSessionStartNumber(sessionNumber - 1))
                         - 1u;
    }
    // A session that holds no package (none recorded, or a current session
    // with no read yet) has nothing to wait for.
    if ((m_session.first == 0 && !numbers.mayAsk(0))
        || numbers.position(m_session.first) > numbers.position(m_session.last)) {
        finishSession();
        return;
    }
    // Only what memory can hold is asked for: below the oldest package the
    // queue refuses anyway, and a damaged status must not make the queue
    // take billions of numbers.
    const qint64 from = std::max<qint64>(numbers.position(m_session.first), 0);
    const qint64 to = std::min(numbers.position(m_session.last), numbers.newestPosition());
    for (qint64 at = from; at <= to; ++at)
        m_requests.queue(status.OldestPackageNumber() + quint32(at), m_session.id);
    m_requests.searchStarts();
}

void MtrMemorySearch::timestamp(TimeValue startDate, TimeValue endDate, const EmitMtrDataPtr& newest,
                                const EmitMtrDataList& anchors)
{
    startTime(m_time, startDate, endDate, newest, anchors);
}

void MtrMemorySearch::readsSince(TimeValue startDate, const EmitMtrDataPtr& newest, const EmitMtrDataList& anchors)
{
    startTime(m_since, startDate, TimeValue::fromMilliseconds(TimeValue::MaxMilliseconds), newest, anchors);
}

void MtrMemorySearch::startTime(TimeSearch& search, TimeValue startDate, TimeValue endDate,
                                const EmitMtrDataPtr& newest, const EmitMtrDataList& anchors)
{
    search = TimeSearch{};
    search.running = true;
    search.id = ++m_lastSearchId;
    search.start = startDate;
    search.end = endDate;
    search.upper = newest;
    forgetStaleRequests();

    // Anchors fall in time, so the last one not before the start becomes upper and the first one
    // before it lower. With anchors at 12:00, 11:00 and 10:00 and a start of 10:30, the bounds are
    // 11:00 and 10:00.
    for (const EmitMtrDataPtr& anchor : anchors) {
        if (anchor->TimeStampTime() < startDate) {
            search.lower = anchor;
            break;
        }
        search.upper = anchor;
    }
    // Upper itself is fetched first, even though it is known, because only an answer drives the
    // steps.
    if (search.upper && m_requests.queue(search.upper->PackageNumber(), search.id)) {
        m_requests.searchStarts();
        return;
    }
    finishTime(search);
}

bool MtrMemorySearch::answer(const EmitMtrDataPtr& m, const MtrNumbering& numbers)
{
    const quint32 package = m->PackageNumber();
    if (m_session.running && m_requests.answersSearch(m_session.id, package)) {
        const qint64 at = numbers.position(package);
        if (at >= numbers.position(m_session.first) && at <= numbers.position(m_session.last))
            m_session.result.append(m);
        // A false return must leave at once, before the other searches are looked at.
        if (package == m_session.last && !finishSession())
            return false;
    }
    if (m_packages.running && m_requests.answersSearch(m_packages.id, package)) {
        const qint64 at = numbers.position(package);
        if (at >= numbers.position(m_packages.first) && at <= numbers.position(m_packages.last))
            m_packages.result.append(m);
        if (package == m_packages.last && !finishPackages(false))
            return false;
    }
    if (m_since.running && m_requests.answersSearch(m_since.id, package) && !stepTime(m_since, m, numbers))
        return false;
    if (m_time.running && m_requests.answersSearch(m_time.id, package))
        return stepTime(m_time, m, numbers);
    return true;
}

bool MtrMemorySearch::stepTime(TimeSearch& s, const EmitMtrDataPtr& m, const MtrNumbering& numbers)
{
    // Every step is reckoned as a distance from the oldest package in
    // memory, so numbers near 2^32 and a wrap to 0 step as any others.
    const auto position = [&](quint32 number) { return numbers.position(number); };
    const qint64 package = position(m->PackageNumber());
    const bool beforeStart = m->TimeStampTime() < s.start;

    // No read before the start is known yet. From upper at distance 70 the requests go to 38, 6
    // and then 0, since -26 is refused. If 0 is not before the start either, the marker is set and
    // 0 is asked for again, this time to be collected.
    if (!s.lower && !s.lowerIsMarker) {
        if (!beforeStart) {
            if (package < position(s.upper->PackageNumber()))
                s.upper = m;
            const qint64 upper = position(s.upper->PackageNumber());
            if (!queueAtPosition(upper - BackwardStep, s.id, numbers)) {
                if (upper == 0)
                    s.lowerIsMarker = true;
                queueAtPosition(0, s.id, numbers);
            }
        } else {
            s.lower = m;
            const qint64 upper = position(s.upper->PackageNumber());
            if (upper == package + 1)
                queueAtPosition(upper, s.id, numbers);
            else
                queueAtPosition(upper - std::max<qint64>((upper - package) / 2, 1), s.id, numbers);
        }
        return true;
    }

    if (!s.lowerIsMarker && position(s.upper->PackageNumber()) != position(s.lower->PackageNumber()) + 1) {
        bool narrowed = false;
        if (position(s.lower->PackageNumber()) < package && package < position(s.upper->PackageNumber())) {
            (beforeStart ? s.lower : s.upper) = m;
            narrowed = true;
        }
        const qint64 lower = position(s.lower->PackageNumber());
        const qint64 upper = position(s.upper->PackageNumber());
        if (upper == lower + 1) {
            queueAtPosition(upper, s.id, numbers);
            return true;
        }
        // After an answer that became upper this is half the gap; after one that became lower the
        // distance is 0, so the step is 1 and the package just below upper comes next.
        const qint64 step = std::max<qint64>((package - lower) / 2, 1);
        // Ends a search that would repeat its last request. If the newest read, at 50, is itself
        // before the start, both bounds are 50 and 49 is asked for; its answer narrows nothing and
        // leads to 49 again, so the result is empty.
        if (upper - step == package && !narrowed)
            return finishTime(s);
        queueAtPosition(upper - step, s.id, numbers);
        return true;
    }

    // The bounds no longer change here, so later answers come straight to this step, one package
    // after another, until a read is past the end or the newest is reached.
    if (m->TimeStampTime() <= s.end) {
        s.result.append(m);
        if (m->PackageNumber() != numbers.recent) {
            m_requests.queue(m->PackageNumber() + 1u, s.id);
            return true;
        }
    }
    return finishTime(s);
}
