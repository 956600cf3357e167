#include "LhaArchive.h"

#include <platform/files/FolderSync.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <lhasa.h>

#include <array>
#include <functional>

namespace LhaArchive {

namespace {

constexpr char NameCodec[] = "windows-31j";
constexpr char StoredMethod[] = "-lh0-";
constexpr char FolderMethod[] = "-lhd-";
// The OS byte of archives made on Windows: names are code page 932.
constexpr char OsId = 'M';

const std::array<quint16, 256>& crcTable()
{
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            quint16 c = quint16(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? quint16((c >> 1) ^ 0xA001) : quint16(c >> 1);
            t[i] = c;
        }
        return t;
    }();
    return table;
}

void appendLe16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void appendLe32(QByteArray& out, quint32 value)
{
    appendLe16(out, value & 0xFFFF);
    appendLe16(out, value >> 16);
}

void putLe16(QByteArray& out, int at, quint32 value)
{
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}

// One member as liblhasa hands it over, with the data unpacked when it is a
// regular file and the CRC checked.
struct ReadMember {
    Member member;
    bool isFile = false;
    bool isSpecial = false; // a link or a device
    bool crcOk = true;
};

// Walks the archive, calling visit for every member; false when the archive
// could not be opened or ended in the middle of a member.
bool walkArchive(const QString& archivePath, QString* error, const std::function<void(ReadMember&)>& visit)
{
    QByteArray path = QFile::encodeName(archivePath);
    if (!QFileInfo(archivePath).isFile()) {
        if (error)
            *error = QStringLiteral("書庫ファイルがありません");
        return false;
    }
    LHAInputStream* stream = lha_input_stream_from(path.data());
    if (!stream) {
        if (error)
            *error = QStringLiteral("書庫ファイルを開けません");
        return false;
    }
    LHAReader* reader = lha_reader_new(stream);
    if (!reader) {
        lha_input_stream_free(stream);
        if (error)
            *error = QStringLiteral("書庫ファイルを開けません");
        return false;
    }
    lha_reader_set_dir_policy(reader, LHA_READER_DIR_PLAIN);
    bool ok = true;
    while (LHAFileHeader* header = lha_reader_next_file(reader)) {
        ReadMember read;
        read.member.method = QByteArray(header->compress_method);
        read.member.unixTime = header->timestamp;
        if (header->path)
            read.member.rawName = header->path;
        if (header->filename)
            read.member.rawName += header->filename;
        const bool isFolder = read.member.method == FolderMethod;
        if (header->symlink_target) {
            read.member.rawName += '|';
            read.member.rawName += header->symlink_target;
            read.isSpecial = true;
        }
        if (LHA_FILE_HAVE_EXTRA(header, LHA_FILE_UNIX_PERMS)) {
            const unsigned type = header->unix_perms & 0170000u;
            if (type != 0 && type != 0100000u && type != 0040000u)
                read.isSpecial = true;
        }
        if (!isFolder && !read.isSpecial) {
            read.isFile = true;
            QByteArray data;
            data.reserve(qsizetype(header->length));
            char buffer[16384];
            for (;;) {
                const size_t n = lha_reader_read(reader, buffer, sizeof buffer);
                if (n == 0)
                    break;
                data.append(buffer, qsizetype(n));
            }
            read.crcOk = size_t(data.size()) == header->length && crc16(data) == header->crc;
            read.member.data = data;
            read.member.method = StoredMethod;
        }
        visit(read);
    }
    // The reader stops quietly at a damaged header; a whole archive ends
    // with its zero byte, which we check for ourselves.
    lha_reader_free(reader);
    lha_input_stream_free(stream);
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly)) {
        ok = false;
    } else {
        // Walk the headers by their sizes to find where the members end.
        qint64 at = 0;
        const qint64 size = file.size();
        for (;;) {
            if (!file.seek(at)) {
                ok = false;
                break;
            }
            const QByteArray head = file.read(27);
            if (head.isEmpty())
                break; // some writers leave the end byte out
            if (head.at(0) == 0)
                break;
            if (head.size() < 24) {
                ok = false;
                break;
            }
            const auto b = [&head](int i) { return quint32(quint8(head.at(i))); };
            const quint32 compressed = b(7) | (b(8) << 8) | (b(9) << 16) | (b(10) << 24);
            const int level = head.size() > 20 ? int(b(20)) : 0;
            // Levels 0 and 1 count the header from its third byte (level 1
            // extensions sit in the compressed size); level 2 counts it whole.
            qint64 next = 0;
            if (level == 0 || level == 1) {
                next = at + 2 + b(0) + compressed;
            } else if (level == 2) {
                next = at + (b(0) | (b(1) << 8)) + compressed;
            } else {
                ok = false;
                break;
            }
            if (next <= at || next > size) {
                ok = false;
                break;
            }
            at = next;
        }
    }
    if (!ok && error && error->isEmpty())
        *error = QStringLiteral("書庫ファイルが壊れています");
    return ok;
}

// The parts of a stored name that decide where it may be written: its base
// name, and whether the name climbs out of or starts above its folder.
struct NameParts {
    QString baseName;
    bool unsafe = false;
};

NameParts splitName(const QString& name)
{
    NameParts parts;
    QString text = name;
    text.replace(u'\\', u'/');
    if (text.startsWith(u'/') || (text.size() >= 2 && text.at(1) == u':'))
        parts.unsafe = true;
    const QStringList components = text.split(u'/');
    for (const QString& component : components)
        if (component == QLatin1String(".."))
            parts.unsafe = true;
    parts.baseName = components.isEmpty() ? QString() : components.last();
    if (parts.baseName.isEmpty() || parts.baseName == QLatin1String(".") || parts.baseName == QLatin1String(".."))
        parts.unsafe = true;
    for (const QChar c : parts.baseName)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            parts.unsafe = true;
    return parts;
}

} // namespace

quint16 crc16(const QByteArray& data, quint16 crc)
{
    const auto& table = crcTable();
    for (const char c : data)
        crc = quint16((crc >> 8) ^ table[(crc ^ quint8(c)) & 0xFF]);
    return crc;
}

QByteArray encodeName(const QString& name)
{
    QStringEncoder encoder(NameCodec);
    return encoder(name);
}

QString decodeName(const QByteArray& rawName)
{
    QStringDecoder decoder(NameCodec);
    QString name = decoder(rawName);
    if (!decoder.hasError())
        return name;
    // Archives made on Unix may carry UTF-8 names.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString other = utf8(rawName);
    return utf8.hasError() ? name : other;
}

QByteArray encodeMember(const Member& member)
{
    const bool isFolder = member.method == FolderMethod;
    const QByteArray data = isFolder ? QByteArray() : member.data;
    QByteArray folder;
    QByteArray file;
    if (isFolder && !member.rawName.contains('|')) {
        folder = member.rawName;
    } else {
        const qsizetype slash = member.rawName.lastIndexOf('/');
        folder = slash >= 0 ? member.rawName.left(slash + 1) : QByteArray();
        file = member.rawName.mid(slash + 1);
    }
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    folder.replace('/', '\xFF');

    // Extension headers: the header CRC, the file name and the folder.
    struct Extension {
        char type;
        QByteArray body;
    };
    std::vector<Extension> extensions{{'\x00', QByteArray(2, '\0')}, {'\x01', file}};
    if (!folder.isEmpty())
        extensions.push_back({'\x02', folder});

    QByteArray header;
    appendLe16(header, 0); // total header size, set below
    header.append(member.method.left(5).leftJustified(5, '-'));
    appendLe32(header, quint32(data.size()));
    appendLe32(header, quint32(data.size()));
    appendLe32(header, member.unixTime);
    header.append(char(0x20));
    header.append(char(2));
    appendLe16(header, crc16(data));
    header.append(OsId);
    int crcAt = 0;
    appendLe16(header, quint32(3 + extensions.front().body.size()));
    for (size_t i = 0; i < extensions.size(); ++i) {
        header.append(extensions[i].type);
        if (extensions[i].type == '\x00')
            crcAt = int(header.size());
        header.append(extensions[i].body);
        appendLe16(header, i + 1 < extensions.size() ? quint32(3 + extensions[i + 1].body.size()) : 0u);
    }
    // A size whose low byte is 0 would read as the end of the archive.
    if ((header.size() & 0xFF) == 0)
        header.append('\0');
    putLe16(header, 0, quint32(header.size()));
    putLe16(header, crcAt, crc16(header));
    return header + data;
}

ReadResult readArchive(const QString& archivePath)
{
    ReadResult result;
    bool allChecked = true;
    result.ok = walkArchive(archivePath, &result.error, [&](ReadMember& read) {
        if (!read.crcOk)
            allChecked = false;
        result.members.push_back(std::move(read.member));
    });
    if (result.ok && !allChecked) {
        result.ok = false;
        result.error = QStringLiteral("書庫ファイルが壊れています");
    }
    return result;
}

ExtractResult extractFiles(const QString& archivePath, const QString& folder)
{
    ExtractResult result;
    const QDir target(folder);
    result.ok = walkArchive(archivePath, &result.error, [&](ReadMember& read) {
        if (!read.isFile || !read.crcOk)
            return;
        const NameParts parts = splitName(decodeName(read.member.rawName));
        if (parts.unsafe)
            return;
        QSaveFile out(target.filePath(parts.baseName));
        // The flush takes the bytes to the disk: a failure there would not
        // stop the commit.
        if (out.open(QIODevice::WriteOnly) && out.write(read.member.data) == read.member.data.size() && out.flush()
            && out.size() == read.member.data.size() && out.commit()
            && FolderSync::syncFolderOf(target.filePath(parts.baseName)) == 0)
            result.written.append(parts.baseName);
    });
    return result;
}

bool writeArchive(const QString& archivePath, const std::vector<Member>& members, QString* error)
{
    QByteArray bytes;
    for (const Member& member : members) {
        if (member.method != StoredMethod && member.method != FolderMethod) {
            if (error)
                *error = QStringLiteral("この圧縮方式では書き込めません");
            return false;
        }
        if (member.data.size() > 0x7FFFFFFF) {
            if (error)
                *error = QStringLiteral("ファイルが大きすぎます");
            return false;
        }
        bytes += encodeMember(member);
    }
    bytes.append('\0');
    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()
        || out.size() != bytes.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("書庫ファイルを書き込めません：%1\n%2").arg(archivePath, out.errorString());
        return false;
    }
    if (const int unsynced = FolderSync::syncFolderOf(archivePath); unsynced != 0) {
        if (error)
            *error = QStringLiteral("書庫ファイルを書き込めません：%1\n%2")
                         .arg(archivePath, qt_error_string(unsynced));
        return false;
    }
    return true;
}

bool addFile(const QString& archivePath, const QString& filePath, QString* error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("ファイルを開けません");
        return false;
    }
    Member added;
    added.data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("ファイルを読めません");
        return false;
    }
    const QFileInfo info(filePath);
    added.rawName = encodeName(info.fileName());
    added.unixTime = quint32(qMax<qint64>(0, info.lastModified().toSecsSinceEpoch()));

    std::vector<Member> members;
    if (QFileInfo::exists(archivePath)) {
        ReadResult old = readArchive(archivePath);
        if (!old.ok) {
            if (error)
                *error = old.error;
            return false;
        }
        members = std::move(old.members);
    }
    const QString key = info.fileName().toCaseFolded();
    bool replaced = false;
    for (Member& member : members) {
        if (member.method != FolderMethod && decodeName(member.rawName).toCaseFolded() == key) {
            member = added;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        members.push_back(added);
    return writeArchive(archivePath, members, error);
}

} // namespace LhaArchive
