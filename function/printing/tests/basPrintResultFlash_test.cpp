#include "PrintWorld.h"

#include <common/CbasGeneral.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrinterCatalogue.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using PrintTest::DrawnText;

const QString ClassHeader = QStringLiteral("クラス名,表彰人数,表彰％,規定％,通過人数");
const QString Cut = QStringLiteral("ここまで通過");
const QString PrintFailed = QStringLiteral("印刷時にエラーが発生しました");

QString hms(int seconds)
{
    return CbasGeneral::FormatTime(TimeValue::fromSeconds(seconds), QStringLiteral("h:nn:ss"));
}

// A runner of a class who started at 10:00:00 and, when elapsed is above 0,
// returned after that many seconds.
struct Runner {
    int id;
    QString className;
    int elapsed = 0;
};

struct Event {
    QStringList classes{ClassHeader};
    QStringList starts;
    QStringList records;

    void add(const Runner& r)
    {
        starts << QStringLiteral("%1,%2,10:00:00,0,走者%1,そうしゃ,30,クラブ%1").arg(r.id).arg(r.className);
        if (r.elapsed > 0)
            records << QStringLiteral("自動計時データ,%1,,%2,%3").arg(r.id).arg(hms(r.elapsed)).arg(hms(36000 + r.elapsed));
    }
    // A class of n returned runners a minute apart.
    void plainClass(const QString& name, int firstId, int n)
    {
        classes << name + QStringLiteral(",0,0,0,0");
        for (int i = 0; i < n; ++i)
            add({firstId + i, name, 1800 + 60 * i});
    }
};

// The layout fixture: E1 with nobody returned; M21 of capacity 10 whose
// runners rank 1 to 9, 10, 10, 12; W21 headed by a pinch runner, with a
// disqualified runner last.
Event layoutEvent()
{
    Event e;
    e.classes << QStringLiteral("E1,3,150,200,0") << QStringLiteral("M21,3,150,200,10")
              << QStringLiteral("W21,3,150,0,0");
    e.add({901, "E1"});
    e.add({902, "E1"});
    for (int i = 0; i < 12; ++i) {
        // 101 to 109 a minute apart, 110 and 111 level, 112 behind them.
        const int minute = i < 10 ? i : (i == 10 ? 9 : 11);
        e.add({101 + i, "M21", 1800 + 60 * minute});
    }
    e.add({201, "W21", 1200});
    e.add({202, "W21", 1500});
    e.add({203, "W21", 1560});
    e.add({204, "W21", 1400});
    e.records << QStringLiteral("代走,201,True,代理 走者,代理クラブ") << QStringLiteral("計セン記録変更,204,DNQ,*");
    return e;
}

// Six classes of twenty runners: one sheet each when every class starts a
// new one.
Event sixClassEvent()
{
    Event e;
    for (int c = 0; c < 6; ++c)
        e.plainClass(QStringLiteral("C%1").arg(c + 1), 1000 + 100 * c, 20);
    return e;
}

class basPrintResultFlash : public ::testing::Test {
protected:
    void load(const Event& e) { world.event(e.classes, e.starts, e.records); }
    qint32 print(const QString& eachClass = QStringLiteral("False"), double lh = 8, int start = 1, int end = 0)
    {
        return basPrint::PrintResultFlash(world.sources(), QString(), 9, eachClass, lh, false, start, end);
    }
    qint32 count(const QString& eachClass = QStringLiteral("False"), double lh = 8)
    {
        return basPrint::PrintResultFlash(world.sources(), QString(), 9, eachClass, lh, true, 0, 0);
    }
    int indexOf(const QString& part) const
    {
        const QStringList texts = world.drawnTexts();
        for (int i = 0; i < texts.size(); ++i)
            if (texts.at(i).contains(part))
                return i;
        return -1;
    }
    const DrawnText& text(const QString& part) const
    {
        const DrawnText* t = world.find(part);
        EXPECT_NE(t, nullptr) << part.toStdString();
        static const DrawnText none;
        return t ? *t : none;
    }

    PrintWorld world;
};

TEST_F(basPrintResultFlash, LaysTheClassesOutAsTheResultOrderStands)
{
    load(layoutEvent());
    ASSERT_EQ(print(), 1);
    EXPECT_TRUE(world.shownErrors.isEmpty());
    const QStringList texts = world.drawnTexts();

    // The class nobody returned in prints nothing, not even its heading.
    EXPECT_EQ(indexOf(QStringLiteral("Ｅ１")), -1);
    EXPECT_EQ(indexOf(QStringLiteral("走者901")), -1);
    // M21 then W21, class names in full-width letters.
    EXPECT_LT(indexOf(QStringLiteral("Ｍ２１")), indexOf(QStringLiteral("Ｗ２１")));

    // One qualifying line, between the second 10th and the 12th.
    EXPECT_EQ(texts.filter(Cut).size(), 1);
    EXPECT_GT(indexOf(Cut), indexOf(QStringLiteral("走者111")));
    EXPECT_LT(indexOf(Cut), indexOf(QStringLiteral("走者112")));
    EXPECT_LT(text(QStringLiteral("走者111")).topLeft.y(), text(Cut).topLeft.y());
    EXPECT_LT(text(Cut).topLeft.y(), text(QStringLiteral("走者112")).topLeft.y());

    // Prize winners in the prize fonts, the others in the normal one.
    EXPECT_EQ(text(QStringLiteral("走者101")).font.name, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_DOUBLE_EQ(text(QStringLiteral("走者101")).font.size, 18);
    EXPECT_TRUE(text(QStringLiteral("走者101")).font.bold);
    EXPECT_DOUBLE_EQ(text(QStringLiteral("(101)")).font.size, 14);
    EXPECT_EQ(text(QStringLiteral("走者105")).font.name, QStringLiteral("ＭＳ Ｐ明朝"));
    EXPECT_FALSE(text(QStringLiteral("走者105")).font.bold);
    EXPECT_EQ(text(QStringLiteral("(105)")).font.name, QStringLiteral("ＭＳ Ｐ明朝"));

    // The prize and limit times of M21 from its winner's 0:30:00.
    EXPECT_NE(indexOf(QStringLiteral("(150%)   45'00\"")), -1);
    EXPECT_NE(indexOf(QStringLiteral("(200%) 1:00'00\"")), -1);
    // W21's winner is the first ranked runner (0:25:00), not the pinch
    // runner before him; its limit percentage 0 prints no limit line.
    EXPECT_NE(indexOf(QStringLiteral("(150%)   37'30\"")), -1);
    EXPECT_EQ(indexOf(QStringLiteral("(150%)   30'00\"")), -1);
    EXPECT_EQ(texts.filter(QStringLiteral("(200%)")).size(), 1);
    // The pinch runner prints at his place, the disqualified runner last.
    EXPECT_LT(indexOf(QStringLiteral("代理 走者")), indexOf(QStringLiteral("走者202")));
    EXPECT_LT(indexOf(QStringLiteral("走者203")), indexOf(QStringLiteral("走者204")));
    EXPECT_NE(indexOf(QStringLiteral("代走")), -1);
}

TEST_F(basPrintResultFlash, AClassNobodyIsRankedInPrintsNoPrizeTime)
{
    Event e;
    e.classes << QStringLiteral("W21,3,150,200,0");
    e.add({201, "W21", 1200});
    e.add({202, "W21", 1500});
    e.records << QStringLiteral("代走,201,True,代理 走者,代理クラブ") << QStringLiteral("計セン記録変更,202,DNQ,*");
    load(e);
    ASSERT_EQ(print(), 1);
    EXPECT_EQ(indexOf(QStringLiteral("%)")), -1);
    EXPECT_NE(indexOf(QStringLiteral("代理 走者")), -1);
}

TEST_F(basPrintResultFlash, AHeadingGoesToANewSheetWhenFewerThanFourLinesAreLeft)
{
    // 33 lines a sheet at 8 mm: after a heading and n runners the line is
    // 2 + 1.1 n; the next class needs 4 lines.
    const struct {
        const char* name;
        int runners;
        int sheetOfSecond;
    } rows[] = {{"24 runners leave 4.6 lines", 24, 1}, {"25 runners leave 3.5 lines", 25, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PrintWorld fresh;
        Event e;
        e.plainClass(QStringLiteral("A"), 1000, row.runners);
        e.plainClass(QStringLiteral("B"), 2000, 1);
        fresh.event(e.classes, e.starts, e.records);
        EXPECT_EQ(basPrint::PrintResultFlash(fresh.sources(), QString(), 9, QStringLiteral("False"), 8, false, 1, 0),
                  row.sheetOfSecond);
        const DrawnText* heading = fresh.find(QStringLiteral("Ｂ"));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->sheet, row.sheetOfSecond);
        EXPECT_EQ(fresh.find(QStringLiteral("走者2000"))->sheet, row.sheetOfSecond);
    }
}

TEST_F(basPrintResultFlash, EachClassStartsASheetButNeverLeavesTheFirstBlank)
{
    load(layoutEvent());
    ASSERT_EQ(print(QStringLiteral("True")), 2);
    EXPECT_EQ(text(QStringLiteral("Ｍ２１")).sheet, 1);
    EXPECT_EQ(text(QStringLiteral("Ｗ２１")).sheet, 2);
    const QList<PrintTest::PdfPage> pages = PrintTest::readPdf(world.pdfPath());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(pages.at(0).texts().isEmpty());
}

TEST_F(basPrintResultFlash, APageRangePrintsOnlyItsPagesAndReturnsThemAll)
{
    load(sixClassEvent());
    EXPECT_EQ(count(QStringLiteral("True")), 6);
    ASSERT_EQ(print(QStringLiteral("True"), 8, 3, 4), 6);
    EXPECT_EQ(world.find(QStringLiteral("Ｃ２")), nullptr);
    EXPECT_EQ(world.find(QStringLiteral("Ｃ５")), nullptr);
    EXPECT_EQ(text(QStringLiteral("Ｃ３")).sheet, 1);
    EXPECT_EQ(text(QStringLiteral("Ｃ４")).sheet, 2);
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 2);
}

TEST_F(basPrintResultFlash, AnEndPageBelowOnePrintsToTheLast)
{
    load(sixClassEvent());
    ASSERT_EQ(print(QStringLiteral("True"), 8, 5, 0), 6);
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 2);
    EXPECT_EQ(text(QStringLiteral("Ｃ６")).sheet, 2);
}

TEST_F(basPrintResultFlash, ACountGivesThePagesAPrintFills)
{
    struct Fixture {
        const char* name;
        Event event;
    };
    Event longClass;
    longClass.plainClass(QStringLiteral("L"), 1000, 70);
    longClass.plainClass(QStringLiteral("S"), 2000, 3);
    const Fixture fixtures[] = {{"layout", layoutEvent()}, {"six classes", sixClassEvent()}, {"long class", longClass}};
    for (const Fixture& f : fixtures) {
        for (const double lh : {8.0, 5.0, 12.5}) {
            for (const QString& each : {QStringLiteral("False"), QStringLiteral("True")}) {
                SCOPED_TRACE(QStringLiteral("%1, LH %2, EachClass %3").arg(f.name).arg(lh).arg(each).toStdString());
                PrintWorld fresh;
                fresh.event(f.event.classes, f.event.starts, f.event.records);
                const qint32 counted =
                    basPrint::PrintResultFlash(fresh.sources(), QString(), 9, each, lh, true, 0, 0);
                EXPECT_EQ(basPrint::PrintResultFlash(fresh.sources(), QString(), 9, each, lh, false, 1, 0), counted);
                EXPECT_EQ(PrintTest::readPdf(fresh.pdfPath()).size(), counted);
                EXPECT_TRUE(fresh.shownErrors.isEmpty());
            }
        }
    }
}

TEST_F(basPrintResultFlash, APrintSendsTheConfirmedTimeToTheOperationLog)
{
    Event e;
    e.plainClass(QStringLiteral("M21"), 100, 1);
    // The latest finish, 14:05:30, is the confirmed time.
    e.add({101, "M21", 4 * 3600 + 5 * 60 + 30});
    load(e);
    ASSERT_EQ(print(), 1);
    EXPECT_EQ(world.sentLogs(), QStringList{QStringLiteral("-1>OperationLog:2;,【速報印刷】 14時05分現在")});
    // A count tells nobody.
    count();
    EXPECT_EQ(world.sentLogs().size(), 1);
}

TEST_F(basPrintResultFlash, AnEventWithoutClassesIsOnePageAndStillLogged)
{
    world.event({QStringLiteral("クラス名")}, {});
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(world.sentLogs().size(), 1);
}

TEST_F(basPrintResultFlash, AFailedSheetFeedCancelsTheDocumentAndTellsOnce)
{
    load(sixClassEvent());
    world.printer.failingNewPage = 2;
    EXPECT_EQ(print(QStringLiteral("True")), 0);
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.first().contains(PrintFailed));
    EXPECT_TRUE(world.sentLogs().isEmpty());
    EXPECT_FALSE(QFile::exists(world.pdfPath()));

    // The next print starts a document of its own.
    world.printer.failingNewPage = 0;
    world.printer.texts.clear();
    EXPECT_EQ(print(QStringLiteral("True")), 6);
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 6);
    EXPECT_EQ(text(QStringLiteral("Ｃ１")).sheet, 1);
    EXPECT_EQ(world.sentLogs().size(), 1);
}

TEST_F(basPrintResultFlash, ALineHeightWithoutANumberIsAFailure)
{
    load(layoutEvent());
    world.setItem(QStringLiteral("RESULT_LINEHEIGHT"), QStringLiteral("abc"));
    EXPECT_EQ(basPrint::PrintResultFlash(world.sources(), QString(), 9, QStringLiteral("False"), 0, false, 1, 0), 0);
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.first().contains(PrintFailed));
    EXPECT_TRUE(world.sentLogs().isEmpty());
}

TEST_F(basPrintResultFlash, HeadingStylesAndColoursComeFromTheirItems)
{
    load(layoutEvent());
    // Only "1" fills the band, in the stored colour.
    world.setItem(QStringLiteral("RESULT_CLASS_Type"), QStringLiteral("1"));
    world.setItem(QStringLiteral("RESULT_CLASS_Color"), QStringLiteral("FF00"));
    ASSERT_EQ(print(), 1);
    const QList<PrintTest::PdfPage> pages = PrintTest::readPdf(world.pdfPath());
    ASSERT_EQ(pages.size(), 1);
    // Two bands, one path each; the outlined style draws two paths a heading.
    EXPECT_EQ(pages.at(0).paths().size(), 2);

    PrintWorld outlined;
    Event e = layoutEvent();
    outlined.event(e.classes, e.starts, e.records);
    outlined.setItem(QStringLiteral("RESULT_CLASS_Type"), QStringLiteral("2"));
    ASSERT_EQ(basPrint::PrintResultFlash(outlined.sources(), QString(), 9, QStringLiteral("False"), 8, false, 1, 0), 1);
    EXPECT_EQ(PrintTest::readPdf(outlined.pdfPath()).at(0).paths().size(), 4);
}

TEST_F(basPrintResultFlash, OnA4TheHeadingAndARunnerLineStandAtTheVirtualPagesMillimetres)
{
    load(layoutEvent());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("finish.pdf"));
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Finish"), pdf);
    world.setItem(QStringLiteral("RESULT_PRINTER"), QStringLiteral("Finish"));
    // The program's current printer, chosen by the job's printer item.
    PrintSources sources = world.sources();
    sources.printer = nullptr;
    ASSERT_EQ(basPrint::PrintResultFlash(sources, QString(), -1, QString(), 0, false, 1, 0), 1);
    const QList<PrintTest::PdfPage> pages = PrintTest::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    // A4, the virtual page's corner at the margins of 15 mm.
    EXPECT_NEAR(pages.at(0).mediaBox.width(), 595, 1);
    const QList<PrintTest::PdfMark> paths = pages.at(0).paths();
    ASSERT_GE(paths.size(), 2);
    EXPECT_NEAR(paths.at(0).box.left(), 15, 0.5);
    EXPECT_NEAR(paths.at(0).box.top(), 15, 0.5);
    EXPECT_NEAR(paths.at(0).box.width(), 180, 0.5);
    EXPECT_NEAR(paths.at(0).box.height(), 1.8 * 8, 0.5);
    // The fifth runner's line, 6.4 lines down at 8 mm: its name and club
    // begin at 49 and 129 mm, their baselines inside the line.
    const double top = 15 + 6.4 * 8;
    auto glyphAt = [&](double x) {
        for (const PrintTest::PdfMark& m : pages.at(0).texts())
            if (std::abs(m.box.left() - x) < 0.5 && m.box.top() > top && m.box.top() < top + 8)
                return true;
        return false;
    };
    EXPECT_TRUE(glyphAt(15 + 49));
    EXPECT_TRUE(glyphAt(15 + 129));
}

} // namespace

namespace {

// What poppler reads out of a PDF file: its text, or its information
// (Title, Pages, ...); empty when the tool cannot read the file.
QString poppler(const QString& tool, const QString& path)
{
    QProcess process;
    process.start(tool, tool == u"pdftotext" ? QStringList{path, QStringLiteral("-")} : QStringList{path});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The result flash of a computer without any printer: the file printer is
// all the program has.
class basPrintResultFlashToPdfFile : public ::testing::Test {
protected:
    basPrintResultFlashToPdfFile()
    {
        Event e;
        e.plainClass(QStringLiteral("M21"), 100, 3);
        world.event(e.classes, e.starts, e.records);
        catalogue = std::make_shared<FilePrinterCatalogue>(
            std::make_shared<FakePrinterCatalogue>(),
            [this](const QString& proposed) {
                proposals << proposed;
                return answer;
            },
            [] { return QDateTime(QDate(2026, 11, 15), QTime(14, 5, 30)); });
        PrinterCatalogue::install(catalogue);
        world.setItem(QStringLiteral("RESULT_PRINTER"), FilePrinterCatalogue::PdfPrinterName);
    }
    ~basPrintResultFlashToPdfFile() override { PrinterCatalogue::install(nullptr); }

    qint32 print()
    {
        PrintSources sources = world.sources();
        sources.printer = &device;
        return basPrint::PrintResultFlash(sources, QString(), -1, QString(), 0, false, 1, 0);
    }
    QStringList files() const
    {
        return QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    PrintWorld world;
    TestFiles::TempFolder out;
    std::shared_ptr<FilePrinterCatalogue> catalogue;
    QString answer = out.path();
    QStringList proposals;
    PrintDevice device;
};

TEST_F(basPrintResultFlashToPdfFile, EachPrintIsAPdfFileOfItsOwnNamedAfterTheJob)
{
    EXPECT_EQ(catalogue->printerNames(), QStringList{FilePrinterCatalogue::PdfPrinterName});
    EXPECT_EQ(catalogue->defaultPrinterName(), FilePrinterCatalogue::PdfPrinterName);

    ASSERT_EQ(print(), 1);
    ASSERT_EQ(print(), 1);
    EXPECT_TRUE(world.shownErrors.isEmpty()) << world.shownErrors.join(u'\n').toStdString();

    // The folder is asked for once and remembered in the settings.
    EXPECT_EQ(proposals.size(), 1);
    EXPECT_EQ(world.config.Value(QStringLiteral("PRINT"), QStringLiteral("PDF_FOLDER")), out.path());

    // Two prints of the same second: two files, neither replaced.
    ASSERT_EQ(files(), QStringList({QStringLiteral("成績速報_20261115_140530 (2).pdf"),
                                    QStringLiteral("成績速報_20261115_140530.pdf")}));
    for (const QString& name : files()) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(out.path()).filePath(name);
        // The font's map may give a radical's code for a kanji: compared as
        // a reader sees them.
        const QString text = poppler(QStringLiteral("pdftotext"), path).normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(text.contains(QStringLiteral("(100) 走者100"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("走者102")));
        EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), path).contains(QStringLiteral("成績速報")));
    }
}

TEST_F(basPrintResultFlashToPdfFile, NoFolderChosenPrintsNothingAndSaysSo)
{
    answer.clear();
    EXPECT_EQ(print(), 0);
    EXPECT_EQ(proposals.size(), 1);
    EXPECT_FALSE(world.shownErrors.isEmpty());
    EXPECT_TRUE(files().isEmpty());

    // Chosen the next time, the flash comes out.
    answer = out.path();
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(files().size(), 1);
}

TEST_F(basPrintResultFlashToPdfFile, EveryNameAndClubReadsBackWithTwoReadersFromAListOfHundredsOfGlyphs)
{
    if (!PrintTest::hasTool(QStringLiteral("pdftotext")) || !PrintTest::hasTool(QStringLiteral("gs")))
        GTEST_SKIP() << "pdftotext or gs is not installed (tools/install-deps --test installs poppler-utils and "
                        "ghostscript)";
    // Names and clubs drawn from the kanji names are written in, hundreds
    // of glyphs in the face of the runner lines, and a real surname beyond
    // U+FFFF among them.
    const QString kanji = PrintTest::nameKanji();
    std::mt19937 random(131);
    std::uniform_int_distribution<qsizetype> pick(0, kanji.size() - 1);
    const auto word = [&](int length) {
        QString made;
        for (int i = 0; i < length; ++i)
            made += kanji[pick(random)];
        return made;
    };
    Event e;
    e.classes << QStringLiteral("M21,0,0,0,0");
    QStringList shown;
    for (int i = 0; i < 140; ++i) {
        const int id = 100 + i;
        QString name = word(4);
        QString club = word(3) + QStringLiteral("クラブ");
        if (i == 70) {
            name = QString::fromUtf8("𠮷田") + word(2);
            club = QString::fromUtf8("𠮷野") + QStringLiteral("クラブ");
        }
        e.starts << QStringLiteral("%1,M21,10:00:00,0,%2,,30,%3").arg(id).arg(name, club);
        e.records << QStringLiteral("自動計時データ,%1,,%2,%3").arg(id).arg(hms(1800 + 60 * i)).arg(hms(37800 + 60 * i));
        shown << name << club;
    }
    world.event(e.classes, e.starts, e.records);

    const QStringList before = files();
    ASSERT_GE(print(), 4);
    EXPECT_TRUE(world.shownErrors.isEmpty()) << world.shownErrors.join(u'\n').toStdString();
    QString made;
    for (const QString& name : files())
        if (!before.contains(name))
            made = QDir(out.path()).filePath(name);
    ASSERT_FALSE(made.isEmpty());

    EXPECT_EQ(PrintTest::readBackFaults(made, shown), QStringList());
}

// A job sent to a printer of the system goes by its name in the queue.
TEST_F(basPrintResultFlash, AJobForASystemPrinterCarriesItsName)
{
    load(layoutEvent());
    QTemporaryDir dir;
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Finish"), dir.filePath(QStringLiteral("finish.pdf")));
    ASSERT_EQ(basPrint::PrintResultFlash(world.sources(), QStringLiteral("Finish"), 9, QString(), 8, false, 1, 0), 1);
    EXPECT_EQ(world.printer.printer().docName(), QStringLiteral("成績速報"));
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), dir.filePath(QStringLiteral("finish.pdf")))
                    .contains(QStringLiteral("成績速報")));
    // The name belongs to that job only.
    EXPECT_EQ(world.printer.DocumentName(), QCoreApplication::applicationName());
}

} // namespace
