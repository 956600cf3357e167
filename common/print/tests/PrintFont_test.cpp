/*
 * Tests the table that turns the face names and point sizes of layouts into fonts for drawing. The
 * Japanese names listed map to installed faces with an em cell, Arial is passed on under its own
 * name, and sizes become pixel sizes counted in twips. The first test and the one on column widths
 * look at the fonts Qt really finds, so they depend on what is installed.
 */
#include <common/print/PrintFont.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(PrintFontTable, LayoutFaceNamesMapOntoInstalledJapaneseFaces)
{
    struct Row {
        const char* name;
        QString layoutName;
        QString family;
    };
    const QString mono = QStringLiteral("Noto Sans Mono CJK JP");
    const QString sans = QStringLiteral("Noto Sans CJK JP");
    const QString serif = QStringLiteral("Noto Serif CJK JP");
    const QString serifMono = QStringLiteral("IPAMincho");
    const Row rows[] = {
        {"fixed Gothic", QStringLiteral("ＭＳ ゴシック"), mono},
        {"fixed Gothic with a full-width blank", QStringLiteral("ＭＳ　ゴシック"), mono},
        {"fixed Gothic, English name", QStringLiteral("MS Gothic"), mono},
        {"vertical fixed Gothic", QStringLiteral("@ＭＳ ゴシック"), mono},
        {"proportional Gothic", QStringLiteral("ＭＳ Ｐゴシック"), sans},
        {"proportional Gothic, half-width letters", QStringLiteral("MS Pゴシック"), sans},
        {"UI Gothic", QStringLiteral("MS UI Gothic"), sans},
        {"fixed Mincho", QStringLiteral("ＭＳ 明朝"), serifMono},
        {"fixed Mincho, English name", QStringLiteral("MS Mincho"), serifMono},
        {"proportional Mincho", QStringLiteral("ＭＳ Ｐ明朝"), serif},
        {"small sans of arrows and marks", QStringLiteral("Small Fonts"), sans},
        {"no face named", QString(), sans},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PrintFontTable::Face face = PrintFontTable::faceFor(row.layoutName);
        EXPECT_EQ(face.family, row.family);
        EXPECT_TRUE(face.emCell);
        // The face is really installed, not silently replaced by another.
        const QFont font = PrintFontTable::twipsFont(PrintFont{row.layoutName, 10});
        // QFontInfo names the font Qt found, whereas QFont would only repeat the family asked for.
        EXPECT_EQ(QFontInfo(font).family(), row.family);
    }
}

TEST(PrintFontTable, OtherFacesAreAskedForByTheirOwnNameAndMetrics)
{
    // The leading @ is dropped before the name is passed on, just as the vertical Gothic above
    // maps like the plain one.
    const PrintFontTable::Face face = PrintFontTable::faceFor(QStringLiteral("@Arial"));
    EXPECT_EQ(face.family, QStringLiteral("Arial"));
    EXPECT_FALSE(face.emCell);
}

TEST(PrintFontTable, FontSizeBecomesTwipsOfAtLeastOne)
{
    PrintFont font{QStringLiteral("ＭＳ ゴシック"), 10.5, true, true, true};
    QFont q = PrintFontTable::twipsFont(font);
    // A point is 20 twips, so 10.5 points give 210. Qt's pixel sizes are whole numbers, and
    // counting in twips keeps the half point.
    EXPECT_EQ(q.pixelSize(), 210);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    // Qt takes no pixel size below one, so a size of 0 has to be raised to 1.
    font.size = 0;
    EXPECT_EQ(PrintFontTable::twipsFont(font).pixelSize(), 1);
}

} // namespace

TEST(PrintFontTable, TheFixedMinchoGivesEveryByteColumnOneWidth)
{
    // Lists of byte columns line up only when a two-byte character is as
    // wide as two one-byte ones, whatever the characters.
    const QFontMetricsF metrics(PrintFontTable::twipsFont(PrintFont{QStringLiteral("ＭＳ 明朝"), 10}));
    const double column = metrics.horizontalAdvance(QStringLiteral("i"));
    // Were the width zero, the tolerance in the loop would be zero too, and text that measures
    // nothing could pass.
    ASSERT_GT(column, 0);
    const struct {
        const char* name;
        QString text;
        int columns;
    } rows[] = {
        {"narrow and wide letters", QStringLiteral("iW(1)"), 5},
        {"kanji", QStringLiteral("山田"), 4},
        {"half-width katakana", QStringLiteral("ﾔﾏﾀﾞ"), 4},
        {"full-width blank", QStringLiteral("　"), 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The tolerance is a hundredth of one column: if i is 100 wide, 山田 must measure 400, give
        // or take 1. In ﾔﾏﾀﾞ the voicing mark fills a column of its own, hence four.
        EXPECT_NEAR(metrics.horizontalAdvance(row.text), column * row.columns, 0.01 * column);
    }
}
