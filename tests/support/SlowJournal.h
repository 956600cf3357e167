#pragma once

#include <system/network/basFileControl.h>

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// A disk that takes its time: each write waits until the test lets it go
// (a test that fails must not hang, so at most 20 s).
struct SlowDisk {
    std::mutex mutex;
    std::condition_variable changed;
    int allowed = 0; // writes let go so far
    int started = 0;
    int writing = 0;
    bool freedWhileWriting = false;

    void letGo(int writes = 1000)
    {
        const std::lock_guard lock(mutex);
        allowed = writes;
        changed.notify_all();
    }
    bool isWriting()
    {
        const std::lock_guard lock(mutex);
        return writing > 0;
    }
};

// The journal on a slow disk: Change.dat itself, each write held first.
class SlowJournal : public basFileControl::ChangeJournal {
public:
    SlowJournal(const QString& folder, std::shared_ptr<SlowDisk> disk)
        : ChangeJournal(folder)
        , m_disk(std::move(disk))
    {
    }
    ~SlowJournal() override
    {
        const std::lock_guard lock(m_disk->mutex);
        if (m_disk->writing > 0)
            m_disk->freedWhileWriting = true;
    }
    std::vector<basFileControl::ChangeAppend> Append(const QStringList& bodies) override
    {
        {
            std::unique_lock lock(m_disk->mutex);
            const int turn = m_disk->started++;
            ++m_disk->writing;
            // A test that waits for the write, running its events, looks again.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
            m_disk->changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_disk->allowed > turn; });
        }
        std::vector<basFileControl::ChangeAppend> results = ChangeJournal::Append(bodies);
        const std::lock_guard lock(m_disk->mutex);
        --m_disk->writing;
        return results;
    }

private:
    std::shared_ptr<SlowDisk> m_disk;
};

