#pragma once

#include <common/Result.h>

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PrintDevice;
class QPrinter;

// The installed printers as the print code sees them: their names in the
// system's order, the default one, and for each printer its papers, current
// paper, orientation and sheet size. The program consults one catalogue
// (installed()) wherever a printer is chosen by name or its papers are
// listed, so that tests can stand a set of printers of their own (writing
// PDF files) in for the system's.
class PrinterCatalogue {
public:
    virtual ~PrinterCatalogue();

    // The catalogue of the program: the system's until another is installed.
    static std::shared_ptr<PrinterCatalogue> installed();
    // Makes catalogue the program's; null puts the system's back.
    static void install(std::shared_ptr<PrinterCatalogue> catalogue);

    // Sets a printer device up to print on the printer of that exact name;
    // false, with the device left as it was, when there is no such printer.
    virtual bool setUpPrinter(QPrinter& device, const QString& printer) = 0;

    // Device names of the installed printers, in the system's order.
    virtual QStringList printerNames() = 0;
    // "" when no printer is installed.
    virtual QString defaultPrinterName() = 0;

    // The paper codes (9 is A4) and the driver's names of the papers a
    // printer takes, in the driver's order; the j-th name belongs to the j-th
    // code. Empty for a printer that is not installed or reports none.
    virtual QList<int> paperCodes(const QString& printer) = 0;
    virtual QStringList paperNames(const QString& printer) = 0;
    // The printer's current paper code, 256 for a size without a code; 0
    // when the printer is not installed.
    virtual int paperSize(const QString& printer) = 0;
    virtual Status setPaperSize(const QString& printer, int paperCode) = 0;
    // 1 portrait, 2 landscape; 0 when the printer is not installed.
    virtual int orientation(const QString& printer) = 0;
    // The whole sheet of the current paper in whole millimetres.
    virtual QSize physicalSize(const QString& printer) = 0;

    // A printer that writes every job into a file of its own names that file
    // when the job starts, from the job's document name (open gives the
    // path, or says why there is none), and is told when the file is whole
    // (written). Empty for a printer that takes the job itself.
    struct JobFile {
        std::function<Result<QString>(const QString& documentName)> open;
        std::function<void(const QString& path)> written;
        explicit operator bool() const { return bool(open); }
    };
    virtual JobFile jobFile(const QString& printer);
};

// The system's printers, through the print engine. The catalogue asks on a
// printer device of its own, so choosing a printer here never changes the
// program's current printer; a printer keeps the paper set through the
// catalogue until another printer is asked about.
class SystemPrinterCatalogue : public PrinterCatalogue {
public:
    SystemPrinterCatalogue();
    ~SystemPrinterCatalogue() override;

    QStringList printerNames() override;
    QString defaultPrinterName() override;
    bool setUpPrinter(QPrinter& device, const QString& printer) override;
    QList<int> paperCodes(const QString& printer) override;
    QStringList paperNames(const QString& printer) override;
    int paperSize(const QString& printer) override;
    Status setPaperSize(const QString& printer, int paperCode) override;
    int orientation(const QString& printer) override;
    QSize physicalSize(const QString& printer) override;

    // The device the catalogue asks on, set to the printer asked about last.
    PrintDevice& device() { return *m_device; }

private:
    // The device on that printer, or nullptr when it is not installed.
    PrintDevice* select(const QString& printer);

    std::unique_ptr<PrintDevice> m_device;
};

// The program's catalogue: the system's printers and, beside them, the
// "PDF ファイル" printer that stands in for the PDF printer other platforms
// always have, so that printing works on a computer without any printer.
// Each job printed on it becomes a PDF file of its own in the folder the
// operator chose (asked for the first time and remembered in the settings),
// named after the job and the time it started; no file is ever replaced.
// Once a file is whole the operator is told where it went. Its times are
// the program's clock, which may differ from the computer's after a clock
// synchronisation, so that they agree with every other time shown.
class FilePrinterCatalogue : public PrinterCatalogue {
public:
    static const QString PdfPrinterName;
    // Where the folder is remembered: PRINT_PDF_FOLDER under [Option] of
    // the suite's settings.
    static const QString FolderKey;
    static const QString FolderValue;

    // Asks the operator for a folder, proposing one; "" when cancelled.
    using FolderChooser = std::function<QString(const QString& proposed)>;
    // Gives the time a job starts, for its file name, and the time its
    // finished file is stamped with.
    using Clock = std::function<QDateTime()>;
    // Tells the operator a line about a finished job.
    using Notice = std::function<void(const QString& text)>;

    // system: the printers beside the file printer. chooser: the folder
    // dialog when empty; clock: the program's clock when empty; notice: the
    // status line of the program's main window (a small message window
    // where it has none) when empty.
    explicit FilePrinterCatalogue(std::shared_ptr<PrinterCatalogue> system, FolderChooser chooser = {},
                                  Clock clock = {}, Notice notice = {});
    ~FilePrinterCatalogue() override;

    QStringList printerNames() override;
    // The system's default printer, else the file printer.
    QString defaultPrinterName() override;
    bool setUpPrinter(QPrinter& device, const QString& printer) override;
    QList<int> paperCodes(const QString& printer) override;
    QStringList paperNames(const QString& printer) override;
    int paperSize(const QString& printer) override;
    Status setPaperSize(const QString& printer, int paperCode) override;
    int orientation(const QString& printer) override;
    QSize physicalSize(const QString& printer) override;
    JobFile jobFile(const QString& printer) override;

    // The folder the files go to: the remembered one while it exists, else
    // the one the operator chooses now (then remembered); a failure when
    // none is chosen.
    Result<QString> folder();
    // The path of a new job's file in the folder, reserved so that no other
    // job takes it: "<document>_<yyyyMMdd_HHmmss>.pdf", with " (2)", " (3)"
    // ... before the extension when that name is taken.
    Result<QString> newJobFile(const QString& documentName);
    // The job's file is whole: stamped with the clock's time and announced
    // ("PDF ファイルを保存しました：<path>").
    void jobWritten(const QString& path);

private:
    bool isFilePrinter(const QString& printer) const { return printer == PdfPrinterName; }

    std::shared_ptr<PrinterCatalogue> m_system;
    FolderChooser m_chooser;
    Clock m_clock;
    Notice m_notice;
    int m_paper = 9;
    int m_orientation = 1;
};
