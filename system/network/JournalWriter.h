#pragma once

#include "basFileControl.h"

#include <QStringList>
#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Appends the change records the server takes to its journal on a thread of
// its own. While the disk flushes one write, the server goes on reading the
// stations' messages, and what it hands over meanwhile goes into the next
// write: a busy line gets one flush for many changes, and no station waits
// for another's flush to be read.
//
// Bodies are written in the order they were handed over; the results come
// back in that order too. The owner keeps the changes themselves and pairs
// them with the results it takes.
class JournalWriter {
public:
    using Results = std::vector<basFileControl::ChangeAppend>;

    // Called on the writer's thread after each write; it may only post.
    explicit JournalWriter(std::function<void()> written);
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Queues one body of records (as ChangeJournal::Append takes them).
    void hand(const QString& body);
    // Starts writing what is queued into the journal, unless a write is
    // under way (it carries on with the queue). A damaged journal is not
    // written to: each body fails as the server reports it.
    void start(basFileControl::ChangeJournal* journal, bool damaged);
    // A new journal: a damaged end found in the last one is not this one's.
    // Only while idle.
    void forgetDamage();
    // Waits until everything queued is written (or failed).
    void waitIdle();
    bool idle() const;
    // The results of the writes done so far, in the order of the bodies.
    Results takeResults();

    static basFileControl::ChangeAppend damagedResult();

private:
    void run(basFileControl::ChangeJournal* journal, bool damaged);

    std::function<void()> m_written;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    QStringList m_queued;
    Results m_results;
    bool m_running = false;
    bool m_damaged = false; // a write could not be cut off again
    // Last, so that its thread is joined before the rest goes.
    QThreadPool m_thread;
};
