#include "MtrBooksFile_p.h"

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
// event=<the event, percent-encoded>;check=<...>
// terminal=77;newest=35;empty=0;taken=;owed=12 13;read=<message in hex>;check=<...>
// A port's file of an earlier revision starts "date=yyyyMMdd" and has no
// checks.
const QString DateFormat = QStringLiteral("yyyyMMdd");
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

// Whether the bytes are a whole data message, as the terminal's line checks
// one: its check byte the sum of the bytes before it, its last byte 0.
bool wholeMessage(const QByteArray& message)
{
    if (message.size() != clsEmitMtrData::MessageSize || message.back() != 0)
        return false;
    uchar sum = 0;
    for (qsizetype i = 0; i < message.size() - 2; ++i)
        sum = uchar(sum + uchar(message[i]));
    return sum == uchar(message[message.size() - 2]);
}

bool toBook(const QString& line, MtrCatchUp::Book& book, std::vector<quint32>* handed = nullptr)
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
    if (handed && !toNumbers(fields.value(QStringLiteral("handed")), *handed))
        return false;
    const QString hex = fields.value(QStringLiteral("read"));
    const QByteArray message = QByteArray::fromHex(hex.toLatin1());
    if (hex.isEmpty())
        return true;
    // The read under the newest number tells a cleared memory from the same
    // one: a read that is not the terminal's message as it sent it would
    // take the whole memory for new reads.
    if (hex.size() != 2 * clsEmitMtrData::MessageSize || !wholeMessage(message))
        return false;
    auto read = std::make_shared<clsEmitMtrData>();
    read->SetMessageData(message);
    book.lastRead = read;
    return true;
}

// The lines of a file, each with its line end; a last one without was cut
// short and is not taken.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(LineEnd);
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

Kept read(const QString& path, const QString& event)
{
    const QStringList lines = linesOf(path);
    QString head;
    if (lines.isEmpty() || !unchecked(lines.first(), head)
        || head != QStringLiteral("event=") + QString::fromLatin1(QUrl::toPercentEncoding(event)))
        return {};
    Kept kept;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line;
        MtrCatchUp::Book book;
        std::vector<quint32> handed;
        if (unchecked(lines[i], line) && toBook(line, book, &handed)) {
            if (!handed.empty())
                kept.handed[book.terminal] = std::move(handed);
            kept.books.push_back(std::move(book));
        } else {
            ++kept.refused;
        }
    }
    return kept;
}

QByteArray text(const std::vector<MtrCatchUp::Book>& books, const QString& event, const Handed& handed)
{
    QString text = checked(QStringLiteral("event=") + QString::fromLatin1(QUrl::toPercentEncoding(event))) + LineEnd;
    for (const MtrCatchUp::Book& each : books) {
        MtrCatchUp::Book book = each;
        const auto notHeld = handed.find(book.terminal);
        const std::vector<quint32> handedHere = notHeld == handed.end() ? std::vector<quint32>() : notHeld->second;
        // A read the host does not hold yet is owed: a restart asks for it.
        for (const quint32 package : handedHere) {
            std::erase(book.taken, package);
            if (std::find(book.owed.begin(), book.owed.end(), package) == book.owed.end())
                book.owed.push_back(package);
        }
        text += checked(QStringLiteral("terminal=%1;newest=%2;empty=%3;taken=%4;owed=%5;handed=%6;read=%7")
                            .arg(book.terminal)
                            .arg(book.newest)
                            .arg(book.emptyMemory ? 1 : 0)
                            .arg(numbers(book.taken), numbers(book.owed), numbers(handedHere),
                                 book.lastRead ? QString::fromLatin1(book.lastRead->MessageData().toHex())
                                               : QString()))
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
