#pragma once

#include <common/Result.h>
#include <system/network/JournalWriter.h>

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The backup of the event as this station receives it: for each connection
// a new folder under "BackupData", named by the time it was prepared, that
// holds the event files rebuilt from what the main line delivers. A folder
// is never reused, so no earlier backup is touched. Files are UTF-16LE with
// their byte-order mark, as the server keeps its journal, so that no name
// loses a character. The journal is appended on a thread of its own: what
// arrives while the disk syncs one write goes into the next, so a burst
// costs a few syncs and the copy keeps pace with the server. Every other
// file is replaced whole or not at all. A copy counts as written once it is
// on the disk and its name is synced into its folder. A write or sync that
// fails is reported and kept, and tried again before the next write.
class BackupWriter : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using ErrorReport = std::function<void(const QString& message)>;

    // The backups go under programFolder; an empty clock means the program
    // clock.
    BackupWriter(const QString& programFolder, Clock clock = {}, ErrorReport report = {}, QObject* parent = nullptr);
    ~BackupWriter() override;

    // The folder to keep "BackupData" in: the program folder, unless no
    // backup can be written there (an installed program), then the
    // configuration store's folder.
    static QString writableFolder(const QString& programFolder, const QString& configFolder);

    // The current backup folder with a trailing separator; empty when none
    // is prepared for the current connection.
    QString BackupFolderName() const { return m_folder; }

    // Makes a new folder named "yyyyMMdd_HHmmss"; a name that is taken gets
    // "_" and a counter. A folder that cannot be made is not reported here:
    // the first write into it is.
    void PrepareBackupFolder();
    // The connection has ended: the next arrival goes into a new folder.
    void closeBackup();

    // Each arrival prepares a folder first when there is none.
    void ChangeDataArrival(const std::optional<QStringList>& records);
    void OptionDataArrival(const QString& key, const QStringList& lines);
    // Class.dat, Control.dat, Open.dat, Spare.dat and Startlist.dat.
    void writeEventFile(const QString& fileName, const std::optional<QStringList>& lines);

    // Writes that failed and wait for the next try.
    int pendingCount() const
    {
        return int(m_pendingFiles.size() + m_leftJournals.size()) + (m_journalWaits ? 1 : 0);
    }
    // The journal's records taken so far that are on the disk, counted only
    // once the sync that took them returned.
    qint64 copiedRecords() const { return m_copied; }
    // Waits until the journal's records taken so far are written or have
    // failed, and takes the outcome.
    void flush();
    // Tries the waiting writes again; before each arrival, and by a timer
    // while any wait.
    void retryPending();
    static constexpr int RetryMs = 10000;
    // A test shortens the timer's wait.
    void setRetryInterval(int ms);

signals:
    void folderPrepared(const QString& folder);

private:
    class Journal;

    void ensureFolder();
    Status syncFolderNames();
    // The journal's records go to the writer's thread; a write starts once
    // the arrivals read with them are taken too.
    void handJournal(const QString& text, qsizetype records);
    void startJournal();
    void journalWritten();
    // The current folder's copy of the journal is left: what it could not
    // write waits with it for the next try.
    void leaveJournal();
    bool replace(const QString& path, const QString& text);
    void failed(const QString& path, const QString& reason);
    void succeeded(const QString& path);

    QString m_programFolder;
    Clock m_clock;
    ErrorReport m_report;
    QString m_folder;
    // The names of the folder and of BackupData are synced into their
    // folders.
    bool m_folderNamed = false;
    // Option.dat of the current folder, rebuilt section by section.
    QString m_optionText;
    // By full path: whole files still to be written.
    QMap<QString, QString> m_pendingFiles;
    // Files whose failure has been reported and that have not worked since.
    QSet<QString> m_reported;
    QTimer m_retry;

    // The copy of the journal of the current folder, and those of folders
    // left with records they could not write.
    std::unique_ptr<Journal> m_journal;
    std::vector<std::unique_ptr<Journal>> m_leftJournals;
    // The records of each text handed to the writer and not yet answered.
    std::deque<qsizetype> m_handed;
    // Records whose write failed: the journal writes them in front of the
    // next, and they count once that is on the disk.
    qint64 m_unwrittenRecords = 0;
    bool m_journalWaits = false;
    bool m_startQueued = false;
    qint64 m_copied = 0;
    // Last, so that its thread is done before the journals go.
    JournalWriter m_writer;
};
