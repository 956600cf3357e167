#include "MtrBooksFile_p.h"

#include <common/ConfigStore.h>
#include <common/WholeFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <memory>

namespace {

// One line a terminal, its fields "name=value" joined by ";":
// terminal=77;newest=35;empty=0;taken=;owed=12 13;read=<the message in hex>
const QString DateFormat = QStringLiteral("yyyyMMdd");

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

bool toBook(const QString& line, MtrCatchUp::Book& book)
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
    const QByteArray message = QByteArray::fromHex(fields.value(QStringLiteral("read")).toLatin1());
    if (message.isEmpty())
        return true;
    if (message.size() != clsEmitMtrData::MessageSize)
        return false;
    auto read = std::make_shared<clsEmitMtrData>();
    read->SetMessageData(message);
    book.lastRead = read;
    return true;
}

} // namespace

namespace MtrBooksFile {

QString path(int comPort)
{
    const QString settings = ConfigStore::filePath(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu"));
    return QDir(QFileInfo(settings).absolutePath()).filePath(QStringLiteral("MtrTerminalsCOM%1.txt").arg(comPort));
}

std::vector<MtrCatchUp::Book> read(const QString& path, const QDate& today)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Every line ends with its line end: a last one without is cut short.
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast();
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

QByteArray text(const std::vector<MtrCatchUp::Book>& books, const QDate& today)
{
    QString text = QStringLiteral("date=") + today.toString(DateFormat) + QStringLiteral("\r\n");
    for (const MtrCatchUp::Book& book : books)
        text += QStringLiteral("terminal=%1;newest=%2;empty=%3;taken=%4;owed=%5;read=%6\r\n")
                    .arg(book.terminal)
                    .arg(book.newest)
                    .arg(book.emptyMemory ? 1 : 0)
                    .arg(numbers(book.taken), numbers(book.owed),
                         book.lastRead ? QString::fromLatin1(book.lastRead->MessageData().toHex()) : QString());
    return text.toLatin1();
}

Status write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WholeFile::Write(path, text);
}

} // namespace MtrBooksFile
