#include "PrintFont.h"

#include <common/CbasGeneral.h>

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace PrintFontTable {
namespace {

const QString SansMono = QStringLiteral("Noto Sans Mono CJK JP");
const QString Sans = QStringLiteral("Noto Sans CJK JP");
const QString Serif = QStringLiteral("Noto Serif CJK JP");
// Noto has no fixed-pitch Mincho; IPA's is one em for every full-width and
// half an em for every half-width character, as byte-column lists need.
const QString SerifMono = QStringLiteral("IPAMincho");

// Names are compared half-width, without blanks and in upper case, so
// "ＭＳ　ゴシック", "ＭＳ ゴシック" and "MS ゴシック" are one face. The
// fixed-pitch Windows faces map onto the fixed-pitch Noto face where one
// exists, because fixed-width printouts line their columns up by it.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> faces = {
        {QStringLiteral("MSゴシック"), SansMono},
        {QStringLiteral("MSGOTHIC"), SansMono},
        {QStringLiteral("MSPゴシック"), Sans},
        {QStringLiteral("MSPGOTHIC"), Sans},
        {QStringLiteral("MSUIGOTHIC"), Sans},
        {QStringLiteral("MS明朝"), SerifMono},
        {QStringLiteral("MSMINCHO"), SerifMono},
        {QStringLiteral("MSP明朝"), Serif},
        {QStringLiteral("MSPMINCHO"), Serif},
        // The small bitmap sans of the layouts' arrows and tiny marks; the
        // proportional Gothic draws them as clearly at any size.
        {QStringLiteral("SMALLFONTS"), Sans},
        // A layout that names no face gets the proportional Gothic.
        {QString(), Sans},
    };
    return faces;
}

QString tableKey(const QString& name)
{
    QString key = name.startsWith(u'@') ? name.mid(1) : name;
    key = CbasGeneral::ToHalfWidth(key, true, true, true, false, true);
    key.remove(u' ');
    return key;
}

} // namespace

Face faceFor(const QString& name)
{
    const auto& faces = table();
    const auto it = faces.constFind(tableKey(name));
    if (it != faces.constEnd())
        return Face{it.value(), true};
    return Face{name.startsWith(u'@') ? name.mid(1) : name, false};
}

QFont twipsFont(const PrintFont& font)
{
    const Face face = faceFor(font.name);
    QFont f(face.family);
    f.setPixelSize(std::max(1, int(std::lround(font.size * TwipsPerPoint))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Text is measured once and drawn on printers and previews alike; unhinted
    // outlines keep the advances the same whatever the device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

PrintFont fittedTo(const QString& text, PrintFont font, double width)
{
    constexpr double MmPerTwip = 25.4 / 1440.0;
    if (text.isEmpty() || width <= 0)
        return font;
    const double textWidth = QFontMetricsF(twipsFont(font)).horizontalAdvance(text) * MmPerTwip;
    // A little room for the rounding of the printer's own font sizes.
    const double room = width * 0.97;
    if (textWidth > room)
        font.size = std::max(1.0, std::floor(font.size * room / textWidth * 10) / 10);
    return font;
}

QFont fixedPitchScreenFont()
{
    QFont font(faceFor(QStringLiteral("ＭＳ ゴシック")).family);
    font.setPointSize(9);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace PrintFontTable
