#pragma once

#include <common/print/PreviewPicture.h>
#include <common/print/PrintDevice.h>

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace PrintTest {

// One text as a target was asked to draw it.
struct DrawnText {
    QString text;
    QPointF topLeft; // millimetres from the printable corner
    PrintFont font;
    qint32 color = 0;
    int sheet = 0; // sheet of the document, from 1 (printers only)
};

// A printer writing a PDF file, whose unprintable edges are its margins.
// It records every text it draws and can stand in for a device with exact
// metrics (the drawing still goes to the PDF) or one whose n-th sheet feed
// fails.
class TestPrinter : public PrintDevice {
public:
    explicit TestPrinter(const QString& pdfPath, const QMarginsF& unprintable = QMarginsF(4, 4, 4, 4));

    DeviceMetrics metrics() const override;
    Status NewPage() override;
    Status EndDoc() override;
    void KillDoc() override;

    std::optional<DeviceMetrics> fakeMetrics;
    int failingNewPage = 0; // 1: the first NewPage fails
    QList<DrawnText> texts;
    int newPageCalls = 0;

protected:
    void paintText(const QPointF& topLeft, const QString& text) override;

private:
    int m_sheet = 1;
};

// A preview picture that records the texts drawn on it.
class RecordingPicture : public PreviewPicture {
public:
    using PreviewPicture::PreviewPicture;
    QList<DrawnText> texts;

protected:
    void paintText(const QPointF& topLeft, const QString& text) override;
};

// Device metrics at 14400 dots per inch, where a millimetre of 56.7 twips is
// exactly 567 pixels, so sizes in whole or tenth millimetres stay exact.
DeviceMetrics exactMetrics(double paperWidth, double paperHeight, double offsetX, double offsetY,
                           double printableWidth, double printableHeight);

// What a PDF file holds, as far as the tests look at it.
struct PdfMark {
    enum Kind { Text, Path } kind = Path;
    // Millimetres (of 25.4 an inch) from the paper's top-left corner: a
    // path's bounding box, or a glyph's origin on the baseline as an empty box.
    QRectF box;
    // What a text shows, read back through its font's map to Unicode; empty
    // for a path or a font without one.
    QString text = {};
};

struct PdfPage {
    QSizeF mediaBox; // points
    QList<PdfMark> marks;
    QList<PdfMark> texts() const;
    QList<PdfMark> paths() const;
    // The texts that share a baseline joined left to right, one entry a
    // baseline, top first; blanks as the page shows them.
    QStringList textLines() const;
};

// The pages of a PDF file in order; empty when it cannot be read.
QList<PdfPage> readPdf(const QString& path);

// A word as poppler lays it out on a page: its text and its box in
// millimetres from the paper's top-left corner, the box running the whole
// advance of its glyphs and the font's height.
struct PdfWord {
    int page = 0; // from 1
    QString text;
    QRectF box;
};

// The words of a PDF file as poppler's pdftotext reads them; empty when it
// cannot (tools/install-deps --test installs poppler-utils).
QList<PdfWord> popplerWords(const QString& path);

// What an outside reader made of a PDF file: its text, and what it said
// besides (warnings and errors). ran is false when the tool is missing or
// could not read the file at all.
struct PdfReading {
    bool ran = false;
    QString text;
    QString complaints;
};
// Whether a tool is installed (tools/install-deps --test installs
// poppler-utils and ghostscript).
bool hasTool(const QString& name);
// The text of poppler's pdftotext.
PdfReading popplerText(const QString& path);
// The text of Ghostscript's text extraction (txtwrite), a reader that shares
// nothing with poppler.
PdfReading ghostscriptText(const QString& path);
// Whether a name stands in Ghostscript's text. Ghostscript 10.0 gives
// the first unit of a character beyond U+FFFF and then a unit of its own
// making, whatever the file maps the glyph to: such a character counts as
// found where its first unit and the rest of the name stand.
bool ghostscriptFinds(const QString& text, const QString& name);
// What keeps a PDF's texts from reading back whole: a warning of pdftotext
// or Ghostscript, a text either cannot find, a control character where
// Ghostscript met a glyph without an entry, a cross-reference entry off its
// object. Empty when every text reads back with both.
QStringList readBackFaults(const QString& path, const QStringList& texts);

// The kanji of the first JIS level, the ones names are written in, taken
// from the code page rather than from any font.
QString nameKanji();
// The entries of a PDF's last cross-reference table that do not point at
// the start of their object ("12 0 obj"), as "object 12 at 3456"; empty when
// all do.
QStringList crossReferenceFaults(const QByteArray& pdf);

// Bounding box of the pixels that are not white, within a region of the image
// (the whole image by default); empty when there are none.
QRect inkBox(const QImage& image, const QRect& region = QRect());

inline double pointsToMillimetres(double points)
{
    return points * 25.4 / 72.0;
}

} // namespace PrintTest
