#include "basFileControl.h"

#include "MainLineMessage.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>

#include <QBuffer>
#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace basFileControl {

namespace {

const QString LineEnd = QStringLiteral("\r\n");
const QString JournalHeader = QStringLiteral("Version,1");

QString pathOf(const QString& folder, const char* name)
{
    return CbasGeneral::AddPathDelimiter(folder) + QLatin1String(name);
}

QDateTime timeOf(const Clock& now)
{
    return now ? now() : QDateTime::currentDateTime();
}

QString oneLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return out;
}

Status writeFailure(const QString& path, const QString& reason)
{
    return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n%1\n%2").arg(path, reason));
}

// An event file opened to have lines added at its end in its own encoding.
// Nothing reaches the file until commit(); a failed commit cuts the file
// back to where it was, so a line is either there whole or not at all.
class Appender {
public:
    // A missing file is created: as UTF-16LE with the journal header when
    // header is given, else as code page 932 without a mark.
    Status open(const QString& path, bool createUnicodeWithHeader)
    {
        m_file.setFileName(path);
        if (CbasGeneral::IsFileExist(path)) {
            if (!m_file.open(QIODevice::ReadWrite))
                return writeFailure(path, m_file.errorString());
            // The mark test: at least two bytes and they are FF FE.
            const QByteArray head = m_file.read(2);
            m_unicode = head.size() == 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE;
            m_startSize = m_file.size();
        } else {
            if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly))
                return writeFailure(path, m_file.errorString());
            m_created = true;
            if (createUnicodeWithHeader) {
                m_unicode = true;
                m_pending.append("\xFF\xFE", 2);
                add(JournalHeader);
            }
        }
        return Status::success();
    }

    void add(const QString& line)
    {
        if (m_unicode) {
            QBuffer pending(&m_pending);
            pending.open(QIODevice::WriteOnly | QIODevice::Append);
            CbasGeneral::AppendUnicodeLine(pending, line);
        } else {
            m_pending.append(Cp932::encode(line + LineEnd));
        }
    }

    // Writes what was added and waits until it is on disk when durable.
    Status commit(bool durable)
    {
        bool ok = m_file.seek(m_startSize) && m_file.write(m_pending) == m_pending.size() && m_file.flush();
#ifdef Q_OS_UNIX
        if (ok && durable)
            ok = ::fsync(m_file.handle()) == 0;
#endif
        if (ok) {
            m_file.close();
            return Status::success();
        }
        const Status failure = writeFailure(m_file.fileName(), m_file.errorString());
        if (m_created) {
            m_file.close();
            m_file.remove();
        } else {
            m_file.resize(m_startSize);
            m_file.close();
        }
        return failure;
    }

private:
    QFile m_file;
    QByteArray m_pending;
    qint64 m_startSize = 0;
    bool m_unicode = false;
    bool m_created = false;
};

Status appendLog(const QString& path, const QStringList& lines)
{
    Appender appender;
    if (Status opened = appender.open(path, false); !opened)
        return opened;
    for (const QString& line : lines)
        appender.add(line);
    return appender.commit(false);
}

Lines readLines(const QString& path, bool removeQuotes)
{
    return CbasGeneral::ReadTextLines(path, removeQuotes);
}

Lines readWithRenameOffer(const QString& folder, const char* datName, const char* csvName, const QString& question,
                          const Question& ask)
{
    const QString dat = pathOf(folder, datName);
    const QString csv = pathOf(folder, csvName);
    if (!CbasGeneral::IsFileExist(dat) && CbasGeneral::IsFileExist(csv)) {
        if (!ask || !ask(QStringLiteral("確認"), question))
            return readLines(dat, true); // still missing: no lines
        QFile old(csv);
        if (!old.rename(dat))
            return Lines::failure(old.errorString());
    }
    return readLines(dat, true);
}

} // namespace

QString LogStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

Status AppendChangeData(const QString& folder, const QString& records)
{
    QStringList lines;
    for (const QString& piece : records.split(MainLine::ListSeparator)) {
        const QString record = CbasGeneral::Trim(piece);
        if (record.isEmpty())
            continue;
        if (record.contains(u'\r') || record.contains(u'\n') || record.contains(QChar(0)))
            return Status::failure(
                QStringLiteral("変更データに改行または NUL 文字が含まれているため、記録できません。\n%1")
                    .arg(oneLine(record)));
        lines << record;
    }
    Appender appender;
    if (Status opened = appender.open(pathOf(folder, ChangeFile), true); !opened)
        return opened;
    for (const QString& line : lines)
        appender.add(line);
    return appender.commit(true);
}

Status WriteNetworkLog(const QString& folder, const QString& text, const Clock& now)
{
    return appendLog(pathOf(folder, NetworkLogFile), {LogStamp(timeOf(now)) + u',' + oneLine(text)});
}

Status WriteMessageLog(const QString& folder, const QString& text, const Clock& now)
{
    return appendLog(pathOf(folder, MessageLogFile), {LogStamp(timeOf(now)) + u',' + oneLine(text)});
}

Status WriteOperationLog(const QString& folder, const QString& body, const ClientNameLookup& clientName,
                         const Clock& now)
{
    const QStringList pieces = body.split(MainLine::ListSeparator);
    qint32 sender = MainLine::readNumber(pieces.value(0));
    if (sender == 0)
        sender = MainLine::ServerIndex;
    const QString name = clientName ? clientName(sender) : QString();
    QStringList lines;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString item = CbasGeneral::Trim(pieces[i]);
        if (!item.isEmpty())
            lines << LogStamp(timeOf(now)) + u',' + oneLine(name) + u',' + oneLine(item);
    }
    if (lines.isEmpty())
        return Status::success();
    return appendLog(pathOf(folder, OperationLogFile), lines);
}

Lines ReadClassList(const QString& folder)
{
    return readLines(pathOf(folder, ClassFile), true);
}

Lines ReadControlData(const QString& folder)
{
    return readLines(pathOf(folder, ControlFile), true);
}

Lines ReadSpareData(const QString& folder)
{
    return readLines(pathOf(folder, SpareFile), true);
}

Lines ReadOptionData(const QString& folder)
{
    return readLines(pathOf(folder, OptionFile), true);
}

Lines ReadChangeData(const QString& folder)
{
    return readLines(pathOf(folder, ChangeFile), false);
}

Lines ReadStartList(const QString& folder, const Question& ask)
{
    return readWithRenameOffer(folder, StartListFile, OldStartListFile,
                               QStringLiteral("Startlist.csvが見つかりました。\r\nこれをStartlist.datに変更して読み込みますか？"),
                               ask);
}

Lines ReadOpenData(const QString& folder, const Question& ask)
{
    return readWithRenameOffer(folder, OpenFile, OldOpenFile,
                               QStringLiteral("Open.csvが見つかりました。\r\nOpen.datに変更して読み込みますか？"), ask);
}

} // namespace basFileControl
