#include "JournalWriter.h"

JournalWriter::JournalWriter(std::function<void()> written)
    : m_written(std::move(written))
{
    m_thread.setMaxThreadCount(1);
    // The thread stays for the next write: starting one costs more than a
    // flush of a fast disk.
    m_thread.setExpiryTimeout(-1);
}

JournalWriter::~JournalWriter()
{
    waitIdle();
    m_thread.waitForDone();
}

void JournalWriter::hand(const QString& body)
{
    const std::lock_guard lock(m_mutex);
    m_queued << body;
}

void JournalWriter::start(basFileControl::ChangeJournal* journal, bool damaged)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_running || m_queued.isEmpty())
            return;
        m_running = true;
    }
    m_thread.start([this, journal, damaged] { run(journal, damaged); });
}

void JournalWriter::run(basFileControl::ChangeJournal* journal, bool damaged)
{
    for (;;) {
        QStringList bodies;
        {
            std::unique_lock lock(m_mutex);
            damaged = damaged || m_damaged;
            if (m_queued.isEmpty()) {
                m_running = false;
                m_idle.notify_all();
                return;
            }
            bodies = std::exchange(m_queued, {});
        }
        Results results;
        if (damaged) {
            results.assign(size_t(bodies.size()), damagedResult());
        } else {
            results = journal->Append(bodies);
            for (const basFileControl::ChangeAppend& result : results)
                damaged = damaged || result.damaged;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_damaged = damaged;
            m_results.insert(m_results.end(), std::make_move_iterator(results.begin()),
                             std::make_move_iterator(results.end()));
        }
        // Told while this run still counts as running: whoever waits for
        // the writer to be idle keeps its owner until the thread let go.
        if (m_written)
            m_written();
    }
}

void JournalWriter::forgetDamage()
{
    const std::lock_guard lock(m_mutex);
    m_damaged = false;
}

void JournalWriter::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running; });
}

bool JournalWriter::idle() const
{
    const std::lock_guard lock(m_mutex);
    return !m_running;
}

JournalWriter::Results JournalWriter::takeResults()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_results, {});
}

basFileControl::ChangeAppend JournalWriter::damagedResult()
{
    basFileControl::ChangeAppend result;
    result.status = Status::failure(
        QStringLiteral("Change.dat の末尾を修復できなかったため、サーバを再起動するまで記録を止めています。"));
    return result;
}
