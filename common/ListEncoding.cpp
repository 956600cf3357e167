#include "ListEncoding.h"
#include "ListEncodingParts_p.h"
#include "ListEncodingText_p.h"

#include "Cp932.h"

#include <QChar>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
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

bool isCased(char32_t u)
{
    const QChar::Category category = QChar::category(u);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
}

CharClass cased(char32_t u, CharClass upper, CharClass lower)
{
    return isCased(u) ? upper : lower;
}

// The class of a character of ASCII (characterClass).
constexpr CharClass asciiClass(char32_t u)
{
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

// The characters of ASCII, most of a list's, each with its class.
constexpr std::array<unsigned char, 0x80> AsciiClasses = [] {
    std::array<unsigned char, 0x80> made{};
    for (char32_t a = 0; a < 0x80; ++a)
        made[a] = static_cast<unsigned char>(asciiClass(a));
    return made;
}();

// The class of a character in the weights; the weights' drawer
// (tools/list-encoding/model.py) classes every character the same, which a
// test holds.
CharClass characterClass(char32_t u)
{
    if (u < 0x80)
        return asciiClass(u);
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

    Classed() = default;
    explicit Classed(QStringView text) { assign(text); }
    // Filled again, keeping the room it had: a list has many lines.
    void assign(QStringView text);
    // The same of bytes known to be UTF-8, without a text between.
    void assignUtf8(QByteArrayView bytes);
    // The class at i, and beyond either end that of nothing (a 0).
    int classAt(qsizetype i) const { return i >= 0 && i < qsizetype(classes.size()) ? classes[size_t(i)] : Other; }
};

// How likely the characters are as a line of an entry list (LineWeight).
qint64 lineWeight(const Classed& text);
// lineWeight(a) - lineWeight(b).
qint64 weightApart(const Classed& a, const Classed& b);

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
    Classed utf8Characters;
    Classed cp932Characters;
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
        const bool utf8 = isUtf8(line);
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
            utf8Characters.assignUtf8(line);
            cp932Characters.assign(*cp932);
            const Evidence asUtf8 = evidence(utf8Characters, true);
            const Evidence asCp932 = evidence(cp932Characters, false);
            const bool wordedUtf8 = worded(utf8Characters);
            const qint64 drawn = weightApart(utf8Characters, cp932Characters);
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

// Whether each part of the reading is sure of its encoding: it holds a line
// that leans its way further than any two characters of code page 932 do (a
// line only its encoding reads among them), a line of words that leans its
// way by the sure margin, or two lines that each lean its way by the sure
// margin. A list is never refused as UTF-8 on the few characters of one
// field, nor cut in parts.
bool decisive(const std::vector<Lean>& leans, const Reading& reading, const Settings& settings)
{
    const qsizetype count = reading.parts.size();
    std::vector<int> leaning(size_t(count), 0);
    std::vector<bool> sure(size_t(count), false);
    qsizetype p = 0;
    for (const Lean& lean : leans) {
        while (p + 1 < count && reading.parts[p + 1].from <= lean.number)
            ++p;
        if (reading.parts[p].utf8) {
            if (!lean.plausible)
                continue;
            leaning[p] += lean.atLeast(settings.sure) ? 1 : 0;
            sure[p] = sure[p] || lean.only == Lean::Only::Utf8 || lean.drawn >= settings.part
                      || (lean.worded && lean.atLeast(settings.sure));
        } else {
            leaning[p] += lean.atMost(-settings.sure) ? 1 : 0;
            sure[p] = sure[p] || lean.only == Lean::Only::Cp932 || lean.drawn <= -settings.part;
        }
    }
    for (qsizetype k = 0; k < count; ++k)
        if (!sure[k] && leaning[k] < 2)
            return false;
    return true;
}

// The lines to show both ways: those the readings take apart, those least
// sure first; where they take none apart, the first weighed ones. A few, in
// line order.
QList<TwoReadings> shownLines(const std::vector<Lean>& leans, const QList<QByteArray>& lines,
                              const QList<Reading>& readings)
{
    std::vector<Lean> differing;
    for (const Lean& lean : leans) {
        const bool utf8 = readings.front().takesAsUtf8(lean.number);
        if (std::any_of(readings.cbegin(), readings.cend(), [&](const Reading& r) { return r.takesAsUtf8(lean.number) != utf8; }))
            differing.push_back(lean);
    }
    if (differing.empty())
        differing = leans;
    else
        std::stable_sort(differing.begin(), differing.end(), [](const Lean& a, const Lean& b) { return a.doubt() < b.doubt(); });
    differing.resize(std::min<size_t>(differing.size(), 3));
    std::sort(differing.begin(), differing.end(), [](const Lean& a, const Lean& b) { return a.number < b.number; });
    QList<TwoReadings> shown;
    for (const Lean& lean : differing)
        shown << readBothWays(lines[lean.number - 1], lean.number, lean.number == lines.size());
    return shown;
}

void Classed::assign(QStringView text)
{
    // Written in place: a character at most as many as the text's units.
    characters.resize(text.size());
    classes.resize(size_t(text.size()));
    uint* character = characters.data();
    unsigned char* cls = classes.data();
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        char32_t c = text[i].unicode();
        if (QChar::isSurrogate(c)) {
            const bool paired = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            c = paired ? QChar::surrogateToUcs4(char16_t(c), text[++i].unicode()) : char32_t(QChar::ReplacementCharacter);
        }
        character[count] = c;
        cls[count] = c < 0x80 ? AsciiClasses[c] : static_cast<unsigned char>(characterClass(c));
    }
    characters.resize(count);
    classes.resize(size_t(count));
}

void Classed::assignUtf8(QByteArrayView bytes)
{
    characters.resize(bytes.size());
    classes.resize(size_t(bytes.size()));
    uint* character = characters.data();
    unsigned char* cls = classes.data();
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype count = 0;
    for (qsizetype i = 0; i < bytes.size(); ++count) {
        const uchar lead = p[i++];
        char32_t c = lead;
        if (lead >= 0x80) {
            const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
            c = lead & (0x3F >> more);
            for (int k = 0; k < more; ++k)
                c = (c << 6) | (p[i++] & 0x3F);
        }
        character[count] = c;
        cls[count] = c < 0x80 ? AsciiClasses[c] : static_cast<unsigned char>(characterClass(c));
    }
    characters.resize(count);
    classes.resize(size_t(count));
}

// Weighs a line character by character: what the weights look back on, and
// the weight so far.
struct Weigher {
    int twoBefore = Edge;
    int before = Edge;
    char32_t last = 0;
    int run = 0; // letters in the word so far, 2 for more
    qint64 weight = 0;

    void take(char32_t c, int cls)
    {
        // A pair weighs a letter at a word's start and at its end apart: a
        // word of one letter is weighed once more as such.
        if (!isLetterClass(cls) && run == 1 && isPairClass(before))
            weight += LoneWeights[before];
        run = isLetterClass(cls) ? std::min(run + 1, 2) : 0;
        weight += ClassWeights[twoBefore][before][cls];
        weight += cls == HalfKana && before == HalfKana ? KanaWeights[last - 0xFF61][c - 0xFF61] : characterWeight(c, cls);
        if (isPairClass(cls) || isPairClass(before))
            weight += pairWeight(pairSide(last, before), pairSide(c, cls));
        twoBefore = before;
        before = cls;
        last = c;
    }
    // The weight with the line's end.
    qint64 ended() const
    {
        const qint64 pair = isPairClass(before) ? pairWeight(pairSide(last, before), 0) + (run == 1 ? LoneWeights[before] : 0) : 0;
        return weight + pair + ClassWeights[twoBefore][before][Edge];
    }
    // Whether whatever follows weighs alike after this and the other.
    bool looksBackAs(const Weigher& other) const
    {
        return twoBefore == other.twoBefore && before == other.before && last == other.last && run == other.run;
    }
};

} // namespace

Reading::Kind Reading::kind() const
{
    if (parts.size() > 1)
        return Kind::Joined;
    return !parts.isEmpty() && parts.front().utf8 ? Kind::Utf8 : Kind::Cp932;
}

bool Reading::takesAsUtf8(qsizetype line) const
{
    bool utf8 = false;
    for (const Part& part : parts) {
        if (part.from > line)
            break;
        utf8 = part.utf8;
    }
    return utf8;
}

qint64 LineWeight(const QString& text)
{
    return lineWeight(Classed(text));
}

namespace {

qint64 lineWeight(const Classed& text)
{
    Weigher weigher;
    for (qsizetype i = 0; i < text.characters.size(); ++i)
        weigher.take(text.characters[i], text.classes[size_t(i)]);
    return weigher.ended();
}

// The two readings of a line share the characters before its first byte
// beyond ASCII and after its last: those before are weighed once, those
// after only until both readings look back on the same, beyond which they
// weigh alike.
qint64 weightApart(const Classed& a, const Classed& b)
{
    const QList<uint>& x = a.characters;
    const QList<uint>& y = b.characters;
    qsizetype head = 0;
    while (head < x.size() && head < y.size() && x[head] == y[head])
        ++head;
    qsizetype tail = 0;
    while (tail < x.size() - head && tail < y.size() - head && x[x.size() - 1 - tail] == y[y.size() - 1 - tail])
        ++tail;
    Weigher shared;
    for (qsizetype i = 0; i < head; ++i)
        shared.take(x[i], a.classes[size_t(i)]);
    Weigher first = shared;
    Weigher second = shared;
    for (qsizetype i = head; i < x.size() - tail; ++i)
        first.take(x[i], a.classes[size_t(i)]);
    for (qsizetype i = head; i < y.size() - tail; ++i)
        second.take(y[i], b.classes[size_t(i)]);
    for (qsizetype k = tail; k > 0; --k) {
        if (first.looksBackAs(second))
            return first.weight - second.weight;
        first.take(x[x.size() - k], a.classes[size_t(x.size() - k)]);
        second.take(y[y.size() - k], b.classes[size_t(y.size() - k)]);
    }
    return first.ended() - second.ended();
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
    return {AskMargin, SureMargin, PartMargin, Utf8Prior, SwitchCost};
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
    const std::vector<Lean> leans = leansOf(lines);
    // No plausible line of UTF-8 likelier so by the margin: the list is
    // read as written.
    const auto asks = [&](const Lean& lean) { return (lean.plausible && lean.atLeast(settings.ask)) || lean.unweighable; };
    if (std::none_of(leans.cbegin(), leans.cend(), asks))
        return judged;
    // The readings the bytes allow that may be offered: each encoding
    // throughout where it reads every line, and the two likeliest in parts.
    std::vector<PartsSearch::Line> weighed;
    for (const Lean& lean : leans)
        weighed.push_back({lean.number, lean.counted(), lean.only != Lean::Only::Utf8, lean.only != Lean::Only::Cp932});
    const PartsSearch search(std::move(weighed), settings);
    const std::vector<PartsSearch::Found>& found = search.found();
    const bool leads = found.size() == 1 || found[0].score - found[1].score >= settings.sure;
    // Code page 932 throughout far likelier than every other reading: read
    // as written.
    const bool unweighable = std::any_of(leans.cbegin(), leans.cend(), [](const Lean& lean) { return lean.unweighable; });
    if (found[0].cp932Whole() && leads && !unweighable)
        return judged;
    // Sure of another reading, or not sure: either way the operator is
    // offered the likeliest reading, then each encoding throughout and the
    // next reading in parts, likelier first.
    const Reading best = search.reading(found[0], lines);
    const bool sure = !found[0].cp932Whole() && leads && decisive(leans, best, settings);
    judged.verdict = !sure ? Verdict::Unsure : found[0].whole() ? Verdict::Utf8 : Verdict::Joined;
    judged.readings << best;
    bool partsOffered = false;
    for (auto end = found.cbegin() + 1; end != found.cend(); ++end)
        if (end->whole() || !std::exchange(partsOffered, true))
            judged.readings << search.reading(*end, lines);
    if (judged.verdict == Verdict::Joined)
        for (const Lean& lean : leans)
            (best.takesAsUtf8(lean.number) ? judged.utf8Lines : judged.cp932Lines) << lean.number;
    judged.doubtful = shownLines(leans, lines, judged.readings);
    return judged;
}

} // namespace ListEncoding
