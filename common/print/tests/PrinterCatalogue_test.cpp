#include <common/ConfigStore.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PdfTextMap.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrinterCatalogue.h>

#include <platform/clock/ProgramClock.h>
#include <tests/support/ConfigDirScope.h>
#include <common/ui/StatusLine.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/MenuHover.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(PrinterCatalogueSystem, AMachineWithoutPrintersListsNothingAndAnswersEmpty)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    SystemPrinterCatalogue catalogue;
    EXPECT_TRUE(catalogue.printerNames().isEmpty());
    EXPECT_EQ(catalogue.defaultPrinterName(), QString());
    const QString missing = QStringLiteral("Nowhere");
    EXPECT_TRUE(catalogue.paperCodes(missing).isEmpty());
    EXPECT_TRUE(catalogue.paperNames(missing).isEmpty());
    EXPECT_EQ(catalogue.paperSize(missing), 0);
    EXPECT_EQ(catalogue.orientation(missing), 0);
    EXPECT_EQ(catalogue.physicalSize(missing), QSize());
    EXPECT_FALSE(catalogue.setPaperSize(missing, 9));
}

TEST(PrinterCatalogueSystem, AsksOnADeviceOfItsOwn)
{
    SystemPrinterCatalogue catalogue;
    EXPECT_NE(&catalogue.device(), &CbasPrinter::CurrentPrinter());
    const QStringList names = catalogue.printerNames();
    if (names.isEmpty())
        GTEST_SKIP() << "no printer to choose";
    const QString before = CbasPrinter::CurrentPrinter().DeviceName();
    catalogue.paperSize(names.last());
    EXPECT_EQ(catalogue.device().DeviceName(), names.last());
    EXPECT_EQ(CbasPrinter::CurrentPrinter().DeviceName(), before);
}

TEST(PrinterCatalogueInstalled, DevicesAndPaperListsConsultTheProgramsCatalogue)
{
    TestFiles::TempFolder folder;
    const QString pdf = folder.file(QStringLiteral("finish.pdf"));
    {
        InstalledPrinterCatalogue catalogue;
        catalogue->addPdfPrinter(QStringLiteral("Finish"), pdf);
        catalogue->printers[0].codes = {13, 9};
        catalogue->printers[0].names = {QStringLiteral("B5"), QStringLiteral("A4")};
        PrintDevice device;
        EXPECT_FALSE(device.selectPrinter(QStringLiteral("finish")));
        ASSERT_TRUE(device.selectPrinter(QStringLiteral("Finish")));
        EXPECT_EQ(device.DeviceName(), QStringLiteral("Finish"));
        Collection<int> codes;
        CbasPrinter::GetPaperList(codes, &device);
        ASSERT_EQ(codes.count(), 2);
        EXPECT_EQ(codes.item(1), 13);
        Collection<QString> names;
        CbasPrinter::GetPaperNameList(names, &device);
        ASSERT_EQ(names.count(), 2);
        EXPECT_EQ(names.item(1), QStringLiteral("B5"));

        // The catalogue's printer prints into its file.
        device.setFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10});
        device.Print(QStringLiteral("x"));
        ASSERT_TRUE(device.EndDoc());
        EXPECT_EQ(PrintTest::readPdf(pdf).size(), 1);
    }
    // Afterwards the system's printers are the program's again.
    PrintDevice device;
    EXPECT_EQ(device.selectPrinter(QStringLiteral("Finish")),
              QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Finish")));
}

} // namespace

namespace {

// The "PDF ファイル" printer with a folder already chosen, a clock of its own
// and the notices it gives.
class FilePrinterJobs : public ::testing::Test {
protected:
    FilePrinterJobs()
    {
        catalogue = std::make_shared<FilePrinterCatalogue>(
            std::make_shared<FakePrinterCatalogue>(), [this](const QString&) { return folder.path(); },
            [this] { return clock; }, [this](const QString& text) { notices << text; });
    }

    // Prints one line as a job of that name and gives the file names made.
    QStringList printJob(const QString& documentName)
    {
        PrintDevice device;
        EXPECT_TRUE(device.selectPrinter(FilePrinterCatalogue::PdfPrinterName, *catalogue));
        device.setDocumentName(documentName);
        device.setFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10});
        device.Print(QStringLiteral("x"));
        EXPECT_TRUE(device.EndDoc());
        return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    }

    // Prints the lines in a face as a job of that name and gives the file.
    QString printLines(const char* face, double size, const QString& documentName, const QStringList& lines)
    {
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        PrintDevice device;
        EXPECT_TRUE(device.selectPrinter(FilePrinterCatalogue::PdfPrinterName, *catalogue));
        device.setDocumentName(documentName);
        device.setFont(PrintFont{QString::fromUtf8(face), size});
        for (const QString& line : lines)
            device.Print(line);
        EXPECT_TRUE(device.EndDoc());
        clock = clock.addSecs(1);
        for (const QString& file : QDir(folder.path()).entryList(QDir::Files))
            if (!before.contains(file))
                return QDir(folder.path()).filePath(file);
        return QString();
    }

    ConfigDirScope config;
    TestFiles::TempFolder folder;
    QDateTime clock{QDate(2026, 11, 15), QTime(9, 30, 5)};
    QStringList notices;
    std::shared_ptr<FilePrinterCatalogue> catalogue;
};

TEST_F(FilePrinterJobs, EachJobIsAFileNamedAfterItAndStampedAndTheOperatorIsToldWhere)
{
    const QStringList files = printJob(QStringLiteral("M21A - スタートリスト"));
    ASSERT_EQ(files, QStringList{QStringLiteral("M21A - スタートリスト_20261115_093005.pdf")});
    const QString path = QDir(folder.path()).filePath(files.first());
    EXPECT_EQ(PrintTest::readPdf(path).size(), 1);
    EXPECT_EQ(QFileInfo(path).lastModified(), clock) << "the file's time is the program's clock";
    EXPECT_EQ(notices, QStringList{QStringLiteral("PDF ファイルを保存しました：%1").arg(QDir::toNativeSeparators(path))});

    // The next job of the same second gets a file of its own, and a notice.
    EXPECT_EQ(printJob(QStringLiteral("M21A - スタートリスト")).size(), 2);
    EXPECT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices.last().endsWith(QStringLiteral("M21A - スタートリスト_20261115_093005 (2).pdf")));
}

TEST_F(FilePrinterJobs, ACancelledJobLeavesNoFileAndNoNotice)
{
    PrintDevice device;
    ASSERT_TRUE(device.selectPrinter(FilePrinterCatalogue::PdfPrinterName, *catalogue));
    device.setDocumentName(QStringLiteral("成績速報"));
    device.setFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10});
    device.Print(QStringLiteral("x"));
    device.KillDoc();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

// The folder dialog opens on a folder that is there, so that its choice is
// never greyed out: a remembered folder since removed, or under a file, is
// proposed as the nearest folder above it; without a remembered one, the
// documents folder or, where the user has none, the home folder.
TEST(FilePrinterFolder, TheDialogIsOfferedAFolderThatIsThere)
{
    namespace fs = std::filesystem;
    ConfigDirScope config;
    TestFiles::TempFolder home;
    const fs::path root = fs::path(home.path().toStdString());
    fs::create_directories(root / "印刷" / "day 1");
    { std::ofstream(root / "印刷" / "list.pdf") << "x"; }
    QStringList proposals;
    FilePrinterCatalogue catalogue(std::make_shared<FakePrinterCatalogue>(),
                                   [&](const QString& proposed) {
                                       proposals << proposed;
                                       return QString();
                                   });

    // The oracle walks up by the standard library's reading of the path.
    auto nearest = [](fs::path path) {
        path = path.lexically_normal();
        if (path.filename().empty())
            path = path.parent_path();
        while (!fs::is_directory(path))
            path = path.parent_path();
        return QString::fromStdString(path.string());
    };
    QRandomGenerator random(133);
    const std::string parts[] = {"印刷", "day 1", "list.pdf", "gone", "2026", "."};
    for (int round = 0; round < 40; ++round) {
        fs::path remembered = root;
        for (int depth = random.bounded(1, 5); depth > 0; --depth)
            remembered /= parts[random.bounded(int(std::size(parts)))];
        if (fs::is_directory(remembered))
            continue;
        SCOPED_TRACE(remembered.string());
        ASSERT_TRUE(ConfigStore::writeValue(FilePrinterCatalogue::FolderKey, FilePrinterCatalogue::FolderValue,
                                            QString::fromStdString(remembered.string())));
        proposals.clear();
        EXPECT_FALSE(catalogue.folder()) << "nothing was chosen";
        ASSERT_EQ(proposals.size(), 1);
        EXPECT_EQ(QDir::cleanPath(proposals[0]), nearest(remembered));
        EXPECT_TRUE(QFileInfo(proposals[0]).isDir());
    }

    // Nothing remembered: the documents folder, else the nearest above it.
    ASSERT_TRUE(ConfigStore::writeValue(FilePrinterCatalogue::FolderKey, FilePrinterCatalogue::FolderValue, QString()));
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();
    ASSERT_FALSE(QFileInfo::exists(documents));
    proposals.clear();
    EXPECT_FALSE(catalogue.folder());
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(QDir::cleanPath(proposals[0]), nearest(fs::path(documents.toStdString())));
    ASSERT_TRUE(QDir().mkpath(documents));
    proposals.clear();
    EXPECT_FALSE(catalogue.folder());
    EXPECT_EQ(proposals, QStringList{documents});
}

// On a computer whose settings folder is not made yet, the folder chosen
// for the first PDF is kept, and the next print asks no more.
TEST(FilePrinterFolder, TheFolderChosenIsKeptWhereNoSettingsWereBefore)
{
    ConfigDirScope config;
    config.point(config.path() + QStringLiteral("/new/settings"));
    TestFiles::TempFolder pdfs;
    int asked = 0;
    FilePrinterCatalogue catalogue(std::make_shared<FakePrinterCatalogue>(), [&](const QString&) {
        ++asked;
        return pdfs.path();
    });
    for (int print = 0; print < 3; ++print) {
        const Result<QString> folder = catalogue.folder();
        ASSERT_TRUE(folder) << folder.error().toStdString();
        EXPECT_EQ(*folder, pdfs.path());
    }
    EXPECT_EQ(asked, 1);
}

// Without a clock of its own the printer takes the program's, which keeps
// the difference of a clock synchronisation that could not set the
// computer's clock.
TEST(FilePrinterClock, TheFileNameAndTimeFollowTheProgramsClock)
{
    ConfigDirScope config;
    TestFiles::TempFolder folder;
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 11, 15), QTime(9, 0, 0)); });
    ProgramClock::setSystemClockSetter([](const QDateTime&) { return false; });
    ProgramClock::resetOffset();
    ProgramClock::setTimeOfDay(QTime(10, 15, 0), false);
    QStringList notices;
    FilePrinterCatalogue catalogue(
        std::make_shared<FakePrinterCatalogue>(), [&](const QString&) { return folder.path(); }, {},
        [&](const QString& text) { notices << text; });
    {
        PrintDevice device;
        ASSERT_TRUE(device.selectPrinter(FilePrinterCatalogue::PdfPrinterName, catalogue));
        device.setDocumentName(QStringLiteral("ラベル"));
        device.setFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10});
        device.Print(QStringLiteral("x"));
        EXPECT_TRUE(device.EndDoc());
    }
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    ProgramClock::resetOffset();
    ProgramClock::setSystemTimeSource({});
    ProgramClock::setSystemClockSetter({});
    ASSERT_EQ(files, QStringList{QStringLiteral("ラベル_20261115_101500.pdf")});
    EXPECT_EQ(QFileInfo(QDir(folder.path()).filePath(files.first())).lastModified(),
              QDateTime(QDate(2026, 11, 15), QTime(10, 15, 0)));
    EXPECT_EQ(notices.size(), 1);
}

} // namespace

namespace {

TEST_F(FilePrinterJobs, AStartListReadsBackEveryNameAsPrintedInEveryFace)
{
    // Names whose kanji the Japanese faces draw with the glyph of a radical
    // (山 and ⼭, 竜 and ⻯) beside names that never had the trouble.
    const QStringList names{QStringLiteral("山本"), QStringLiteral("池田"), QStringLiteral("大野"),
                            QStringLiteral("人見"), QStringLiteral("田子"), QStringLiteral("竜也"),
                            QStringLiteral("西村"), QStringLiteral("民子"), QStringLiteral("佐藤")};
    const char* faces[] = {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝"};
    QStringList lines;
    for (qsizetype i = 0; i < names.size(); ++i)
        lines << QStringLiteral("10:%1 %2 クラブ").arg(i, 2, 10, QChar(u'0')).arg(names[i]);
    for (const char* face : faces) {
        SCOPED_TRACE(face);
        const QString made = printLines(face, 12, QStringLiteral("M21A - スタートリスト"), lines);
        ASSERT_FALSE(made.isEmpty());

        const QList<PrintTest::PdfWord> words = PrintTest::popplerWords(made);
        ASSERT_FALSE(words.isEmpty()) << "pdftotext read nothing (tools/install-deps --test installs poppler-utils)";
        QStringList read;
        for (const PrintTest::PdfWord& word : words)
            read << word.text;
        for (const QString& name : names)
            EXPECT_TRUE(read.contains(name)) << name.toStdString() << " not found in: " << read.join(u' ').toStdString();
        EXPECT_EQ(PrintTest::readPdf(made).size(), 1);
        // The file reads as it stands, without a reader repairing it.
        QProcess check;
        check.start(QStringLiteral("pdfinfo"), {made});
        ASSERT_TRUE(check.waitForFinished());
        EXPECT_EQ(check.exitCode(), 0);
        EXPECT_EQ(check.readAllStandardError(), QByteArray());
    }
}

} // namespace

namespace {

TEST_F(FilePrinterJobs, ANameBeyondTheFirstPlaneAndHundredsOfGlyphsReadBackWithTwoReaders)
{
    if (!PrintTest::hasTool(QStringLiteral("pdftotext")) || !PrintTest::hasTool(QStringLiteral("gs")))
        GTEST_SKIP() << "pdftotext or gs is not installed (tools/install-deps --test installs poppler-utils and "
                        "ghostscript)";
    const QString kanji = PrintTest::nameKanji();
    ASSERT_GT(kanji.size(), 2900);
    // A real surname beyond U+FFFF, and glyphs past the engine's blocks of a
    // hundred and past the first byte of a glyph code.
    const QStringList names{QString::fromUtf8("𠮷田"), QString::fromUtf8("𠮷野"), QStringLiteral("山本"),
                            QStringLiteral("池田")};
    QStringList lines;
    for (int i = 0; i < 24; ++i)
        lines << kanji.mid(i * 97, 14);
    const char* faces[] = {"ＭＳ ゴシック", "ＭＳ Ｐ明朝"};
    QStringList printed;
    for (const QString& name : names)
        printed << name + QStringLiteral(" クラブ");
    for (const char* face : faces) {
        SCOPED_TRACE(face);
        const QString made = printLines(face, 10, QStringLiteral("成績速報"), printed + lines);
        ASSERT_FALSE(made.isEmpty());
        EXPECT_EQ(PrintTest::readBackFaults(made, names + lines), QStringList());
    }
}

TEST_F(FilePrinterJobs, AMendThatCannotBeWrittenLeavesTheFileAsPrintedAndSaysSo)
{
    // A file as the engine writes it, its map naming the radical ⼭ for 山.
    const QString path = folder.file(QStringLiteral("engine.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QPainter painter(&printer);
        painter.setFont(PrintFontTable::twipsFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10}));
        painter.drawText(QPointF(100, 400), QStringLiteral("山本"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray printed = file.readAll();
    file.close();
    ASSERT_NE(PdfTextMap::MendPdf(printed), printed);

    TestFiles::FullDisk full(1024);
    const Status failed = PdfTextMap::MendPdfFile(path);
    full.freeSpace();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().contains(QStringLiteral("印刷したとおりに残しました"))) << failed.error().toStdString();
    EXPECT_FALSE(failed.error().contains(QStringLiteral("書き込めませんでした")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), printed);
    file.close();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("engine.pdf")});

    // With room again the same mend goes through.
    EXPECT_TRUE(PdfTextMap::MendPdfFile(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), PdfTextMap::MendPdf(printed));
}

// The disk fills while a job prints to a PDF file. The engine looks at no
// write, so the job checks the file it made: no part of a PDF is left under
// the job's name, nothing is announced as saved, and the operator is told
// which file and why. With room for the printed file but not for its mended
// text map, the file is kept as printed, announced, and the operator is told
// which file it is, that its names may not be found by a search, and why.
TEST_F(FilePrinterJobs, AFullDiskLeavesNoPartOfAPdfAndSaysWhichFileAndWhy)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QString::fromUtf8("𠮷田 %1 山本 ＯＬクラブ 1:02:03").arg(i);
    const QString roomy = printLines("ＭＳ ゴシック", 10, QStringLiteral("成績速報"), lines);
    ASSERT_FALSE(roomy.isEmpty());
    const qint64 whole = QFileInfo(roomy).size();
    QFile::remove(roomy);
    notices.clear();

    const auto printWith = [&](qint64 room) {
        PrintDevice device;
        EXPECT_TRUE(device.selectPrinter(FilePrinterCatalogue::PdfPrinterName, *catalogue));
        device.setDocumentName(QStringLiteral("成績速報"));
        device.setFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10});
        TestFiles::FullDisk disk(room);
        for (const QString& line : lines)
            device.Print(line);
        const Status ended = device.EndDoc();
        clock = clock.addSecs(1);
        return ended;
    };
    const auto files = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
    const QString refused = QStringLiteral("ファイルが大きくなりすぎました");

    const Status cut = printWith(whole / 2);
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().contains(QDir(folder.path()).filePath(QStringLiteral("成績速報_20261115_093006.pdf"))))
        << cut.error().toStdString();
    EXPECT_TRUE(cut.error().contains(refused)) << cut.error().toStdString();
    EXPECT_EQ(files(), QStringList()) << "no part of a PDF, and no file it was drawn in";
    EXPECT_EQ(notices, QStringList());

    // The least room that takes the printed file whole.
    qint64 short_ = whole / 2;
    qint64 enough = whole * 2;
    while (enough - short_ > 1) {
        const qint64 room = (short_ + enough) / 2;
        const bool printed = printWith(room) || !files().isEmpty();
        for (const QString& file : files())
            QFile::remove(QDir(folder.path()).filePath(file));
        (printed ? enough : short_) = room;
    }
    notices.clear();
    const Status kept = printWith(enough);
    ASSERT_FALSE(kept) << "the mended map takes more room than the printed one";
    ASSERT_EQ(files().size(), 1);
    const QString path = QDir(folder.path()).filePath(files().first());
    for (const QString& words : {QStringLiteral("印刷したとおりに残しました"), QStringLiteral("検索できないことがあります"), path, refused})
        EXPECT_TRUE(kept.error().contains(words)) << kept.error().toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("PDF ファイルを保存しました：%1").arg(QDir::toNativeSeparators(path))});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray printed = file.readAll();
    EXPECT_NE(PdfTextMap::MendPdf(printed), printed) << "the file as printed, its map not mended";
    EXPECT_EQ(PrintTest::readPdf(path).size(), 1) << "and whole";
}

// A window of the suite that prints to "PDF ファイル": its menus, whose
// entries tell their tips on the status bar, and its own line there.
class PrintingWindow : public QMainWindow {
public:
    PrintingWindow()
    {
        for (const char* title : {"ファイル", "表示"}) {
            QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
            for (int i = 1; i <= 3; ++i)
                menu->addAction(QStringLiteral("項目%1").arg(i))->setStatusTip(QStringLiteral("項目%1の説明").arg(i));
        }
        setCentralWidget(new QWidget(this));
        StatusLine::Show(*statusBar(), QStringLiteral("サーバに接続しました"));
        resize(900, 300);
    }
};

// The operator prints to "PDF ファイル" and then looks through the menus:
// the line that says where the file went is still there once they have.
TEST(PdfNotice, TheSavedFileIsStillNamedAfterTheMenusAreHovered)
{
    ConfigDirScope config;
    TestFiles::TempFolder folder;
    PrintingWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The program's own notice, as every program of the suite gives it.
    const auto catalogue = std::make_shared<FilePrinterCatalogue>(std::make_shared<FakePrinterCatalogue>(),
                                                                  [&](const QString&) { return folder.path(); });
    PrintDevice device;
    ASSERT_TRUE(device.selectPrinter(FilePrinterCatalogue::PdfPrinterName, *catalogue));
    device.setDocumentName(QStringLiteral("成績速報"));
    device.setFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10});
    device.Print(QStringLiteral("x"));
    ASSERT_TRUE(device.EndDoc());
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString notice
        = QStringLiteral("PDF ファイルを保存しました：%1").arg(QDir::toNativeSeparators(QDir(folder.path()).filePath(files.first())));
    EXPECT_TRUE(ShownStatusTexts(*window.statusBar()).contains(notice));

    HoverMenus(window);
    EXPECT_TRUE(ShownStatusTexts(*window.statusBar()).contains(notice))
        << ShownStatusTexts(*window.statusBar()).join(u'|').toStdString();
}

} // namespace
