#pragma once

#include "DrawTarget.h"
#include "PdfTextMap.h"
#include "PrinterCatalogue.h"

#include <QString>

#include <memory>

class QPrinter;

// The page of a printer as the device reports it: the whole sheet, the
// unprintable offsets of its left and top edges and the printable area, in
// device pixels, with the resolution.
struct DeviceMetrics {
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    double dpiX = 0;
    double dpiY = 0;
    // False when the printer cannot be asked.
    bool valid = false;

    double twipsPerPixelX() const { return DrawTarget::TwipsPerInch / dpiX; }
    double twipsPerPixelY() const { return DrawTarget::TwipsPerInch / dpiY; }
};

// The program's printer object: a printer of the system's print service (or
// a PDF file) with the drawing state of a print job, in millimetres from the
// printable corner. A document starts with the first drawing and is sent by
// EndDoc.
class PrintDevice : public DrawTarget {
public:
    // The system's default printer.
    PrintDevice();
    ~PrintDevice() override;
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    // The underlying printer, for setting up output (a PDF file in tests).
    QPrinter& printer() { return *m_printer; }

    // Makes the installed printer of that exact name (case counts) the one
    // printed on; false, and nothing changes, when there is none. The
    // printers are those of the program's catalogue unless one is given.
    bool selectPrinter(const QString& deviceName);
    bool selectPrinter(const QString& deviceName, PrinterCatalogue& catalogue);
    // The name the printer was selected by; the print service's name of a
    // device that was never selected.
    QString DeviceName() const;

    // The name the next job goes by in the print queue, or the file name a
    // file printer gives it ("成績速報", "個人ラップ表"); the job's printing
    // code sets it before its first drawing. A job that names none goes by
    // the program's name. Each job ends by forgetting it.
    QString DocumentName() const;
    void setDocumentName(const QString& name) { m_documentName = name; }

    // Windows paper code (9 is A4) of the current paper; 256 for a size
    // without a code.
    int PaperSize() const;
    // A failure for a code of no known size, unless it is the current one.
    Status setPaperSize(int paperCode);
    // 1 portrait, 2 landscape.
    int Orientation() const;
    Status setOrientation(int orientation);

    // The page as the device reports it (the one place that reads it).
    virtual DeviceMetrics metrics() const;
    // The printable area in millimetres.
    double ScaleWidth() const;
    double ScaleHeight() const;

    // Opens the document unless it is open.
    Status startDocument();
    bool isPrinting() const;
    virtual Status NewPage();
    // Ends the document and sends it to the printer.
    virtual Status EndDoc();
    // Cancels the open document; nothing of it is printed or left behind.
    virtual void KillDoc();

protected:
    QPainter* activePainter() override;
    void paintText(const QPointF& topLeft, const QString& text) override;

private:
    // A real printer cannot print its unprintable edges, so its painting
    // origin is put at the printable corner; a PDF keeps the margins it was
    // given, which stand in for them.
    void usePrintableArea();

    // Names the job's file on a printer that writes one; false, with the
    // failure set, when it cannot.
    bool prepareJob();
    // The job is over: its name goes, and a file printer's next job gets a
    // file of its own.
    void endJob();
    // A PDF is drawn into a file of its own beside the one it is for, and
    // takes that one's place only when it is whole.
    void drawPdfAside();
    Status putPdfInPlace(const QList<PdfTextMap::DrawnGlyph>& drawn);

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_deviceName;
    QString m_documentName;
    PrinterCatalogue::JobFile m_jobFile;
    // The PDF file the job is for, and the one the engine writes meanwhile.
    QString m_pdfTarget;
    QString m_pdfDrawn;
    // What the job's PDF drew beyond U+FFFF, for its text map.
    QList<PdfTextMap::DrawnGlyph> m_drawnBeyondPlane;
};
