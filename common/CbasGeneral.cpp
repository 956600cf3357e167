#include "CbasGeneral.h"

#include "Cp932.h"
#include "FileNameSet.h"
#include "HtmlText.h"
#include "NumberText.h"
#include "TextLineEnds.h"

#include <QCollator>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace CbasGeneral {

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Both path conversions give back a path holding a doubled separator unchanged.
bool hasDoubledSeparator(const QString& text)
{
    return text.contains(QLatin1String("\\\\")) || text.contains(QLatin1String("//"));
}

// Every piece between separators, empty ones included; a text ending with a
// separator gives an empty last piece.
QStringList splitAtSeparators(const QString& text)
{
    QStringList parts;
    QString part;
    for (QChar c : text) {
        if (isSeparator(c)) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

// Only the plain blank counts here, as in every typed field of the system.
QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b);
}

bool isAllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int columnsOf(QChar c)
{
    return c.unicode() > 0xFF ? 2 : 1;
}

} // namespace

// Files and folders ------------------------------------------------------

bool IsFileExist(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool IsFolderExist(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString p = RemovePathDelimiter(path);
    if (p.isEmpty())
        p = path;
    return QFileInfo::exists(p);
}

QString AddPathDelimiter(const QString& path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path;
    return path + u'/';
}

QString RemovePathDelimiter(const QString& path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path.left(path.size() - 1);
    return path;
}

QString GetFileName(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]))
            return path.mid(i + 1);
    return path;
}

QString GetFileExtension(const QString& path)
{
    const QString p = RemoveQuotes(path);
    if (!p.isEmpty() && !p.contains(u'?') && !p.contains(u'*') && QFileInfo(p).isDir())
        return QString();
    for (qsizetype i = p.size() - 1; i >= 0; --i) {
        const QChar c = p[i];
        if (isSeparator(c) || c == u':')
            return QString();
        if (c == u'.')
            return p.mid(i + 1).toLower();
    }
    return QString();
}

QString RemoveExtension(const QString& path)
{
    const QString extension = GetFileExtension(GetFileName(path));
    if (extension.isEmpty())
        return path;
    return path.left(path.size() - extension.size() - 1);
}

QString GetFolderName(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]))
            return path.left(i + 1);
    return QString();
}

QString MakeValidFileName(const QString& name)
{
    static const QString removed = QStringLiteral(":|<>'\"*?");
    QString clean;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (isSeparator(c) || removed.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        // A half of a surrogate pair standing alone (a UTF-16 file may hold
        // one) is stored by the file system as the replacement character,
        // and a link would name it as "?": the name takes the character the
        // disk will hold, so that names apart only there are seen to meet
        // and every link names the file as written.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            clean += c;
            clean += name[++i];
        } else if (c.isSurrogate()) {
            clean += QChar(QChar::ReplacementCharacter);
        } else {
            clean += c;
        }
    }
    // Removing ".." may bring another one together ("..." less ".." and a
    // dot): until none is left.
    while (clean.contains(QStringLiteral("..")))
        clean.remove(QStringLiteral(".."));
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    return clean;
}

namespace {

// The bytes of a stem that a set's names keep: a file system takes 255 bytes
// of a name, and a stem keeps room for what its writers put around it (a
// page pattern, "_2" to tell it apart, "_l12.htm", a save's temporary ending).
constexpr qsizetype StemBytes = 200;

// A cleaned name as the stem of a set's files: one that cleaning left empty
// (".", "..") is "_", so its files keep the ending they are given ("_.htm",
// not "htm"); a long one is cut at a whole character within StemBytes of
// UTF-8, as every writer of the set names it alike.
QString fileStem(const QString& clean)
{
    if (clean.isEmpty())
        return QStringLiteral("_");
    if (clean.size() * 3 <= StemBytes)
        return clean;
    qsizetype bytes = 0;
    qsizetype at = 0;
    while (at < clean.size()) {
        const bool pair = clean[at].isHighSurrogate() && at + 1 < clean.size() && clean[at + 1].isLowSurrogate();
        const char16_t u = clean[at].unicode();
        const qsizetype size = pair ? 4 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        if (bytes + size > StemBytes)
            break;
        bytes += size;
        at += pair ? 2 : 1;
    }
    return clean.left(at);
}

} // namespace

QStringList MakeValidFileNames(const QStringList& names, const QStringList& endings)
{
    const QStringList ends = endings.isEmpty() ? QStringList{QString()} : endings;
    return MakeValidFileNames(
        names,
        [&ends](const QString& stem) {
            QStringList made;
            for (const QString& end : ends)
                made << stem + end;
            return made;
        },
        {});
}

QStringList MakeValidFileNames(const QStringList& names, const std::function<QStringList(const QString&)>& filesOf,
                               const QStringList& taken)
{
    // A file as a file system or a browser that folds case and width would
    // see it.
    const auto folded = [](const QString& file) { return HalfWidthKana(ToHalfWidth(file)).toCaseFolded(); };
    const auto files = [&](const QString& stem) {
        QStringList made;
        for (const QString& file : filesOf(stem))
            made << folded(file);
        return made;
    };
    const auto meets = [](const QStringList& files, const QSet<QString>& set) {
        return std::any_of(files.cbegin(), files.cend(), [&set](const QString& file) { return set.contains(file); });
    };
    QStringList clean;
    clean.reserve(names.size());
    QSet<QString> asCleaned;
    for (const QString& name : names) {
        clean << fileStem(MakeValidFileName(name));
        for (const QString& file : files(clean.back()))
            asCleaned.insert(file);
    }
    // The files the caller names for itself are never a name's.
    QSet<QString> used;
    for (const QString& file : taken)
        used.insert(folded(file));
    // A suffixed stem must not take the file of a name that has it already
    // ("ab_2" of its own).
    for (QString& name : clean) {
        QStringList made = files(name);
        if (meets(made, used)) {
            for (int n = 2;; ++n) {
                const QString candidate = name + u'_' + QString::number(n);
                made = files(candidate);
                if (!meets(made, used) && !meets(made, asCleaned)) {
                    name = candidate;
                    break;
                }
            }
        }
        for (const QString& file : std::as_const(made))
            used.insert(file);
    }
    return clean;
}

QString FileInFolder(const QString& folder, const QString& name)
{
    const QString clean = MakeValidFileName(name);
    if (clean.isEmpty())
        return QString();
    return AddPathDelimiter(folder) + clean;
}

Result<std::optional<QByteArray>> ReadFileBytes(const QString& path)
{
    using R = Result<std::optional<QByteArray>>;
    if (!IsFileExist(path))
        return R::success(std::nullopt);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("ファイルを開けませんでした。\n%1\n%2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return R::failure(QStringLiteral("ファイルを読み込めませんでした。\n%1\n%2").arg(path, file.errorString()));
    return R::success(std::move(bytes));
}

Result<std::optional<QStringList>> ReadTextLines(const QString& path, bool removeQuotes)
{
    using R = Result<std::optional<QStringList>>;
    Result<std::optional<QByteArray>> bytes = ReadFileBytes(path);
    if (!bytes.ok())
        return R::failure(bytes.error());
    if (!*bytes)
        return R::success(std::nullopt);
    return R::success(TextLines(std::move(**bytes), removeQuotes));
}

QStringList TextLines(QByteArray bytes, bool removeQuotes)
{
    if (bytes.isEmpty())
        return QStringList();
    QString text;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        const qsizetype units = (bytes.size() - 2) / 2;
        text.resize(units);
        const uchar* p = reinterpret_cast<const uchar*>(bytes.constData()) + 2;
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    } else {
        text = Cp932::decode(bytes);
    }
    // The bytes are let go before the lines are cut from the text: a large
    // event's journal is held as text and as lines at its peak, never thrice.
    bytes = QByteArray();
    // Where lines end is the file's own, decided as its appender decides it;
    // an LF or CR left inside a line is cleaned by the line's reader like
    // any other control character.
    const TextLineEnds ends = TextLineEnds::of(text);
    if (removeQuotes)
        text.remove(u'"');
    return ends.split(std::move(text));
}

QStringList TextRows(QByteArray bytes, bool removeQuotes)
{
    return TextLineEnds::rows(TextLines(std::move(bytes), removeQuotes));
}

Status AppendUnicodeLine(QIODevice& file, const QString& text)
{
    const QString line = text + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(line.size() * 2);
    for (QChar c : line) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    const auto* named = qobject_cast<QFileDevice*>(&file);
    const QString name = named ? named->fileName() : QString();
    if (!file.isWritable() || !file.seek(file.size()) || file.write(bytes) != bytes.size())
        return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n%1\n%2").arg(name, file.errorString()));
    return Status::success();
}

QString GetAbsolutePath(const QString& path, const QString& baseFolder)
{
    const QString relative = AddPathDelimiter(path);
    const QString base = AddPathDelimiter(baseFolder);
    if (isSeparator(relative.front()) || relative.contains(u':') || hasDoubledSeparator(relative)
        || hasDoubledSeparator(base))
        return relative;

    // Both texts end with a separator, so their empty last pieces name no folder.
    QStringList baseParts = splitAtSeparators(base);
    baseParts.removeLast();
    QStringList relativeParts = splitAtSeparators(relative);
    relativeParts.removeLast();
    qsizetype depth = baseParts.size();
    QStringList kept;
    for (const QString& part : std::as_const(relativeParts)) {
        if (part == u".") {
            depth = baseParts.size();
        } else if (part == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
            else
                --depth;
        } else {
            kept << part;
        }
    }
    QString result;
    for (qsizetype i = 0; i < depth; ++i)
        result += baseParts[i] + u'/';
    for (const QString& part : kept)
        result += part + u'/';
    return result;
}

QString GetRelativePath(const QString& path, const QString& baseFolder)
{
    const QString target = AddPathDelimiter(path);
    const QString base = AddPathDelimiter(baseFolder);
    if (target == base)
        return QStringLiteral("./");
    if (hasDoubledSeparator(target) || hasDoubledSeparator(base))
        return target;

    // Both end with a separator, so the last component of each is empty.
    const QStringList targetParts = splitAtSeparators(target);
    const QStringList baseParts = splitAtSeparators(base);
    qsizetype equal = 0;
    while (equal < targetParts.size() && equal < baseParts.size() && targetParts[equal] == baseParts[equal])
        ++equal;
    if (equal == 0)
        return target;

    QString result;
    for (qsizetype i = equal; i < baseParts.size() - 1; ++i)
        result += QStringLiteral("../");
    if (result.isEmpty())
        result = QStringLiteral("./");
    for (qsizetype i = equal; i < targetParts.size() - 1; ++i)
        result += targetParts[i] + u'/';
    return result;
}

// Texts and fields -------------------------------------------------------

QString Trim(const QString& text)
{
    return trimBlanks(text);
}

QString RemoveSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != QChar(0x3000) && c != QChar(0))
            out += c;
    return out;
}

int CountString(const QString& text, const QString& find)
{
    if (find.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(find, from)) >= 0) {
        ++count;
        from += find.size();
    }
    return count;
}

QString GetField(const QString& text, int fieldNo, const QString& delimiter)
{
    if (text.isEmpty() || delimiter.isEmpty() || fieldNo < 1)
        return QString();
    const QStringList pieces = text.split(delimiter);
    if (fieldNo > pieces.size())
        return QString();
    return pieces[fieldNo - 1];
}

QString CutTail(const QString& text, int length, const QString& tail)
{
    if (length < 0)
        return text;
    if (tail.isEmpty())
        return text.size() < length ? QString() : text.left(text.size() - length);
    if (text.size() < length || text.right(length) != tail)
        return text;
    return text.left(text.size() - length);
}

QString QuoteRecord(const QString& record)
{
    if (record.size() <= RecordQuoteLength)
        return record;
    qsizetype length = RecordQuoteLength;
    // Never end the quote on the first half of a surrogate pair.
    if (record[length - 1].isHighSurrogate())
        --length;
    return record.left(length) + QStringLiteral("…");
}

QString CutHead(const QString& text, int length, const QString& head)
{
    if (length < 0)
        return text;
    if (head.isEmpty())
        return text.size() < length ? QString() : text.mid(length);
    if (text.size() < length || text.left(length) != head)
        return text;
    return text.mid(length);
}

QString UpperCaseAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 0x20);
    return out;
}

QString LowerCaseAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 0x20);
    return out;
}

QString CleanFieldValue(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case u',': c = QChar(0xFF0C); break;
        case u';': c = QChar(0xFF1B); break;
        case u'|': c = QChar(0xFF5C); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = u' ';
        }
    }
    return out;
}

namespace {

// Whether the character at i (a pair of surrogates counting as one) may stand
// in a page as it is; width is set to the code units it takes.
bool plainInHtml(const QString& text, qsizetype i, int& width)
{
    const char16_t u = text[i].unicode();
    width = 1;
    if (u < 0x80)
        return u != u'&' && u != u'<' && u != u'>' && u != u'"' && u != u'\'';
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
        width = 2; // beyond the BMP: never in the code page
    else if (Cp932::canEncode(u))
        return true;
    return false;
}

} // namespace

QString HtmlText(const QString& text)
{
    // Most texts need nothing: they are handed back without a copy, since a
    // page of thousands of runners escapes every name and club.
    qsizetype first = 0;
    int width = 1;
    while (first < text.size() && plainInHtml(text, first, width))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    out.reserve(text.size() + 16);
    for (qsizetype i = first; i < text.size(); i += width) {
        if (plainInHtml(text, i, width)) {
            out += text[i];
            continue;
        }
        switch (text[i].unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&#39;"); break;
        default: {
            const char32_t code = width == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
            out += HtmlCharacterReference(code);
        }
        }
    }
    return out;
}

QString HtmlCharacterReference(char32_t code)
{
    if (QChar::isSurrogate(code))
        code = QChar::ReplacementCharacter;
    return QStringLiteral("&#") + QString::number(quint32(code)) + u';';
}

QString UrlFileName(const QString& name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("/")));
}

void SplitAtFirst(const QString& text, const QString& find, QString& before, QString& after, bool trimBoth)
{
    const qsizetype at = find.isEmpty() ? -1 : text.indexOf(find);
    if (at < 0) {
        before = text;
        after.clear();
    } else {
        before = Trim(text.left(at));
        after = Trim(text.mid(at + find.size()));
    }
    if (trimBoth) {
        before = Trim(before);
        after = Trim(after);
    }
}

QString RemoveQuotes(const QString& text)
{
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.mid(1, text.size() - 2);
    return text;
}

// Column text ------------------------------------------------------------

int ByteLength(const QString& text)
{
    return Cp932::byteLength(text);
}

QString MidByteWidth(const QString& text, int start, int length)
{
    QString out;
    if (length <= 0)
        return out;
    const int last = start + length - 1;
    int column = 1;
    for (QChar c : text) {
        const int width = columnsOf(c);
        if (width == 1) {
            if (column >= start && column <= last)
                out += c;
        } else {
            const bool firstIn = column >= start && column <= last;
            const bool secondIn = column + 1 >= start && column + 1 <= last;
            if (firstIn && secondIn)
                out += c;
            else if (firstIn || secondIn)
                out += u' ';
        }
        column += width;
        if (column > last)
            break;
    }
    return out;
}

QString AlignByteWidth(const QString& text, int width, bool alignRight, bool trimFirst)
{
    const QString t = trimFirst ? trimBlanks(text) : text;
    width = std::max(width, 0);
    const int bytes = ByteLength(t);
    if (bytes <= width) {
        const QString pad(width - bytes, u' ');
        return alignRight ? pad + t : t + pad;
    }
    // Cut by the bytes each character takes when printed, so that half-width
    // katakana count one and every column behind the text stays in place; a
    // two-byte character cut in half becomes one blank where it stood.
    QString out;
    int used = 0;
    for (const char32_t codePoint : QStringView(t).toUcs4()) {
        const int size = Cp932::charByteLength(codePoint);
        if (used + size > width)
            break;
        out += QString::fromUcs4(&codePoint, 1);
        used += size;
    }
    return out + QString(width - used, u' ');
}

// Width and kana ---------------------------------------------------------

QString ToHalfWidth(const QString& text, bool letters, bool digits, bool space, bool symbols, bool toUpper,
                    bool toLower)
{
    // The text is copied only at its first change: most texts read here
    // (times, codes, IDs) are half-width already.
    QString out = text;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text.at(i).unicode();
        char16_t c = u;
        if (u >= 0xFF21 && u <= 0xFF3A) {
            if (letters)
                c = char16_t(u - 0xFEE0 + (toLower ? 0x20 : 0));
        } else if (u >= 0xFF41 && u <= 0xFF5A) {
            if (letters)
                c = char16_t(u - 0xFEE0 - (toUpper ? 0x20 : 0));
        } else if (u >= u'A' && u <= u'Z') {
            if (toLower)
                c = char16_t(u + 0x20);
        } else if (u >= u'a' && u <= u'z') {
            if (toUpper)
                c = char16_t(u - 0x20);
        } else if (u >= 0xFF10 && u <= 0xFF19) {
            if (digits)
                c = char16_t(u - 0xFEE0);
        } else if (u == 0x3000) {
            if (space)
                c = u' ';
        } else if ((u >= 0xFF01 && u <= 0xFF0F) || (u >= 0xFF1A && u <= 0xFF20) || u == 0xFF3B
                   || (u >= 0xFF3D && u <= 0xFF40) || (u >= 0xFF5B && u <= 0xFF5E)) {
            if (symbols)
                c = char16_t(u - 0xFEE0);
        } else if (u == 0xFFE5) {
            if (symbols)
                c = u'\\';
        }
        if (c != u)
            out[i] = QChar(c);
    }
    return out;
}

namespace {

// Full-width forms of the half-width katakana U+FF61 to U+FF9F, in order.
constexpr char16_t HalfKanaToFull[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};

// ウ, the カ, サ and タ rows and the ハ row take the voiced mark (the next code
// point is the voiced kana, ウ becomes ヴ).
bool takesVoicedMark(char16_t kana)
{
    static constexpr char16_t bases[] = {0x30A6, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5,
                                         0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4,
                                         0x30C6, 0x30C8, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB};
    for (char16_t b : bases)
        if (b == kana)
            return true;
    return false;
}

bool takesSemiVoicedMark(char16_t kana)
{
    return kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;
}

// Half-width katakana to full-width ones, joining voiced marks; other
// characters are kept.
QString fullWidthKana(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0xFF61 || u > 0xFF9F) {
            out += text[i];
            continue;
        }
        char16_t full = HalfKanaToFull[u - 0xFF61];
        const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
        if (next == 0xFF9E && takesVoicedMark(full)) {
            full = full == 0x30A6 ? char16_t(0x30F4) : char16_t(full + 1);
            ++i;
        } else if (next == 0xFF9F && takesSemiVoicedMark(full)) {
            full = char16_t(full + 2);
            ++i;
        }
        out += QChar(full);
    }
    return out;
}

constexpr char16_t HalfVoicedMark = 0xFF9E;
constexpr char16_t HalfSemiVoicedMark = 0xFF9F;

// The half-width form of a full-width kana without marks; 0 when it has none.
char16_t halfKana(char16_t full)
{
    for (size_t i = 0; i < std::size(HalfKanaToFull); ++i)
        if (HalfKanaToFull[i] == full)
            return char16_t(0xFF61 + i);
    return 0;
}

// A voiced or semi-voiced katakana written as its base kana and a mark.
bool appendMarkedKana(QString& out, char16_t full)
{
    if (full == 0x30F4) { // ヴ
        out += QChar(halfKana(0x30A6));
        out += QChar(HalfVoicedMark);
        return true;
    }
    // The ハ row: base, voiced, semi-voiced in steps of one.
    if (full >= 0x30CF && full <= 0x30DD && (full - 0x30CF) % 3 != 0) {
        const char16_t base = char16_t(full - (full - 0x30CF) % 3);
        out += QChar(halfKana(base));
        out += QChar((full - 0x30CF) % 3 == 1 ? HalfVoicedMark : HalfSemiVoicedMark);
        return true;
    }
    // The カ, サ and タ rows: the voiced kana follows its base (ッ excepted).
    if (full >= 0x30AC && full <= 0x30C9 && full != 0x30C3) {
        const char16_t base = char16_t(full - 1);
        const char16_t half = halfKana(base);
        if (half != 0 && base != 0x30C3) {
            out += QChar(half);
            out += QChar(HalfVoicedMark);
            return true;
        }
    }
    return false;
}

} // namespace

QString ToFullWidth(const QString& text)
{
    QString out = fullWidthKana(text);
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u == u' ')
            c = QChar(0x3000);
        else if (u >= 0x21 && u <= 0x7E)
            c = QChar(char16_t(u + 0xFEE0));
    }
    return out;
}

QString HalfWidthKana(const QString& text)
{
    QString narrow;
    narrow.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x3001 && u <= 0x30FC) {
            if (const char16_t half = halfKana(u)) {
                narrow += QChar(half);
                continue;
            }
            if (appendMarkedKana(narrow, u))
                continue;
        }
        narrow += c;
    }
    return narrow;
}

QString KatakanaToHiragana(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if ((u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE)
            c = QChar(char16_t(u - 0x60));
    }
    return out;
}

QString HiraganaToKatakana(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            c = QChar(char16_t(u + 0x60));
    }
    return out;
}

int CompareText(const QString& a, const QString& b)
{
    static thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::Japanese, QLocale::Japan));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    auto fold = [](const QString& s) { return KatakanaToHiragana(fullWidthKana(ToHalfWidth(s))); };
    return collator.compare(fold(a), fold(b));
}

// Times ------------------------------------------------------------------

QString FormatMinuteSecond(TimeValue value, const QString& separator)
{
    qint64 seconds = value.roundedSeconds();
    if (seconds < 0)
        seconds = -seconds;
    seconds %= 86400;
    return QString::number(seconds / 60) + separator + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString FormatTime(TimeValue value, const QString& pattern)
{
    const qint64 rounded = value.roundedSeconds();
    const qint64 seconds = (rounded < 0 ? -rounded : rounded) % 86400;
    const int h = int(seconds / 3600);
    const int n = int(seconds / 60 % 60);
    const int s = int(seconds % 60);
    // The calendar date of the day count: 0 is 1899/12/30, as the files hold
    // it. Worked out only for a pattern that shows it: the lists format
    // thousands of times a refresh, nearly all of them without a date.
    std::optional<QDate> date;
    auto day = [&]() -> const QDate& {
        if (!date) {
            const qint64 dayCount = rounded >= 0 ? rounded / 86400 : -((-rounded + 86399) / 86400);
            date = QDate(1899, 12, 30).addDays(dayCount);
        }
        return *date;
    };

    QString out;
    out.reserve(pattern.size() + 2);
    auto two = [&out](int v) {
        if (v < 0 || v >= 100) {
            out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
            return;
        }
        out += QChar(u'0' + v / 10);
        out += QChar(u'0' + v % 10);
    };
    auto one = [&out, &two](int v) {
        if (v >= 0 && v < 10)
            out += QChar(u'0' + v);
        else if (v >= 10 && v < 100)
            two(v);
        else
            out += QString::number(v);
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const char16_t lower = c.toLower().unicode();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower().unicode() == lower)
            ++run;
        const bool doubled = run >= 2;
        switch (lower) {
        case u'\\':
            if (i + 1 < pattern.size())
                out += pattern[++i];
            break;
        case u'h':
            doubled ? two(h) : one(h);
            i += doubled ? 1 : 0;
            break;
        case u'n':
            doubled ? two(n) : one(n);
            i += doubled ? 1 : 0;
            break;
        case u's':
            doubled ? two(s) : one(s);
            i += doubled ? 1 : 0;
            break;
        case u'm':
            doubled ? two(day().month()) : one(day().month());
            i += doubled ? 1 : 0;
            break;
        case u'd':
            doubled ? two(day().day()) : one(day().day());
            i += doubled ? 1 : 0;
            break;
        case u'y':
            if (run >= 4) {
                out += QStringLiteral("%1").arg(day().year(), 4, 10, QLatin1Char('0'));
                i += 3;
            } else if (doubled) {
                two(day().year() % 100);
                i += 1;
            } else {
                out += c;
            }
            break;
        default:
            out += c;
        }
    }
    return out;
}

int TimeToSeconds(TimeValue value)
{
    qint64 seconds = value.roundedSeconds();
    const bool negative = seconds < 0;
    if (negative)
        seconds = -seconds;
    seconds %= 86400;
    return int(negative ? -seconds : seconds);
}

int TimeToMinutes(TimeValue value)
{
    qint64 seconds = value.roundedSeconds();
    if (seconds < 0)
        seconds = -seconds;
    seconds %= 86400;
    return int(seconds / 60);
}

namespace {

bool startsWithAsciiDigit(QStringView t)
{
    return !t.isEmpty() && t.front() >= u'0' && t.front() <= u'9';
}

} // namespace

std::optional<std::optional<TimeValue>> ReadPlainTime(QStringView t)
{
    int fields[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int field = 0;
    bool shaped = true;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u == u':') {
            if (field == 2)
                shaped = false;
            else
                ++field;
        } else if (u >= u'0' && u <= u'9') {
            if (++digits[field] > 2)
                shaped = false;
            else
                fields[field] = fields[field] * 10 + (u - u'0');
        } else {
            return std::nullopt;
        }
    }
    if (!shaped || field < 1 || digits[0] == 0 || digits[1] == 0 || (field == 2 && digits[2] == 0))
        return std::optional<TimeValue>();
    if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59)
        return std::optional<TimeValue>();
    return std::optional<TimeValue>(TimeValue::fromHms(fields[0], fields[1], fields[2]));
}

std::optional<TimeValue> ReadDateTime(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    // The lists read thousands of result times a refresh.
    if (const auto plain = ReadPlainTime(trimmed))
        return *plain;
    // Both forms below begin with an ASCII digit; codes such as "DNF" are
    // read thousands of times a replay and need not reach the expressions.
    if (!startsWithAsciiDigit(trimmed))
        return std::nullopt;
    static const QRegularExpression timeRe(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    static const QRegularExpression dateRe(
        QStringLiteral("^(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})(?:\\s+(\\d{1,2}:\\d{1,2}(?::\\d{1,2})?))?$"));
    const QString t = text.trimmed();
    if (auto m = timeRe.match(t); m.hasMatch()) {
        const int h = m.captured(1).toInt();
        const int n = m.captured(2).toInt();
        const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        if (h > 23 || n > 59 || s > 59)
            return std::nullopt;
        return TimeValue::fromHms(h, n, s);
    }
    if (auto m = dateRe.match(t); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!date.isValid())
            return std::nullopt;
        TimeValue value = TimeValue::fromSeconds(QDate(1899, 12, 30).daysTo(date) * 86400);
        if (!m.captured(4).isEmpty()) {
            auto time = ReadDateTime(m.captured(4));
            if (!time)
                return std::nullopt;
            value += *time;
        }
        return value;
    }
    return std::nullopt;
}

TimeValue TextToDate(const QString& text, TimeValue fallback)
{
    auto value = ReadDateTime(ToHalfWidth(text));
    return value ? *value : fallback;
}

namespace {

// Renders a text as a number of days or as a date or time; a text that is
// neither, or a number of days beyond any date, comes back unchanged.
QString renderTimeText(const QString& text, const QString& formatText)
{
    if (auto number = NumberText::readNumber(text))
        return TimeValue::isTime(*number) ? FormatTime(TimeValue::fromDays(*number), formatText) : text;
    if (auto value = ReadDateTime(text))
        return FormatTime(*value, formatText);
    return text;
}

// An 8-character "hh:nn:ss" text with fields that may run over their range
// (00:75:30 is 1:15:30).
QString renderFieldText(const QString& text, const QString& formatText)
{
    if (text.size() != 8)
        return renderTimeText(text, formatText);
    const double h = NumberText::leadingNumber(text.mid(0, 2));
    const double m = NumberText::leadingNumber(text.mid(3, 2));
    const double s = NumberText::leadingNumber(text.mid(6, 2));
    const qint64 ms = std::llround((h * 3600 + m * 60 + s) * 1000);
    return FormatTime(TimeValue::fromMilliseconds(ms), formatText);
}

// Digits placed from the seconds end (race times), 1 to 6 of them.
QString placeFromSeconds(const QString& d)
{
    switch (d.size()) {
    case 1: return QStringLiteral("00:00:0") + d;
    case 2: return QStringLiteral("00:00:") + d;
    case 3: return QStringLiteral("00:0") + d[0] + u':' + d.mid(1, 2);
    case 4: return QStringLiteral("00:") + d.mid(0, 2) + u':' + d.mid(2, 2);
    case 5: return QStringLiteral("0") + d[0] + u':' + d.mid(1, 2) + u':' + d.mid(3, 2);
    case 6: return d.mid(0, 2) + u':' + d.mid(2, 2) + u':' + d.mid(4, 2);
    default: return d;
    }
}

// Digits placed from the hours end (times of day), 1 to 4 of them.
QString placeFromHours(const QString& d)
{
    switch (d.size()) {
    case 1:
    case 2: return d + QStringLiteral(":00:00");
    case 3: return QStringLiteral("0") + d[0] + u':' + d.mid(1, 2) + QStringLiteral(":00");
    case 4: return d.mid(0, 2) + u':' + d.mid(2, 2) + QStringLiteral(":00");
    default: return placeFromSeconds(d);
    }
}

} // namespace

QString ParseTimeText(const QString& text, bool isRecord, const QString& formatText)
{
    QString t = ToHalfWidth(trimBlanks(text));
    if (qsizetype paren = t.indexOf(u'('); paren >= 0)
        t = t.left(paren);
    // A full-width blank typed around the time is a blank after the width
    // conversion; it must not keep the digits from being read.
    const QString bare = t.trimmed();

    if (isAllDigits(bare))
        return renderFieldText(isRecord ? placeFromSeconds(bare) : placeFromHours(bare), formatText);
    if (NumberText::readNumber(bare))
        return renderFieldText(bare, formatText);
    if (!isRecord)
        return renderTimeText(t, formatText);

    if (ReadDateTime(t)) {
        if (CountString(t, QStringLiteral(":")) == 1)
            t = QStringLiteral("0:") + bare;
        return renderTimeText(t, formatText);
    }

    // Every form below begins with an ASCII digit.
    if (startsWithAsciiDigit(bare)) {
        static const QRegularExpression mss(QStringLiteral("^\\d:\\d\\d$"));
        static const QRegularExpression mmss(QStringLiteral("^\\d\\d:\\d\\d$"));
        static const QRegularExpression hmmss(QStringLiteral("^(\\d{1,2}):(\\d\\d)'(\\d\\d)\"$"));
        static const QRegularExpression mmmss(QStringLiteral("^(\\d\\d\\d):(\\d\\d)$"));
        if (mss.match(bare).hasMatch()) {
            t = QStringLiteral("00:0") + bare;
        } else if (mmss.match(bare).hasMatch()) {
            t = QStringLiteral("00:") + bare;
        } else if (auto m = hmmss.match(bare); m.hasMatch()) {
            t = m.captured(1).rightJustified(2, u'0') + u':' + m.captured(2) + u':' + m.captured(3);
        } else if (auto m = mmmss.match(bare); m.hasMatch()) {
            return FormatTime(TimeValue::fromHms(0, m.captured(1).toInt(), m.captured(2).toInt()), formatText);
        }
    }
    if (t.size() == 8 && t.contains(u':'))
        return renderFieldText(t, formatText);
    return renderTimeText(t, formatText);
}

} // namespace CbasGeneral
