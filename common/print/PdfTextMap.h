#pragma once

#include <common/Result.h>

#include <QByteArray>
#include <QString>

// The text a PDF of the print engine gives back when it is searched or
// copied. The engine tells a reader which character each glyph stands for
// by taking the lowest code point the font maps to that glyph, and the
// Japanese faces draw a Kangxi radical, a CJK radical and a compatibility
// ideograph with the glyph of the ideograph they stand for: 山 would be read
// back as the radical ⼭, and "山本" found nowhere. These routines name the
// ideograph instead, so every printed name reads back as it was printed.
namespace PdfTextMap {

// The character a glyph shared with c stands for in printed text: the
// unified ideograph of a radical or of a compatibility ideograph, a blank
// for the tab that shares the blank's glyph; c itself otherwise.
char32_t PrintedCharacter(char32_t c);

// A glyph-to-text map (a ToUnicode CMap) whose targets are the printed
// characters; the same bytes when no target changes.
QByteArray MendCMap(const QByteArray& cmap);

// A whole PDF with every glyph-to-text map mended and its cross-reference
// table made to fit; the same bytes when nothing changes or the file is not
// laid out as the print engine writes it.
QByteArray MendPdf(const QByteArray& pdf);

// Mends the PDF file at path in place, written whole or not at all.
Status MendPdfFile(const QString& path);

} // namespace PdfTextMap
