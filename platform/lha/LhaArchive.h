#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <vector>

// LHA archives (".lzh"): reading through liblhasa, writing of our own. What
// we write is stored uncompressed (-lh0-) behind level-2 headers, which every
// LHA tool reads; member names travel in code page 932.
namespace LhaArchive {

// CRC-16 as LHA uses it (polynomial 0xA001 reflected, starting at crc).
quint16 crc16(const QByteArray& data, quint16 crc = 0);

// One member as it is stored: rawName is the stored path with "/" between
// folders, in the archive's own bytes, so that rewriting an archive keeps
// names it cannot decode. A folder has method "-lhd-"; a link too, with its
// target after a "|".
struct Member {
    QByteArray rawName;
    QByteArray method = "-lh0-";
    QByteArray data;
    quint32 unixTime = 0;
};

// One member with its level-2 header, stored as it is (for "-lh0-" and
// "-lhd-" only); the archive is these one after another and a zero byte.
QByteArray encodeMember(const Member& member);

// Names in archives are code page 932; these convert one name.
QByteArray encodeName(const QString& name);
QString decodeName(const QByteArray& rawName);

struct ReadResult {
    bool ok = false;
    QString error;
    std::vector<Member> members;
};
// Every member, its data unpacked and checked against its CRC. Fails on a
// missing file, a damaged archive or a member that does not check.
ReadResult readArchive(const QString& archivePath);

struct ExtractResult {
    bool ok = false;
    QString error;
    // The names written into the folder, in archive order.
    QStringList written;
};
// Writes every regular file of the archive into folder under its base name
// alone. Folders, links, devices, names holding ".." or starting at a root
// are passed over, so nothing lands outside folder; a member that does not
// check against its CRC is not written. ok is false when the archive could
// not be read to its end.
ExtractResult extractFiles(const QString& archivePath, const QString& folder);

// Writes the members as a new archive, whole or not at all.
bool writeArchive(const QString& archivePath, const std::vector<Member>& members, QString* error = nullptr);

// Puts the file into the archive under its file name, replacing a member of
// that name (letter case aside) or appending; the other members are kept.
// An archive that exists but does not read is left as it is and the call
// fails; so does an unreadable file.
bool addFile(const QString& archivePath, const QString& filePath, QString* error = nullptr);

} // namespace LhaArchive
