/*
 * Checks how the print items of the configuration store are read, written and given defaults, and
 * how a printer is chosen by name. The text readers are tried alone first; then result print runs
 * on a small event show which items a run leaves in an empty store and which it leaves alone. The
 * last cases hand a device to the printer choice and ask which catalogue printer it ended up with.
 * Count runs and real runs differ in what they write, so both are compared with the same list of
 * items.
 */
#include "PrintWorld.h"

#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <function/printing/basPrintLap.h>

#include <gtest/gtest.h>

namespace {

TEST(basPrintItems, ReadsNumbersFlagsAndColoursByOneRule)
{
    struct Row {
        const char* name;
        QString text;
        double number;
        bool flag;
        qint32 color;
    };
    // Each text goes through all three readers, since the store does not say what kind an item is.
    // "8000" is the number 8000 and also the colour 0x8000, and "12mm" gives 12 as a number but
    // 0x12 as a colour, because each reader takes the leading part it understands.
    const Row rows[] = {
        {"decimal", QStringLiteral("10.5"), 10.5, false, 0x10},
        {"number with a unit", QStringLiteral("12mm"), 12, false, 0x12},
        {"leading blank", QStringLiteral(" 7"), 7, false, 0x7},
        {"no number", QStringLiteral("abc"), 0, false, 0xABC},
        {"empty", QString(), 0, false, 0},
        {"True", QStringLiteral("True"), 0, true, 0},
        {"true in small letters", QStringLiteral("true"), 0, false, 0},
        {"TRUE in capitals", QStringLiteral("TRUE"), 0, false, 0},
        {"green", QStringLiteral("FF00"), 0, false, 0x00FF00},
        {"dark green, not a negative 16-bit number", QStringLiteral("8000"), 8000, false, 0x008000},
        {"not hexadecimal", QStringLiteral("zz"), 0, false, 0},
        {"white", QStringLiteral("FFFFFF"), 0, false, 0xFFFFFF},
        {"more than 32 bits", QStringLiteral("123456789"), 123456789, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(PrintItems::Number(row.text), row.number);
        EXPECT_EQ(PrintItems::Flag(row.text), row.flag);
        EXPECT_EQ(PrintItems::Color(row.text), row.color);
    }
}

TEST(basPrintItems, WritesColoursAsUpperCaseHexadecimalThatReadsBack)
{
    EXPECT_EQ(PrintItems::ColorText(0x00FF00), QStringLiteral("FF00"));
    EXPECT_EQ(PrintItems::ColorText(0), QStringLiteral("0"));
    EXPECT_EQ(PrintItems::ColorText(0xCCCCCC), QStringLiteral("CCCCCC"));
    EXPECT_EQ(PrintItems::ColorText(0xFF), QStringLiteral("FF"));
    // 0x8000 is in the list because a 16-bit reading would make it negative, and 0 because its
    // text is a single digit without padding.
    for (const qint32 color : {0, 0xFF, 0x8000, 0xABCDEF})
        EXPECT_EQ(PrintItems::Color(PrintItems::ColorText(color)), color);
    EXPECT_EQ(PrintItems::FlagText(true), QStringLiteral("True"));
    EXPECT_EQ(PrintItems::FlagText(false), QStringLiteral("False"));
}

// The sixteen defaults of the result prints, as a print run leaves them.
const QList<std::pair<QString, QString>> ResultDefaults = {
    {"RESULT_CLASS_Type", "0"},
    {"RESULT_CLASS_Color", "CCCCCC"},
    {"RESULT_FONT_Kakutei_SIZE", "6"},
    {"RESULT_FONT_Kakutei_NAME", "ＭＳ ゴシック"},
    {"RESULT_FONT_Class_SIZE", "36"},
    {"RESULT_FONT_Class_NAME", "ＭＳ ゴシック"},
    {"RESULT_FONT_Limit_SIZE", "9"},
    {"RESULT_FONT_Limit_NAME", "ＭＳ ゴシック"},
    {"RESULT_FONT_PrizeL_SIZE", "18"},
    {"RESULT_FONT_PrizeL_NAME", "ＭＳ Ｐゴシック"},
    {"RESULT_FONT_PrizeL_BOLD", "True"},
    {"RESULT_FONT_PrizeS_SIZE", "14"},
    {"RESULT_FONT_PrizeS_NAME", "ＭＳ Ｐゴシック"},
    {"RESULT_FONT_PrizeS_BOLD", "True"},
    {"RESULT_FONT_Normal_SIZE", "14"},
    {"RESULT_FONT_Normal_NAME", "ＭＳ Ｐ明朝"},
};

// The middle parts of the font item names; with a prefix and one of four endings they give names
// such as RESULT_FONT_Class_SIZE.
const QStringList FontKinds = {"Class", "Limit", "Kakutei", "PrizeL", "PrizeS", "Normal"};

// One class with one finisher is enough for a result of one page, so the runs below can expect
// exactly 1.
class basPrintDefaults : public ::testing::Test {
protected:
    basPrintDefaults()
    {
        world.event({QStringLiteral("クラス名"), QStringLiteral("M21")},
                    {QStringLiteral("101,M21,10:00:00,0,山田 一郎,やまだ いちろう,34,東京ＯＬＣ")},
                    {QStringLiteral("自動計時データ,101,,0:30:00,10:30:00")});
    }
    // Every item of the store that a result print may write.
    QStringList storedItems() const
    {
        // Four plain items and six font kinds with four parts each make 28 names to ask for; those
        // with an empty text count as not stored.
        QStringList names{"RESULT_PAPER", "RESULT_LINEHEIGHT", "RESULT_CLASS_Type", "RESULT_CLASS_Color"};
        for (const QString& kind : FontKinds)
            for (const char* part : {"_NAME", "_SIZE", "_ITALIC", "_BOLD"})
                names << QStringLiteral("RESULT_FONT_") + kind + QLatin1String(part);
        QStringList stored;
        for (const QString& name : names)
            if (!world.item(name).isEmpty())
                stored << name;
        return stored;
    }

    PrintWorld world;
};

TEST_F(basPrintDefaults, APrintRunOnAnEmptyStoreLeavesTheSixteenDefaultsAndNoStyleItemTheKindLacks)
{
    // Paper -1 and line height 0 leave both to the store. As it is empty, the run falls back on 9
    // and 8 and writes them there, as checked below.
    EXPECT_EQ(basPrint::PrintResultFlash(world.sources(), QString(), -1, QString(), 0, false, 1, 0), 1);
    for (const auto& [name, value] : ResultDefaults) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(world.item(name), value);
    }
    // Comparing the whole list, 16 defaults plus these two, also catches an item too many, such as
    // an italic flag for the class font. Both lists are sorted because they are gathered in
    // different orders.
    QStringList expected{"RESULT_PAPER", "RESULT_LINEHEIGHT"};
    for (const auto& pair : ResultDefaults)
        expected << pair.first;
    QStringList stored = storedItems();
    stored.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(world.item("RESULT_PAPER"), QStringLiteral("9"));
    EXPECT_EQ(world.item("RESULT_LINEHEIGHT"), QStringLiteral("8"));

    // The class font prints upright and not bold.
    const PrintTest::DrawnText* heading = world.find(QStringLiteral("Ｍ２１"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->font.name, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_DOUBLE_EQ(heading->font.size, 36);
    EXPECT_FALSE(heading->font.bold);
    EXPECT_FALSE(heading->font.italic);
}

TEST_F(basPrintDefaults, ACountRunWritesNoFontDefault)
{
    // The count flag is on, so the page is counted without drawing. Paper and line height are
    // needed for the layout and still get their defaults; fonts do not.
    EXPECT_EQ(basPrint::PrintResultFlash(world.sources(), QString(), -1, QString(), 0, true, 0, 0), 1);
    EXPECT_EQ(storedItems(), (QStringList{"RESULT_PAPER", "RESULT_LINEHEIGHT"}));
    EXPECT_TRUE(world.printer.texts.isEmpty());
    EXPECT_FALSE(QFile::exists(world.pdfPath()));
}

TEST_F(basPrintDefaults, ACountRunWithItsOwnPaperAndLineHeightWritesNothing)
{
    // With paper 9 and line height 8 given by the caller nothing has to be looked up, so no
    // default is written either.
    EXPECT_EQ(basPrint::PrintResultFlash(world.sources(), QString(), 9, QStringLiteral("False"), 8, true, 0, 0), 1);
    EXPECT_TRUE(storedItems().isEmpty());
}

TEST_F(basPrintDefaults, DefaultsNeverOverwriteAnItemThatHoldsText)
{
    // One size and one colour are set before the defaults are filled in; both must come through
    // with their own text.
    world.setItem("RESULT_FONT_Class_SIZE", "20");
    world.setItem("RESULT_CLASS_Color", "FF");
    basPrint::SetResultPrintDefaults(world.config);
    EXPECT_EQ(world.item("RESULT_FONT_Class_SIZE"), QStringLiteral("20"));
    EXPECT_EQ(world.item("RESULT_CLASS_Color"), QStringLiteral("FF"));
    // Item names ignore letter case.
    basPrint::SetDefaultValue("result_font_class_size", "99", world.config);
    EXPECT_EQ(world.item("RESULT_FONT_Class_SIZE"), QStringLiteral("20"));
    // The lap prints fill their items by the same routine.
    basPrintLap::SetDefaultValue("LAP_LIST_PAPER", "9", world.config);
    EXPECT_EQ(world.item("LAP_LIST_PAPER"), QStringLiteral("9"));
}

TEST_F(basPrintDefaults, AFontIsBuiltFromItsFourItems)
{
    struct Row {
        const char* name;
        QString size, italic, bold;
        double wantSize;
        bool wantItalic, wantBold;
    };
    // 36 is the default size of the class font. It stands in for a size that reads as 0, whether
    // the item holds "0" or no number at all. The flags count as set for the exact text "True"
    // alone.
    const Row rows[] = {
        {"as stored", "10.5", "True", "True", 10.5, true, true},
        {"flags in other letter case are false", "12", "true", "TRUE", 12, false, false},
        {"size 0 is the kind's", "0", "", "", 36, false, false},
        {"size without a number is the kind's", "abc", "", "", 36, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.setItem("RESULT_FONT_Class_NAME", "ＭＳ ゴシック");
        world.setItem("RESULT_FONT_Class_SIZE", row.size);
        world.setItem("RESULT_FONT_Class_ITALIC", row.italic);
        world.setItem("RESULT_FONT_Class_BOLD", row.bold);
        // A new font for each row keeps a flag or size loaded by the row before from hiding one
        // that was not set.
        PrintFont font;
        basPrint::LoadResultFont(font, "RESULT_FONT_Class", world.config);
        EXPECT_EQ(font.name, QStringLiteral("ＭＳ ゴシック"));
        EXPECT_DOUBLE_EQ(font.size, row.wantSize);
        EXPECT_EQ(font.italic, row.wantItalic);
        EXPECT_EQ(font.bold, row.wantBold);
    }
}

TEST(basPrintPrinter, ChoosesTheCataloguesPrinterByItsExactNameAndKeepsItForAnUnknownOne)
{
    QTemporaryDir dir;
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter("Office", dir.filePath("office.pdf"));
    catalogue->addPdfPrinter("Finish", dir.filePath("finish.pdf"));
    PrintDevice device;
    basPrint::SetPrinterByName(QStringLiteral("Finish"), &device);
    EXPECT_EQ(device.DeviceName(), QStringLiteral("Finish"));
    // A name in other letter case, an unknown name and an empty one all find no match, and the
    // device keeps the printer chosen before.
    for (const QString& other : {QStringLiteral("finish"), QStringLiteral("Gone"), QString()}) {
        basPrint::SetPrinterByName(other, &device);
        EXPECT_EQ(device.DeviceName(), QStringLiteral("Finish"));
    }
    // The lap prints choose by the same routine; the papers listed are the
    // catalogue's for the printer chosen.
    basPrintLap::SetPrinterByName(QStringLiteral("Office"), &device);
    EXPECT_EQ(device.DeviceName(), QStringLiteral("Office"));
    Collection<int> papers;
    CbasPrinter::GetPaperList(papers, &device);
    ASSERT_EQ(papers.count(), 3);
    EXPECT_EQ(papers.item(1), 9);
    EXPECT_EQ(papers.item(2), 8);
}

TEST(basPrintPrinter, EveryPrinterOfTheNameIsChosenInTurn)
{
    QTemporaryDir dir;
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter("Twin", dir.filePath("first.pdf"));
    catalogue->addPdfPrinter("Other", dir.filePath("other.pdf"));
    // The two printers of one name have another between them. A search that stopped at its first
    // match would record a single set-up instead of two.
    catalogue->addPdfPrinter("Twin", dir.filePath("second.pdf"));
    PrintDevice device;
    basPrint::SetPrinterByName(QStringLiteral("Twin"), &device);
    EXPECT_EQ(catalogue->setUps, (QStringList{"Twin", "Twin"}));
}

} // namespace
