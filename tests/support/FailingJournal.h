#pragma once

#include <system/network/basFileControl.h>

#include <QTemporaryDir>

#include <atomic>
#include <memory>

// A disk that a test takes away and gives back while the server runs, as a
// folder made read-only or a full disk would: while it is away no write of
// the journal reaches the file, and records that the journal refuses for
// what they hold are still refused for that, as on a real disk.
struct FailingDisk {
    std::atomic<bool> away = false;
    QString reason = QStringLiteral("Read-only file system");
};

// Change.dat of the event on the disk above.
class FailingJournal : public basFileControl::ChangeJournal {
public:
    FailingJournal(const QString& folder, std::shared_ptr<FailingDisk> disk)
        : ChangeJournal(folder)
        , m_disk(std::move(disk))
        , m_scratch(m_scratchFolder.path())
    {
    }
    std::vector<basFileControl::ChangeAppend> Append(const QStringList& bodies) override
    {
        if (!m_disk->away)
            return ChangeJournal::Append(bodies);
        // The records are judged as the journal judges them, on a file that
        // no one reads; whatever it would have written fails.
        std::vector<basFileControl::ChangeAppend> results = m_scratch.Append(bodies);
        for (basFileControl::ChangeAppend& result : results) {
            if (!result.ok())
                continue;
            result.stored.clear();
            result.status = Status::failure(
                QStringLiteral("ファイルに書き込めませんでした。\n%1/Change.dat\n%2").arg(folder(), m_disk->reason));
        }
        return results;
    }

private:
    std::shared_ptr<FailingDisk> m_disk;
    QTemporaryDir m_scratchFolder;
    basFileControl::ChangeJournal m_scratch;
};
