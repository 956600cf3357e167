#include "EventFolder.h"

#include "CbasGeneral.h"
#include "Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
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

// The bytes of the list's lines, each without its line end.
QList<QByteArray> byteLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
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

#include "ListEncodingWeights.inc"

// The class of a character in the weights (tools/list-encoding/build.py
// draws them by the same classes).
int characterClass(char32_t u)
{
    if (u < 0x80) {
        if (u >= u'0' && u <= u'9')
            return Digit;
        if (u >= u'A' && u <= u'Z')
            return Upper;
        if (u >= u'a' && u <= u'z')
            return Lower;
        if (u == u' ')
            return Space;
        return u >= 0x21 && u <= 0x7E ? Punct : Other;
    }
    if (u >= 0xFF61 && u <= 0xFF9F)
        return HalfKana;
    if (u >= 0x3041 && u <= 0x309F)
        return Hiragana;
    if ((u >= 0x30A0 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF))
        return Katakana;
    if ((u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)
        || (u >= 0x20000 && u <= 0x3FFFF) || u == 0x3005)
        return Ideograph;
    if ((u >= 0xFF01 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFEF))
        return FullWidth;
    if ((u >= 0x3000 && u <= 0x303F) || (u >= 0x2000 && u <= 0x2BFF) || (u >= 0x3200 && u <= 0x33FF))
        return CjkSymbol;
    if ((u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7) || (u >= 0x250 && u <= 0x2AF)
        || (u >= 0x1E00 && u <= 0x1EFF))
        return LatinLetter;
    if ((u >= 0xA0 && u <= 0xBF) || u == 0xD7 || u == 0xF7)
        return LatinSign;
    if ((u >= 0x370 && u <= 0x3FF) || (u >= 0x1F00 && u <= 0x1FFF))
        return Greek;
    if (u >= 0x400 && u <= 0x52F)
        return Cyrillic;
    if ((u >= 0xAC00 && u <= 0xD7AF) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F))
        return Hangul;
    return Other;
}

int characterWeight(char32_t c, int cls)
{
    const auto found = std::lower_bound(std::begin(CharWeights), std::end(CharWeights), c,
                                        [](const CharWeight& w, char32_t code) { return w.code < code; });
    return found != std::end(CharWeights) && found->code == c ? found->weight : UnseenWeights[cls];
}

// A side of a letter pair: the letter, or 0 for anything but a letter.
char32_t pairSide(char32_t c, int cls)
{
    return cls == Upper || cls == Lower || cls == LatinLetter ? c : 0;
}

// How much likelier than by chance a Latin letter beyond ASCII is beside
// its neighbour: "ș" before "i" is Romanian, "ő" before "g" is no word's.
// A pair never seen weighs as one seen half a time, where both its sides
// are common enough for it to have been seen.
int pairWeight(char32_t first, char32_t second)
{
    const auto pair = std::lower_bound(std::begin(PairWeights), std::end(PairWeights), std::pair(first, second),
                                       [](const PairWeight& w, const std::pair<char32_t, char32_t>& key) {
                                           return std::pair(w.first, w.second) < key;
                                       });
    if (pair != std::end(PairWeights) && pair->first == first && pair->second == second)
        return pair->weight;
    const auto side = [](char32_t c) {
        const auto found = std::lower_bound(std::begin(SideWeights), std::end(SideWeights), c,
                                            [](const SideWeight& w, char32_t code) { return w.code < code; });
        return found != std::end(SideWeights) && found->code == c ? found : nullptr;
    };
    const SideWeight* a = side(first);
    const SideWeight* b = side(second);
    if (!a || !b)
        return 0;
    return std::clamp(-69 + PairOnce - a->first - b->second, -400, 0);
}

// How likely the text is as a line of an entry list (the logarithm, in
// hundredths): each character weighed by its class after the class before
// it and by how often it is written among its class, a half-width katakana
// after another by how often it follows that one in Japanese readings.
qint64 lineWeight(const QString& text)
{
    qint64 weight = 0;
    int before = Edge;
    char32_t last = 0;
    for (const char32_t c : text.toUcs4()) {
        const int cls = characterClass(c);
        weight += ClassWeights[before][cls];
        weight += cls == HalfKana && before == HalfKana ? KanaWeights[last - 0xFF61][c - 0xFF61] : characterWeight(c, cls);
        if (cls == LatinLetter || before == LatinLetter)
            weight += pairWeight(pairSide(last, before), pairSide(c, cls));
        before = cls;
        last = c;
    }
    if (before == LatinLetter)
        weight += pairWeight(last, 0);
    return weight + ClassWeights[before][Edge];
}

// Weights in hundredths of a natural logarithm. A reading the bytes do
// not have at all weighs as a line no list holds.
constexpr qint64 NoReading = 100000;
// The likelihood a list joined of two encodings starts with against one
// written in one: cat of two exports is rare, and a line unlikely either
// way should go with the lines around it.
constexpr qint64 JoinedPrior = 1200;
// The likelihood a list saved as UTF-8 starts with against one in code
// page 932, the encoding event files are written in.
constexpr qint64 Utf8Prior = 200;
// How much likelier a reading must be to be taken: nearer, the list is
// refused with both readings shown. These three are the judgement's only
// settings, set so that lists of names held out of the text the weights
// were drawn from are all taken as written (the tests' sample).
constexpr qint64 Sure = 400;

// A line's lean towards UTF-8: how much likelier its UTF-8 reading is than
// its code page 932 one; 0 where both read alike or neither reads.
struct LineLean {
    qsizetype number = 0; // from 1
    qint64 lean = 0;
    bool bothWays = false; // whether the bytes read in both encodings
};

enum class Verdict { Cp932, Utf8, Unsure, Joined };

// The judgement of a whole list: read as code page 932, refused as UTF-8
// (sure or not), or joined of two parts at a line, each part with its own
// encoding; one list of leans decides them all.
struct ListJudgement {
    Verdict verdict = Verdict::Cp932;
    bool utf8First = false;
    QList<qsizetype> utf8Lines;
    QList<qsizetype> cp932Lines;
    // Where every line taken for UTF-8 reads as code page 932 too, the
    // first of them: the list may be code page 932 throughout.
    qsizetype doubtfulLine = 0;
};

std::vector<LineLean> lineLeans(const QList<QByteArray>& lines)
{
    std::vector<LineLean> leans;
    std::optional<QStringDecoder> decoder;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        const Utf8Reading utf8 = readAsUtf8(line);
        if (utf8 == Utf8Reading::Ascii)
            continue;
        // The mark an export begins with is UTF-8's own, even at the head
        // of a list's later part.
        if (line.startsWith("\xEF\xBB\xBF")) {
            leans.push_back({n + 1, NoReading});
            continue;
        }
        const std::optional<QString> cp932 = cp932Text(decoder, line);
        if (utf8 == Utf8Reading::Invalid && !cp932)
            continue;
        const qint64 asUtf8 = utf8 == Utf8Reading::Invalid ? -NoReading : lineWeight(QString::fromUtf8(line));
        const qint64 asCp932 = cp932 ? lineWeight(*cp932) : -NoReading;
        leans.push_back({n + 1, std::clamp(asUtf8 - asCp932, -NoReading, NoReading),
                         utf8 != Utf8Reading::Invalid && cp932.has_value()});
    }
    return leans;
}

ListJudgement judgeList(const QByteArray& text)
{
    ListJudgement judged;
    // A list with no line that UTF-8 reads beyond ASCII has no UTF-8 to
    // weigh: the common list of kanji is judged without decoding it twice.
    const QList<QByteArray> lines = byteLines(text);
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QByteArray& line) {
            const Utf8Reading reading = readAsUtf8(line);
            return reading == Utf8Reading::TwoByteForms || reading == Utf8Reading::LongerForms
                   || line.startsWith("\xEF\xBB\xBF");
        }))
        return judged;
    const std::vector<LineLean> leans = lineLeans(lines);
    if (leans.empty())
        return judged;
    // The list read whole in code page 932 weighs 0; whole in UTF-8 the sum
    // of its leans less the prior of UTF-8; joined at a line, each part in
    // its own encoding, the sum of the UTF-8 part's leans less the prior of
    // joining. One pass finds the best place to join.
    qint64 sum = 0;
    for (const LineLean& line : leans)
        sum += line.lean;
    const qint64 total = sum - Utf8Prior;
    qint64 before = 0;
    qint64 joined = std::numeric_limits<qint64>::min();
    size_t joinedAt = 0;
    bool utf8First = false;
    for (size_t k = 1; k < leans.size(); ++k) {
        before += leans[k - 1].lean;
        if (before - JoinedPrior > joined) {
            joined = before - JoinedPrior;
            joinedAt = k;
            utf8First = true;
        }
        if (sum - before - JoinedPrior > joined) {
            joined = sum - before - JoinedPrior;
            joinedAt = k;
            utf8First = false;
        }
    }
    const qint64 other = std::max(total, joined);
    if (other <= -Sure)
        return judged;
    if (total >= joined) {
        judged.verdict = total >= Sure ? Verdict::Utf8 : Verdict::Unsure;
        return judged;
    }
    judged.verdict = Verdict::Joined;
    judged.utf8First = utf8First;
    bool sureOfUtf8 = false;
    // A line sure of its own encoding is named by it, where a list joins
    // more than two parts; the others go with their part.
    for (size_t n = 0; n < leans.size(); ++n) {
        const bool inUtf8Part = (n < joinedAt) == utf8First;
        const bool utf8 = leans[n].lean >= Sure || (leans[n].lean > -Sure && inUtf8Part);
        (utf8 ? judged.utf8Lines : judged.cp932Lines) << leans[n].number;
        if (utf8 && !leans[n].bothWays)
            sureOfUtf8 = true;
        if (utf8 && leans[n].bothWays && !judged.doubtfulLine)
            judged.doubtfulLine = leans[n].number;
    }
    if (sureOfUtf8)
        judged.doubtfulLine = 0;
    // The list begins in the encoding of its first line named.
    if (!judged.utf8Lines.isEmpty() && !judged.cp932Lines.isEmpty())
        judged.utf8First = judged.utf8Lines.first() < judged.cp932Lines.first();
    return judged;
}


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

const char ReopenAdvice[] =
    "後は大会フォルダを開き直すと読み込まれます（サーバプログラムでは"
    "「ネットワーク」→「再接続」、サーバモードのメインウインドウでは「ネットワーク」→「切断」の後「接続」、"
    "またはサーバの起動し直し。クラス・Ｅカード設定は開き直し）。";

// The one shell line that converts a list of two parts, each in its own
// encoding, to UTF-16LE with its mark, the part from the line on in the
// other encoding than the part before it; a UTF-8 part's mark is dropped.
QString joinedConversionLine(const QString& path, qsizetype secondFrom, bool utf8First)
{
    const QString file = quoted(path);
    const QString converted = quoted(path + QStringLiteral(".utf16"));
    const QString utf8 = QStringLiteral("sed '1s/^\\xEF\\xBB\\xBF//' | iconv -f UTF-8 -t UTF-16LE");
    const QString cp932 = QStringLiteral("iconv -f CP932 -t UTF-16LE");
    return QStringLiteral("{ printf '\\377\\376' && head -n %1 %2 | %3 && tail -n +%4 %2 | %5; } > %6 && mv %6 %2 || "
                          "{ rm -f %6; false; }")
        .arg(QString::number(secondFrom - 1), file, utf8First ? utf8 : cp932, QString::number(secondFrom),
             utf8First ? cp932 : utf8, converted);
}

QString joinedRefusal(const QString& path, const QByteArray& bytes, const ListJudgement& judged)
{
    const QList<qsizetype>& first = judged.utf8First ? judged.utf8Lines : judged.cp932Lines;
    const QList<qsizetype>& second = judged.utf8First ? judged.cp932Lines : judged.utf8Lines;
    QString advice = QStringLiteral("文字コードの違う二つのファイルをつなげると、こうなります。");
    if (!first.isEmpty() && !second.isEmpty() && first.last() < second.first()) {
        // Two parts as cat makes them: each converts apart, and the whole
        // holds any script in UTF-16LE.
        advice += QStringLiteral("端末では次の行で、%1 行目までを%2、%3 行目からを%4として、全体を BOM 付きの UTF-16LE "
                                 "に変換できます:\n    %5\n変換した")
                      .arg(QString::number(second.first() - 1),
                           judged.utf8First ? QStringLiteral(" UTF-8 ") : QStringLiteral("シフトJIS "),
                           QString::number(second.first()),
                           judged.utf8First ? QStringLiteral("シフトJIS ") : QStringLiteral(" UTF-8 "),
                           joinedConversionLine(path, second.first(), judged.utf8First));
    } else {
        // The UTF-8 lines' export saved again in the code page of the rest
        // joins as one list; the code page 932 lines stay as they are.
        advice += QStringLiteral("シフトJIS の行はそのままで構いません。UTF-8 の行は、もとのファイルをシフトJIS"
                                 "（表計算ソフトでは「CSV UTF-8」ではなく「CSV（コンマ区切り）」）で保存し直してから、"
                                 "つなげ直してください。つなげ直した");
    }
    QString doubt;
    if (judged.doubtfulLine) {
        // Its UTF-8 lines read as code page 932 too: the operator, who
        // knows what was joined, sees one both ways and keeps either.
        const QByteArray line = byteLines(bytes).value(judged.doubtfulLine - 1);
        doubt = QStringLiteral("どちらで保存したかを確かめてください。\n%1 行目：UTF-8 では「%2」、シフトJIS では「%3」\n"
                               "すべてシフトJIS で保存したときは、次の行で BOM 付きの UTF-16LE に変換すると、そのまま読み込まれます:\n"
                               "    %4\n")
                    .arg(QString::number(judged.doubtfulLine), QString::fromUtf8(line), Cp932::decode(line),
                         conversionLine(path, false, false, false));
    }
    // The lines of the encoding the list does not begin in first: those
    // are what was joined to it.
    const QString utf8Named = QStringLiteral("UTF-8 の行：") + lineNumbers(judged.utf8Lines);
    const QString cp932Named = QStringLiteral("シフトJIS の行：") + lineNumbers(judged.cp932Lines);
    return QStringLiteral("%1 にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっている%5ため、読み込みません。\n%2\n"
                          "%3\n%4\n")
               .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path),
                    judged.utf8First ? cp932Named : utf8Named, judged.utf8First ? utf8Named : cp932Named,
                    judged.doubtfulLine ? QStringLiteral("とみられる") : QString())
           + doubt + advice + QString::fromUtf8(ReopenAdvice);
}

// Whether bytes of two-byte UTF-8 forms also read as code page 932 text,
// which a refusal then shows both ways. A UTF-8 list of three- and
// four-byte forms that the weighing refuses reads as code page 932 only as
// kanji soup ("山田" is "螻ｱ逕ｰ"), not worth showing.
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
    // One judgement of the whole list: read as code page 932, or refused
    // as UTF-8 or as two encodings joined, either of which code page 932
    // would read garbled.
    const ListJudgement judged = utf16 ? ListJudgement() : judgeList(bytes);
    if (judged.verdict == Verdict::Joined)
        return R::failure(joinedRefusal(path, bytes, judged));
    if (judged.verdict != Verdict::Cp932) {
        const bool lacking = lacksCp932(text);
        const QString converter = conversionLine(path, true, marked, lacking);
        const QString why = lacking ? QStringLiteral("（シフトJISにない文字があるため、BOM 付きの UTF-16LE に）") : QString();
        const QString saveAgain = QStringLiteral("シフトJIS（コードページ 932）か、BOM 付きの UTF-16LE で保存し直してください"
                                                 "（表計算ソフトでは「CSV UTF-8」ではなく「CSV（コンマ区切り）」）。"
                                                 "端末では次の行で変換できます%1:\n    %2\n")
                                      .arg(why, converter);
        if (judged.verdict == Verdict::Unsure || (!marked && readsBothWays(bytes))) {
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
