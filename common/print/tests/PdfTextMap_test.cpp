#include <common/print/PdfTextMap.h>

#include <gtest/gtest.h>

namespace {

TEST(PdfTextMap, AGlyphSharedWithARadicalStandsForTheIdeograph)
{
    struct Row {
        const char* name;
        char32_t code;
        char32_t printed;
    } const rows[] = {
        {"Kangxi radical mountain", 0x2F2D, 0x5C71},  // ⼭ 山
        {"Kangxi radical field", 0x2F65, 0x7530},     // ⽥ 田
        {"Kangxi radical person", 0x2F08, 0x4EBA},    // ⼈ 人
        {"radical dragon", 0x2EEF, 0x7ADC},           // ⻯ 竜
        {"radical west", 0x2EC4, 0x897F},             // ⻄ 西
        {"radical people", 0x2EA0, 0x6C11},           // ⺠ 民
        {"radical mother", 0x2E9F, 0x6BCD},           // ⺟ 母
        {"radical net", 0x2EAB, 0x7F52},              // ⺫ 罒
        {"radical beyond the first plane", 0x2E87, 0x20628},
        {"compatibility ideograph", 0xF900, 0x8C48},  // 豈
        {"radical of no ideograph", 0x2E80, 0x2E80},
        {"ideograph", 0x5C71, 0x5C71},
        {"kana", 0x3042, 0x3042},
        {"full-width letter", 0xFF21, 0xFF21},
        {"letter", u'A', u'A'},
        {"tab sharing the blank", 0x09, 0x20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PdfTextMap::PrintedCharacter(row.code), row.printed);
    }
}

TEST(PdfTextMap, AMapOrAFileWithNothingToMendStaysByteForByte)
{
    const QByteArray cmap = "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                            "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<5C71> <672C> <0041> ]\n"
                            "endbfrange\nendcmap\n";
    EXPECT_EQ(PdfTextMap::MendCMap(cmap), cmap);
    const QByteArray notPdf = "no PDF at all /ToUnicode 5 0 R";
    EXPECT_EQ(PdfTextMap::MendPdf(notPdf), notPdf);
}

} // namespace
