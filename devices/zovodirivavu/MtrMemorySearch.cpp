#include "MtrMemorySearch_p.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A time search steps back this many packages while it has not yet found a
// message from before its start.
constexpr qint64 BackwardStep = 32;

} // namespace

MtrMemorySearch::MtrMemorySearch(MtrCatchUp& requests, Ended ended)
    : m_requests(requests)
    , m_ended(std::move(ended))
{
}

void MtrMemorySearch::cancel()
{
    m_session.running = false;
    m_time.running = false;
    forgetStaleRequests();
}

void MtrMemorySearch::stop()
{
    m_session.running = false;
    m_time.running = false;
}

void MtrMemorySearch::forgetStaleRequests()
{
    m_requests.keepSearches([this](quint64 search) {
        return (m_session.running && search == m_session.id) || (m_time.running && search == m_time.id);
    });
}

bool MtrMemorySearch::finishSession()
{
    m_session.running = false;
    const EmitMtrDataList result = m_session.result;
    forgetStaleRequests();
    return m_ended(result, false);
}

bool MtrMemorySearch::finishTime()
{
    m_time.running = false;
    const EmitMtrDataList result = m_time.result;
    forgetStaleRequests();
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
    m_time = TimeSearch{};
    m_time.running = true;
    m_time.id = ++m_lastSearchId;
    m_time.start = startDate;
    m_time.end = endDate;
    m_time.upper = newest;
    forgetStaleRequests();

    for (const EmitMtrDataPtr& anchor : anchors) {
        if (anchor->TimeStampTime() < startDate) {
            m_time.lower = anchor;
            break;
        }
        m_time.upper = anchor;
    }
    if (m_time.upper && m_requests.queue(m_time.upper->PackageNumber(), m_time.id)) {
        m_requests.searchStarts();
        return;
    }
    finishTime();
}

bool MtrMemorySearch::answer(const EmitMtrDataPtr& m, const MtrNumbering& numbers)
{
    const quint32 package = m->PackageNumber();
    if (m_session.running && m_requests.answersSearch(m_session.id, package)) {
        const qint64 at = numbers.position(package);
        if (at >= numbers.position(m_session.first) && at <= numbers.position(m_session.last))
            m_session.result.append(m);
        if (package == m_session.last && !finishSession())
            return false;
    }
    if (m_time.running && m_requests.answersSearch(m_time.id, package))
        return stepTime(m, numbers);
    return true;
}

bool MtrMemorySearch::stepTime(const EmitMtrDataPtr& m, const MtrNumbering& numbers)
{
    // Every step is reckoned as a distance from the oldest package in
    // memory, so numbers near 2^32 and a wrap to 0 step as any others.
    TimeSearch& s = m_time;
    const auto position = [&](quint32 number) { return numbers.position(number); };
    const qint64 package = position(m->PackageNumber());
    const bool beforeStart = m->TimeStampTime() < s.start;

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
        const qint64 step = std::max<qint64>((package - lower) / 2, 1);
        if (upper - step == package && !narrowed)
            return finishTime();
        queueAtPosition(upper - step, s.id, numbers);
        return true;
    }

    if (m->TimeStampTime() <= s.end) {
        s.result.append(m);
        if (m->PackageNumber() != numbers.recent) {
            m_requests.queue(m->PackageNumber() + 1u, s.id);
            return true;
        }
    }
    return finishTime();
}
