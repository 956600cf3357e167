#include "PdfTextMap.h"

#include <common/WholeFile.h>

#include <QFile>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace PdfTextMap {

namespace {

bool isUnifiedIdeograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// The CJK radicals that have no decomposition, with the ideograph each
// stands for (Unicode's equivalent unified ideographs; ⺫ as the Japanese
// faces draw it, with the glyph of 罒).
struct RadicalIdeograph {
    char16_t radical;
    char32_t ideograph;
};
constexpr RadicalIdeograph SupplementRadicals[] = {
    {0x2E81, 0x5382}, {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E84, 0x4E59}, {0x2E85, 0x4EBB},
    {0x2E86, 0x5182}, {0x2E87, 0x20628}, {0x2E88, 0x5200}, {0x2E89, 0x5202}, {0x2E8A, 0x535C},
    {0x2E8B, 0x353E}, {0x2E8C, 0x5C0F}, {0x2E8D, 0x5C0F}, {0x2E8E, 0x5140}, {0x2E8F, 0x5C23},
    {0x2E90, 0x5C22}, {0x2E91, 0x21BC2}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51},
    {0x2E95, 0x2B739}, {0x2E96, 0x5FC4}, {0x2E97, 0x5FC3}, {0x2E98, 0x624C}, {0x2E99, 0x6535},
    {0x2E9B, 0x65E1}, {0x2E9C, 0x65E5}, {0x2E9D, 0x6708}, {0x2E9E, 0x6B7A}, {0x2EA0, 0x6C11},
    {0x2EA1, 0x6C35}, {0x2EA2, 0x6C3A}, {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA5, 0x722B},
    {0x2EA6, 0x4E2C}, {0x2EA7, 0x725B}, {0x2EA8, 0x72AD}, {0x2EA9, 0x738B}, {0x2EAA, 0x24D14},
    {0x2EAB, 0x7F52}, {0x2EAC, 0x793A}, {0x2EAD, 0x793B}, {0x2EAE, 0x25AD7}, {0x2EAF, 0x7CF9},
    {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52}, {0x2EB3, 0x34C1}, {0x2EB4, 0x5197},
    {0x2EB5, 0x2626B}, {0x2EB6, 0x7F8A}, {0x2EB7, 0x2634C}, {0x2EB8, 0x2634B}, {0x2EB9, 0x8002},
    {0x2EBA, 0x8080}, {0x2EBB, 0x807F}, {0x2EBC, 0x8089}, {0x2EBD, 0x26951}, {0x2EBE, 0x8279},
    {0x2EBF, 0x8279}, {0x2EC0, 0x8279}, {0x2EC1, 0x864E}, {0x2EC2, 0x8864}, {0x2EC3, 0x8980},
    {0x2EC4, 0x897F}, {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC7, 0x278B2}, {0x2EC8, 0x8BA0},
    {0x2EC9, 0x8D1D}, {0x2ECA, 0x27FB7}, {0x2ECB, 0x8F66}, {0x2ECC, 0x8FB6}, {0x2ECD, 0x8FB6},
    {0x2ECE, 0x8FB6}, {0x2ECF, 0x9091}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578},
    {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED5, 0x28E0F}, {0x2ED6, 0x961D}, {0x2ED7, 0x96E8},
    {0x2ED8, 0x9752}, {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE},
    {0x2EDD, 0x98DF}, {0x2EDE, 0x2967F}, {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE1, 0x29810},
    {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C}, {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F},
    {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589},
    {0x2EEC, 0x9F50}, {0x2EED, 0x6B6F}, {0x2EEE, 0x9F7F}, {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99},
    {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80},
};

// A map target: UTF-16 code units.
using Units = std::vector<char16_t>;

std::optional<Units> unitsOfHex(const QByteArray& hex)
{
    if (hex.size() % 4 != 0)
        return std::nullopt;
    Units units;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        bool ok = false;
        const uint unit = hex.mid(i, 4).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        units.push_back(char16_t(unit));
    }
    return units;
}

QByteArray hexOfUnits(const Units& units)
{
    QByteArray hex;
    for (const char16_t unit : units)
        hex += QByteArray::number(uint(unit), 16).toUpper().rightJustified(4, '0');
    return hex;
}

Units printedUnits(const Units& units)
{
    const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));
    Units out;
    for (const char32_t c : text.toUcs4()) {
        const char32_t printed = PrintedCharacter(c);
        if (QChar::requiresSurrogates(printed)) {
            out.push_back(QChar::highSurrogate(printed));
            out.push_back(QChar::lowSurrogate(printed));
        } else {
            out.push_back(char16_t(printed));
        }
    }
    return out;
}

// One glyph code of a map with its target.
struct Mapping {
    quint32 code = 0;
    int codeBytes = 2;
    Units target;
};

// The tokens of a map section: hex strings and brackets.
struct Token {
    char kind = 0; // '<' a hex string, '[' or ']'
    QByteArray hex;
};

std::optional<std::vector<Token>> tokens(const QByteArray& body)
{
    std::vector<Token> out;
    qsizetype i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == '<') {
            const qsizetype end = body.indexOf('>', i);
            if (end < 0)
                return std::nullopt;
            QByteArray hex = body.mid(i + 1, end - i - 1);
            hex = hex.simplified().replace(' ', "");
            out.push_back({'<', hex});
            i = end + 1;
        } else if (c == '[' || c == ']') {
            out.push_back({c, {}});
            ++i;
        } else if (QChar::isSpace(uchar(c))) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::vector<Mapping>> mappingsOf(const QByteArray& body, bool ranges)
{
    const auto list = tokens(body);
    if (!list)
        return std::nullopt;
    std::vector<Mapping> out;
    const auto code = [](const Token& t) -> std::optional<quint32> {
        bool ok = false;
        const quint32 value = t.hex.toUInt(&ok, 16);
        if (t.kind != '<' || !ok || t.hex.isEmpty() || t.hex.size() % 2 != 0)
            return std::nullopt;
        return value;
    };
    size_t i = 0;
    while (i < list->size()) {
        if (!ranges) {
            if (i + 1 >= list->size())
                return std::nullopt;
            const auto from = code((*list)[i]);
            const auto target = unitsOfHex((*list)[i + 1].hex);
            if (!from || (*list)[i + 1].kind != '<' || !target)
                return std::nullopt;
            out.push_back({*from, int((*list)[i].hex.size() / 2), *target});
            i += 2;
            continue;
        }
        if (i + 2 >= list->size())
            return std::nullopt;
        const auto low = code((*list)[i]);
        const auto high = code((*list)[i + 1]);
        if (!low || !high || *high < *low || *high - *low > 0xFFFF)
            return std::nullopt;
        const int bytes = int((*list)[i].hex.size() / 2);
        if ((*list)[i + 2].kind == '[') {
            size_t k = i + 3;
            for (quint32 c = *low; c <= *high; ++c, ++k) {
                if (k >= list->size() || (*list)[k].kind != '<')
                    return std::nullopt;
                const auto target = unitsOfHex((*list)[k].hex);
                if (!target)
                    return std::nullopt;
                out.push_back({c, bytes, *target});
            }
            if (k >= list->size() || (*list)[k].kind != ']')
                return std::nullopt;
            i = k + 1;
        } else {
            auto target = unitsOfHex((*list)[i + 2].hex);
            if (!target || target->empty())
                return std::nullopt;
            // A range counts its last code unit up, one a code.
            for (quint32 c = *low; c <= *high; ++c) {
                out.push_back({c, bytes, *target});
                ++target->back();
            }
            i += 3;
        }
    }
    return out;
}

// The mappings of a section written as single codes, at most a hundred to a
// block as a map may hold.
QByteArray charSections(const std::vector<Mapping>& mappings)
{
    QByteArray out;
    for (size_t start = 0; start < mappings.size(); start += 100) {
        const size_t end = std::min(mappings.size(), start + 100);
        out += QByteArray::number(qulonglong(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            const Mapping& m = mappings[i];
            out += '<' + QByteArray::number(m.code, 16).toUpper().rightJustified(m.codeBytes * 2, '0') + "> <" +
                   hexOfUnits(m.target) + ">\n";
        }
        // A reader takes the next block's count for a code when no blank
        // stands between them.
        out += "endbfchar\n";
    }
    return out;
}

// One object of the file: where it starts and where its "endobj" ends.
struct Replacement {
    qsizetype start = 0;
    qsizetype end = 0;
    QByteArray bytes;
};

std::optional<qsizetype> numberAt(const QByteArray& pdf, qsizetype at, qsizetype* after = nullptr)
{
    while (at < pdf.size() && QChar::isSpace(uchar(pdf[at])))
        ++at;
    const qsizetype start = at;
    while (at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '9')
        ++at;
    if (at == start)
        return std::nullopt;
    bool ok = false;
    const qsizetype value = pdf.mid(start, at - start).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (after)
        *after = at;
    return value;
}

// Where each object in use starts, by its number.
using Offsets = std::map<qsizetype, qsizetype>;

// The dictionary of the object at offset: up to its stream or its end.
QByteArray dictionaryAt(const QByteArray& pdf, qsizetype offset)
{
    const qsizetype end = pdf.indexOf("endobj", offset);
    if (end < 0)
        return {};
    const qsizetype stream = pdf.indexOf("stream", offset);
    return pdf.mid(offset, (stream >= 0 && stream < end ? stream : end) - offset);
}

// The object a dictionary's entry refers to ("/Key 12 0 R", or the first of
// an array "/Key [12 0 R]").
std::optional<qsizetype> referenceIn(const QByteArray& dictionary, const QString& key)
{
    const QRegularExpression reference(QRegularExpression::escape(key) +
                                       QStringLiteral("\\s*\\[?\\s*(\\d+)\\s+\\d+\\s+R"));
    const QRegularExpressionMatch m = reference.match(QString::fromLatin1(dictionary));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

// A stream object as the engine writes it, its data inflated.
struct StreamObject {
    QByteArray number;
    QByteArray generation;
    bool flate = false;
    bool directLength = true;
    QByteArray data;
    qsizetype end = 0; // after its "endobj"
};

// The stream object at offset; an indirect length is read from its object
// when offsets are given.
std::optional<StreamObject> streamAt(const QByteArray& pdf, qsizetype offset, const Offsets* offsets = nullptr)
{
    static const QRegularExpression head(
        QStringLiteral("\\A(\\d+)\\s+(\\d+)\\s+obj\\s*<<([^<>]*)>>\\s*stream(\\r\\n|\\n)"));
    const QString start = QString::fromLatin1(pdf.mid(offset, 512));
    const QRegularExpressionMatch m = head.match(start);
    if (!m.hasMatch())
        return std::nullopt;
    const QString dictionary = m.captured(3);
    static const QRegularExpression lengthEntry(QStringLiteral("/Length\\s+(\\d+)(\\s+\\d+\\s+R)?"));
    const QRegularExpressionMatch length = lengthEntry.match(dictionary);
    if (!length.hasMatch())
        return std::nullopt;
    StreamObject object;
    object.number = m.captured(1).toLatin1();
    object.generation = m.captured(2).toLatin1();
    object.flate = dictionary.contains(QStringLiteral("/FlateDecode"));
    object.directLength = !length.hasCaptured(2);
    // Only the filter this engine writes is understood.
    if (dictionary.contains(QStringLiteral("/Filter")) && !object.flate)
        return std::nullopt;
    qsizetype dataLength = length.captured(1).toLongLong();
    if (!object.directLength) {
        const auto found = offsets ? offsets->find(dataLength) : Offsets::const_iterator();
        if (!offsets || found == offsets->end())
            return std::nullopt;
        static const QRegularExpression value(QStringLiteral("\\A\\d+\\s+\\d+\\s+obj\\s*(\\d+)\\s"));
        const QRegularExpressionMatch v = value.match(QString::fromLatin1(pdf.mid(found->second, 64)));
        if (!v.hasMatch())
            return std::nullopt;
        dataLength = v.captured(1).toLongLong();
    }
    const qsizetype dataStart = offset + m.capturedLength(0);
    if (dataLength < 0 || dataStart + dataLength > pdf.size())
        return std::nullopt;
    const qsizetype endstream = pdf.indexOf("endstream", dataStart + dataLength);
    const qsizetype endobj = endstream < 0 ? -1 : pdf.indexOf("endobj", endstream);
    if (endobj < 0 || !pdf.mid(dataStart + dataLength, endstream - dataStart - dataLength).trimmed().isEmpty())
        return std::nullopt;
    object.data = pdf.mid(dataStart, dataLength);
    if (object.flate) {
        // qUncompress takes a size hint first and grows past it as needed.
        QByteArray sized(4, '\0');
        qToBigEndian(quint32(qMin<qsizetype>(dataLength * 8, 1 << 24)), sized.data());
        object.data = qUncompress(sized + object.data);
        if (object.data.isEmpty())
            return std::nullopt;
    }
    object.end = endobj + 6;
    return object;
}

// The glyph map object at offset rewritten, or nothing when it needs none or
// is not laid out as expected.
std::optional<Replacement> mendedObject(const QByteArray& pdf, qsizetype offset,
                                        const QMap<quint32, char32_t>& added)
{
    const std::optional<StreamObject> found = streamAt(pdf, offset);
    if (!found || !found->directLength)
        return std::nullopt;
    const QByteArray mended = MendCMap(found->data, added);
    if (mended == found->data)
        return std::nullopt;
    QByteArray stream = mended;
    if (found->flate)
        stream = qCompress(mended).mid(4);
    QByteArray object = found->number + ' ' + found->generation + " obj\n<< /Length " +
                        QByteArray::number(stream.size()) + (found->flate ? " /Filter /FlateDecode" : "") +
                        " >>\nstream\n" + stream + "\nendstream\nendobj";
    return Replacement{offset, found->end, object};
}

// The sections of a map, each with its place and its mappings.
struct Section {
    qsizetype start = 0;
    qsizetype end = 0;
    std::vector<Mapping> mappings;
};

std::optional<std::vector<Section>> sectionsOf(const QByteArray& cmap)
{
    static const QRegularExpression section(
        QStringLiteral("(\\d+)\\s+begin(bfrange|bfchar)\\b(.*?)\\bend(bfrange|bfchar)"),
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<Section> out;
    QRegularExpressionMatchIterator it = section.globalMatch(QString::fromLatin1(cmap));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2) != m.captured(4))
            return std::nullopt;
        auto mappings = mappingsOf(cmap.mid(m.capturedStart(3), m.capturedLength(3)), m.captured(2) == u"bfrange");
        if (!mappings)
            return std::nullopt;
        out.push_back({m.capturedStart(0), m.capturedEnd(0), std::move(*mappings)});
    }
    return out;
}

// Glyphs are told apart at this size, in pixels an em, on a grid of this
// many points a side over the glyph's box.
constexpr int ShapeSize = 100;
constexpr int ShapeGrid = 32;

// How far apart two glyph outlines lie: the points of the grid over a's box
// that one covers and the other not; INT_MAX when their boxes differ. The
// file holds the engine's copy of a glyph, its curves redrawn, so the two
// never match exactly.
int shapeDistance(const QPainterPath& a, const QPainterPath& b)
{
    const QRectF boxA = a.boundingRect();
    const QRectF boxB = b.boundingRect();
    constexpr double edge = ShapeSize / 50.0;
    if (boxA.isEmpty() || std::abs(boxA.left() - boxB.left()) > edge || std::abs(boxA.top() - boxB.top()) > edge ||
        std::abs(boxA.right() - boxB.right()) > edge || std::abs(boxA.bottom() - boxB.bottom()) > edge)
        return INT_MAX;
    int apart = 0;
    for (int i = 0; i < ShapeGrid; ++i) {
        for (int j = 0; j < ShapeGrid; ++j) {
            const QPointF p(boxA.left() + (i + 0.5) * boxA.width() / ShapeGrid,
                            boxA.top() + (j + 0.5) * boxA.height() / ShapeGrid);
            if (a.contains(p) != b.contains(p))
                ++apart;
        }
    }
    return apart;
}

// The characters of drawn that the embedded font holds glyphs of without
// an entry in its map, by glyph.
QMap<quint32, char32_t> unmappedGlyphs(const QByteArray& fontFile, const QByteArray& cmap,
                                       const std::vector<std::pair<QPainterPath, char32_t>>& drawn)
{
    QMap<quint32, char32_t> found;
    const auto sections = sectionsOf(cmap);
    if (!sections)
        return found;
    std::set<quint32> mapped;
    for (const Section& section : *sections)
        for (const Mapping& m : section.mappings)
            if (!m.target.empty())
                mapped.insert(m.code);
    QRawFont font(fontFile, ShapeSize);
    const QByteArray maxp = font.isValid() ? font.fontTable("maxp") : QByteArray();
    if (maxp.size() < 6)
        return found;
    const quint32 glyphs = qFromBigEndian<quint16>(maxp.constData() + 4);
    // Glyph 0 draws what a font lacks.
    for (quint32 glyph = 1; glyph < glyphs; ++glyph) {
        if (mapped.count(glyph))
            continue;
        QPainterPath shape = font.pathForGlyph(glyph);
        shape.setFillRule(Qt::WindingFill);
        int best = INT_MAX;
        int second = INT_MAX;
        char32_t character = 0;
        for (const auto& [path, c] : drawn) {
            const int distance = shapeDistance(path, shape);
            if (distance < best) {
                second = c == character ? second : best;
                best = distance;
                character = c;
            } else if (c != character && distance < second) {
                second = distance;
            }
        }
        // The engine's copy strays a few points from the face's outline; a
        // glyph of another character lies far more apart, and one that two
        // characters match as well is named by neither.
        if (best <= ShapeGrid * ShapeGrid / 16 && best < second)
            found.insert(glyph, character);
    }
    return found;
}

} // namespace

char32_t PrintedCharacter(char32_t c)
{
    // The tab never stands in printed text; it shares the blank's glyph.
    if (c == 0x09)
        return 0x20;
    const bool supplement = c >= 0x2E80 && c <= 0x2EFF;
    const bool kangxi = c >= 0x2F00 && c <= 0x2FDF;
    const bool compatibility = (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
    if (!supplement && !kangxi && !compatibility)
        return c;
    // The radical door ⼾ normalises to 戶, but the Japanese faces draw it
    // with the glyph of 戸, the form names are written in (戸田).
    if (c == 0x2F3E)
        return 0x6238;
    const QList<uint> normal = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC).toUcs4();
    if (normal.size() == 1 && isUnifiedIdeograph(normal[0]))
        return normal[0];
    if (supplement) {
        const auto* found = std::find_if(std::begin(SupplementRadicals), std::end(SupplementRadicals),
                                         [c](const RadicalIdeograph& r) { return r.radical == c; });
        if (found != std::end(SupplementRadicals))
            return found->ideograph;
    }
    return c;
}

QByteArray MendCMap(const QByteArray& cmap, const QMap<quint32, char32_t>& added)
{
    const auto sections = sectionsOf(cmap);
    if (!sections)
        return cmap;
    QByteArray out;
    qsizetype copied = 0;
    bool changed = false;
    std::set<quint32> mapped;
    for (const Section& section : *sections) {
        std::vector<Mapping> printed = section.mappings;
        bool sectionChanged = false;
        for (Mapping& mapping : printed) {
            mapped.insert(mapping.code);
            Units units = printedUnits(mapping.target);
            if (units != mapping.target) {
                mapping.target = std::move(units);
                sectionChanged = true;
            }
        }
        if (!sectionChanged)
            continue;
        changed = true;
        out += cmap.mid(copied, section.start - copied);
        out += charSections(printed);
        copied = section.end;
    }
    std::vector<Mapping> extra;
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        if (mapped.count(it.key()) || it.key() > 0xFFFF)
            continue;
        const char32_t c = PrintedCharacter(it.value());
        Units target;
        if (QChar::requiresSurrogates(c)) {
            target = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
        } else {
            target = {char16_t(c)};
        }
        extra.push_back({it.key(), 2, target});
    }
    if (!extra.empty()) {
        // The entries the map lacks go in blocks of their own before its end.
        const qsizetype end = cmap.indexOf("endcmap", copied);
        if (end < 0)
            return cmap;
        changed = true;
        out += cmap.mid(copied, end - copied);
        if (!out.isEmpty() && out.back() != '\n')
            out += '\n';
        out += charSections(extra);
        copied = end;
    }
    if (!changed)
        return cmap;
    out += cmap.mid(copied);
    return out;
}

QByteArray MendPdf(const QByteArray& pdf, const QList<DrawnGlyph>& drawn)
{
    // The glyph maps the fonts name.
    static const QRegularExpression reference(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    const QString text = QString::fromLatin1(pdf);
    std::vector<qsizetype> maps;
    QRegularExpressionMatchIterator it = reference.globalMatch(text);
    while (it.hasNext()) {
        const qsizetype object = it.next().captured(1).toLongLong();
        if (std::find(maps.begin(), maps.end(), object) == maps.end())
            maps.push_back(object);
    }
    if (maps.empty())
        return pdf;

    // The one cross-reference table the engine writes, found from its end.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    const auto xref = numberAt(pdf, startxref + 9);
    if (!xref || *xref < 0 || *xref >= startxref || !pdf.mid(*xref).startsWith("xref"))
        return pdf;
    const qsizetype trailer = pdf.indexOf("trailer", *xref);
    if (trailer < 0 || trailer > startxref || pdf.mid(trailer, startxref - trailer).contains("/Prev"))
        return pdf;
    struct Entry {
        qsizetype offset;
        int generation;
        char kind;
    };
    struct Subsection {
        qsizetype first;
        std::vector<Entry> entries;
    };
    std::vector<Subsection> table;
    Offsets offsets;
    qsizetype at = *xref + 4;
    while (true) {
        qsizetype after = 0;
        const auto first = numberAt(pdf, at, &after);
        if (!first || after > trailer)
            break;
        const auto count = numberAt(pdf, after, &after);
        if (!count)
            return pdf;
        Subsection sub{*first, {}};
        for (qsizetype i = 0; i < *count; ++i) {
            const auto offset = numberAt(pdf, after, &after);
            const auto generation = numberAt(pdf, after, &after);
            while (after < pdf.size() && pdf[after] == ' ')
                ++after;
            if (!offset || !generation || after >= trailer || (pdf[after] != 'n' && pdf[after] != 'f'))
                return pdf;
            sub.entries.push_back({*offset, int(*generation), pdf[after]});
            if (pdf[after] == 'n' && *offset < *xref)
                offsets[*first + i] = *offset;
            ++after;
        }
        table.push_back(std::move(sub));
        at = after;
    }

    // The glyphs drawn beyond U+FFFF, as outlines at one size.
    std::vector<std::pair<QPainterPath, char32_t>> drawnShapes;
    for (const DrawnGlyph& d : drawn) {
        QRawFont font = d.font;
        if (!font.isValid())
            continue;
        font.setPixelSize(ShapeSize);
        QPainterPath shape = font.pathForGlyph(d.glyph);
        shape.setFillRule(Qt::WindingFill);
        if (!shape.isEmpty())
            drawnShapes.emplace_back(shape, d.character);
    }
    // Each map with the glyphs its font holds without an entry: the font
    // (a Type0 font naming the map) keeps its glyphs in the file of its
    // descendant's descriptor.
    std::map<qsizetype, QMap<quint32, char32_t>> addedTo;
    if (!drawnShapes.empty()) {
        for (const auto& [number, offset] : offsets) {
            const QByteArray font = dictionaryAt(pdf, offset);
            const auto map = referenceIn(font, QStringLiteral("/ToUnicode"));
            const auto descendant = referenceIn(font, QStringLiteral("/DescendantFonts"));
            if (!map || !descendant || !offsets.count(*map) || !offsets.count(*descendant))
                continue;
            const auto descriptor =
                referenceIn(dictionaryAt(pdf, offsets[*descendant]), QStringLiteral("/FontDescriptor"));
            if (!descriptor || !offsets.count(*descriptor))
                continue;
            const auto file = referenceIn(dictionaryAt(pdf, offsets[*descriptor]), QStringLiteral("/FontFile2"));
            if (!file || !offsets.count(*file))
                continue;
            const auto fontFile = streamAt(pdf, offsets[*file], &offsets);
            const auto cmap = streamAt(pdf, offsets[*map], &offsets);
            if (!fontFile || !cmap)
                continue;
            const QMap<quint32, char32_t> found = unmappedGlyphs(fontFile->data, cmap->data, drawnShapes);
            for (auto g = found.cbegin(); g != found.cend(); ++g)
                addedTo[*map].insert(g.key(), g.value());
        }
    }

    std::vector<Replacement> replacements;
    for (const qsizetype object : maps) {
        const auto found = offsets.find(object);
        if (found == offsets.end())
            continue;
        const auto added = addedTo.find(object);
        if (auto mended = mendedObject(pdf, found->second, added == addedTo.end() ? QMap<quint32, char32_t>()
                                                                                  : added->second);
            mended && mended->end <= *xref)
            replacements.push_back(std::move(*mended));
    }
    if (replacements.empty())
        return pdf;
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.start < b.start; });

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype copied = 0;
    for (const Replacement& r : replacements) {
        if (r.start < copied)
            return pdf;
        out += pdf.mid(copied, r.start - copied);
        out += r.bytes;
        copied = r.end;
    }
    out += pdf.mid(copied, *xref - copied);
    // Every object after a rewritten one moves by what the rewrites before it
    // added.
    const auto moved = [&replacements](qsizetype offset) {
        qsizetype shift = 0;
        for (const Replacement& r : replacements)
            if (r.start < offset)
                shift += r.bytes.size() - (r.end - r.start);
        return offset + shift;
    };
    const qsizetype newXref = out.size();
    out += "xref\n";
    for (const Subsection& sub : table) {
        out += QByteArray::number(sub.first) + ' ' + QByteArray::number(qulonglong(sub.entries.size())) + '\n';
        for (const Entry& entry : sub.entries) {
            const qsizetype offset = entry.kind == 'n' ? moved(entry.offset) : entry.offset;
            out += QByteArray::number(offset).rightJustified(10, '0') + ' ' +
                   QByteArray::number(entry.generation).rightJustified(5, '0') + ' ' + entry.kind + " \n";
        }
    }
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

QString KeptAsPrinted(const QString& path, const QString& reason)
{
    return QStringLiteral("PDF ファイルは印刷したとおりに残しましたが、文字の検索やコピーのための対応表を"
                          "書き直せなかったため、名前などの文字を検索できないことがあります。\n%1\n%2")
        .arg(path, reason);
}

Status MendPdfFile(const QString& path, const QList<DrawnGlyph>& drawn)
{
    // The file the engine wrote is whole whatever happens here: only its
    // text as a reader extracts it may stay unmended.
    const auto kept = [&path](const QString& reason) { return Status::failure(KeptAsPrinted(path, reason)); };
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return kept(in.errorString());
    const QByteArray pdf = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return kept(in.errorString());
    in.close();
    const QByteArray mended = MendPdf(pdf, drawn);
    if (mended == pdf)
        return Status::success();
    const Status written = WholeFile::Write(path, mended);
    if (!written)
        return kept(written.error().section(u'\n', 1));
    return Status::success();
}

} // namespace PdfTextMap
