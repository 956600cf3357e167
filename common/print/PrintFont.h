#pragma once

#include <QFont>
#include <QString>

// A font as the print layouts name it: the face name of the layout (a
// Windows name such as "ＭＳ Ｐゴシック"; a leading "@" marks a vertical
// face), the size in points and the style flags. Every print font is a
// Japanese one: the face table maps the names onto Japanese faces only.
struct PrintFont {
    QString name;
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The one table from the layouts' face names to the faces installed here,
// and the fonts the print targets draw with.
namespace PrintFontTable {

// Print targets draw in twips (1440 per inch), so a font's pixel size is its
// size in twips.
inline constexpr double TwipsPerPoint = 20.0;

// The installed face standing for a layout's face name.
struct Face {
    QString family;
    // True for the Japanese faces: their text cell is the em square with the
    // baseline at emAscent, which is how the Windows faces the layouts were
    // measured with lay out (their cell is one em high). Other faces use
    // their own ascent and descent.
    bool emCell = false;
};

// Share of the em square above the baseline in the Japanese faces (the
// ideographic em box of Noto CJK runs from -0.12 to 0.88 em).
inline constexpr double EmAscent = 0.88;

Face faceFor(const QString& name);

// The Qt font for a print font, its pixel size in twips (at least 1).
QFont twipsFont(const PrintFont& font);

// The font made smaller, in tenths of a point, where the text would be wider
// than the width in millimetres: on paper a text is not cut at its box, so a
// long time would run over the rank or the rule beside it.
PrintFont fittedTo(const QString& text, PrintFont font, double width);

// The 9-point fixed-pitch Japanese face of the windows whose lines must stand
// in columns (card pictures, byte dumps): full-width marks take two cells.
QFont fixedPitchScreenFont();

} // namespace PrintFontTable
