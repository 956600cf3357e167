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

} // namespace

BackupWriter::BackupWriter(const QString& programFolder, Clock clock, ErrorReport report, QObject* parent)
    : QObject(parent), m_programFolder(programFolder), m_clock(std::move(clock)), m_report(std::move(report))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &BackupWriter::retryPending);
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
    m_folder = CbasGeneral::AddPathDelimiter(folder);
    m_optionText.clear();
    // A folder that cannot be made or synced is told by the first copy
    // written into it, which tries the sync again.
    m_folderNamed = false;
    syncFolderNames();
    emit folderPrepared(m_folder);
}

void BackupWriter::closeBackup()
{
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
    for (const QString& record : *records)
        if (!record.isEmpty())
            text += record + LineEnd;
    append(m_folder + QStringLiteral("Change.dat"), text);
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
    // append() writes what waits for a path in front of the new text.
    const QStringList appends = m_pendingAppends.keys();
    for (const QString& path : appends)
        append(path, QString());
}

Status BackupWriter::syncFolderNames()
{
    if (m_folderNamed || m_folder.isEmpty())
        return Status::success();
    // The copies' folder, and BackupData above it, last a power cut only
    // once the folders that hold their names are synced.
    const QString folder = m_folder.chopped(1);
    for (const QString& named : {folder, QFileInfo(folder).absolutePath()})
        if (const Status synced = WholeFile::SyncFolder(named); !synced)
            return synced;
    m_folderNamed = true;
    return Status::success();
}

bool BackupWriter::append(const QString& path, const QString& text)
{
    const QString whole = m_pendingAppends.value(path) + text;
    if (whole.isEmpty())
        return true;
    // A journal begun elsewhere keeps its own encoding and line ends; a
    // failed write or sync leaves nothing behind, since half a batch would
    // be written twice by the next try. The copy is what the organiser
    // restores when the server's disk is gone: a batch counts as copied
    // once it is on the disk, and a new copy once its name is too.
    LineAppender appender;
    Status written = syncFolderNames();
    QString reason = written ? QString() : written.error();
    if (written) {
        written = appender.open(path, LineAppender::NewFile::Utf16);
        if (written) {
            QStringList lines = whole.split(LineEnd);
            lines.removeLast(); // the text ends with its last line's end
            for (const QString& line : std::as_const(lines))
                appender.add(line);
            written = appender.commit(true);
        }
        reason = appender.failureReason();
    }
    if (!written) {
        m_pendingAppends.insert(path, whole);
        failed(path, reason);
        return false;
    }
    m_pendingAppends.remove(path);
    succeeded(path);
    return true;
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
