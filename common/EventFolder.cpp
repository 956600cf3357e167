#include "EventFolder.h"

#include "CbasGeneral.h"
#include "Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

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

namespace {

// Whether a new folder can be made inside the folder and last: the folder
// is there or can be made, level by level, below one that takes files.
bool canHoldNewFolder(const QString& folder)
{
    // The nearest level that exists decides: the levels below it are made
    // by whoever makes the new folder. A link to nothing (a drive not
    // mounted) is no level anyone can make: mkdir stops at it.
    QString level = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(level)) {
        if (QFileInfo(level).isSymLink())
            return false;
        const QString up = QFileInfo(level).path();
        if (up == level)
            return false;
        level = up;
    }
    const QFileInfo found(level);
    return found.isDir() && found.isWritable() && IsLastingFolder(folder);
}

} // namespace

QString NewEventParent(const QString& configuredFolder, const QString& programFolder)
{
    // The folder last used may have been moved away since; the folder that
    // held it is still where the operator keeps events, unless it is a
    // place the computer empties (a demo's copy of the sample event).
    QStringList places;
    if (!configuredFolder.isEmpty()) {
        const QString parent = SearchFolder(configuredFolder, QString());
        if (QFileInfo(parent).isDir())
            places << parent;
    }
    // Data/ beside the programs only where someone made it: an installed
    // program's folder is no place for events.
    if (!programFolder.isEmpty() && QFileInfo(CbasGeneral::AddPathDelimiter(programFolder) + QStringLiteral("Data")).isDir())
        places << CbasGeneral::AddPathDelimiter(programFolder) + QStringLiteral("Data/");
    // A desktop without a documents folder (root's, a minimal one) still
    // has the home it would be made in.
    places << CbasGeneral::AddPathDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
           << CbasGeneral::AddPathDelimiter(QDir::homePath());
    for (const QString& place : std::as_const(places))
        if (place.size() > 1 && canHoldNewFolder(place))
            return place;
    return QString();
}

namespace {

// How the bytes read as UTF-8: not at all, as ASCII alone, or with
// multi-byte forms (and whether any is three or four bytes long).
enum class Utf8Reading { Invalid, Ascii, TwoByteForms, LongerForms };

Utf8Reading readAsUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    Utf8Reading reading = Utf8Reading::Ascii;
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
            return Utf8Reading::Invalid;
        }
        if (i + length > size)
            return Utf8Reading::Invalid;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return Utf8Reading::Invalid;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms and surrogates are no UTF-8 a program writes.
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF))
            || (c >= 0xD800 && c <= 0xDFFF))
            return Utf8Reading::Invalid;
        reading = length == 2 && reading != Utf8Reading::LongerForms ? Utf8Reading::TwoByteForms
                                                                     : Utf8Reading::LongerForms;
        i += length;
    }
    return reading;
}

bool isHalfWidthKatakana(QChar c)
{
    return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F;
}

bool isAsciiLetter(QChar c)
{
    return (c.unicode() >= u'A' && c.unicode() <= u'Z') || (c.unicode() >= u'a' && c.unicode() <= u'z');
}

bool isAsciiLetterOrDigit(QChar c)
{
    return isAsciiLetter(c) || (c.unicode() >= u'0' && c.unicode() <= u'9');
}

// Whether bytes that also read as UTF-8 in two-byte forms read as text a
// list would hold in code page 932: every byte part of a defined character
// (the decoder flags the codes the code page leaves unassigned), none of the
// user-defined area or C1 controls, and only ASCII and half-width katakana.
// A two-byte character of the code page has its lead byte at 81-9F or
// E0-FC; as UTF-8 such a lead only continues a form begun by the byte before
// (Ə, Ș, Ǆ before a letter), so a list of kanji or kana is never UTF-8 of
// this kind but by that glueing. And no half-width katakana stands against a
// Latin letter or a digit, which lists never write and which the two-byte
// forms of accented letters and symbols become ("é" is "ﾃｩ", "5°" "5ﾂｰ").
bool isSensibleCp932(const QByteArray& bytes)
{
    QStringDecoder decoder(Cp932::CodecName, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < 0x80)
            continue;
        if (!isHalfWidthKatakana(text[i]))
            return false;
        if ((i > 0 && isAsciiLetterOrDigit(text[i - 1])) || (i + 1 < text.size() && isAsciiLetterOrDigit(text[i + 1])))
            return false;
    }
    return true;
}

// The script of a letter of a name written in two-byte UTF-8 forms: Latin
// (ASCII, the accented letters of Latin-1 and Latin Extended-A, and
// Vietnamese's horned O and U), Greek or Cyrillic; 0 for anything else.
int nameScript(QChar c)
{
    if (isAsciiLetter(c))
        return 1;
    const char16_t u = c.unicode();
    if (!c.isLetter())
        return 0;
    if ((u >= 0xC0 && u <= 0x17F) || u == 0x1A0 || u == 0x1A1 || u == 0x1AF || u == 0x1B0)
        return 1;
    if (u >= 0x370 && u <= 0x3FF)
        return 2;
    if (u >= 0x400 && u <= 0x4FF)
        return 3;
    return 0;
}

// Whether the text holds a word of a name: two letters or more of one
// script, beyond ASCII, a Latin one with an ASCII letter in it. Half-width
// katakana read as UTF-8 make single letters of scattered blocks.
bool holdsNameWord(const QString& text)
{
    int script = 0;
    int length = 0;
    bool beyondAscii = false;
    bool ascii = false;
    const auto wordEnds = [&] {
        const bool word = script != 0 && length >= 2 && beyondAscii && (script != 1 || ascii);
        script = length = 0;
        beyondAscii = ascii = false;
        return word;
    };
    for (const QChar c : text) {
        const int of = nameScript(c);
        if ((of == 0 || (script != 0 && of != script)) && wordEnds())
            return true;
        if (of == 0)
            continue;
        script = of;
        ++length;
        (c.unicode() < 0x80 ? ascii : beyondAscii) = true;
    }
    return wordEnds();
}

} // namespace

bool IsUtf8Text(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    switch (readAsUtf8(bytes)) {
    case Utf8Reading::Invalid:
    case Utf8Reading::Ascii:
        return false;
    case Utf8Reading::LongerForms:
        // Code page 932 text pairs up into three-byte forms only by chance
        // (a second-level kanji before two bytes of 80-BF), never through
        // a whole list.
        return true;
    case Utf8Reading::TwoByteForms:
        break;
    }
    // Two-byte forms are also pairs of half-width katakana ("ﾆｼ" is the
    // bytes of "Ƽ"): the reading that makes sense wins, code page 932 when
    // both do.
    return !isSensibleCp932(bytes) || holdsNameWord(QString::fromUtf8(bytes));
}

namespace {

// Whether the text of a UTF-8 list (after its mark) holds a character code
// page 932 lacks: Hangul, Vietnamese letters, emoji and the like.
bool lacksCp932(const QByteArray& text)
{
    for (const char32_t c : QString::fromUtf8(text).toUcs4())
        if (c >= 0x80 && !Cp932::canEncode(c))
            return true;
    return false;
}

// The one shell line that converts a UTF-8 list in place: to code page 932
// when it can hold every character, else to UTF-16LE with its mark, which
// holds any script.
QString conversionLine(const QString& path, bool marked, bool lacking)
{
    const auto quoted = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\''; };
    const QString file = quoted(path);
    // The conversion goes to a file beside the list and replaces it only
    // when whole: iconv stops at the first byte it cannot convert.
    const QString converted = quoted(path + (lacking ? QStringLiteral(".utf16") : QStringLiteral(".cp932")));
    QString source;
    if (!lacking) {
        // The mark would be a character to iconv, one code page 932 lacks.
        source = marked ? QStringLiteral("sed '1s/^\\xEF\\xBB\\xBF//' %1 | iconv -f UTF-8 -t CP932").arg(file)
                        : QStringLiteral("iconv -f UTF-8 -t CP932 %1").arg(file);
    } else if (marked) {
        // iconv turns the UTF-8 mark into the UTF-16LE one, FF FE.
        source = QStringLiteral("iconv -f UTF-8 -t UTF-16LE %1").arg(file);
    } else {
        source = QStringLiteral("{ printf '\\377\\376' && iconv -f UTF-8 -t UTF-16LE %1; }").arg(file);
    }
    return QStringLiteral("%1 > %2 && mv %2 %3 || { rm -f %2; false; }").arg(source, converted, file);
}

} // namespace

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
        const bool marked = bytes.startsWith("\xEF\xBB\xBF");
        const bool lacking = lacksCp932(marked ? bytes.mid(3) : bytes);
        const QString converter = conversionLine(path, marked, lacking);
        const QString why = lacking ? QStringLiteral("（シフトJISにない文字があるため、BOM 付きの UTF-16LE に）") : QString();
        return R::failure(
            QStringLiteral("%1 は UTF-8 で保存されているため、読み込みません。\n%2\n"
                           "シフトJIS（コードページ 932）か、BOM 付きの UTF-16LE で保存し直してください"
                           "（表計算ソフトでは「CSV UTF-8」ではなく「CSV（コンマ区切り）」）。"
                           "端末では次の行で変換できます%3:\n    %4\n"
                           "変換した後は大会フォルダを開き直すと読み込まれます（サーバプログラムでは"
                           "「ネットワーク」→「再接続」、サーバモードのメインウインドウでは「ネットワーク」→「切断」の後「接続」、"
                           "またはサーバの起動し直し。クラス・Ｅカード設定は開き直し）。")
                .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path), why, converter));
    }
    file.close();
    // Read as every event file is, by the one reader of their encodings
    // and line ends.
    return CbasGeneral::ReadTextLines(path, removeQuotes);
}

} // namespace EventFolder
