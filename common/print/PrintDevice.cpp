#include "PrintDevice.h"

#include "PdfTextMap.h"
#include "PrinterCatalogue.h"

#include <common/LineAppender.h>
#include <common/WholeFile.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QTextLayout>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (!m_jobFile) {
        drawPdfAside();
        return true;
    }
    const Result<QString> file = m_jobFile.open(DocumentName());
    if (!file) {
        setFailure(file.error());
        return false;
    }
    m_printer->setOutputFileName(*file);
    drawPdfAside();
    return true;
}

void PrintDevice::drawPdfAside()
{
    m_pdfTarget.clear();
    m_pdfDrawn.clear();
    if (m_printer->outputFormat() != QPrinter::PdfFormat || m_printer->outputFileName().isEmpty())
        return;
    // The engine does not look at what its writes return: on a full disk it
    // would leave a cut-off file in place of the one asked for. It writes
    // beside it instead, and the file is put in place once it is whole.
    QTemporaryFile drawn(m_printer->outputFileName() + QStringLiteral(".XXXXXX"));
    drawn.setAutoRemove(false);
    if (!drawn.open())
        return; // the engine meets the same folder and says so itself
    m_pdfTarget = m_printer->outputFileName();
    m_pdfDrawn = drawn.fileName();
    drawn.close();
    m_printer->setOutputFileName(m_pdfDrawn);
}

void PrintDevice::endJob()
{
    m_documentName.clear();
    m_drawnBeyondPlane.clear();
    if (!m_pdfDrawn.isEmpty())
        QFile::remove(m_pdfDrawn);
    if (m_jobFile)
        m_printer->setOutputFileName(QString());
    else if (!m_pdfTarget.isEmpty())
        m_printer->setOutputFileName(m_pdfTarget);
    m_pdfTarget.clear();
    m_pdfDrawn.clear();
}

namespace {

// A PDF as the engine ends it: the cross-reference table where the trailer
// says, then the end mark. A file the disk cut short lacks its end.
bool wholePdf(const QByteArray& pdf)
{
    QByteArray tail = pdf.right(64).trimmed();
    if (!pdf.startsWith("%PDF-") || !tail.endsWith("%%EOF"))
        return false;
    tail.chop(5);
    tail = tail.trimmed();
    const qsizetype mark = tail.lastIndexOf("startxref");
    if (mark < 0)
        return false;
    bool number = false;
    const qint64 at = tail.mid(mark + 9).trimmed().toLongLong(&number);
    return number && at > 0 && at < pdf.size() && pdf.mid(at, 4) == "xref";
}

// The drawn file on disk, then under the name it was drawn for.
bool moveInPlace(const QString& drawn, const QString& target, QString* why)
{
    const int fd = ::open(QFile::encodeName(drawn).constData(), O_RDONLY | O_CLOEXEC);
    // The file gets the rights a file made under the name would have had,
    // not those of a temporary file.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (fd >= 0)
        ::fchmod(fd, mode);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (synced && ::rename(QFile::encodeName(drawn).constData(), QFile::encodeName(target).constData()) == 0) {
        const Status named = WholeFile::SyncFolder(target);
        if (!named)
            *why = named.error();
        return bool(named);
    }
    if (synced)
        error = errno;
    *why = LineAppender::systemErrorText(error);
    return false;
}

} // namespace

Status PrintDevice::putPdfInPlace(const QList<PdfTextMap::DrawnGlyph>& drawn)
{
    QFile in(m_pdfDrawn);
    QByteArray pdf;
    if (!in.open(QIODevice::ReadOnly))
        return LineAppender::writeFailure(m_pdfTarget, in.errorString());
    pdf = in.readAll();
    in.close();
    if (!wholePdf(pdf))
        return LineAppender::writeFailure(m_pdfTarget, WholeFile::WhyCutShort(m_pdfDrawn));
    // Every PDF of the suite passes here, so each reads back the names it
    // shows, whichever job printed it.
    const QByteArray mended = PdfTextMap::MendPdf(pdf, drawn);
    QString why;
    if (mended != pdf) {
        const Status written = WholeFile::Write(m_pdfTarget, mended);
        if (written)
            return Status::success();
        // The file as printed is whole: it is kept, and the failure says so.
        if (moveInPlace(m_pdfDrawn, m_pdfTarget, &why))
            return Status::failure(PdfTextMap::KeptAsPrinted(m_pdfTarget, written.error().section(u'\n', 1)));
        return LineAppender::writeFailure(m_pdfTarget, written.error().section(u'\n', 1));
    }
    if (!moveInPlace(m_pdfDrawn, m_pdfTarget, &why))
        return LineAppender::writeFailure(m_pdfTarget, why);
    return Status::success();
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
        const QString name = !m_pdfTarget.isEmpty()                          ? m_pdfTarget
                             : m_printer->outputFormat() == QPrinter::PdfFormat ? m_printer->outputFileName()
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
    const bool aside = !m_pdfDrawn.isEmpty();
    const QString pdf = aside                                              ? m_pdfTarget
                        : m_printer->outputFormat() == QPrinter::PdfFormat ? m_printer->outputFileName()
                                                                           : QString();
    const QString file = m_jobFile ? pdf.isEmpty() ? m_printer->outputFileName() : pdf : QString();
    Status placed = Status::success();
    if (ended && aside)
        placed = putPdfInPlace(m_drawnBeyondPlane);
    else if (ended && !pdf.isEmpty())
        placed = PdfTextMap::MendPdfFile(pdf, m_drawnBeyondPlane);
    endJob();
    // A file printer's file that holds no whole print is taken back; one
    // whose text map alone failed is whole as printed and announced.
    const bool inPlace = ended && (placed.ok() || !aside || QFileInfo(file).size() > 0);
    if (!file.isEmpty() && !inPlace)
        QFile::remove(file);
    if (!ended)
        return Status::failure(QStringLiteral("印刷を終了できません：%1").arg(m_printer->printerName()));
    if (!file.isEmpty() && m_jobFile.written && inPlace)
        m_jobFile.written(file);
    if (!placed)
        return placed;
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
    // A file printer cannot take a print back, so its half-written file
    // goes; a file the print was only to replace stays as it was.
    if (!m_pdfDrawn.isEmpty()) {
        if (m_jobFile)
            QFile::remove(m_pdfTarget);
    } else if ((!aborted || m_jobFile) && m_printer->outputFormat() == QPrinter::PdfFormat
               && !m_printer->outputFileName().isEmpty()) {
        QFile::remove(m_printer->outputFileName());
    }
    endJob();
}
