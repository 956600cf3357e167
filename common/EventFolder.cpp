#include "EventFolder.h"

#include "CbasGeneral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace EventFolder {

bool IsDataFolder(const QString& folder)
{
    return !folder.isEmpty()
           && CbasGeneral::IsFileExist(CbasGeneral::AddPathDelimiter(folder) + QLatin1String(ChangeFileName));
}

QString FolderName(const QString& folder)
{
    return CbasGeneral::GetFileName(CbasGeneral::RemovePathDelimiter(folder));
}

QString ConfiguredFolder(const QString& configured, const QString& programFolder)
{
    if (CbasGeneral::Trim(configured).isEmpty())
        return QString();
    return CbasGeneral::GetAbsolutePath(configured, programFolder);
}

QString SearchFolder(const QString& configuredFolder, const QString& defaultFolder)
{
    if (!configuredFolder.isEmpty())
        return CbasGeneral::GetAbsolutePath(QStringLiteral("../"), configuredFolder);
    return CbasGeneral::AddPathDelimiter(defaultFolder);
}

QStringList FindEventFolders(const QString& parentFolder)
{
    const QString parent = CbasGeneral::AddPathDelimiter(parentFolder);
    QStringList found;
    const QStringList names = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QString path = parent + name + u'/';
        if (IsDataFolder(path))
            found << path;
    }
    return found;
}

QString DialogFolder(const QString& configuredFolder)
{
    if (!configuredFolder.isEmpty() && QFileInfo(configuredFolder).isDir())
        return CbasGeneral::AddPathDelimiter(configuredFolder);
    return CbasGeneral::AddPathDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

bool IsLastingFolder(const QString& folder)
{
    const QString named = CbasGeneral::AddPathDelimiter(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString resolved = canonical.isEmpty() ? QString() : CbasGeneral::AddPathDelimiter(canonical);
    // The places the system empties: its temporary folder (where mktemp
    // makes folders), shared memory and the session's runtime folder. Each
    // is compared as named and as resolved, /tmp being a link on some
    // systems.
    for (const QString& place : {QDir::tempPath(), QStringLiteral("/dev/shm"),
                                 QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)}) {
        if (place.isEmpty())
            continue;
        const QString root = CbasGeneral::AddPathDelimiter(QDir::cleanPath(place));
        const QString rootResolved = QFileInfo(place).canonicalFilePath();
        if (named.startsWith(root)
            || (!resolved.isEmpty() && !rootResolved.isEmpty()
                && resolved.startsWith(CbasGeneral::AddPathDelimiter(rootResolved))))
            return false;
    }
    return true;
}

QString NewEventParent(const QString& configuredFolder, const QString& programFolder)
{
    // The folder last used may have been moved away since; the folder that
    // held it is still where the operator keeps events, unless it is a
    // place the computer empties (a demo's copy of the sample event).
    if (!configuredFolder.isEmpty()) {
        const QString parent = SearchFolder(configuredFolder, QString());
        if (QFileInfo(parent).isDir() && IsLastingFolder(parent))
            return parent;
    }
    const QString data = CbasGeneral::AddPathDelimiter(programFolder) + QStringLiteral("Data/");
    const QFileInfo dataInfo(data);
    if (!programFolder.isEmpty() && dataInfo.isDir() && dataInfo.isWritable() && IsLastingFolder(data))
        return data;
    return DialogFolder(QString());
}

bool IsUtf8Text(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    bool beyondAscii = false;
    for (qsizetype i = 0; i < size;) {
        const uchar lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms and surrogates are no UTF-8 a program writes.
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF))
            || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        // A sequence that decodes to a character no list holds is more
        // likely code page 932 bytes that happen to pair up.
        const bool listCharacter = (c >= 0xA0 && c <= 0x24F) || (c >= 0x2000 && c <= 0x2BFF)
                                   || (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
                                   || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
        if (!listCharacter)
            return false;
        beyondAscii = true;
        i += length;
    }
    return beyondAscii;
}

Result<std::optional<QStringList>> ReadListFileLines(const QString& path, bool removeQuotes)
{
    using R = Result<std::optional<QStringList>>;
    if (!CbasGeneral::IsFileExist(path))
        return R::success(std::nullopt);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("ファイルを開けませんでした。\n%1\n%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return R::failure(QStringLiteral("ファイルを読み込めませんでした。\n%1\n%2").arg(path, file.errorString()));
    if (IsUtf8Text(bytes)) {
        // The line converts the file in place; a list that begins with the
        // mark loses it first, which iconv would refuse as a character.
        const auto quoted = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\''; };
        const QString file = quoted(path);
        const QString converted = quoted(path + QStringLiteral(".cp932"));
        const QString source = bytes.startsWith("\xEF\xBB\xBF")
                                   ? QStringLiteral("sed '1s/^\\xEF\\xBB\\xBF//' %1 | iconv -f UTF-8 -t CP932").arg(file)
                                   : QStringLiteral("iconv -f UTF-8 -t CP932 %1").arg(file);
        return R::failure(
            QStringLiteral("%1 は UTF-8 で保存されているため、読み込みません。\n%2\n"
                           "シフトJIS（コードページ 932）か、BOM 付きの UTF-16LE で保存し直してください"
                           "（表計算ソフトでは「CSV UTF-8」ではなく「CSV（コンマ区切り）」）。"
                           "端末では次の行で変換できます:\n    %3 > %4 && mv %4 %5")
                .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path), source, converted, file));
    }
    file.close();
    // Read as every event file is, by the one reader of their encodings
    // and line ends.
    return CbasGeneral::ReadTextLines(path, removeQuotes);
}

} // namespace EventFolder
