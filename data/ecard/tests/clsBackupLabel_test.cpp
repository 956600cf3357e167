/*
 * Checks the text picture of a card's backup label, 15 lines of 10 cells in which a unit number
 * has a fixed place. Marks set one at a time show where units land, and an untouched label shows
 * the background. A course check is then run on a card, and the label made from its result must
 * tell used punches, alternatives, missed positions and unused punches apart. A last label is
 * drawn from the card alone, without a check result.
 */
#include <EcardCourseTable.h>
#include <clsBackupLabel.h>
#include <clsEcardPenaChecker.h>

#include <gtest/gtest.h>

namespace {

// The grid of unit numbers as the label shows them, seen from the back.
const char* const Grid[15][10] = {
    {"", "38", "37", "36", "35", "34", "33", "32", "31", ""},
    {"48", "47", "46", "45", "44", "43", "42", "41", "40", "39"},
    {"58", "57", "56", "55", "54", "53", "52", "51", "50", "49"},
    {"70", "69", "67", "65", "64", "63", "62", "61", "60", "59"},
    {"80", "79", "78", "77", "76", "75", "74", "73", "72", "71"},
    {"90", "88", "87", "85", "", "", "84", "83", "82", "81"},
    {"100", "97", "96", "95", "", "", "94", "93", "92", "91"},
    {"108", "107", "106", "105", "", "", "104", "103", "102", "101"},
    {"118", "117", "116", "115", "114", "113", "112", "111", "110", "109"},
    {"128", "127", "126", "125", "124", "123", "122", "121", "120", "119"},
    {"138", "137", "136", "135", "134", "133", "132", "131", "130", "129"},
    {"148", "147", "146", "145", "144", "143", "142", "141", "140", "139"},
    {"158", "157", "156", "155", "154", "153", "152", "151", "150", "149"},
    {"168", "167", "166", "165", "164", "163", "162", "161", "160", "159"},
    {"177", "176", "175", "174", "173", "172", "171", "170", "169", ""},
};

TEST(BackupLabel, EveryUnitLandsInItsCellOfTheGrid)
{
    // Each unit's own label, made with PinValue alone, shows where it lands;
    // the grid of all of them is one golden text.
    QString golden;
    // Both texts give a cell four characters, with blanks where no unit belongs, so a failure
    // shows the misplaced number in its row.
    QString drawn;
    for (int line = 0; line < 15; ++line) {
        for (int column = 0; column < 10; ++column) {
            golden += QString::fromLatin1(Grid[line][column]).rightJustified(4);
            QString found;
            // A new label for each unit keeps earlier marks out of the picture; the range runs
            // past 177, the highest unit in the grid, to catch stray marks.
            for (int unit = 1; unit <= 200; ++unit) {
                clsBackupLabel label;
                label.PinValue(unit, QStringLiteral("●"));
                // LineImage counts lines from 1, while the index into the returned text counts
                // from 0.
                if (label.LineImage(line + 1)[column] == u'●')
                    found = QString::number(unit);
            }
            drawn += found.rightJustified(4);
        }
        golden += u'\n';
        drawn += u'\n';
    }
    EXPECT_EQ(drawn, golden);
}

TEST(BackupLabel, UnitsWithoutACellChangeNothing)
{
    const clsBackupLabel fresh;
    // These are numbers the grid leaves out, such as 66 and 68 between 65 and 70, along with
    // values below and above its range.
    for (int unit : {0, 1, 30, 66, 68, 86, 89, 98, 99, 178, 179, 180, 181, 250, -5}) {
        SCOPED_TRACE(unit);
        clsBackupLabel label;
        label.PinValue(unit, QStringLiteral("●"));
        EXPECT_EQ(label.AllImage(), fresh.AllImage());
    }
}

TEST(BackupLabel, ANewLabel)
{
    const clsBackupLabel label;
    const QString full = QStringLiteral("・・・・・・・・・・\r\n");
    const QString opening = QStringLiteral("・・・・　　・・・・\r\n");
    EXPECT_EQ(label.AllImage(), full.repeated(5) + opening.repeated(3) + full.repeated(6)
                                    + QStringLiteral("▲・・・・・・・・▲\r\n"));
    EXPECT_THROW(label.LineImage(16), std::out_of_range);
}

TEST(BackupLabel, TheMarksOfACourseCheckInTheirOrder)
{
    const qint32 c = 4;
    EcardCourseTable table;
    table.AddUnit(c, 1, 31);
    table.AddUnit(c, 2, 41);
    table.AddUnit(c, 2, 42);
    table.AddUnit(c, 3, 32);
    table.AddUnit(c, 4, 33);
    table.AddUnit(c, 51, 100);
    table.AddUnit(c, 51, 101);
    clsEcardPenaChecker checker(table);
    // 31, 41, (wrong 55), 33 and the finish unit 100; 32 was not punched.
    checker.TagData.SetRegnlyFormat(QStringLiteral(
        "12/05/20 10:15:30, Card No. (5), (2011,Week 7), 31, 00:01:00, 41, 00:02:00, 55, 00:03:00, "
        "33, 00:04:00, 100, 00:05:00, 250, 00:06:00"));
    // The check has to run before MakeImage, because the marks depend on which punches it matched
    // to positions.
    checker.Execute(c);
    ASSERT_EQ(checker.PenaCheckResult, QStringLiteral("P1"));

    clsBackupLabel label;
    label.MakeImage(checker, c);
    // cellOf returns line and column counted from 1, so only the column is lowered for the text
    // index.
    auto at = [&label](int unit) {
        int line = 0;
        int column = 0;
        EXPECT_TRUE(clsBackupLabel::cellOf(unit, line, column));
        return label.LineImage(line).at(column - 1);
    };
    EXPECT_EQ(at(31), u'●');
    EXPECT_EQ(at(41), u'●');
    EXPECT_EQ(at(42), u'※') << "another unit of a position found";
    EXPECT_EQ(at(32), u'○') << "a position not found";
    EXPECT_EQ(at(55), u'◆') << "a punch the check did not use";
    EXPECT_EQ(at(100), u'●');
    EXPECT_EQ(at(101), u'※');
    EXPECT_EQ(label.LineImage(15), QStringLiteral("▲・・・・・・・・▲")) << "the reading unit 250 draws nothing";

    clsBackupLabel plain;
    plain.TagData(checker.TagData);
    // Without a course every punch gets the same mark: 31, 41, 55, 33 and 100 make five, and 250
    // has no cell.
    EXPECT_EQ(QString(plain.AllImage()).count(u'●'), 5);
}

} // namespace
