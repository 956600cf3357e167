#include "MtrBooksFile_p.h"

#include "clsEmitMtrBinary_p.h"

#include <common/ConfigStore.h>
#include <common/WholeFile.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// The first line names the event, each further line one terminal, its
// fields "name=value" joined by ";", the last field the check of the rest:
// event=<the event, percent-encoded>;opened=<yyyyMMddHHmmss>;check=<...>
// terminal=77;newest=35;empty=0;taken=;owed=12 13;read=<message in hex>;check=<...>
// A port's file of an earlier revision starts "date=yyyyMMdd" and has no
// checks.
const QString DateFormat = QStringLiteral("yyyyMMdd");
const QString OpenedFormat = QStringLiteral("yyyyMMddHHmmss");
const QString CheckField = QStringLiteral(";check=");
const QString LineEnd = QStringLiteral("\r\n");

QString checkOf(const QString& line)
{
    return QString::fromLatin1(QCryptographicHash::hash(line.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString checked(const QString& line)
{
    return line + CheckField + checkOf(line);
}

// The line without its check; false when the check is missing or does not
// match, as where the disk damaged a byte.
bool unchecked(const QString& line, QString& rest)
{
    const qsizetype at = line.lastIndexOf(CheckField);
    if (at < 0)
        return false;
    rest = line.left(at);
    return line.mid(at + CheckField.size()) == checkOf(rest);
}

QString numbers(const std::vector<quint32>& list)
{
    QStringList texts;
    for (const quint32 number : list)
        texts << QString::number(number);
    return texts.join(u' ');
}

bool toNumbers(const QString& text, std::vector<quint32>& list)
{
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        list.push_back(part.toUInt(&ok));
        if (!ok)
            return false;
    }
    return true;
}

// Whether the bytes are a whole data message as the terminal's line takes
// one: the line's own framer judges them.
bool wholeMessage(const QByteArray& message)
{
    if (message.size() != clsEmitMtrData::MessageSize)
        return false;
    clsEmitMtrBinary framer;
    bool whole = false;
    QObject::connect(&framer, &clsEmitMtrBinary::GotDataMessage,
                     [&](const QByteArray& taken) { whole = taken == message; });
    for (const char byte : message)
        framer.Read(uchar(byte));
    return whole;
}

// A stored message, or none when the text is empty; false when it is not a
// whole message the terminal sent.
bool toMessage(const QString& hex, EmitMtrDataPtr& read)
{
    if (hex.isEmpty())
        return true;
    const QByteArray message = QByteArray::fromHex(hex.toLatin1());
    if (hex.size() != 2 * clsEmitMtrData::MessageSize || !wholeMessage(message))
        return false;
    auto data = std::make_shared<clsEmitMtrData>();
    data->SetMessageData(message);
    read = data;
    return true;
}

bool toBook(const QString& line, MtrCatchUp::Book& book, std::vector<quint32>* unheld = nullptr,
            EmitMtrDataPtr* held = nullptr)
{
    QMap<QString, QString> fields;
    for (const QString& field : line.split(u';')) {
        const qsizetype equals = field.indexOf(u'=');
        if (equals <= 0)
            return false;
        fields.insert(field.left(equals), field.mid(equals + 1));
    }
    // A line lacking a field, or a read of another length, is not whole.
    for (const char* name : {"terminal", "newest", "empty", "taken", "owed", "read"})
        if (!fields.contains(QString::fromLatin1(name)))
            return false;
    bool terminalOk = false;
    bool newestOk = false;
    book.terminal = fields.value(QStringLiteral("terminal")).toInt(&terminalOk);
    book.newest = fields.value(QStringLiteral("newest")).toUInt(&newestOk);
    book.emptyMemory = fields.value(QStringLiteral("empty")) == u"1";
    if (!terminalOk || !newestOk || book.terminal < 0 || !toNumbers(fields.value(QStringLiteral("taken")), book.taken)
        || !toNumbers(fields.value(QStringLiteral("owed")), book.owed))
        return false;
    if (unheld && !toNumbers(fields.value(QStringLiteral("handed")), *unheld))
        return false;
    // The read under the newest number tells a cleared memory from the same
    // one: a read that is not the terminal's message as it sent it would
    // take the whole memory for new reads. The read held last ties the
    // books to the server whose journal holds it.
    return toMessage(fields.value(QStringLiteral("read")), book.lastRead)
        && (!held || toMessage(fields.value(QStringLiteral("held")), *held));
}

// The lines of a file, each with its line end; a last one without was cut
// short and is not taken (cut: whether there was one).
QStringList linesOf(const QString& path, bool* cut = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(LineEnd);
    if (cut)
        *cut = !lines.last().isEmpty();
    lines.removeLast();
    return lines;
}

} // namespace

namespace MtrBooksFile {

QString path()
{
    const QString settings = ConfigStore::filePath(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu"));
    return QDir(QFileInfo(settings).absolutePath()).filePath(QStringLiteral("MtrTerminals.txt"));
}

QString portPath(int comPort)
{
    return QFileInfo(path()).dir().filePath(QStringLiteral("MtrTerminalsCOM%1.txt").arg(comPort));
}

Kept read(const QString& path)
{
    Kept kept;
    if (!QFileInfo::exists(path))
        return kept;
    bool cut = false;
    const QStringList lines = linesOf(path, &cut);
    if (lines.isEmpty()) {
        // Emptied, or cut inside the head line: nothing of it can be taken.
        kept.emptied = true;
        return kept;
    }
    QString head;
    // A damaged head names no event; the terminals' lines are whole all the
    // same, and their held reads still tie them to a server.
    if (unchecked(lines.first(), head) && head.startsWith(QStringLiteral("event="))) {
        const QStringList fields = head.split(u';');
        kept.event = QUrl::fromPercentEncoding(fields.first().mid(6).toLatin1());
        for (const QString& field : fields)
            if (field.startsWith(QStringLiteral("opened=")))
                kept.opened = QDateTime::fromString(field.mid(7), OpenedFormat);
    } else
        kept.headRefused = true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line;
        MtrCatchUp::Book book;
        std::vector<quint32> unheld;
        EmitMtrDataPtr held;
        if (unchecked(lines[i], line) && toBook(line, book, &unheld, &held)) {
            if (!unheld.empty())
                kept.unheld[book.terminal] = std::move(unheld);
            if (held)
                kept.held[book.terminal] = held;
            kept.books.push_back(std::move(book));
        } else {
            ++kept.refused;
        }
    }
    if (cut)
        ++kept.refused;
    return kept;
}

QByteArray text(const std::vector<MtrCatchUp::Book>& books, const QString& event, const Unheld& unheld,
                const Held& held, const QDateTime& opened)
{
    QString head = QStringLiteral("event=") + QString::fromLatin1(QUrl::toPercentEncoding(event));
    if (opened.isValid())
        head += QStringLiteral(";opened=") + opened.toString(OpenedFormat);
    QString text = checked(head) + LineEnd;
    for (const MtrCatchUp::Book& each : books) {
        MtrCatchUp::Book book = each;
        const auto notHeld = unheld.find(book.terminal);
        const std::vector<quint32> unheldHere = notHeld == unheld.end() ? std::vector<quint32>() : notHeld->second;
        // A read the host does not hold yet is owed: a restart asks for it.
        for (const quint32 package : unheldHere) {
            std::erase(book.taken, package);
            if (std::find(book.owed.begin(), book.owed.end(), package) == book.owed.end())
                book.owed.push_back(package);
        }
        const auto heldHere = held.find(book.terminal);
        const auto hex = [](const EmitMtrDataPtr& read) {
            return read ? QString::fromLatin1(read->MessageData().toHex()) : QString();
        };
        text += checked(QStringLiteral("terminal=%1;newest=%2;empty=%3;taken=%4;owed=%5;handed=%6;read=%7;held=%8")
                            .arg(book.terminal)
                            .arg(book.newest)
                            .arg(book.emptyMemory ? 1 : 0)
                            .arg(numbers(book.taken), numbers(book.owed), numbers(unheldHere), hex(book.lastRead),
                                 hex(heldHere == held.end() ? nullptr : heldHere->second)))
                + LineEnd;
    }
    return text.toUtf8();
}

Status write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WholeFile::Write(path, text);
}

std::vector<MtrCatchUp::Book> readPortFile(const QString& path, const QDate& today)
{
    const QStringList lines = linesOf(path);
    if (lines.isEmpty() || lines.first() != QStringLiteral("date=") + today.toString(DateFormat))
        return {};
    std::vector<MtrCatchUp::Book> books;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        MtrCatchUp::Book book;
        if (toBook(lines[i], book))
            books.push_back(std::move(book));
    }
    return books;
}

} // namespace MtrBooksFile
