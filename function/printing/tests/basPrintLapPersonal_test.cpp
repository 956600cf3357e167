/*
 * Composes one runner's personal lap sheet into a print book and checks the recorded lines,
 * without comparing rendered pages; the last test alone goes through to a PDF. Each test first
 * loads its event records with w.open, since the composer takes its data from w.ecardSources. The
 * fixture then fills a fresh book on a printer with fixed metrics, and the lines come back sorted
 * into header, boxes and cells. The sorting leans on drawing order, so a change in the order in
 * which the composer draws breaks these tests even if the page looks the same.
 */
#include "PersonalPrintWorld.h"

#include <common/print/CclsPrintBook.h>
#include <data/main/clsClassData.h>
#include <data/text/basCommonData.h>
#include <function/printing/basPrintLap.h>

#include <gtest/gtest.h>

namespace {

// Times count from the start, so the expected legs are differences: 199 at 7:00 after 101 at 5:00
// gives 2:00. Unit 199 is not on the course, and 250 is the reading unit, which gets no cell.
const QString ReadM21A = PersonalPrintWorld::read(
    501, {{101, "00:05:00"}, {199, "00:07:00"}, {102, "00:09:00"}, {105, "00:12:00"}, {121, "00:20:00"},
          {250, "00:21:00"}});

// One cell of the sheet as the book recorded it.
struct Cell {
    QString label;
    QString leg;
    QString running;
    bool italic = false;
    float left = 0;
    float top = 0;
};

// The header holds the texts drawn before the first box, and the cells come from the texts drawn
// after it.
struct Sheet {
    QList<CclsPrintBookLine> header;
    QList<CclsPrintBookLine> boxes;
    QList<Cell> cells;
};

// Sorts the lines of page 1 by kind and order. The first box, the bar under the header, is the
// divider: while no box has been seen a text goes to the header, afterwards to the cell texts.
// Lines of other modes are passed over.
Sheet readSheet(const CclsPrintBook& book)
{
    Sheet sheet;
    // No page, or more than one, gives an empty sheet, so the size checks in the tests fail rather
    // than reading a partial result.
    if (book.Pages().count() != 1)
        return sheet;
    QList<CclsPrintBookLine> texts;
    for (const CclsPrintBookLine& line : book.Pages().item(1)) {
        if (line.PrintObjectMode == 1)
            sheet.boxes << line;
        else if (line.PrintObjectMode == 0)
            (sheet.boxes.isEmpty() ? sheet.header : texts) << line;
    }
    // A cell is three texts in a row: label, leg, running time. The bound i + 2 keeps the last
    // group complete; one or two texts left over make no cell.
    for (qsizetype i = 0; i + 2 < texts.size(); i += 3) {
        Cell cell;
        cell.label = texts[i].TextExpression;
        cell.leg = texts[i + 1].TextExpression.trimmed();
        cell.running = texts[i + 2].TextExpression.trimmed();
        // Counts as italic only when all three texts are.
        cell.italic = texts[i].TextFontItalic && texts[i + 1].TextFontItalic && texts[i + 2].TextFontItalic;
        cell.left = texts[i].Left;
        cell.top = texts[i].Top;
        sheet.cells << cell;
    }
    return sheet;
}

class PersonalLapSheet : public ::testing::Test {
protected:
    PersonalLapSheet()
    {
        // A4 landscape with exact metrics: 277 mm between the margins.
        w.printer.fakeMetrics = PrintTest::exactMetrics(297, 210, 4, 4, 289, 202);
    }
    // Builds the sheet in a new book on each call, so one test can compose several runners from
    // the same loaded event. It also leaves the book's width in m_width, which is therefore that
    // of the latest call.
    Sheet compose(qint32 id, bool* printed = nullptr)
    {
        CclsPrintBook book(&w.printer);
        EXPECT_TRUE(book.Init(QString(), 9, 2, 10, 10, 10, 10, 1));
        const bool made = basPrintLap::ComposePersonalLap(book, w.ecardSources(), id);
        if (printed)
            *printed = made;
        m_width = book.Width();
        return readSheet(book);
    }

    PersonalPrintWorld w;
    float m_width = 0;
};

TEST_F(PersonalLapSheet, CellsOfTheEcardAndTheLapDataSheets)
{
    // Eleven legs: ten controls and the finish. The running time is their sum, with the zero third
    // leg standing for a missing one: 5:00, 8:00, none, 12:00, then six times 2:00 up to 24:00,
    // and 25:00 at the finish.
    QStringList laps{"0:05:00", "0:03:00", "0:00:00", "0:04:00"};
    for (int i = 0; i < 6; ++i)
        laps << QStringLiteral("0:02:00");
    laps << QStringLiteral("0:01:00");
    w.open({PersonalPrintWorld::logRecord(1, ReadM21A),
            PersonalPrintWorld::logRecord(2, PersonalPrintWorld::read(502, {{101, "00:05:00"}, {102, "00:04:00"},
                                                                            {105, "00:12:00"}, {250, "00:21:00"}})),
            QStringLiteral("ラップ,4,") + laps.join(u',')});
    // The eleventh leg can only be labelled F if the class has exactly ten controls.
    ASSERT_EQ(w.mainData().ClassData(QStringLiteral("W21A"))->ControlCount(), 10);

    struct Row {
        const char* name;
        qint32 id;
        int cell;
        QString label;
        QString leg;
        QString running;
        bool italic;
    };
    // Columns are runner id, cell index from 0, then the expected texts. Runner 1 has a normal
    // card, runner 2 has 102 punched at 4:00 after 101 at 5:00, so its leg would be negative and
    // shows a dash, and runner 4 has lap data instead of a card.
    const Row rows[] = {
        {"a course punch", 1, 0, "1(101)", "5:00", "5:00", false},
        {"a punch off the course, in italics", 1, 1, "(199)", "2:00", "7:00", true},
        {"the next leg runs from the punch off the course", 1, 2, "2(102)", "2:00", "9:00", false},
        {"a unit at course position 3", 1, 3, "3(105)", "3:00", "12:00", false},
        {"the punching finish", 1, 4, "F(121)", "8:00", "20:00", false},
        {"a punch earlier than the one before", 2, 1, "2(102)", "-", "4:00", false},
        {"the first leg of the lap data", 4, 0, "1", "5:00", "5:00", false},
        {"a missing leg", 4, 2, "3", "-", "-", false},
        {"a leg after the missing one leaves it out", 4, 3, "4", "4:00", "12:00", false},
        {"leg 10", 4, 9, "10", "2:00", "24:00", false},
        {"the finish leg", 4, 10, "F", "1:00", "25:00", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Sheet sheet = compose(row.id);
        ASSERT_GT(sheet.cells.size(), row.cell);
        const Cell& cell = sheet.cells[row.cell];
        EXPECT_EQ(cell.label, row.label);
        EXPECT_EQ(cell.leg, row.leg);
        EXPECT_EQ(cell.running, row.running);
        EXPECT_EQ(cell.italic, row.italic);
    }
    EXPECT_EQ(compose(1).cells.size(), 5) << "neither the start nor the reading unit gets a cell";
    EXPECT_EQ(compose(4).cells.size(), 11) << "ten controls and the finish";
    // The running times of the e-card sheet are the card's own.
    EXPECT_EQ(compose(1).cells[1].running, basCommonData::FormatElapsedTime(TimeValue::fromHms(0, 7, 0), false).trimmed());
}

TEST_F(PersonalLapSheet, HeaderItemsAdvanceByTheirMeasuredWidths)
{
    // Runner 3 gets the same card read as runner 1, so the blank card number expected further down
    // shows that the header does not take the number from the read.
    w.open({PersonalPrintWorld::logRecord(1, ReadM21A), PersonalPrintWorld::logRecord(3, ReadM21A),
            QStringLiteral("ラップ,4,0:05:00,0:03:00")});
    CclsPrintBook book(&w.printer);
    ASSERT_TRUE(book.Init(QString(), 9, 2, 10, 10, 10, 10, 1));
    ASSERT_TRUE(basPrintLap::ComposePersonalLap(book, w.ecardSources(), 1));
    const Sheet sheet = readSheet(book);
    ASSERT_EQ(sheet.header.size(), 6);
    // Blank space in mm between neighbouring items: gaps[0] lies between the class and the
    // bracketed id, gaps[4] before the sixth item.
    const float gaps[] = {10, 3, 5, 10, 20};
    EXPECT_EQ(sheet.header[0].Left, 0);
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CclsPrintBookLine& before = sheet.header[i - 1];
        // The width has to be measured in the font of the item before, because the sizes differ
        // along the header: 25 for the first item and 15 for the last.
        PrintFont font{before.TextFontName, before.TextFontSize, before.TextFontBold, before.TextFontItalic};
        EXPECT_NEAR(sheet.header[i].Left, before.Left + book.TextWidth(font, before.TextExpression) + gaps[i - 1],
                    0.001);
        EXPECT_EQ(sheet.header[i].Top, 0);
        EXPECT_EQ(sheet.header[i].Width, 100);
    }
    QStringList texts;
    for (const CclsPrintBookLine& item : sheet.header)
        texts << item.TextExpression;
    EXPECT_EQ(texts.mid(0, 5), (QStringList{"M21A", "(001)", "<501>", "山田 太郎", "東京ＯＬクラブ"}));
    EXPECT_EQ(sheet.header[0].TextFontSize, 25);
    EXPECT_EQ(sheet.header[0].Height, 12.5f);
    EXPECT_EQ(sheet.header[5].TextFontSize, 15);
    // The bar across the page under the header.
    ASSERT_EQ(sheet.boxes.size(), 1);
    EXPECT_EQ(sheet.boxes[0].Top, 15);
    EXPECT_EQ(sheet.boxes[0].Height, 1);
    EXPECT_NEAR(sheet.boxes[0].Width, book.Width(), 0.001);
    EXPECT_TRUE(sheet.boxes[0].Fill);

    // Seven blanks for a runner without a card number; no card number on
    // the lap-data sheet.
    const Sheet noNumber = compose(3);
    ASSERT_EQ(noNumber.header.size(), 6);
    EXPECT_EQ(noNumber.header[2].TextExpression, QStringLiteral("       "));
    const Sheet laps = compose(4);
    // One item fewer than on the card sheet, so the name moves up from index 3 to index 2.
    ASSERT_EQ(laps.header.size(), 5);
    EXPECT_EQ(laps.header[1].TextExpression, QStringLiteral("(004)"));
    EXPECT_EQ(laps.header[2].TextExpression, QStringLiteral("田中 明"));
}

TEST_F(PersonalLapSheet, RowsWrapWhenLessThanACellRemains)
{
    // Twenty punches a minute apart, codes 201 to 220, and the reading unit 250, which adds no
    // cell.
    QList<QPair<qint32, QString>> punches;
    for (int i = 1; i <= 20; ++i)
        punches << qMakePair(200 + i, QStringLiteral("00:%1:00").arg(i, 2, 10, QChar(u'0')));
    punches << qMakePair(250, QStringLiteral("00:30:00"));
    w.open({PersonalPrintWorld::logRecord(1, PersonalPrintWorld::read(501, punches))});
    const Sheet sheet = compose(1);
    ASSERT_EQ(sheet.cells.size(), 20);
    ASSERT_NEAR(m_width, 277, 0.01);
    // 15 cells of 18 mm leave 7 mm: the 16th opens a row 19 mm lower.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const int column = i < 15 ? i : i - 15;
        EXPECT_EQ(sheet.cells[i].left, 18.0f * float(column));
        EXPECT_EQ(sheet.cells[i].top, i < 15 ? 18.0f : 37.0f);
    }
}

TEST_F(PersonalLapSheet, NothingForARunnerWithoutCardOrLaps)
{
    w.open({PersonalPrintWorld::logRecord(2, QStringLiteral("garbage"))});
    for (qint32 id : {5, 2, 777}) {
        SCOPED_TRACE(id);
        // Starts as true so that the false expected below must come from the composer.
        bool printed = true;
        const Sheet sheet = compose(id, &printed);
        EXPECT_FALSE(printed);
    }
}

// The job on a catalogue printer: the items choose printer, paper and
// orientation and are never written; a missing runner still makes the
// printer current.
TEST_F(PersonalLapSheet, PrinterPaperAndOrientationFromTheItems)
{
    w.open({PersonalPrintWorld::logRecord(1, ReadM21A)});
    QTemporaryDir dir;
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Office"), dir.filePath(QStringLiteral("office.pdf")));
    catalogue->addPdfPrinter(QStringLiteral("Laps"), dir.filePath(QStringLiteral("laps.pdf")));
    PrintTest::TestPrinter printer(dir.filePath(QStringLiteral("current.pdf")));
    basPrintLap::EcardPrintSources sources = w.ecardSources();
    // The job now draws on the local printer, so the checks below look at it and not at w.printer.
    sources.print.printer = &printer;

    w.setItem(QStringLiteral("LAP_PERSONAL_PRINTER"), QStringLiteral("Laps"));
    // An empty name and -1 leave the choice to the items. The runner does not exist, yet the
    // device changes before the job gives up without drawing or creating a file.
    basPrintLap::OutputPersonalLap(sources, 777, QString(), -1, -1);
    EXPECT_EQ(printer.DeviceName(), QStringLiteral("Laps"));
    EXPECT_TRUE(printer.texts.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("laps.pdf"))));

    // With the paper and orientation items empty, the defaults apply: paper 9 and orientation 2.
    basPrintLap::OutputPersonalLap(sources, 1, QString(), -1, -1);
    EXPECT_EQ(printer.PaperSize(), 9);
    EXPECT_EQ(printer.Orientation(), 2);
    const QList<PrintTest::PdfPage> pages = PrintTest::readPdf(dir.filePath(QStringLiteral("laps.pdf")));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_GT(pages[0].mediaBox.width(), pages[0].mediaBox.height()) << "landscape";
    EXPECT_TRUE(w.item(QStringLiteral("LAP_PERSONAL_PAPER")).isEmpty());
    EXPECT_TRUE(w.item(QStringLiteral("LAP_PERSONAL_ORIENTATION")).isEmpty());

    // The caller's printer and paper; 0 keeps the printer's paper.
    w.setItem(QStringLiteral("LAP_PERSONAL_ORIENTATION"), QStringLiteral("1"));
    // The printer item still says Laps, so the name passed in wins over it, as does paper 13.
    // Orientation is passed as -1 and comes from the item, now 1.
    basPrintLap::OutputPersonalLap(sources, 1, QStringLiteral("Office"), 13, -1);
    EXPECT_EQ(printer.DeviceName(), QStringLiteral("Office"));
    EXPECT_EQ(printer.PaperSize(), 13);
    EXPECT_EQ(printer.Orientation(), 1);
    // The printer's own paper is set to a value different from the 13 of the last job, so that 8
    // can only come from the catalogue entry.
    catalogue->find(QStringLiteral("Office"))->paper = 8;
    basPrintLap::OutputPersonalLap(sources, 1, QStringLiteral("Office"), 0, -1);
    EXPECT_EQ(printer.PaperSize(), 8);
    EXPECT_TRUE(w.shownErrors.isEmpty());
}

} // namespace
