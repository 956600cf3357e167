#include "EventFolder.h"

#include "CbasGeneral.h"
#include "Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <vector>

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

bool TakesConfiguredPlace(const QString& chosenFolder, const QString& configuredFolder)
{
    if (IsLastingFolder(chosenFolder) || configuredFolder.isEmpty())
        return true;
    return !(IsDataFolder(configuredFolder) && IsLastingFolder(configuredFolder));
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

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The bytes read as code page 932 text, if they are: every byte part of a
// defined character (the decoder flags the codes the code page leaves
// unassigned), none of the user-defined area (where the decoder puts FD-FF)
// or C1 controls. The decoder is made when there is none, and let go after
// a fault, which it keeps telling through every later text.
std::optional<QString> cp932Text(std::optional<QStringDecoder>& decoder, const QByteArray& bytes)
{
    if (!decoder)
        decoder.emplace(Cp932::CodecName, QStringDecoder::Flag::Stateless);
    decoder->resetState();
    QString text = decoder->decode(bytes);
    if (decoder->hasError()) {
        decoder.reset();
        return std::nullopt;
    }
    for (const QChar c : std::as_const(text))
        if ((c.unicode() >= 0x80 && c.unicode() <= 0xA0) || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF))
            return std::nullopt;
    return text;
}

// Whether bytes that also read as UTF-8 in two-byte forms read as text a
// list would hold in code page 932: code page 932 text with no half-width
// katakana against a Latin letter, which lists never write and which the two-byte forms of
// accented letters become ("é" is "ﾃｩ"). A half-width katakana against a
// digit is a list's own ("ﾆｼ1", "M21ﾅｶ"): the signs that read as one are
// told apart by what they read as in UTF-8 (holdsSignByNumber).
bool isSensibleCp932(const QByteArray& bytes)
{
    std::optional<QStringDecoder> decoder;
    const std::optional<QString> text = cp932Text(decoder, bytes);
    if (!text)
        return false;
    for (qsizetype i = 0; i < text->size(); ++i)
        if (isHalfWidthKatakana(text->at(i))
            && ((i > 0 && isAsciiLetter(text->at(i - 1))) || (i + 1 < text->size() && isAsciiLetter(text->at(i + 1)))))
            return false;
    return true;
}

// The letters of Latin Extended-B and the phonetic block that begin names
// of other Latin alphabets: Azerbaijani Ə, Romanian Ș and Ț, the digraphs
// Ǆ, Ǉ and Ǌ, and Ɛ and Ɣ of African alphabets, each in all its cases.
bool isLaterNameLetter(QChar c)
{
    switch (c.unicode()) {
    case u'Ə': case u'ə': case u'Ɛ': case u'ɛ': case u'Ɣ': case u'ɣ':
    case u'Ǆ': case u'ǅ': case u'ǆ': case u'Ǉ': case u'ǈ': case u'ǉ': case u'Ǌ': case u'ǋ': case u'ǌ':
    case u'Ș': case u'ș': case u'Ț': case u'ț':
        return true;
    default:
        return false;
    }
}

// The script of a letter that names are written in, in two-byte UTF-8
// forms: Latin (ASCII, the accented letters of Latin-1 and Latin
// Extended-A, Vietnamese's horned O and U, and the letters of
// isLaterNameLetter), Greek or Cyrillic; 0 for anything else, the other
// letters of Latin Extended-B and of the phonetic block among it.
int nameScript(QChar c)
{
    if (isAsciiLetter(c))
        return 1;
    const char16_t u = c.unicode();
    if (!c.isLetter())
        return 0;
    if ((u >= 0xC0 && u <= 0x17F) || u == 0x1A0 || u == 0x1A1 || u == 0x1AF || u == 0x1B0 || isLaterNameLetter(c))
        return 1;
    if (u >= 0x370 && u <= 0x3FF)
        return 2;
    if (u >= 0x400 && u <= 0x4FF)
        return 3;
    return 0;
}

// Whether the text holds a word of a name: two letters or more of one
// script, beyond ASCII, a Latin one with an ASCII letter in it; three or
// more where its only letters beyond ASCII are later name letters, since a
// half-width katakana before a double-byte character reads as one of them
// and one ASCII character ("ﾆ" and the kanji 8F 61 are "Əa"). Half-width
// katakana read as UTF-8 make single letters of scattered blocks.
bool holdsNameWord(const QString& text)
{
    int script = 0;
    int length = 0;
    bool beyondAscii = false;
    bool laterOnly = true;
    bool ascii = false;
    const auto wordEnds = [&] {
        const bool word = script != 0 && length >= (laterOnly ? 3 : 2) && beyondAscii && (script != 1 || ascii);
        script = length = 0;
        beyondAscii = ascii = false;
        laterOnly = true;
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
        if (c.unicode() < 0x80) {
            ascii = true;
        } else {
            beyondAscii = true;
            laterOnly = laterOnly && isLaterNameLetter(c);
        }
    }
    return wordEnds();
}

// Whether a character of the UTF-8 reading is a sign that stands against a
// number in a list ("5°", "±0", "¥500", "§3", "½", "M21α", "Ω2"): the
// signs of Latin-1 that measure, count or price (not its lone accents,
// quotes and marks of a sentence: "ﾂｷ" is "·"), and the Greek letters that
// mark a class. Their bytes are half-width katakana pairs too ("5°" is
// "5ﾂｰ"); the katakana words of lists that pair up the same way ("ﾆｼ1",
// "ﾋｶﾞｼ2", "M21ﾅｶ") read in UTF-8 as letters of other blocks ("Ƽ1").
bool isSignOfNumber(QChar c)
{
    switch (c.unicode()) {
    case u'¢': case u'£': case u'¤': case u'¥': case u'§': case u'©': case u'ª': case u'®': case u'°':
    case u'±': case u'²': case u'³': case u'µ': case u'¶': case u'¹': case u'º': case u'¼': case u'½':
    case u'¾': case u'×': case u'÷':
        return true;
    default:
        break;
    }
    const char16_t u = c.unicode();
    return (u >= 0x391 && u <= 0x3A9) || (u >= 0x3B1 && u <= 0x3B5);
}

// Whether the text holds such a sign against a digit.
bool holdsSignByNumber(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isSignOfNumber(text[i])
            && ((i > 0 && isAsciiDigit(text[i - 1])) || (i + 1 < text.size() && isAsciiDigit(text[i + 1]))))
            return true;
    return false;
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
    if (!isSensibleCp932(bytes))
        return true;
    const QString text = QString::fromUtf8(bytes);
    return holdsNameWord(text) || holdsSignByNumber(text);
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

QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// The one shell line that converts a list in place: a UTF-8 one to code
// page 932 when it can hold every character, else to UTF-16LE with its
// mark, which holds any script; a code page 932 one to UTF-16LE with its
// mark, which reads the same whatever its bytes look like.
QString conversionLine(const QString& path, bool fromUtf8, bool marked, bool lacking)
{
    const QString file = quoted(path);
    const bool toUtf16 = lacking || !fromUtf8;
    // The conversion goes to a file beside the list and replaces it only
    // when whole: iconv stops at the first byte it cannot convert.
    const QString converted = quoted(path + (toUtf16 ? QStringLiteral(".utf16") : QStringLiteral(".cp932")));
    QString source;
    if (!fromUtf8) {
        source = QStringLiteral("{ printf '\\377\\376' && iconv -f CP932 -t UTF-16LE %1; }").arg(file);
    } else if (!lacking) {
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

// The bytes of the list's lines, each without its line end.
QList<QByteArray> byteLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// Line numbers as the server's notices give them: "3, 4, 9 行目", the
// first ten and how many more.
QString lineNumbers(const QList<qsizetype>& numbers)
{
    constexpr qsizetype Named = 10;
    QStringList named;
    for (qsizetype i = 0; i < std::min(numbers.size(), Named); ++i)
        named << QString::number(numbers[i]);
    QString text = named.join(QStringLiteral(", ")) + QStringLiteral(" 行目");
    if (numbers.size() > Named)
        text += QStringLiteral(" ほか%1行").arg(numbers.size() - Named);
    return text;
}

// The lines in UTF-8 and those in code page 932 of a list that joins the
// two encodings (ListLines says how they are told); both empty where it
// does not.
struct JoinedEncodings {
    QList<qsizetype> utf8;
    QList<qsizetype> cp932;
};

JoinedEncodings joinedEncodings(const QByteArray& text)
{
    enum class Line { Same, BothWays, Utf8, Cp932 };
    const QList<QByteArray> lines = byteLines(text);
    std::vector<Line> kinds(lines.size(), Line::Same);
    // A code page 932 list without two-byte forms is not decoded here at
    // all, and one without UTF-8 lines not twice.
    std::optional<QStringDecoder> decoder;
    const auto isCp932 = [&](const QByteArray& line) { return cp932Text(decoder, line).has_value(); };
    bool utf8 = false;
    for (size_t n = 0; n < kinds.size(); ++n) {
        switch (readAsUtf8(lines[n])) {
        case Utf8Reading::LongerForms:
            kinds[n] = Line::Utf8;
            break;
        case Utf8Reading::TwoByteForms:
            kinds[n] = isCp932(lines[n]) ? Line::BothWays : Line::Utf8;
            break;
        case Utf8Reading::Invalid:
            kinds[n] = Line::Cp932; // until decoded
            break;
        case Utf8Reading::Ascii:
            break;
        }
        utf8 = utf8 || kinds[n] == Line::Utf8;
    }
    if (!utf8)
        return {};
    bool cp932 = false;
    for (size_t n = 0; n < kinds.size(); ++n) {
        if (kinds[n] == Line::Cp932 && !isCp932(lines[n]))
            kinds[n] = Line::Same;
        cp932 = cp932 || kinds[n] == Line::Cp932;
    }
    if (!cp932)
        return {};
    // The lines read both ways above the first of one encoding go with it.
    const auto first = std::find_if(kinds.cbegin(), kinds.cend(), [](Line k) { return k == Line::Utf8 || k == Line::Cp932; });
    Line around = *first;
    JoinedEncodings found;
    for (size_t n = 0; n < kinds.size(); ++n) {
        if (kinds[n] == Line::Utf8 || kinds[n] == Line::Cp932)
            around = kinds[n];
        if (kinds[n] != Line::Same)
            (around == Line::Utf8 ? found.utf8 : found.cp932) << qsizetype(n) + 1;
    }
    return found;
}

const char ReopenAdvice[] =
    "後は大会フォルダを開き直すと読み込まれます（サーバプログラムでは"
    "「ネットワーク」→「再接続」、サーバモードのメインウインドウでは「ネットワーク」→「切断」の後「接続」、"
    "またはサーバの起動し直し。クラス・Ｅカード設定は開き直し）。";

QString joinedRefusal(const QString& path, const QByteArray& text)
{
    const JoinedEncodings found = joinedEncodings(text);
    if (found.utf8.isEmpty() || found.cp932.isEmpty())
        return QString();
    // The lines named are those of the encoding the list does not begin in.
    const bool utf8First = found.utf8.first() < found.cp932.first();
    const QString other = utf8First ? QStringLiteral("シフトJIS") : QStringLiteral("UTF-8");
    return QStringLiteral("%1 にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっているため、読み込みません。\n%2\n"
                          "%3 の行：%4\n"
                          "文字コードの違う二つのファイルをつなげると、こうなります。すべての行をシフトJIS か、"
                          "BOM 付きの UTF-16LE で保存し直してください。保存し直した")
               .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path), other,
                    lineNumbers(utf8First ? found.cp932 : found.utf8))
           + QString::fromUtf8(ReopenAdvice);
}

// Whether bytes of two-byte UTF-8 forms also read as code page 932 text.
// Three- and four-byte forms never make a whole list of it.
bool readsBothWays(const QByteArray& bytes)
{
    std::optional<QStringDecoder> decoder;
    return readAsUtf8(bytes) == Utf8Reading::TwoByteForms && cp932Text(decoder, bytes).has_value();
}

// The first line that reads differently in UTF-8 and code page 932, with
// its number, read both ways.
struct TwoReadings {
    qsizetype number = 0;
    QString utf8;
    QString cp932;
};

TwoReadings firstLineReadTwoWays(const QByteArray& bytes)
{
    const QList<QByteArray> lines = byteLines(bytes);
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (readAsUtf8(lines[n]) != Utf8Reading::Ascii)
            return {n + 1, QString::fromUtf8(lines[n]), Cp932::decode(lines[n])};
    return {};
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
    file.close();
    Result<QStringList> lines = ListLines(bytes, path, removeQuotes);
    if (!lines.ok())
        return R::failure(lines.error());
    return R::success(std::move(*lines));
}

Result<QStringList> ListLines(const QByteArray& bytes, const QString& path, bool removeQuotes)
{
    using R = Result<QStringList>;
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray text = marked ? bytes.mid(3) : bytes;
    const bool utf16 = bytes.startsWith("\xFF\xFE");
    // Read as code page 932, the UTF-8 lines of a joined list would come out
    // garbled; converted as UTF-8, its code page 932 lines would stop the
    // conversion.
    if (!utf16 && readAsUtf8(text) == Utf8Reading::Invalid) {
        const QString joined = joinedRefusal(path, text);
        if (!joined.isEmpty())
            return R::failure(joined);
    }
    if (IsUtf8Text(bytes)) {
        const bool lacking = lacksCp932(text);
        const QString converter = conversionLine(path, true, marked, lacking);
        const QString why = lacking ? QStringLiteral("（シフトJISにない文字があるため、BOM 付きの UTF-16LE に）") : QString();
        const QString saveAgain = QStringLiteral("シフトJIS（コードページ 932）か、BOM 付きの UTF-16LE で保存し直してください"
                                                 "（表計算ソフトでは「CSV UTF-8」ではなく「CSV（コンマ区切り）」）。"
                                                 "端末では次の行で変換できます%1:\n    %2\n")
                                      .arg(why, converter);
        if (!marked && readsBothWays(bytes)) {
            // The bytes are also code page 932 text ("5°" is "5ﾂｰ", "José"
            // "Josﾃｩ"): the operator, who knows how the list was saved and
            // sees both readings, chooses the line that keeps its names.
            const TwoReadings seen = firstLineReadTwoWays(text);
            return R::failure(
                QStringLiteral("%1 は UTF-8 で保存されているとみられるため、読み込みません。"
                               "シフトJIS（コードページ 932）としても読めるので、どちらで保存したかを確かめてください。\n%2\n"
                               "%3 行目：UTF-8 では「%4」、シフトJIS では「%5」\n"
                               "UTF-8 で保存したときは、%6"
                               "シフトJIS で保存したときは、次の行で BOM 付きの UTF-16LE に変換すると、そのまま読み込まれます:\n    %7\n"
                               "変換した")
                    .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path), QString::number(seen.number),
                         seen.utf8, seen.cp932, saveAgain, conversionLine(path, false, false, false))
                + QString::fromUtf8(ReopenAdvice));
        }
        return R::failure(QStringLiteral("%1 は UTF-8 で保存されているため、読み込みません。\n%2\n%3変換した")
                              .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path), saveAgain)
                          + QString::fromUtf8(ReopenAdvice));
    }
    // Read as every event file is, by the one reader of their encodings
    // and line ends.
    return R::success(CbasGeneral::TextLines(bytes, removeQuotes));
}

} // namespace EventFolder
