#pragma once

#include "PrintFont.h"

#include <common/Collection.h>
#include <common/Result.h>

#include <QString>

#include <functional>

class DrawTarget;
class PreviewPicture;
class PrintDevice;

enum PrintBookAlignConst {
    PRINTBOOK_ALIGN_LEFT = 0,
    PRINTBOOK_ALIGN_CENTER = 1,
    PRINTBOOK_ALIGN_RIGHT = 2,
};

enum PrintBookValignConst {
    PRINTBOOK_VALIGN_TOP = 0,
    PRINTBOOK_VALIGN_MIDDLE = 1,
    PRINTBOOK_VALIGN_BOTTOM = 2,
};

// One recorded drawing of a print book page, in virtual units; the fields a
// kind does not use keep their initial values.
struct CclsPrintBookLine {
    qint32 PrintObjectMode = 0; // 0 text, 1 box, 2 line, 3 circle
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    qint32 ForeColor = 0;
    float Radius = 0;
    float DrawWidth = 0;
    bool Fill = false;
    QString TextExpression;
    qint32 TextAlign = 0;
    qint32 TextValign = 0;
    bool IsLandscape = false;
    float ChrHeight = 0;
    bool AutoStringCut = false;
    QString TextFontName;
    float TextFontSize = 0;
    bool TextFontItalic = false;
    bool TextFontBold = false;
    bool TextFontUnderline = false;
};

using CclsPrintBookPage = Collection<CclsPrintBookLine>;

// The print engine with preview: a book of pages composed in the caller's
// own units, every drawing recorded rather than printed, then mapped onto
// the paper of a chosen printer inside four margins, optionally several
// pages to a sheet, printed page range by page range or drawn sheet by
// sheet into a preview picture. Printer and preview place everything
// through the same code, so the preview shows what the printer prints.
class CclsPrintBook {
public:
    // Shows a print failure to the operator; the default is a message box.
    using ErrorReporter = std::function<void(const QString& text, const QString& title)>;

    // printer: the program's current printer when null.
    explicit CclsPrintBook(PrintDevice* printer = nullptr);

    float PreviewZoomRatio() const { return m_previewZoomRatio; }
    void setPreviewZoomRatio(float ratio) { m_previewZoomRatio = ratio; }

    // Chooses the printer of that name (the current one stays when none is
    // installed under it), sets it up and starts an empty book. Margins in
    // millimetres from the paper's edges; ZoomRatio in millimetres per
    // virtual unit (0 means 1). A failure when the printer refuses the paper
    // or orientation or cannot be asked.
    Status Init(const QString& PrinterName, int PaperSize, int Orientation, float MarginLeft, float MarginTop,
                float MarginBottom, float MarginRight, float ZoomRatio);
    // Starts a new page unless the current one is still empty.
    void NewPage();
    void SetVirtualSize(float VirtualPrintAreaX, float VirtualPrintAreaY, bool AutoEnlarge = true,
                        int PageAlign = 1, int PageValign = 1);
    void SetSeparation(int RowCount, int ColCount, float RowInterval, float ColInterval);
    // Width of the text in the font, in the caller's units.
    float TextWidth(const PrintFont& TextFont, const QString& Expression);
    // Prints pages StartPage to EndPage (0: to the last page). A failure while
    // printing stops the print, sends the sheets already completed and is
    // shown to the operator; the failure is returned either way.
    Status Execute(int StartPage = 1, int EndPage = 0);
    // Draws sheet PageNum (from 1) into the picture.
    Status ShowPreview(PreviewPicture& previewPicture, int PageNum);

    void PrintText(const QString& Expression, const PrintFont& TextFont, float Left, float Top, float Width,
                   float Height, int TextAlign, int TextValign, bool IsLandscape = false, float ChrHeight = 1,
                   qint32 TextColor = 0, bool AutoStringCut = false);
    void DrawBox(float Left, float Top, float Width, float Height, float Color, float DrawWidth, bool Fill);
    void DrawLine(float Left, float Top, float Width, float Height, float Color, float DrawWidth);
    void DrawCircle(float X, float Y, float Radius, float Color, bool Fill);

    float MarginTop() const { return m_marginTop; }
    float MarginBottom() const { return float(m_marginBottom); }
    float MarginLeft() const { return m_marginLeft; }
    float MarginRight() const { return m_marginRight; }
    // Page size in the caller's units.
    float Height() const { return m_virtualHeight / m_virtualZoomRatio; }
    float Width() const { return m_virtualWidth / m_virtualZoomRatio; }
    float VirtualZoomRatio() const { return m_virtualZoomRatio; }
    void setVirtualZoomRatio(float ratio) { m_virtualZoomRatio = ratio == 0 ? 1 : ratio; }
    float PrintedAreaWidth() const { return m_printedAreaWidth / m_virtualZoomRatio; }
    void setPrintedAreaWidth(float width) { m_printedAreaWidth = width * m_virtualZoomRatio; }
    float PrintedAreaHeight() const { return m_printedAreaHeight / m_virtualZoomRatio; }
    void setPrintedAreaHeight(float height) { m_printedAreaHeight = height * m_virtualZoomRatio; }
    int RowCount() const { return m_rowCount; }
    int ColCount() const { return m_colCount; }
    float ZoomRatio() const { return m_zoomRatio; }
    int PageCount() const { return m_pageCount; }
    PrintDevice* PrinterObject() const { return m_printer; }

    // The recorded pages and the placing of pages on a sheet, read-only.
    const Collection<CclsPrintBookPage>& Pages() const { return m_pages; }
    float OffsetX() const { return m_offsetX; }
    float OffsetY() const { return m_offsetY; }
    float AlignOffsetX() const { return m_alignOffsetX; }
    float AlignOffsetY() const { return m_alignOffsetY; }
    float AreaWidth() const { return m_areaWidth; }
    float AreaHeight() const { return m_areaHeight; }
    float CellWidth() const { return m_cellWidth; }
    float CellHeight() const { return m_cellHeight; }
    float VirtualWidth() const { return m_virtualWidth; }
    float VirtualHeight() const { return m_virtualHeight; }

    void setErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }
    // The name the printed job goes by (the print queue's document, a file
    // printer's file); the program's name when none is given.
    const QString& DocumentName() const { return m_documentName; }
    void setDocumentName(const QString& name) { m_documentName = name; }

private:
    void SelectPrinter(const QString& PrinterName);
    bool isInitialised() const { return !m_pages.isEmpty(); }
    void record(CclsPrintBookLine line);
    // Draws the items of a page with s millimetres per virtual unit at the
    // cell origin (x0, y0); pen widths are pixels of penScale per unit.
    Status drawPage(const CclsPrintBookPage& page, double s, double penScale, double x0, double y0,
                    DrawTarget& target) const;
    double cellX(int cell) const;
    double cellY(int cell) const;

    PrintDevice* m_printer = nullptr;
    ErrorReporter m_reportError;
    QString m_documentName;

    float m_previewZoomRatio = 0;
    float m_marginTop = 0;
    float m_marginLeft = 0;
    qint16 m_marginBottom = 0;
    float m_marginRight = 0;
    float m_rowInterval = 0;
    float m_colInterval = 0;
    float m_zoomRatio = 0;
    float m_virtualZoomRatio = 1;
    float m_offsetX = 0;
    float m_offsetY = 0;
    float m_alignOffsetX = 0;
    float m_alignOffsetY = 0;
    float m_areaWidth = 0;
    float m_areaHeight = 0;
    float m_cellWidth = 0;
    float m_cellHeight = 0;
    float m_virtualWidth = 0;
    float m_virtualHeight = 0;
    qint32 m_rowCount = 1;
    qint32 m_colCount = 1;
    Collection<CclsPrintBookPage> m_pages;
    qint32 m_pageCount = 0;
    bool m_pageUsed = false;
    float m_printedAreaHeight = 0;
    float m_printedAreaWidth = 0;
    // The paper and where the printable area starts on it, for the preview.
    float m_paperWidth = 0;
    float m_paperHeight = 0;
    double m_printableX = 0;
    double m_printableY = 0;
};
