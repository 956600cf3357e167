#include "MtrRequests_p.h"

#include <algorithm>
#include <utility>

namespace {

// More requests than this are forgotten, oldest first.
constexpr size_t AskedBound = 4096;

} // namespace

MtrRequests::MtrRequests(Line line)
    : m_line(std::move(line))
{
}

void MtrRequests::setLineClock(LineClock* clock)
{
    m_quietWatch.setClock(clock);
    m_answerWait.setClock(clock);
}

std::vector<quint32> MtrRequests::waitingRequests() const
{
    std::vector<quint32> packages;
    for (const Request& request : m_queue)
        packages.push_back(request.package);
    return packages;
}

bool MtrRequests::waiting(quint32 package) const
{
    return std::any_of(m_queue.begin(), m_queue.end(), [&](const Request& r) { return r.package == package; });
}

bool MtrRequests::queue(quint32 package, quint64 search)
{
    if (!m_queueOpen)
        return false;
    m_queue.push_back({package, search});
    return true;
}

void MtrRequests::queueFirst(quint32 package)
{
    if (!waiting(package))
        m_queue.push_front({package, 0});
}

void MtrRequests::sendNext()
{
    if (m_queue.empty())
        return;
    const Request next = m_queue.front();
    m_queue.pop_front();
    sent(next.package, next.search);
}

void MtrRequests::ask(quint32 package)
{
    sent(package, 0);
}

void MtrRequests::sent(quint32 package, quint64 search)
{
    if (!m_line.send(package))
        return;
    // A package whose request ran out before waits longer for its answer.
    const qint32 terminal = m_terminal;
    const auto before = std::count_if(m_asked.begin(), m_asked.end(), [&](const Asked& a) {
        return a.counted && a.terminal == terminal && a.package == package;
    });
    const qint64 now = m_answerWait.msecs();
    m_asked.push_back({terminal, package, search, now, now, int(std::min<qint64>(before, 2))});
    if (m_asked.size() > AskedBound)
        m_asked.pop_front();
    watchAnswers();
}

bool MtrRequests::asked(qint32 terminal, quint32 package) const
{
    return std::any_of(m_asked.begin(), m_asked.end(), [&](const Asked& a) {
        return a.package == package && (a.terminal < 0 || a.terminal == terminal);
    });
}

bool MtrRequests::askedOfAnother(qint32 terminal, quint32 package) const
{
    return std::any_of(m_asked.begin(), m_asked.end(), [&](const Asked& a) {
        return a.package == package && a.terminal >= 0 && a.terminal != terminal;
    });
}

bool MtrRequests::isOpen(qint32 terminal, quint32 package) const
{
    return std::any_of(m_asked.begin(), m_asked.end(),
                       [&](const Asked& a) { return a.open && a.terminal == terminal && a.package == package; });
}

bool MtrRequests::requested(qint32 terminal, quint32 package) const
{
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [&](const Request& r) { return r.search == 0 && r.package == package; })
           || std::any_of(m_asked.begin(), m_asked.end(), [&](const Asked& a) {
                  return a.open && a.search == 0 && a.terminal == terminal && a.package == package;
              });
}

std::vector<quint32> MtrRequests::takeAnswer(qint32 terminal, quint32 package)
{
    // A request belongs to the terminal it was asked of: a spare behind the
    // same line that gives a message under that number does not answer it.
    const auto it = std::find_if(m_asked.begin(), m_asked.end(), [&](const Asked& a) {
        return a.open && a.package == package && (a.terminal < 0 || a.terminal == terminal);
    });
    if (it == m_asked.end())
        return {};
    it->open = false;
    if (terminal != m_terminal)
        return {};
    // The terminal's pace: how long this answer took from its first request
    // (or from the answer before it, as the terminal answers one at a time).
    const qint64 now = m_answerWait.msecs();
    const auto first = std::find_if(m_asked.begin(), it, [&](const Asked& a) {
        return a.counted && a.terminal == terminal && a.package == package;
    });
    m_paceMs = std::min<qint64>(now - std::max(first != it ? first->sentAt : it->sentAt, m_answeredAt), PaceBoundMs);
    m_answeredAt = now;
    // A terminal answers its requests in the order they came: one asked
    // before this one and still open was passed over, its answer lost or its
    // package no longer held.
    std::vector<quint32> passed;
    for (auto before = m_asked.begin(); before != it; ++before) {
        if (!before->open || before->terminal != terminal)
            continue;
        if (awaited(*before) && !before->counted
            && std::find(passed.begin(), passed.end(), before->package) == passed.end())
            passed.push_back(before->package);
        before->open = false;
        before->counted = true;
    }
    // Counted here, a wait of theirs that ran out counts no more.
    for (const quint32 each : passed)
        std::erase(m_overdue, each);
    return passed;
}

bool MtrRequests::answersSearch(quint64 search, quint32 package)
{
    const auto it = std::find_if(m_asked.begin(), m_asked.end(), [&](const Asked& a) {
        return a.search == search && a.package == package && !a.searchTook;
    });
    if (it == m_asked.end())
        return false;
    it->searchTook = true;
    it->open = false;
    return true;
}

void MtrRequests::keepSearches(const std::function<bool(quint64)>& running)
{
    // What was asked stays asked: a late answer to it is history all the
    // same.
    for (Asked& a : m_asked)
        if (a.search != 0 && !running(a.search))
            a.search = 0;
}

void MtrRequests::forget(quint32 package)
{
    std::erase(m_overdue, package);
    std::erase_if(m_queue, [&](const Request& r) { return r.search == 0 && r.package == package; });
}

void MtrRequests::closeAsked()
{
    for (Asked& a : m_asked)
        a.open = false;
    m_overdue.clear();
}

bool MtrRequests::awaited(const Asked& a) const
{
    return a.open && a.terminal == m_terminal
           && std::find(m_awaited.begin(), m_awaited.end(), a.package) != m_awaited.end();
}

void MtrRequests::watchAnswers()
{
    // The terminal's answers are stuck at the first request still open: the
    // wait runs from its request or from the answer before it, whichever
    // came later, and runners read meanwhile do not put it off. A request
    // asked again waits longer each time, as a late answer may still come.
    const qint32 terminal = m_terminal;
    const auto first = std::find_if(m_asked.begin(), m_asked.end(),
                                    [&](const Asked& a) { return a.open && a.terminal == terminal; });
    if (terminal < 0 || first == m_asked.end()) {
        m_answerWait.stop();
        return;
    }
    // A terminal slow to answer from memory is given twice its own pace: a
    // request asked again into its queue only puts the answers behind it off.
    const qint64 wait = std::max<qint64>(AnswerWaitMs, 2 * m_paceMs);
    const qint64 due = std::max(first->waitFrom, m_answeredAt) + (wait << std::min(first->waits, 2));
    m_answerWait.start(std::max<qint64>(due - m_answerWait.msecs(), 0));
}

void MtrRequests::onAnswerOverdue()
{
    const qint32 terminal = m_terminal;
    const auto first = std::find_if(m_asked.begin(), m_asked.end(),
                                    [&](const Asked& a) { return a.open && a.terminal == terminal; });
    if (first != m_asked.end()) {
        const qint64 now = m_answerWait.msecs();
        if (!awaited(*first)) {
            // Nobody waits for it: the terminal may not hold it.
            first->open = false;
            m_answeredAt = now;
        } else {
            // Asked again once the terminal answers its status: a terminal away
            // (its cable out at its own end) answers neither, and nothing is
            // asked into its silence; one that answers the status and not the
            // request lost the answer, or no longer holds the package, which
            // the status's oldest package may tell at once. The request stays
            // open, as its answer may yet come late.
            ++first->waits;
            first->waitFrom = now;
            if (std::find(m_overdue.begin(), m_overdue.end(), first->package) == m_overdue.end())
                m_overdue.push_back(first->package);
            m_line.askStatus(StatusAsk::Once);
        }
    }
    watchAnswers();
}

std::vector<quint32> MtrRequests::terminalHeard()
{
    std::vector<quint32> unanswered;
    for (const quint32 package : std::exchange(m_overdue, {}))
        if (count(package))
            unanswered.push_back(package);
    return unanswered;
}

bool MtrRequests::count(quint32 package)
{
    // A late answer is taken all the same, as the read is still owed; the
    // request asked again has a wait of its own. One answered meanwhile, or
    // counted as passed over, counts no more.
    const qint32 terminal = m_terminal;
    bool counted = false;
    for (Asked& a : m_asked)
        if (a.open && a.terminal == terminal && a.package == package) {
            counted = counted || !a.counted;
            a.counted = true;
            a.open = false;
        }
    return counted;
}

void MtrRequests::heard()
{
    m_quietWatch.startEvery(QuietStatusMs);
}

void MtrRequests::onQuiet()
{
    if (m_line.askStatus(StatusAsk::IfQuiet))
        m_quietAsked = true;
}

bool MtrRequests::takeQuietAnswer()
{
    return std::exchange(m_quietAsked, false);
}

void MtrRequests::connected()
{
    m_quietAsked = false;
    m_queueOpen = true;
    m_queue.clear();
    closeAsked();
    m_answerWait.stop();
}

void MtrRequests::lineLost()
{
    // No answer comes for what went out: a search's requests are asked again
    // first once the device is back, so a search does not wait for ever.
    for (auto it = m_asked.rbegin(); it != m_asked.rend(); ++it)
        if (it->search != 0 && it->open)
            m_queue.push_front({it->package, it->search});
    closeAsked();
}

void MtrRequests::letGo()
{
    m_overdue.clear();
    m_quietWatch.stop();
    m_answerWait.stop();
}

void MtrRequests::otherSpoke()
{
    closeAsked();
    m_answerWait.stop();
}

void MtrRequests::otherTerminal()
{
    m_paceMs = 0;
    m_queue.clear();
    for (Asked& a : m_asked)
        a.search = 0;
    closeAsked();
    m_answerWait.stop();
}
