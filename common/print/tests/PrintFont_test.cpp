#include <common/print/PrintFont.h>

#include <QFontInfo>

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
    const Row rows[] = {
        {"fixed Gothic", QStringLiteral("ＭＳ ゴシック"), mono},
        {"fixed Gothic with a full-width blank", QStringLiteral("ＭＳ　ゴシック"), mono},
        {"fixed Gothic, English name", QStringLiteral("MS Gothic"), mono},
        {"vertical fixed Gothic", QStringLiteral("@ＭＳ ゴシック"), mono},
        {"proportional Gothic", QStringLiteral("ＭＳ Ｐゴシック"), sans},
        {"proportional Gothic, half-width letters", QStringLiteral("MS Pゴシック"), sans},
        {"UI Gothic", QStringLiteral("MS UI Gothic"), sans},
        {"Mincho", QStringLiteral("ＭＳ 明朝"), serif},
        {"proportional Mincho", QStringLiteral("ＭＳ Ｐ明朝"), serif},
        {"no face named", QString(), sans},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PrintFontTable::Face face = PrintFontTable::faceFor(row.layoutName);
        EXPECT_EQ(face.family, row.family);
        EXPECT_TRUE(face.emCell);
        // The face is really installed, not silently replaced by another.
        const QFont font = PrintFontTable::twipsFont(PrintFont{row.layoutName, 10});
        EXPECT_EQ(QFontInfo(font).family(), row.family);
    }
}

TEST(PrintFontTable, OtherFacesAreAskedForByTheirOwnNameAndMetrics)
{
    const PrintFontTable::Face face = PrintFontTable::faceFor(QStringLiteral("@Arial"));
    EXPECT_EQ(face.family, QStringLiteral("Arial"));
    EXPECT_FALSE(face.emCell);
}

TEST(PrintFontTable, FontSizeBecomesTwipsOfAtLeastOne)
{
    PrintFont font{QStringLiteral("ＭＳ ゴシック"), 10.5, true, true, true};
    QFont q = PrintFontTable::twipsFont(font);
    EXPECT_EQ(q.pixelSize(), 210);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    font.size = 0;
    EXPECT_EQ(PrintFontTable::twipsFont(font).pixelSize(), 1);
}

} // namespace
