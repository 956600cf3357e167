#include "BackupWriter.h"

#include <common/CbasGeneral.h>
#include <common/LineAppender.h>
#include <common/WholeFile.h>
#include <platform/clock/ProgramClock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace {

const QString LineEnd = QStringLiteral("\r\n");
const QByteArray ByteOrderMark("\xFF\xFE", 2);

QByteArray utf16(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(text);
}

// The copies' folder (with its trailing separator), and BackupData above
// it, last a power cut only once the folders that hold their names are
// synced.
Status syncNamesOf(const QString& folder)
{
    const QString named = folder.chopped(1);
    for (const QString& holder : {named, QFileInfo(named).absolutePath()})
        if (const Status synced = WholeFile::SyncFolder(holder); !synced)
            return synced;
    return Status::success();
}

} // namespace

// The copy of the journal in one backup folder, written by the writer's
// thread as the server's journal is: each write takes every text handed
// since the last, behind what the last could not write, in one append and
// one sync. A journal begun elsewhere keeps its own encoding and line ends;
// a failed write or sync leaves nothing behind, since half a batch would be
// written twice by the next try. The copy is what the organiser restores
// when the server's disk is gone: a batch counts as copied once it is on
// the disk, and a new copy once its name is too.
class BackupWriter::Journal : public basFileControl::ChangeJournal {
public:
    // named: the folder's name and BackupData's are synced already.
    Journal(const QString& folder, bool named)
        : ChangeJournal(folder), m_path(folder + QStringLiteral("Change.dat")), m_named(named)
    {
    }

    const QString& path() const { return m_path; }
    // Each text is lines that CR LF ends; one answer per text, all alike.
    std::vector<basFileControl::ChangeAppend> Append(const QStringList& texts) override
    {
        m_unwritten += texts.join(QString());
        std::vector<basFileControl::ChangeAppend> answers(size_t(texts.size()));
        if (const Status written = write(); !written)
            for (basFileControl::ChangeAppend& answer : answers)
                answer.status = written;
        return answers;
    }
    bool waits() const { return !m_unwritten.isEmpty(); }
    // Those of a left journal's records that wait, for the count of copies.
    qint64 waitingRecords = 0;

private:
    // The failure is the reason alone.
    Status write()
    {
        if (m_unwritten.isEmpty())
            return Status::success();
        if (!m_named) {
            if (const Status named = syncNamesOf(folder()); !named)
                return named;
            m_named = true;
        }
        LineAppender appender;
        if (appender.open(m_path, LineAppender::NewFile::Utf16)) {
            QStringList lines = m_unwritten.split(LineEnd);
            lines.removeLast(); // the text ends with its last line's end
            for (const QString& line : std::as_const(lines))
                appender.add(line);
            if (appender.commit(true)) {
                m_unwritten.clear();
                return Status::success();
            }
        }
        return Status::failure(appender.failureReason());
    }

    QString m_path;
    QString m_unwritten;
    bool m_named;
};

BackupWriter::BackupWriter(const QString& programFolder, Clock clock, ErrorReport report, QObject* parent)
    : QObject(parent)
    , m_programFolder(programFolder)
    , m_clock(std::move(clock))
    , m_report(std::move(report))
    , m_writer([this] { QMetaObject::invokeMethod(this, [this] { journalWritten(); }, Qt::QueuedConnection); })
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &BackupWriter::retryPending);
}

BackupWriter::~BackupWriter()
{
    // Nothing taken is left unwritten, what waits for its retry after a disk
    // that refused it included: the retry would never come. There is no one
    // left to tell of a failure.
    m_report = {};
    m_retry.stop();
    flush();
    retryPending();
    flush();
    m_writer.waitIdle();
}

void BackupWriter::setRetryInterval(int ms)
{
    m_retry.setInterval(ms);
}

QString BackupWriter::writableFolder(const QString& programFolder, const QString& configFolder)
{
    const auto takesBackups = [](const QString& folder) {
        const QString base = QDir(folder).filePath(QStringLiteral("BackupData"));
        return !folder.isEmpty() && QDir().mkpath(base) && QFileInfo(base).isWritable();
    };
    return takesBackups(programFolder) ? programFolder : configFolder;
}

void BackupWriter::PrepareBackupFolder()
{
    const QString base = CbasGeneral::AddPathDelimiter(m_programFolder) + QStringLiteral("BackupData");
    QDir().mkpath(base);
    const QDateTime time = m_clock ? m_clock() : ProgramClock::now();
    const QString stamp = time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // Two connections within one second must not share a folder: the later
    // one would overwrite the earlier one's backup.
    QString folder = QDir(base).filePath(stamp);
    for (int counter = 1; QFileInfo::exists(folder); ++counter)
        folder = QDir(base).filePath(stamp + u'_' + QString::number(counter));
    QDir().mkdir(folder);
    leaveJournal();
    m_folder = CbasGeneral::AddPathDelimiter(folder);
    m_optionText.clear();
    // A folder that cannot be made or synced is told by the first copy
    // written into it, which tries the sync again.
    m_folderNamed = false;
    syncFolderNames();
    m_journal = std::make_unique<Journal>(m_folder, m_folderNamed);
    emit folderPrepared(m_folder);
}

void BackupWriter::closeBackup()
{
    leaveJournal();
    retryPending();
    m_folder.clear();
    m_optionText.clear();
}

void BackupWriter::ensureFolder()
{
    retryPending();
    if (m_folder.isEmpty())
        PrepareBackupFolder();
}

void BackupWriter::ChangeDataArrival(const std::optional<QStringList>& records)
{
    ensureFolder();
    if (!records)
        return;
    // The copy holds the journal's lines and nothing else: the empty
    // records that the ";" at the end of a batch makes are no lines of it.
    QString text;
    qsizetype lines = 0;
    for (const QString& record : *records)
        if (!record.isEmpty()) {
            text += record + LineEnd;
            ++lines;
        }
    if (lines > 0)
        handJournal(text, lines);
}

void BackupWriter::OptionDataArrival(const QString& key, const QStringList& lines)
{
    ensureFolder();
    m_optionText += u'#' + key + LineEnd + lines.join(LineEnd) + LineEnd + LineEnd;
    replace(m_folder + QStringLiteral("Option.dat"), m_optionText);
}

void BackupWriter::writeEventFile(const QString& fileName, const std::optional<QStringList>& lines)
{
    ensureFolder();
    replace(m_folder + fileName, (lines ? lines->join(LineEnd) : QString()) + LineEnd);
}

void BackupWriter::retryPending()
{
    const QMap<QString, QString> files = m_pendingFiles;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        replace(it.key(), it.value());
    // The writer's thread is done with a journal once it is left.
    for (auto it = m_leftJournals.begin(); it != m_leftJournals.end();) {
        const basFileControl::ChangeAppend answer = (*it)->Append({QString()}).front();
        if (!answer.ok()) {
            failed((*it)->path(), answer.error());
            ++it;
            continue;
        }
        succeeded((*it)->path());
        m_copied += (*it)->waitingRecords;
        it = m_leftJournals.erase(it);
    }
    // The current one writes what waits in front of the next text handed.
    if (m_journalWaits && m_handed.empty())
        handJournal(QString(), 0);
}

Status BackupWriter::syncFolderNames()
{
    if (m_folderNamed || m_folder.isEmpty())
        return Status::success();
    const Status synced = syncNamesOf(m_folder);
    m_folderNamed = synced.ok();
    return synced;
}

void BackupWriter::handJournal(const QString& text, qsizetype records)
{
    m_writer.hand(text);
    m_handed.push_back(records);
    // While a write is under way this text joins the next at once; else it
    // waits for the others read in the same turn, so that one write and one
    // sync take them all.
    if (!m_writer.idle()) {
        startJournal();
        return;
    }
    if (m_startQueued)
        return;
    m_startQueued = true;
    QMetaObject::invokeMethod(this, [this] { startJournal(); }, Qt::QueuedConnection);
}

void BackupWriter::startJournal()
{
    m_startQueued = false;
    if (m_journal)
        m_writer.start(m_journal.get(), false);
}

void BackupWriter::journalWritten()
{
    for (const basFileControl::ChangeAppend& answer : m_writer.takeResults()) {
        const qsizetype records = m_handed.empty() ? 0 : m_handed.front();
        if (!m_handed.empty())
            m_handed.pop_front();
        if (!answer.ok()) {
            m_unwrittenRecords += records;
            m_journalWaits = true;
            failed(m_journal->path(), answer.error());
            continue;
        }
        // A write that went through took what waited in front of it.
        m_copied += m_unwrittenRecords + records;
        m_unwrittenRecords = 0;
        m_journalWaits = false;
        succeeded(m_journal->path());
    }
}

void BackupWriter::flush()
{
    if (!m_journal)
        return;
    startJournal();
    m_writer.waitIdle();
    journalWritten();
}

void BackupWriter::leaveJournal()
{
    flush();
    if (m_journal && m_journal->waits()) {
        m_journal->waitingRecords = m_unwrittenRecords;
        m_leftJournals.push_back(std::move(m_journal));
    }
    m_journal.reset();
    m_unwrittenRecords = 0;
    m_journalWaits = false;
}

bool BackupWriter::replace(const QString& path, const QString& text)
{
    // A file the disk took only in part is never put in place of the last
    // whole copy.
    QString reason;
    if (const Status named = syncFolderNames(); !named) {
        reason = named.error();
    } else if (const Status written = WholeFile::Write(path, ByteOrderMark + utf16(text)); !written) {
        reason = written.error().section(u'\n', 1);
    } else {
        m_pendingFiles.remove(path);
        succeeded(path);
        return true;
    }
    m_pendingFiles.insert(path, text);
    failed(path, reason);
    return false;
}

void BackupWriter::failed(const QString& path, const QString& reason)
{
    // Tried again when nothing arrives, too: the copies catch up as soon as
    // there is room again.
    if (!m_retry.isActive())
        m_retry.start();
    if (m_reported.contains(path))
        return;
    m_reported.insert(path);
    if (m_report)
        m_report(QStringLiteral("バックアップファイルに書き込めません：") + QDir::toNativeSeparators(path)
                 + QStringLiteral("（") + reason + QStringLiteral("）"));
}

void BackupWriter::succeeded(const QString& path)
{
    m_reported.remove(path);
}
