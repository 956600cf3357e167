#include "ListEncoding.h"

#include "Cp932.h"
#include "TextLineEnds.h"

#include <QChar>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace ListEncoding {

namespace {

#include "ListEncodingWeights.inc"

// What the weights cannot tell, set by hand (see evidence()): how much less
// likely a reading is for a sign no name holds where it stands, and for a
// word of a Latin letter against half-width katakana or of two scripts; and
// the least a half-width kana word before a full-width character weighs.
constexpr qint64 StraySignWeight = 3000;
constexpr qint64 MixedWordWeight = 3000;
constexpr qint64 KanaBeforeFullWidth = -500;
constexpr qint64 PlausibleLean = 3000;

// Whether the bytes are UTF-8 as a program writes it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool isUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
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
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Whether a piece of the bytes between line-end bytes (CR, LF) is UTF-8
// beyond ASCII. A line of the list is UTF-8 only where each piece of it is:
// no character of UTF-8 spans a CR.
bool anyUtf8Piece(const QByteArray& bytes)
{
    const char* const end = bytes.constData() + bytes.size();
    for (const char* p = bytes.constData(); p < end;) {
        const char* q = p;
        bool beyond = false;
        while (q < end && *q != '\r' && *q != '\n') {
            beyond = beyond || uchar(*q) >= 0x80;
            ++q;
        }
        if (beyond && isUtf8(QByteArray::fromRawData(p, q - p)))
            return true;
        p = q + 1;
    }
    return false;
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return uchar(b) < 0x80; });
}

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

// The last code the user-defined area of code page 932 is read as (from
// U+E000).
constexpr char16_t UserAreaLast = 0xE757;

bool isCp932Lead(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Whether the bytes end in a lead byte without its second byte, counted
// from their start as the code page is read.
bool endsInLoneLead(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() - 1)
        i += isCp932Lead(uchar(bytes[i])) ? 2 : 1;
    return i == bytes.size() - 1 && isCp932Lead(uchar(bytes.back()));
}

// The bytes read as code page 932 text, if they are, as the list reader
// reads them: every byte part of a defined character (the decoder flags the
// codes the code page leaves unassigned) or of the user-defined area
// (F040-F9FC, the characters old registration systems added), no C1
// control or byte the decoder puts in the private area of its own; a lead
// byte the file was cut after (the last of a list's last line) is let go,
// as the reader lets it go. The decoder is made when there is none, and let
// go after a fault, which it keeps telling through every later text.
std::optional<QString> cp932Text(std::optional<QStringDecoder>& decoder, const QByteArray& bytes, bool endsFile = false,
                                 bool userArea = true)
{
    if (!decoder)
        decoder.emplace(Cp932::CodecName, QStringDecoder::Flag::Stateless);
    decoder->resetState();
    const bool cut = endsFile && endsInLoneLead(bytes);
    QString text = decoder->decode(cut ? QByteArrayView(bytes).chopped(1) : QByteArrayView(bytes));
    if (decoder->hasError()) {
        decoder.reset();
        return std::nullopt;
    }
    for (const QChar c : std::as_const(text))
        if ((c.unicode() >= 0x80 && c.unicode() <= 0xA0)
            || (c.unicode() >= (userArea ? UserAreaLast + 1 : 0xE000) && c.unicode() <= 0xF8FF))
            return std::nullopt;
    return text;
}

// The line as the list reader reads it (CbasGeneral::TextLines): the code
// page's decoder, with its mark for what it cannot make out, a lead byte
// the file was cut after let go.
QString readersText(const QByteArray& line)
{
    QStringDecoder decoder(Cp932::CodecName);
    return decoder.decode(line);
}

std::optional<QString> utf8Text(QByteArray bytes)
{
    if (!isUtf8(bytes))
        return std::nullopt;
    if (bytes.startsWith(Utf8Mark))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

bool isCased(char32_t u)
{
    const QChar::Category category = QChar::category(u);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
}

CharClass cased(char32_t u, CharClass upper, CharClass lower)
{
    return isCased(u) ? upper : lower;
}

// The class of a character in the weights; the weights' drawer
// (tools/list-encoding/model.py) classes every character the same, which a
// test holds.
CharClass characterClass(char32_t u)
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
        // A Chinese character that code page 932 lacks is written in
        // Chinese alone, never in a code page 932 list.
        return Cp932::canEncode(u) ? Ideograph : Hanzi;
    if ((u >= 0xFF01 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFEF))
        return FullWidth;
    if ((u >= 0x3000 && u <= 0x303F) || (u >= 0x2000 && u <= 0x2BFF) || (u >= 0x3200 && u <= 0x33FF))
        return CjkSymbol;
    if ((u >= 0xA0 && u <= 0xBF) || u == 0xD7 || u == 0xF7)
        return LatinSign;
    if ((u >= 0xC0 && u <= 0x2AF) || (u >= 0x1E00 && u <= 0x1EFF) || (u >= 0x2C60 && u <= 0x2C7F)
        || (u >= 0xA720 && u <= 0xA7FF) || (u >= 0xAB30 && u <= 0xAB6F))
        return cased(u, LatinUpper, LatinLower);
    if ((u >= 0x2B0 && u <= 0x36F) || (u >= 0x1AB0 && u <= 0x1AFF) || (u >= 0x1DC0 && u <= 0x1DFF))
        return Mark;
    if ((u >= 0x370 && u <= 0x3FF) || (u >= 0x1F00 && u <= 0x1FFF))
        return cased(u, GreekUpper, GreekLower);
    if ((u >= 0x400 && u <= 0x52F) || (u >= 0x1C80 && u <= 0x1C8F) || (u >= 0x2DE0 && u <= 0x2DFF)
        || (u >= 0xA640 && u <= 0xA69F))
        return cased(u, CyrillicUpper, CyrillicLower);
    if ((u >= 0x530 && u <= 0x58F) || (u >= 0xFB13 && u <= 0xFB17))
        return cased(u, ArmenianUpper, ArmenianLower);
    if ((u >= 0x590 && u <= 0x5FF) || (u >= 0xFB1D && u <= 0xFB4F))
        return Hebrew;
    if ((u >= 0x600 && u <= 0x6FF) || (u >= 0x750 && u <= 0x77F) || (u >= 0x870 && u <= 0x8FF)
        || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
        return Arabic;
    if (u >= 0x700 && u <= 0x86F)
        return OtherTwoByte;
    if (u >= 0x900 && u <= 0xDFF)
        return Indic;
    if (u >= 0xE00 && u <= 0xE7F)
        return Thai;
    if ((u >= 0x10A0 && u <= 0x10FF) || (u >= 0x1C90 && u <= 0x1CBF) || (u >= 0x2D00 && u <= 0x2D2F))
        return Georgian;
    if ((u >= 0xAC00 && u <= 0xD7AF) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F)
        || (u >= 0xA960 && u <= 0xA97F))
        return Hangul;
    return Other;
}

// Letters of the scripts whose two-byte UTF-8 forms read as code page 932
// too: each is weighed with its neighbours as a pair.
bool isPairClass(int cls)
{
    switch (cls) {
    case LatinUpper: case LatinLower: case Mark: case GreekUpper: case GreekLower: case CyrillicUpper:
    case CyrillicLower: case ArmenianUpper: case ArmenianLower: case Hebrew: case Arabic: case OtherTwoByte:
        return true;
    default:
        return false;
    }
}

bool isLetterClass(int cls)
{
    return cls == Upper || cls == Lower || isPairClass(cls);
}

char32_t folded(char32_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + 0x20;
    const auto found = std::lower_bound(std::begin(Folds), std::end(Folds), c,
                                        [](const Fold& f, char32_t code) { return f.code < code; });
    return found != std::end(Folds) && found->code == c ? found->lower : c;
}

// A side of a letter pair: the letter in lower case, or 0 for anything but
// a letter.
char32_t pairSide(char32_t c, int cls)
{
    return isLetterClass(cls) ? folded(c) : 0;
}

int characterWeight(char32_t c, int cls)
{
    // Most characters of a list are ASCII: theirs are looked up once.
    static const std::array<short, 0x80> ascii = [] {
        std::array<short, 0x80> made{};
        for (char32_t a = 0; a < 0x80; ++a) {
            const auto found = std::lower_bound(std::begin(CharWeights), std::end(CharWeights), a,
                                                [](const CharWeight& w, char32_t code) { return w.code < code; });
            made[a] = found != std::end(CharWeights) && found->code == a ? found->weight : UnseenWeights[characterClass(a)];
        }
        return made;
    }();
    if (c < 0x80)
        return ascii[c];
    const auto found = std::lower_bound(std::begin(CharWeights), std::end(CharWeights), c,
                                        [](const CharWeight& w, char32_t code) { return w.code < code; });
    return found != std::end(CharWeights) && found->code == c ? found->weight : UnseenWeights[cls];
}

const SideWeight* sideOf(char32_t c)
{
    const auto found = std::lower_bound(std::begin(SideWeights), std::end(SideWeights), c,
                                        [](const SideWeight& w, char32_t code) { return w.code < code; });
    return found != std::end(SideWeights) && found->code == c ? found : nullptr;
}

int pairWeight(char32_t first, char32_t second)
{
    const auto found = std::lower_bound(std::begin(PairWeights), std::end(PairWeights), std::pair(first, second),
                                        [](const PairWeight& w, const std::pair<char32_t, char32_t>& key) {
                                            return std::pair(w.first, w.second) < key;
                                        });
    if (found != std::end(PairWeights) && found->first == first && found->second == second)
        return found->weight;
    const SideWeight* a = sideOf(first);
    const SideWeight* b = sideOf(second);
    if (!a || !b)
        return 0;
    // Half a count of a pair never seen, against chance.
    return std::clamp(-69 + PairOnce - a->first - b->second, -400, 0);
}

// A line's lean towards UTF-8: how much likelier its UTF-8 reading is than
// its code page 932 one, or which one reading it has alone; whether its
// UTF-8 reading holds a sign no name holds, which the weights cannot tell;
// and whether each character of that reading beyond ASCII is a letter of a
// word of three letters or of five bytes or more (or a sign inside such a
// word), which no field of two code page 932 characters reads as.
struct Lean {
    enum class Only { Neither, Utf8, Cp932 };
    qsizetype number = 0; // from 1
    qint64 weight = 0;
    // The lean by the weights alone, without what they cannot tell: more
    // than any field of two characters of code page 932 leans is told by
    // the weights alone.
    qint64 drawn = 0;
    Only only = Only::Neither;
    bool worded = false;
    // Whether the line's UTF-8 reading is a line of a list by its own
    // right: of words no short field of code page 932 reads as, or its code
    // page 932 reading holds what no name holds or no kana word before a
    // full-width character, or it leans further than such a field does
    // (PlausibleLean). Only such a line tells a list or a part of it UTF-8.
    bool plausible = false;
    // Whether the weights cannot weigh the UTF-8 reading (a sign beside a
    // number): the line is no reason either way, and the list is asked.
    bool unweighable = false;

    // What the line tells a reading that takes it as UTF-8: its lean, or
    // no more than that it is no line of UTF-8 where it is no plausible one.
    qint64 counted() const { return only != Only::Neither ? 0 : plausible ? weight : std::min<qint64>(weight, 0); }
    bool atLeast(qint64 margin) const { return only == Only::Utf8 || (only == Only::Neither && weight >= margin); }
    bool atMost(qint64 margin) const { return only == Only::Cp932 || (only == Only::Neither && weight <= margin); }
    // How far from being decided either way, for the lines shown.
    qint64 doubt() const { return only == Only::Neither ? std::abs(weight) : std::numeric_limits<qint64>::max(); }
};

// The tone letters of a spelling long given up (Ƅ ƅ Ƨ ƨ Ƽ ƽ): no keyboard
// writes them, and no name.
bool isUnwrittenLetter(char32_t c)
{
    return c == 0x184 || c == 0x185 || c == 0x1A7 || c == 0x1A8 || c == 0x1BC || c == 0x1BD;
}

// The script of a letter of a pair script, for telling two scripts in one
// word: Latin (with ASCII letters), Greek, Cyrillic, Armenian, Hebrew,
// Arabic, the rest; 0 for anything else. A mark joins any script.
int scriptOf(int cls)
{
    switch (cls) {
    case Upper: case Lower: case LatinUpper: case LatinLower: return 1;
    case GreekUpper: case GreekLower: return 2;
    case CyrillicUpper: case CyrillicLower: return 3;
    case ArmenianUpper: case ArmenianLower: return 4;
    case Hebrew: return 5;
    case Arabic: return 6;
    case OtherTwoByte: return 7;
    default: return 0;
    }
}

// What the weights, drawn from names, cannot tell of a reading of a line,
// for they never saw it either way: how much less likely it is for what no
// name holds where it stands, and whether it holds such. In a UTF-8 reading,
// a sign of Latin-1 but beside a number (±5, ¥800, 3°, 23¼), the middle dot
// of Catalan between letters (Col·legi) and guillemets quoting a word, and
// a letter no keyboard writes (the code page's own signs, ´ ¨ ° ±, are
// written). In either reading, a Latin letter against half-width katakana
// in one word ("Bﾃｸ"), letters of two scripts in one word, and a half-width
// kana alone before a kanji but the class's 組 ("ﾅ甚"). And a half-width kana word before a
// full-width sign, digit or kanji ("ﾃｽﾄ組", "ﾊｻﾐ、", "ﾃｽﾄ１"), as typed where
// the kana were made half-width and the rest was not, weighs at least as
// KanaBeforeFullWidth, though the names showed none.
bool isWordClass(int cls);

// What is typed after a word of kana made half-width, the rest not: a
// comma, stop or middle dot, brackets, a digit, a kanji ("ﾃｽﾄ組", "ﾊｻﾐ、",
// "ﾄｳﾌ）", "ﾃｽﾄ１") - no full-width letter or other sign.
bool isTypedAfterKana(char32_t c, int cls)
{
    return cls == Ideograph || c == U'、' || c == U'。' || c == U'・' || c == U'（' || c == U'）' || c == U'「'
           || c == U'」' || (c >= U'０' && c <= U'９');
}
// A reading of a line as characters, each with its class in the weights.
struct Classed {
    QList<uint> characters;
    std::vector<unsigned char> classes;

    explicit Classed(const QString& text);
    // The class at i, and beyond either end that of nothing (a 0).
    int classAt(qsizetype i) const { return i >= 0 && i < qsizetype(classes.size()) ? classes[size_t(i)] : Other; }
};

// How likely the characters are as a line of an entry list (LineWeight).
qint64 lineWeight(const Classed& text);

struct Evidence {
    qint64 weight = 0;
    bool odd = false; // holds what no name holds
    // A sign of Latin-1 beside a number, written, but never seen by the
    // weights: they cannot weigh the reading.
    bool unweighable = false;
    bool kanaBeforeFullWidth = false;
};

Evidence evidence(const Classed& text, bool asUtf8)
{
    const QList<uint>& characters = text.characters;
    qint64 weight = 0;
    qint64 against = 0;
    bool kanaBeforeFullWidth = false;
    bool unweighable = false;
    int twoBefore = Edge;
    int before = Edge;
    int wordScript = 0; // the script of the word's letters so far
    bool wordMixed = false;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const int cls = text.classes[size_t(i)];
        const int after = i + 1 < characters.size() ? text.classAt(i + 1) : Edge;
        if (asUtf8 && isUnwrittenLetter(c)) {
            against += StraySignWeight;
        } else if (asUtf8 && cls == LatinSign) {
            // Signs beside a number are written (±5, ¥800, 3°, 23¼, 1ª).
            const bool numeric = before == Digit || after == Digit;
            unweighable = unweighable || numeric;
            const bool catalan = c == 0xB7 && isLetterClass(before) && isLetterClass(after);
            // Guillemets quote a word: »Müller«, «Club».
            const bool quoting = (c == 0xAB || c == 0xBB) && (isWordClass(before) || isWordClass(after));
            if (!numeric && !catalan && !quoting)
                against += StraySignWeight;
        }
        if ((cls == HalfKana && (before == Upper || before == Lower || before == LatinUpper || before == LatinLower))
            || ((cls == Upper || cls == Lower || cls == LatinUpper || cls == LatinLower) && before == HalfKana))
            against += MixedWordWeight;
        if (const int script = scriptOf(cls); script != 0) {
            if (wordScript != 0 && script != wordScript && !wordMixed) {
                against += MixedWordWeight;
                wordMixed = true;
            }
            wordScript = script;
        } else if (cls != Mark) {
            wordScript = 0;
            wordMixed = false;
        }
        if (before == HalfKana && isTypedAfterKana(c, cls)) {
            weight += std::max<qint64>(0, KanaBeforeFullWidth - ClassWeights[twoBefore][before][cls]);
            kanaBeforeFullWidth = true;
        }
        if (cls == Ideograph && before == HalfKana && twoBefore != HalfKana && c != U'組')
            against += MixedWordWeight;
        twoBefore = before;
        before = cls;
    }
    return {weight - against, against > 0, unweighable, kanaBeforeFullWidth};
}


bool isWordClass(int cls)
{
    switch (cls) {
    case Hiragana: case Katakana: case Ideograph: case Hanzi: case Hangul: case Thai: case Georgian: case Indic:
        return true;
    default:
        return isLetterClass(cls);
    }
}

// Signs written inside a word: hyphens and dashes, apostrophes, the middle
// dot of Catalan.
bool isInnerSign(char32_t c)
{
    return (c >= 0x2010 && c <= 0x2015) || c == 0x2018 || c == 0x2019 || c == 0xB7;
}

int utf8Size(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

bool worded(const Classed& text)
{
    const QList<uint>& characters = text.characters;
    const qsizetype count = characters.size();
    // Beyond either end of the text, nothing: a 0.
    const auto at = [&](qsizetype i) -> char32_t { return i >= 0 && i < count ? characters[i] : 0; };
    int letters = 0;
    int size = 0;
    bool beyond = false; // the word so far holds a character beyond ASCII
    for (qsizetype i = 0; i <= count; ++i) {
        const char32_t c = at(i);
        const bool inner = isInnerSign(c) && isWordClass(text.classAt(i - 1)) && i < count
                           && isWordClass(text.classAt(i + 1));
        if (isWordClass(text.classAt(i)) || inner) {
            letters += inner ? 0 : 1;
            size += utf8Size(c);
            beyond = beyond || c >= 0x80;
            continue;
        }
        // An initial is written so ("İ. Davut").
        const bool initial = c == u'.' && letters == 1 && isCased(at(i - 1));
        if (c >= 0x80 || (beyond && letters < 3 && size < 5 && !initial))
            return false;
        letters = 0;
        size = 0;
        beyond = false;
    }
    return true;
}

// The lines with bytes beyond ASCII that read in either encoding.
std::vector<Lean> leansOf(const QList<QByteArray>& lines)
{
    std::vector<Lean> leans;
    std::optional<QStringDecoder> decoder;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        if (isAscii(line))
            continue;
        // The mark an export begins with is UTF-8's own, even at the head
        // of a list's later part.
        if (line.startsWith(Utf8Mark)) {
            leans.push_back({n + 1, 0, 0, Lean::Only::Utf8, false, true});
            continue;
        }
        // A user-defined character reads, but where the bytes are UTF-8
        // too (a four-byte form, "🏃"), tells nothing for code page 932.
        const std::optional<QString> utf8 = utf8Text(line);
        const std::optional<QString> cp932 = cp932Text(decoder, line, n + 1 == lines.size(), !utf8);
        if (!utf8 && !cp932)
            continue;
        if (!utf8)
            leans.push_back({n + 1, 0, 0, Lean::Only::Cp932});
        else if (!cp932)
            leans.push_back({n + 1, 0, 0, Lean::Only::Utf8, false, true});
        else
        {
            // How likely each reading is: its weight and what the weights
            // cannot tell.
            const Classed utf8Characters(*utf8);
            const Classed cp932Characters(*cp932);
            const Evidence asUtf8 = evidence(utf8Characters, true);
            const Evidence asCp932 = evidence(cp932Characters, false);
            const bool wordedUtf8 = worded(utf8Characters);
            const qint64 drawn = lineWeight(utf8Characters) - lineWeight(cp932Characters);
            leans.push_back({n + 1, drawn + asUtf8.weight - asCp932.weight, drawn, Lean::Only::Neither, wordedUtf8});
            if (asUtf8.unweighable && !asCp932.odd) {
                leans.back().weight = 0;
                leans.back().unweighable = true;
            }
            // A kana word before a full-width character ("ﾆ、") makes a UTF-8
            // reading of a letter or two glued to the character's second
            // byte ("ƁA"), which tells nothing by itself.
            leans.back().plausible = wordedUtf8 || asCp932.odd || !asCp932.kanaBeforeFullWidth
                                     || leans.back().weight >= PlausibleLean;
        }
    }
    return leans;
}

struct Candidate {
    Reading reading;
    qint64 score = 0;
};

// Whether each part of the reading is sure of its encoding: it holds a line
// that leans its way further than any two characters of code page 932 do (a
// line only its encoding reads among them), a line of words that leans its
// way by the sure margin, or two lines that each lean its way by the sure
// margin. A list is never refused as UTF-8 on the few characters of one
// field, nor cut in two.
bool decisive(const std::vector<Lean>& leans, const Reading& reading, const Settings& settings)
{
    int utf8Lines = 0;
    int cp932Lines = 0;
    bool utf8Sure = false;
    bool cp932Sure = reading.kind == Reading::Kind::Utf8;
    for (const Lean& lean : leans) {
        if (reading.takesAsUtf8(lean.number)) {
            if (!lean.plausible)
                continue;
            utf8Lines += lean.atLeast(settings.sure) ? 1 : 0;
            utf8Sure = utf8Sure || lean.only == Lean::Only::Utf8 || lean.drawn >= settings.part
                       || (lean.worded && lean.atLeast(settings.sure));
        } else {
            cp932Lines += lean.atMost(-settings.sure) ? 1 : 0;
            cp932Sure = cp932Sure || lean.only == Lean::Only::Cp932 || lean.drawn <= -settings.part;
        }
    }
    return (utf8Sure || utf8Lines >= 2) && (cp932Sure || cp932Lines >= 2);
}

// Every reading that reads each line it takes: code page 932 and UTF-8
// whole, and joined at each place between two weighed lines, either part
// first. A line one encoding cannot read goes with the other in every
// reading that can be, so only the lines that read both ways tell readings
// apart.
// Where the second of two exports joined begins between two weighed lines
// of different parts: at its heading, a line of ASCII without a digit among
// those between (an entry's row holds its number), else at the later line.
qsizetype meetingPoint(const QList<QByteArray>& lines, qsizetype lastOfFirst, qsizetype firstOfSecond)
{
    for (qsizetype n = lastOfFirst + 1; n < firstOfSecond; ++n) {
        const QByteArray& line = lines[n - 1];
        if (!line.trimmed().isEmpty() && std::none_of(line.cbegin(), line.cend(), [](char b) { return b >= '0' && b <= '9'; }))
            return n;
    }
    return firstOfSecond;
}

std::vector<Candidate> candidatesOf(const std::vector<Lean>& leans, const QList<QByteArray>& lines,
                                    const Settings& settings)
{
    qint64 total = 0;
    bool anyUtf8Only = false;
    bool anyCp932Only = false;
    for (const Lean& lean : leans) {
        total += lean.counted();
        anyUtf8Only = anyUtf8Only || lean.only == Lean::Only::Utf8;
        anyCp932Only = anyCp932Only || lean.only == Lean::Only::Cp932;
    }
    std::vector<Candidate> candidates;
    if (!anyUtf8Only)
        candidates.push_back({{Reading::Kind::Cp932}, 0});
    if (!anyCp932Only)
        candidates.push_back({{Reading::Kind::Utf8}, total - settings.utf8Prior});
    // Whether every line from k on can be UTF-8, and can be code page 932.
    std::vector<std::pair<bool, bool>> after(leans.size());
    bool utf8After = true;
    bool cp932After = true;
    for (size_t k = leans.size(); k-- > 0;) {
        utf8After = utf8After && leans[k].only != Lean::Only::Cp932;
        cp932After = cp932After && leans[k].only != Lean::Only::Utf8;
        after[k] = {utf8After, cp932After};
    }
    bool utf8Before = true;
    bool cp932Before = true;
    qint64 before = 0;
    for (size_t k = 1; k < leans.size(); ++k) {
        const Lean& lean = leans[k - 1];
        utf8Before = utf8Before && lean.only != Lean::Only::Cp932;
        cp932Before = cp932Before && lean.only != Lean::Only::Utf8;
        before += lean.counted();
        const qsizetype secondFrom = meetingPoint(lines, lean.number, leans[k].number);
        if (utf8Before && after[k].second)
            candidates.push_back({{Reading::Kind::Joined, secondFrom, true}, before - settings.joinedPrior});
        if (cp932Before && after[k].first)
            candidates.push_back({{Reading::Kind::Joined, secondFrom, false}, total - before - settings.joinedPrior});
    }
    return candidates;
}

TwoReadings readBothWays(const QByteArray& line, qsizetype number, bool endsFile)
{
    std::optional<QStringDecoder> decoder;
    return {number, utf8Text(line).value_or(QString()), cp932Text(decoder, line, endsFile).value_or(QString())};
}

} // namespace

bool Reading::takesAsUtf8(qsizetype line) const
{
    switch (kind) {
    case Kind::Cp932: return false;
    case Kind::Utf8: return true;
    case Kind::Joined: break;
    }
    return (line < secondFrom) == utf8First;
}

QList<QByteArray> Lines(const QByteArray& bytes)
{
    // Line ends and commas are ASCII in both encodings, never part of a
    // character: the bytes as Latin-1 are cut where the reader cuts the
    // decoded text, into its rows.
    const QString text = QString::fromLatin1(bytes);
    QList<QByteArray> lines;
    for (const QString& line : TextLineEnds::rows(TextLineEnds::of(text).split(text)))
        lines << line.toLatin1();
    return lines;
}

qint64 LineWeight(const QString& text)
{
    return lineWeight(Classed(text));
}

namespace {

Classed::Classed(const QString& text) : characters(text.toUcs4())
{
    classes.reserve(size_t(characters.size()));
    for (const char32_t c : std::as_const(characters))
        classes.push_back(static_cast<unsigned char>(characterClass(c)));
}

qint64 lineWeight(const Classed& text)
{
    qint64 weight = 0;
    int twoBefore = Edge;
    int before = Edge;
    char32_t last = 0;
    int run = 0; // letters in the word so far
    for (qsizetype i = 0; i < text.characters.size(); ++i) {
        const char32_t c = text.characters[i];
        const int cls = text.classes[size_t(i)];
        // A pair weighs a letter at a word's start and at its end apart: a
        // word of one letter is weighed once more as such.
        if (!isLetterClass(cls) && run == 1 && isPairClass(before))
            weight += LoneWeights[before];
        run = isLetterClass(cls) ? run + 1 : 0;
        weight += ClassWeights[twoBefore][before][cls];
        weight += cls == HalfKana && before == HalfKana ? KanaWeights[last - 0xFF61][c - 0xFF61] : characterWeight(c, cls);
        if (isPairClass(cls) || isPairClass(before))
            weight += pairWeight(pairSide(last, before), pairSide(c, cls));
        twoBefore = before;
        before = cls;
        last = c;
    }
    if (isPairClass(before))
        weight += pairWeight(pairSide(last, before), 0) + (run == 1 ? LoneWeights[before] : 0);
    return weight + ClassWeights[twoBefore][before][Edge];
}

} // namespace

QString ClassName(char32_t character)
{
    static const QStringList names = [] {
        QStringList made;
        // The names as the enumeration of the weights writes them.
        const char* const listed[] = {"Edge", "Digit", "Upper", "Lower", "Space", "Punct", "HalfKana", "Hiragana",
                                      "Katakana", "Ideograph", "Hanzi", "FullWidth", "CjkSymbol", "LatinUpper",
                                      "LatinLower", "LatinSign", "Mark", "GreekUpper", "GreekLower", "CyrillicUpper",
                                      "CyrillicLower", "ArmenianUpper", "ArmenianLower", "Hebrew", "Arabic",
                                      "OtherTwoByte", "Indic", "Thai", "Georgian", "Hangul", "Other"};
        static_assert(std::size(listed) == ClassCount);
        for (const char* name : listed)
            made << QLatin1String(name);
        return made;
    }();
    return names.at(characterClass(character));
}

Settings Settings::Drawn()
{
    return {AskMargin, SureMargin, PartMargin, Utf8Prior, JoinedPrior};
}

Judgement Judge(const QByteArray& bytes)
{
    return Judge(bytes, Settings::Drawn());
}

Judgement Judge(const QByteArray& bytes, const Settings& settings)
{
    Judgement judged;
    if (bytes.startsWith("\xFF\xFE"))
        return judged;
    // A list no line of which reads as UTF-8 beyond ASCII has no UTF-8
    // reading to weigh: the common list of kanji is read without decoding
    // each line twice, or cutting it in lines.
    if (!anyUtf8Piece(bytes))
        return judged;
    const QList<QByteArray> lines = Lines(bytes);
    if (std::none_of(lines.cbegin(), lines.cend(),
                     [](const QByteArray& line) { return !isAscii(line) && isUtf8(line); }))
        return judged;
    const std::vector<Lean> leans = leansOf(lines);
    // No plausible line of UTF-8 likelier so by the margin: the list is
    // read as written.
    const auto asks = [&](const Lean& lean) { return (lean.plausible && lean.atLeast(settings.ask)) || lean.unweighable; };
    if (std::none_of(leans.cbegin(), leans.cend(), asks))
        return judged;
    std::vector<Candidate> candidates = candidatesOf(leans, lines, settings);
    if (candidates.empty()) {
        // Three parts or more: each line is named by the encoding it leans
        // to.
        judged.verdict = Verdict::Mixed;
        for (const Lean& lean : leans)
            (lean.atLeast(0) ? judged.utf8Lines : judged.cp932Lines) << lean.number;
        // What reads every line is the list as the reader reads any list,
        // its lines of UTF-8 alone shown as the decoder makes them out.
        judged.readings << Reading{};
        return judged;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    const Candidate& best = candidates.front();
    const bool leads = candidates.size() == 1 || best.score - candidates[1].score >= settings.sure;
    // Code page 932 far likelier than every other reading: read as written.
    if (best.reading.kind == Reading::Kind::Cp932 && leads
        && std::none_of(leans.cbegin(), leans.cend(), [](const Lean& lean) { return lean.unweighable; }))
        return judged;
    // Sure of another reading, or not sure: either way the operator is
    // offered the whole readings, the likeliest join and the joins nearly as
    // likely as the likeliest reading, likelier first, code page 932 always
    // among them where it reads every line.
    const bool sure = best.reading.kind != Reading::Kind::Cp932 && leads && decisive(leans, best.reading, settings);
    judged.verdict = !sure ? Verdict::Unsure : best.reading.kind == Reading::Kind::Utf8 ? Verdict::Utf8 : Verdict::Joined;
    bool joinOffered = false;
    for (const Candidate& candidate : candidates) {
        if (judged.readings.size() == 3)
            break;
        const bool joined = candidate.reading.kind == Reading::Kind::Joined;
        if (!joined || !joinOffered || candidate.score > best.score - settings.sure)
            judged.readings << candidate.reading;
        joinOffered = joinOffered || joined;
    }
    if (std::none_of(judged.readings.cbegin(), judged.readings.cend(),
                     [](const Reading& r) { return r.kind == Reading::Kind::Cp932; }))
        for (const Candidate& candidate : candidates)
            if (candidate.reading.kind == Reading::Kind::Cp932)
                judged.readings << candidate.reading;
    if (judged.verdict == Verdict::Joined)
        for (const Lean& lean : leans)
            (best.reading.takesAsUtf8(lean.number) ? judged.utf8Lines : judged.cp932Lines) << lean.number;
    // The lines the readings take apart, those least sure first; where
    // code page 932 is the one reading of the whole list, the lines that
    // kept it from being read without a word.
    std::vector<Lean> differing;
    for (const Lean& lean : leans) {
        const bool utf8 = judged.readings.front().takesAsUtf8(lean.number);
        if (std::any_of(judged.readings.cbegin(), judged.readings.cend(),
                        [&](const Reading& r) { return r.takesAsUtf8(lean.number) != utf8; }))
            differing.push_back(lean);
    }
    if (differing.empty())
        std::copy_if(leans.cbegin(), leans.cend(), std::back_inserter(differing), asks);
    std::stable_sort(differing.begin(), differing.end(),
                     [](const Lean& a, const Lean& b) { return a.doubt() < b.doubt(); });
    differing.resize(std::min<size_t>(differing.size(), 3));
    std::sort(differing.begin(), differing.end(), [](const Lean& a, const Lean& b) { return a.number < b.number; });
    for (const Lean& lean : differing)
        judged.doubtful << readBothWays(lines[lean.number - 1], lean.number, lean.number == lines.size());
    return judged;
}

std::optional<QString> Text(const QByteArray& bytes, const Reading& reading)
{
    const QList<QByteArray> lines = Lines(bytes);
    QStringList read;
    std::optional<QStringDecoder> decoder;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        const bool last = n + 1 == lines.size();
        std::optional<QString> text;
        if (isAscii(line))
            text = QString::fromLatin1(line);
        else if (reading.takesAsUtf8(n + 1))
            text = utf8Text(line);
        else
            text = cp932Text(decoder, line, last);
        // A line of code page 932 that does not read, and one that reads in
        // neither encoding, are taken as the list reader takes every list
        // it reads: by the code page's decoder, a character it cannot make
        // out as its mark of one. Only a UTF-8 reading of a line that reads
        // as code page 932 alone is no reading of it.
        if (!text && reading.takesAsUtf8(n + 1) && cp932Text(decoder, line, last))
            return std::nullopt;
        read << text.value_or(readersText(line));
    }
    // Lines end as this system writes them.
    return read.join(QStringLiteral("\r\n"));
}

} // namespace ListEncoding
