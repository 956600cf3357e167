#include "NameDataFile.h"

#include <common/CbasGeneral.h>
#include <common/WholeFile.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace NameDataFile {

namespace {

const QString NameColumn = QStringLiteral("名前");
const QString ReadingColumn = QStringLiteral("ふりがな");
const QString ClubColumn = QStringLiteral("所属");
const QString ListSeparator = QStringLiteral("#");
constexpr int CacheFieldCount = 5;

QString percent(qsizetype done, qsizetype total)
{
    return QString::number(qint64(done) * 100 / qint64(total)) + u'%';
}

QString fieldAt(const QStringList& fields, int column)
{
    return column >= 0 && column < fields.size() ? fields.at(column) : QString();
}

void appendCacheLine(QString& text, const clsNameDatabaseItem& item)
{
    text += item.Furigana;
    text += u',';
    text += item.Namae;
    text += u',';
    text += item.Shozoku;
    text += u',';
    text += item.Key;
    text += u',';
    text += item.KeyKanji;
    text += QLatin1String("\r\n");
}

} // namespace

QString NameFileStamp(const QFileInfo& nameFile)
{
    const QDateTime modified = nameFile.fileTime(QFileDevice::FileModificationTime);
    if (!modified.isValid())
        return QString();
    return modified.toUTC().toString(Qt::ISODateWithMs) + u',' + QString::number(nameFile.size());
}

NameLists ParseNameData(const QStringList& lines, const Progress& progress)
{
    progress(QStringLiteral("0%"));
    if (lines.isEmpty())
        return {};

    // A column named twice counts at its later place.
    int nameColumn = -1;
    int readingColumn = -1;
    int clubColumn = -1;
    const QStringList header = CbasGeneral::Trim(lines.first()).split(u',');
    for (int i = 0; i < header.size(); ++i) {
        if (header[i] == NameColumn)
            nameColumn = i;
        else if (header[i] == ReadingColumn)
            readingColumn = i;
        else if (header[i] == ClubColumn)
            clubColumn = i;
    }

    std::vector<clsNameDatabaseItem> items;
    items.reserve(size_t(lines.size()));
    const qsizetype last = lines.size() - 1;
    for (qsizetype j = 1; j <= last; ++j) {
        const QString line = CbasGeneral::Trim(lines.at(j));
        if (!line.isEmpty()) {
            const QStringList fields = line.split(u',');
            items.push_back(NameKeys::MakeItem(fieldAt(fields, nameColumn), fieldAt(fields, readingColumn),
                                               fieldAt(fields, clubColumn)));
        }
        if (j % 80 == 0 || j == last)
            progress(percent(j, last));
    }
    return NameKeys::SortItems(std::move(items));
}

std::optional<QString> ReadNameCache(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || !bytes.startsWith("\xFF\xFE"))
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return QString(decoder.decode(QByteArrayView(bytes).sliced(2)));
}

std::optional<NameLists> LoadNameCache(QStringView text, const QString& stamp, const Progress& progress)
{
    // Lines are taken as views of the text and only the fields are copied:
    // a start reads 40,000 lines here and should not be kept waiting.
    qsizetype next = 0;
    auto takeLine = [&text, &next]() {
        const qsizetype end = text.indexOf(u'\n', next);
        QStringView line = text.sliced(next, (end < 0 ? text.size() : end) - next);
        next = end < 0 ? text.size() + 1 : end + 1;
        while (line.endsWith(u'\r'))
            line.chop(1);
        return line;
    };

    if (stamp.isEmpty() || text.isEmpty() || takeLine() != stamp)
        return std::nullopt;

    progress(QStringLiteral("0%"));
    NameLists lists;
    // The second list holds the same persons in another order; its items
    // share the first list's texts instead of copying them again.
    QHash<QStringView, qsizetype> firstListLines;
    bool separatorSeen = false;
    const qsizetype last = text.count(u'\n');
    lists.byKey.reserve(size_t(last / 2));
    lists.byKeyKanji.reserve(size_t(last / 2));
    firstListLines.reserve(last / 2);
    for (qsizetype i = 1; i <= last; ++i) {
        const QStringView line = takeLine();
        if (line.isEmpty())
            continue;
        if (!separatorSeen && line == ListSeparator) {
            separatorSeen = true;
        } else if (const auto shared = separatorSeen ? firstListLines.constFind(line) : firstListLines.constEnd();
                   shared != firstListLines.constEnd()) {
            lists.byKeyKanji.push_back(lists.byKey[size_t(*shared)]);
        } else {
            QStringView fields[CacheFieldCount];
            qsizetype from = 0;
            for (int f = 0; f < CacheFieldCount; ++f) {
                const qsizetype comma = f + 1 < CacheFieldCount ? line.indexOf(u',', from) : line.size();
                if (comma < 0)
                    return std::nullopt;
                fields[f] = line.sliced(from, comma - from);
                from = comma + 1;
            }
            if (fields[CacheFieldCount - 1].contains(u','))
                return std::nullopt;
            clsNameDatabaseItem item{fields[3].toString(), fields[1].toString(), fields[2].toString(),
                                     fields[0].toString(), fields[4].toString()};
            if (separatorSeen) {
                lists.byKeyKanji.push_back(std::move(item));
            } else {
                firstListLines.insert(line, qsizetype(lists.byKey.size()));
                lists.byKey.push_back(std::move(item));
            }
        }
        if (i % 400 == 0)
            progress(percent(i, last));
    }
    // Both lists hold every person once, each in its key order; anything
    // else was not written by SaveNameCache and would mislead the search.
    if (!separatorSeen || lists.byKey.size() != lists.byKeyKanji.size() || !NameKeys::IsInKeyOrder(lists))
        return std::nullopt;
    progress(QStringLiteral("100%"));
    return lists;
}

Status SaveNameCache(const QString& path, const QString& stamp, const NameLists& lists)
{
    // UTF-16 keeps every name as it was read; code page 932 would turn the
    // names it cannot hold into "?" and keep them so while the cache is valid.
    // The exact length is reserved: a string grown past its reserved room
    // grows by what each append needs, copying the whole text every line.
    qsizetype length = stamp.size() + 3 + 2;
    for (const auto* list : {&lists.byKey, &lists.byKeyKanji})
        for (const clsNameDatabaseItem& item : *list)
            length += item.Furigana.size() + item.Namae.size() + item.Shozoku.size() + item.Key.size()
                + item.KeyKanji.size() + 6;
    QString text;
    text.reserve(length);
    text += stamp;
    text += QLatin1String("\r\n");
    for (const clsNameDatabaseItem& item : lists.byKey)
        appendCacheLine(text, item);
    text += ListSeparator;
    text += QLatin1String("\r\n");
    for (const clsNameDatabaseItem& item : lists.byKeyKanji)
        appendCacheLine(text, item);

    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(text);

    if (const Status written = WholeFile::Write(path, bytes); !written)
        return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n") + written.error());
    return Status::success();
}

} // namespace NameDataFile
