#include "PrinterCatalogue.h"

#include "CbasPrinter.h"
#include "PrintDevice.h"

#include <common/CbasGeneral.h>
#include <common/ConfigStore.h>
#include <common/ui/StatusLine.h>
#include <platform/clock/ProgramClock.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

std::shared_ptr<PrinterCatalogue>& programCatalogue()
{
    // Lives as long as the program, like the current printer: its printer
    // device must not outlive the application object at exit.
    static auto* const catalogue = new std::shared_ptr<PrinterCatalogue>;
    return *catalogue;
}

} // namespace

PrinterCatalogue::~PrinterCatalogue() = default;

PrinterCatalogue::JobFile PrinterCatalogue::jobFile(const QString&)
{
    return {};
}

std::shared_ptr<PrinterCatalogue> PrinterCatalogue::installed()
{
    std::shared_ptr<PrinterCatalogue>& catalogue = programCatalogue();
    if (!catalogue)
        catalogue = std::make_shared<FilePrinterCatalogue>(std::make_shared<SystemPrinterCatalogue>());
    return catalogue;
}

void PrinterCatalogue::install(std::shared_ptr<PrinterCatalogue> catalogue)
{
    programCatalogue() = std::move(catalogue);
}

SystemPrinterCatalogue::SystemPrinterCatalogue()
    : m_device(std::make_unique<PrintDevice>())
{
}

SystemPrinterCatalogue::~SystemPrinterCatalogue() = default;

QStringList SystemPrinterCatalogue::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinterCatalogue::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

bool SystemPrinterCatalogue::setUpPrinter(QPrinter& device, const QString& printer)
{
    if (printer.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(printer, Qt::CaseSensitive))
        return false;
    device.setOutputFormat(QPrinter::NativeFormat);
    device.setPrinterName(printer);
    return true;
}

PrintDevice* SystemPrinterCatalogue::select(const QString& printer)
{
    // Selecting the printer again would take its paper back to the driver's
    // default, losing a paper set through the catalogue.
    if (m_device->DeviceName() == printer && !printer.isEmpty()
        && QPrinterInfo::availablePrinterNames().contains(printer, Qt::CaseSensitive))
        return m_device.get();
    return m_device->selectPrinter(printer, *this) ? m_device.get() : nullptr;
}

QList<int> SystemPrinterCatalogue::paperCodes(const QString& printer)
{
    // Asked of the driver here: CbasPrinter's lists come from this catalogue.
    return select(printer) ? CbasPrinter::PaperCodes(QPrinterInfo::printerInfo(printer).supportedPageSizes())
                           : QList<int>();
}

QStringList SystemPrinterCatalogue::paperNames(const QString& printer)
{
    return select(printer) ? CbasPrinter::PaperNames(QPrinterInfo::printerInfo(printer).supportedPageSizes())
                           : QStringList();
}

int SystemPrinterCatalogue::paperSize(const QString& printer)
{
    PrintDevice* device = select(printer);
    return device ? device->PaperSize() : 0;
}

Status SystemPrinterCatalogue::setPaperSize(const QString& printer, int paperCode)
{
    PrintDevice* device = select(printer);
    if (!device)
        return Status::failure(QStringLiteral("プリンタが見つかりません：%1").arg(printer));
    return device->setPaperSize(paperCode);
}

int SystemPrinterCatalogue::orientation(const QString& printer)
{
    PrintDevice* device = select(printer);
    return device ? device->Orientation() : 0;
}

QSize SystemPrinterCatalogue::physicalSize(const QString& printer)
{
    PrintDevice* device = select(printer);
    if (!device)
        return {};
    return QSize(CbasPrinter::GetPhysicalWidth(device), CbasPrinter::GetPhysicalHeight(device));
}

// The file printer ----------------------------------------------------------

const QString FilePrinterCatalogue::PdfPrinterName = QStringLiteral("PDF ファイル");
const QString FilePrinterCatalogue::FolderKey = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option");
const QString FilePrinterCatalogue::FolderValue = QStringLiteral("PRINT_PDF_FOLDER");

namespace {

// The papers of the file printer, as a printer driver lists them.
const QList<int> FilePapers{9, 8, 11, 12, 13, 1};

QPageSize pageOf(int paperCode)
{
    return QPageSize(QPageSize::id(paperCode));
}

// The folder itself when it is there, else its nearest parent that is: a
// folder dialog opened on one that is not there offers nothing to choose.
QString nearestExistingFolder(const QString& path)
{
    QString at = QDir(path).absolutePath();
    while (!QFileInfo(at).isDir()) {
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            return QDir::homePath();
        at = parent;
    }
    return at;
}

QString askForFolder(const QString& proposed)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QString();
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                             QStringLiteral("PDF ファイルの保存先フォルダ"), proposed);
}

// The status line of the program's main window: the active window's when it
// has one, else the first shown main window's. A status bar is only looked
// for, never made, so no window gets one it was not built with.
QStatusBar* mainStatusLine()
{
    QList<QWidget*> windows;
    if (QWidget* active = QApplication::activeWindow())
        windows << active;
    windows << QApplication::topLevelWidgets();
    for (QWidget* window : std::as_const(windows)) {
        auto* main = qobject_cast<QMainWindow*>(window);
        if (!main || !main->isVisible())
            continue;
        if (auto* line = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); line && line->isVisible())
            return line;
    }
    return nullptr;
}

void showNotice(const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (QStatusBar* line = mainStatusLine()) {
        // Long enough to be read, then the window's own texts come back; a
        // line of its own, which the first menu hovered would not wipe as
        // it wipes Qt's temporary message.
        StatusLine::ShowNotice(*line, text, 30000);
        return;
    }
    // A program without a status line: one small window, reused by the next
    // job, that never stops the printing.
    static QPointer<QMessageBox> box;
    if (!box) {
        box = new QMessageBox(QMessageBox::Information, QStringLiteral("PDF ファイル"), QString(), QMessageBox::Ok,
                              QApplication::activeWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
    }
    box->setText(text);
    box->show();
}

} // namespace

FilePrinterCatalogue::FilePrinterCatalogue(std::shared_ptr<PrinterCatalogue> system, FolderChooser chooser,
                                           Clock clock, Notice notice)
    : m_system(std::move(system))
    , m_chooser(chooser ? std::move(chooser) : FolderChooser(askForFolder))
    , m_clock(clock ? std::move(clock) : Clock(&ProgramClock::now))
    , m_notice(notice ? std::move(notice) : Notice(showNotice))
{
}

FilePrinterCatalogue::~FilePrinterCatalogue() = default;

QStringList FilePrinterCatalogue::printerNames()
{
    QStringList names = m_system->printerNames();
    names.removeAll(PdfPrinterName);
    names << PdfPrinterName;
    return names;
}

QString FilePrinterCatalogue::defaultPrinterName()
{
    const QString system = m_system->defaultPrinterName();
    return system.isEmpty() ? PdfPrinterName : system;
}

bool FilePrinterCatalogue::setUpPrinter(QPrinter& device, const QString& printer)
{
    if (!isFilePrinter(printer))
        return m_system->setUpPrinter(device, printer);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QString());
    device.setPageSize(pageOf(m_paper));
    device.setPageOrientation(m_orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A file has no edge a printer cannot reach.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return true;
}

QList<int> FilePrinterCatalogue::paperCodes(const QString& printer)
{
    return isFilePrinter(printer) ? FilePapers : m_system->paperCodes(printer);
}

QStringList FilePrinterCatalogue::paperNames(const QString& printer)
{
    if (!isFilePrinter(printer))
        return m_system->paperNames(printer);
    QList<QPageSize> sizes;
    for (int code : FilePapers)
        sizes << pageOf(code);
    return CbasPrinter::PaperNames(sizes);
}

int FilePrinterCatalogue::paperSize(const QString& printer)
{
    return isFilePrinter(printer) ? m_paper : m_system->paperSize(printer);
}

Status FilePrinterCatalogue::setPaperSize(const QString& printer, int paperCode)
{
    if (!isFilePrinter(printer))
        return m_system->setPaperSize(printer, paperCode);
    if (!FilePapers.contains(paperCode))
        return Status::failure(QStringLiteral("この用紙サイズは使用できません：%1").arg(paperCode));
    m_paper = paperCode;
    return Status::success();
}

int FilePrinterCatalogue::orientation(const QString& printer)
{
    return isFilePrinter(printer) ? m_orientation : m_system->orientation(printer);
}

QSize FilePrinterCatalogue::physicalSize(const QString& printer)
{
    if (!isFilePrinter(printer))
        return m_system->physicalSize(printer);
    const QSizeF sheet = pageOf(m_paper).size(QPageSize::Millimeter);
    const QSize whole(qRound(sheet.width()), qRound(sheet.height()));
    return m_orientation == 2 ? whole.transposed() : whole;
}

PrinterCatalogue::JobFile FilePrinterCatalogue::jobFile(const QString& printer)
{
    if (!isFilePrinter(printer))
        return m_system->jobFile(printer);
    // The folder is read when each job starts, so a folder chosen in another
    // program of the computer counts at once.
    auto files = std::make_shared<FilePrinterCatalogue>(m_system, m_chooser, m_clock, m_notice);
    return {[files](const QString& documentName) { return files->newJobFile(documentName); },
            [files](const QString& path) { files->jobWritten(path); }};
}

void FilePrinterCatalogue::jobWritten(const QString& path)
{
    QFile file(path);
    // Without the stamp the file only keeps the computer's time.
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(m_clock(), QFileDevice::FileModificationTime);
    file.close();
    m_notice(QStringLiteral("PDF ファイルを保存しました：%1").arg(QDir::toNativeSeparators(path)));
}

Result<QString> FilePrinterCatalogue::folder()
{
    const QString remembered = ConfigStore::readValue(FolderKey, FolderValue);
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return Result<QString>::success(remembered);
    // A remembered folder since removed, or a documents folder the user
    // never had, is proposed as the nearest folder above it that is there.
    const QString proposed = nearestExistingFolder(
        remembered.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : remembered);
    const QString chosen = m_chooser(proposed);
    if (chosen.isEmpty())
        return Result<QString>::failure(QStringLiteral("PDF ファイルの保存先フォルダが選ばれていません"));
    if (!QFileInfo(chosen).isDir())
        return Result<QString>::failure(QStringLiteral("PDF ファイルの保存先フォルダがありません：%1").arg(chosen));
    // A store that cannot be written only means the question comes again.
    (void)ConfigStore::writeValue(FolderKey, FolderValue, chosen);
    return Result<QString>::success(chosen);
}

Result<QString> FilePrinterCatalogue::newJobFile(const QString& documentName)
{
    const Result<QString> into = folder();
    if (!into)
        return into;
    QString stem = CbasGeneral::MakeValidFileName(documentName.simplified());
    if (stem.isEmpty())
        stem = QStringLiteral("印刷");
    stem += u'_' + m_clock().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QDir dir(*into);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".pdf") : QStringLiteral("%1 (%2).pdf").arg(stem).arg(n);
        QFile file(dir.filePath(name));
        // Made here, exclusively: two jobs of the same second never share it.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Result<QString>::success(file.fileName());
        if (!file.exists())
            return Result<QString>::failure(
                QStringLiteral("PDF ファイルを作成できません：%1\n%2").arg(file.fileName(), file.errorString()));
    }
    return Result<QString>::failure(QStringLiteral("PDF ファイルの名前が尽きました：%1").arg(dir.filePath(stem)));
}
