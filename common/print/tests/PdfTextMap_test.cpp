/*
 * Tests the mending of the maps that tell a PDF reader which text each glyph stands for, so that 山
 * is found even where the map named the radical ⼭. PrintedCharacter decides for one character,
 * MendCMap rewrites a map and MendPdf takes a whole file. engineMap builds input in the engine's
 * form, and readStrictly reads the result back with a small parser of its own, so the routine is
 * not judged by its own code.
 */
#include <common/print/PdfTextMap.h>

#include <QRegularExpression>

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
        {"Kangxi radical door, drawn as 戸", 0x2F3E, 0x6238},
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
    // Compatibility normalisation alone would not do: it turns the full-width A at 0xFF21 into a
    // plain A and gives 0x6236 for the door radical, where the table wants 0xFF21 kept and 0x6238.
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
    // The text refers to a map in object 5 but holds no such object, so there is nothing to
    // rewrite.
    const QByteArray notPdf = "no PDF at all /ToUnicode 5 0 R";
    EXPECT_EQ(PdfTextMap::MendPdf(notPdf), notPdf);
}

} // namespace

namespace {

// A map of n glyphs as the engine writes it: one range of a list of targets,
// every tenth a radical.
QByteArray engineMap(int n)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n2 beginbfrange\n<0000> <0000> <0000>\n";
    map += "<0001> <" + QByteArray::number(n, 16).toUpper().rightJustified(4, '0') + "> [";
    // Glyph 10 gets <2F0A> and glyph 11 gets <4E0B>. The remainder by 200 keeps the radicals
    // inside the Kangxi block, which has 214 of them.
    for (int i = 1; i <= n; ++i)
        map += '<' + QByteArray::number(i % 10 == 0 ? 0x2F00 + i % 200 : 0x4E00 + i, 16).toUpper() + "> ";
    map += "]\nendbfrange\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// The entries of a map read the strict way a reader does: every keyword a
// word of its own, each block holding the count it announces.
struct StrictReading {
    // Glyph code to its text in UTF-16. A code given twice keeps only the later text, so the
    // number of entries counts distinct codes.
    QMap<uint, QString> entries;
    QStringList faults;
};

// Walks the words and enters the codes of each block, noting faults instead of stopping so that a
// test can print them together.
StrictReading readStrictly(const QByteArray& map)
{
    StrictReading r;
    QString text = QString::fromLatin1(map);
    text.replace(u'[', QStringLiteral(" [ ")).replace(u']', QStringLiteral(" ] "));
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Takes off the angle brackets and reads four hex digits per UTF-16 unit, so <D842DFB7>
    // becomes the two units of U+20BB7.
    auto target = [](QString hex) {
        hex = hex.mid(1, hex.size() - 2);
        QString text;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            text += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
        return text;
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w.contains(u"endbf") && !(w == u"endbfchar" || w == u"endbfrange"))
            r.faults << QStringLiteral("word ") + w;
        if (w != u"beginbfchar" && w != u"beginbfrange")
            continue;
        // The count is the word before the keyword. One run together with the word ahead of it, as
        // in endbfrange2, converts to 0 and is a fault. A block may announce a hundred entries at
        // the most.
        const int count = words.value(i - 1).toInt();
        if (count < 1 || count > 100)
            r.faults << QStringLiteral("block of %1").arg(words.value(i - 1));
        qsizetype j = i + 1;
        int seen = 0;
        while (j < words.size() && !words[j].startsWith(u"end")) {
            const uint code = words[j].mid(1, words[j].size() - 2).toUInt(nullptr, 16);
            if (w == u"beginbfchar") {
                r.entries.insert(code, target(words[j + 1]));
                j += 2;
            } else if (words[j + 2] == u"[") {
                // The words are first code, last code, bracket and targets. Targets go to
                // consecutive codes, so <0001> <0003> [<5C71> <672C> <0041>] enters 1, 2 and 3.
                uint c = code;
                for (j += 3; words[j] != u"]"; ++j)
                    r.entries.insert(c++, target(words[j]));
                ++j;
            } else {
                r.entries.insert(code, target(words[j + 2]));
                j += 3;
            }
            // A range counts once however many targets its list holds, as in the announced count.
            ++seen;
        }
        if (seen != count)
            r.faults << QStringLiteral("block says %1, holds %2").arg(count).arg(seen);
        i = j;
    }
    return r;
}

TEST(PdfTextMap, AMapOfManyGlyphsIsWrittenInBlocksAReaderTellsApart)
{
    // Block edges at a hundred and beyond the first code byte.
    for (const int n : {9, 99, 100, 101, 200, 201, 257, 700}) {
        SCOPED_TRACE(n);
        const QByteArray mended = PdfTextMap::MendCMap(engineMap(n));
        const StrictReading r = readStrictly(mended);
        EXPECT_TRUE(r.faults.isEmpty()) << r.faults.join(u' ').toStdString();
        // Codes 1 to n, and one more for code 0.
        ASSERT_EQ(r.entries.size(), n + 1);
        for (int i = 1; i <= n; ++i) {
            // Worked out apart from the routine: radical r is the r-th
            // Kangxi radical, whose ideograph normalisation names.
            const QChar radical(char16_t(0x2F00 + i % 200));
            // The radicals used lie at multiples of ten, so the door at 0x2F3E, for which
            // normalisation gives another ideograph than PrintedCharacter, does not come up.
            const QString wanted = i % 10 == 0 ? QString(radical).normalized(QString::NormalizationForm_KC)
                                               : QString(QChar(char16_t(0x4E00 + i)));
            ASSERT_EQ(r.entries.value(uint(i)), wanted) << i;
        }
        EXPECT_TRUE(mended.endsWith("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"));
    }
}

TEST(PdfTextMap, AGlyphDrawnBeyondTheFirstPlaneGetsAnEntryOfTwoUnits)
{
    struct Row {
        const char* name;
        QMap<quint32, char32_t> added;
        QMap<uint, QString> wanted;
    } const rows[] = {
        {"a glyph without an entry", {{0x0005, 0x20BB7}}, {{5, QString::fromUcs4(U"\U00020BB7")}}},
        {"two of them, one past the first code byte",
         {{0x0005, 0x20BB7}, {0x0123, 0x2A6B2}},
         {{5, QString::fromUcs4(U"\U00020BB7")}, {0x123, QString::fromUcs4(U"\U0002A6B2")}}},
        {"a radical of the second plane names its ideograph", {{0x0006, 0x2F800}},
         {{6, QString::fromUcs4(U"\U0002F800").normalized(QString::NormalizationForm_KC)}}},
        {"a glyph the map names already keeps its entry", {{0x0002, 0x20BB7}}, {{2, QStringLiteral("丂")}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The base map holds codes 0 to 3, so 5, 6 and 0x123 are new, while 2 already stands for 丂
        // and must win over the added character.
        const StrictReading r = readStrictly(PdfTextMap::MendCMap(engineMap(3), row.added));
        EXPECT_TRUE(r.faults.isEmpty()) << r.faults.join(u' ').toStdString();
        for (auto it = row.wanted.cbegin(); it != row.wanted.cend(); ++it)
            EXPECT_EQ(r.entries.value(it.key()), it.value()) << it.key();
        EXPECT_EQ(r.entries.value(1), QStringLiteral("丁"));
    }
}

} // namespace
