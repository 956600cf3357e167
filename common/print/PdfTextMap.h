#pragma once

#include <common/Result.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRawFont>
#include <QString>

// The text a PDF of the print engine gives back when it is searched or
// copied. The engine tells a reader which character each glyph stands for
// by taking the lowest code point the font maps to that glyph, and the
// Japanese faces draw a Kangxi radical, a CJK radical and a compatibility
// ideograph with the glyph of the ideograph they stand for: 山 would be read
// back as the radical ⼭, and "山本" found nowhere. These routines name the
// ideograph instead, so every printed name reads back as it was printed.
// The engine also looks no further than U+FFFF, so a glyph drawn for a
// character beyond it (𠮷 of 𠮷田) has no entry at all: the printer keeps
// what it drew of those, and the glyph is found in the file by its shape.
namespace PdfTextMap {

// A character beyond U+FFFF as the printer drew it: the font and its glyph.
struct DrawnGlyph {
    QRawFont font;
    quint32 glyph = 0;
    char32_t character = 0;
};

// The character a glyph shared with c stands for in printed text: the
// unified ideograph of a radical or of a compatibility ideograph, a blank
// for the tab that shares the blank's glyph; c itself otherwise.
char32_t PrintedCharacter(char32_t c);

// A glyph-to-text map (a ToUnicode CMap) whose targets are the printed
// characters, with an entry for each code of added that it lacks (written
// as a UTF-16 pair beyond U+FFFF); the same bytes when nothing changes.
QByteArray MendCMap(const QByteArray& cmap, const QMap<quint32, char32_t>& added = {});

// A whole PDF with every glyph-to-text map mended and its cross-reference
// table made to fit; the same bytes when nothing changes or the file is not
// laid out as the print engine writes it. A glyph of drawn that a font of
// the file holds without an entry gets one.
QByteArray MendPdf(const QByteArray& pdf, const QList<DrawnGlyph>& drawn = {});

// Mends the PDF file at path in place, written whole or not at all: a mend
// that cannot be written leaves the file as printed and says so.
Status MendPdfFile(const QString& path, const QList<DrawnGlyph>& drawn = {});
// What the operator reads when a PDF whole as printed could not get its
// mended map: which file was kept, that its names may not be found by a
// search, and why (the reason).
QString KeptAsPrinted(const QString& path, const QString& reason);

} // namespace PdfTextMap
