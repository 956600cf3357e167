#include "PrintDevice.h"

#include "PdfTextMap.h"
#include "PrinterCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <algorithm>

PrintDevice::PrintDevice()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setFullPage(false);
    usePrintableArea();
}

PrintDevice::~PrintDevice()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PrintDevice::selectPrinter(const QString& deviceName)
{
    return selectPrinter(deviceName, *PrinterCatalogue::installed());
}

bool PrintDevice::selectPrinter(const QString& deviceName, PrinterCatalogue& catalogue)
{
    if (deviceName.isEmpty() || !catalogue.setUpPrinter(*m_printer, deviceName))
        return false;
    m_deviceName = deviceName;
    m_jobFile = catalogue.jobFile(deviceName);
    usePrintableArea();
    return true;
}

QString PrintDevice::DeviceName() const
{
    // A printer standing in as a file has no print service name of its own.
    return m_deviceName.isEmpty() ? m_printer->printerName() : m_deviceName;
}

QString PrintDevice::DocumentName() const
{
    return m_documentName.isEmpty() ? QCoreApplication::applicationName() : m_documentName;
}

bool PrintDevice::prepareJob()
{
    m_printer->setDocName(DocumentName());
    if (!m_jobFile)
        return true;
    const Result<QString> file = m_jobFile.open(DocumentName());
    if (!file) {
        setFailure(file.error());
        return false;
    }
    m_printer->setOutputFileName(*file);
    return true;
}

void PrintDevice::endJob()
{
    m_documentName.clear();
    m_drawnBeyondPlane.clear();
    if (m_jobFile)
        m_printer->setOutputFileName(QString());
}

int PrintDevice::PaperSize() const
{
    return m_printer->pageLayout().pageSize().windowsId();
}

Status PrintDevice::setPaperSize(int paperCode)
{
    // The print dialogs offer the printer's own paper under its code even when
    // it is a size without one (256), so that code keeps the paper as it is.
    if (paperCode == PaperSize())
        return Status::success();
    const QPageSize::PageSizeId id = QPageSize::id(paperCode);
    if (id == QPageSize::Custom || !m_printer->setPageSize(QPageSize(id)))
        return Status::failure(QStringLiteral("この用紙サイズは使用できません：%1").arg(paperCode));
    usePrintableArea();
    return Status::success();
}

int PrintDevice::Orientation() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

Status PrintDevice::setOrientation(int orientation)
{
    if (orientation != 1 && orientation != 2)
        return Status::failure(QStringLiteral("この用紙の向きは使用できません：%1").arg(orientation));
    const auto wanted = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (!m_printer->setPageOrientation(wanted))
        return Status::failure(QStringLiteral("この用紙の向きは使用できません：%1").arg(orientation));
    usePrintableArea();
    return Status::success();
}

void PrintDevice::usePrintableArea()
{
    if (m_printer->outputFormat() == QPrinter::NativeFormat)
        m_printer->setPageMargins(m_printer->pageLayout().minimumMargins(), m_printer->pageLayout().units());
}

DeviceMetrics PrintDevice::metrics() const
{
    DeviceMetrics m;
    if (!m_printer->isValid())
        return m;
    const int resolution = m_printer->resolution();
    if (resolution <= 0)
        return m;
    const QPageLayout layout = m_printer->pageLayout();
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    m.physicalWidth = full.width();
    m.physicalHeight = full.height();
    m.offsetX = paint.left();
    m.offsetY = paint.top();
    m.printableWidth = paint.width();
    m.printableHeight = paint.height();
    m.dpiX = resolution;
    m.dpiY = resolution;
    m.valid = true;
    return m;
}

double PrintDevice::ScaleWidth() const
{
    const DeviceMetrics m = metrics();
    return m.valid ? m.printableWidth * m.twipsPerPixelX() / TwipsPerMillimetre : 0;
}

double PrintDevice::ScaleHeight() const
{
    const DeviceMetrics m = metrics();
    return m.valid ? m.printableHeight * m.twipsPerPixelY() / TwipsPerMillimetre : 0;
}

bool PrintDevice::isPrinting() const
{
    return m_painter && m_painter->isActive();
}

Status PrintDevice::startDocument()
{
    if (activePainter())
        return Status::success();
    return status();
}

QPainter* PrintDevice::activePainter()
{
    if (!status().ok())
        return nullptr;
    if (isPrinting())
        return m_painter.get();
    if (!m_painter)
        m_painter = std::make_unique<QPainter>();
    if (!prepareJob())
        return nullptr;
    if (!m_painter->begin(m_printer.get())) {
        const QString name = m_printer->outputFormat() == QPrinter::PdfFormat ? m_printer->outputFileName()
                                                                               : m_printer->printerName();
        setFailure(QStringLiteral("プリンタの準備ができていません：%1").arg(name));
        // The file reserved for the job holds nothing.
        if (m_jobFile && !name.isEmpty())
            QFile::remove(name);
        endJob();
        return nullptr;
    }
    // The painter starts at the printable corner; one unit is one twip.
    const double scale = m_printer->resolution() / TwipsPerInch;
    m_painter->scale(scale, scale);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    return m_painter.get();
}

void PrintDevice::paintText(const QPointF& topLeft, const QString& text)
{
    const bool beyondPlane = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isHighSurrogate(); });
    if (beyondPlane && m_printer->outputFormat() == QPrinter::PdfFormat) {
        // The glyphs as the painter will choose them, a fallback face's too.
        QTextLayout layout(text, PrintFontTable::twipsFont(Font()));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        for (const char32_t c : text.toUcs4()) {
            if (c <= 0xFFFF || !QChar::isPrint(c))
                continue;
            for (const QGlyphRun& run : runs) {
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
                if (glyphs.isEmpty() || glyphs.front() == 0 || !run.glyphIndexes().contains(glyphs.front()))
                    continue;
                const bool known = std::any_of(m_drawnBeyondPlane.cbegin(), m_drawnBeyondPlane.cend(),
                                               [&](const PdfTextMap::DrawnGlyph& d) {
                                                   return d.character == c && d.glyph == glyphs.front() &&
                                                          d.font == font;
                                               });
                if (!known)
                    m_drawnBeyondPlane.append({font, glyphs.front(), c});
                break;
            }
        }
    }
    DrawTarget::paintText(topLeft, text);
}

Status PrintDevice::NewPage()
{
    if (!activePainter())
        return status();
    if (!m_printer->newPage()) {
        setFailure(QStringLiteral("次の用紙に進めません：%1").arg(m_printer->printerName()));
        return status();
    }
    return Status::success();
}

Status PrintDevice::EndDoc()
{
    const Status before = status();
    clearFailure();
    if (!isPrinting()) {
        endJob();
        return before;
    }
    const bool ended = m_painter->end() && m_printer->printerState() != QPrinter::Error;
    const QString pdf = m_printer->outputFormat() == QPrinter::PdfFormat ? m_printer->outputFileName() : QString();
    const QString file = m_jobFile ? m_printer->outputFileName() : QString();
    const QList<PdfTextMap::DrawnGlyph> drawn = m_drawnBeyondPlane;
    endJob();
    if (!ended)
        return Status::failure(QStringLiteral("印刷を終了できません：%1").arg(m_printer->printerName()));
    // Every PDF of the suite passes here, so each reads back the names it
    // shows, whichever job printed it. A file whose mend failed is whole as
    // printed: it is announced all the same, and the failure says so.
    const Status mended = pdf.isEmpty() ? Status::success() : PdfTextMap::MendPdfFile(pdf, drawn);
    if (!file.isEmpty() && m_jobFile.written)
        m_jobFile.written(file);
    if (!mended)
        return mended;
    return before;
}

void PrintDevice::KillDoc()
{
    clearFailure();
    if (!isPrinting()) {
        endJob();
        return;
    }
    const bool aborted = m_printer->abort();
    if (m_painter->isActive())
        m_painter->end();
    // A file printer cannot take a print back, so its half-written file goes.
    if ((!aborted || m_jobFile) && m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        QFile::remove(m_printer->outputFileName());
    endJob();
}
