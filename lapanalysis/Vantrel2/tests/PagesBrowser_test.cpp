// A lap file loaded through the reader, analysed, and every page and CSV
// written to a folder in code page 932 as the export writes them; headless
// Chromium then reads the pages back.

#include "PagesFixture.h"

#include <common/Cp932.h>
#include <tests/support/HeadlessChromium.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Vantrel2;
using namespace Vantrel2PagesFixture;

namespace {

// True once the file opens and the write reports no error; an empty text writes 0 bytes and still
// counts. The file closes as the function returns, so a reader that follows sees it whole.
bool writeCp932(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Cp932::encode(text)) >= 0;
}

// A file that won't open gives a null string, the same to a caller as an empty file; the line
// counts asserted in the test catch either.
QString readCp932(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? Cp932::decode(file.readAll()) : QString();
}

// The column count of every row of the table of that class, counting the
// cells that reach down from rows above.
QList<int> rowWidths(const QString& dom, const QString& tableClass)
{
    // The whole attribute is matched, closing quote included, so "lap" doesn't find a class that
    // merely starts with it, nor an element with several classes.
    const qsizetype start = dom.indexOf(QStringLiteral("class=\"") + tableClass + u'"');
    const QString table = dom.mid(start, dom.indexOf(QStringLiteral("</table>"), start) - start);
    // The lazy match ends each row at its own closing tag, and the dot has to cross line breaks
    // because a row may span several lines.
    const QRegularExpression rowPattern(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression cellPattern(QStringLiteral("<td([^>]*)>"));
    const QRegularExpression colspan(QStringLiteral("colspan=\"(\\d+)\""));
    const QRegularExpression rowspan(QStringLiteral("rowspan=\"(\\d+)\""));
    // A cell still reaching down: how many of the following rows it covers, and how many columns
    // it takes in each.
    struct Carry {
        int rowsLeft;
        int columns;
    };
    QList<Carry> carries;
    QList<int> widths;
    for (auto rows = rowPattern.globalMatch(table); rows.hasNext();) {
        const QString row = rows.next().captured(1);
        int width = 0;
        for (const Carry& carry : carries)
            width += carry.columns;
        QList<Carry> next;
        for (const Carry& carry : carries)
            if (carry.rowsLeft > 1)
                next.append({carry.rowsLeft - 1, carry.columns});
        // For example, a cell with rowspan 3 and colspan 2 adds 2 to its own row and leaves {2,
        // 2}; the next row adds 2 and keeps {1, 2}; the third adds 2 and drops it. Only td cells
        // count, and one without a colspan is one column wide.
        for (auto cells = cellPattern.globalMatch(row); cells.hasNext();) {
            const QString attributes = cells.next().captured(1);
            const auto c = colspan.match(attributes);
            const auto r = rowspan.match(attributes);
            const int columns = c.hasMatch() ? c.captured(1).toInt() : 1;
            width += columns;
            if (r.hasMatch() && r.captured(1).toInt() > 1)
                next.append({r.captured(1).toInt() - 1, columns});
        }
        // Replaced only after the row is done, so a cell is not counted twice in the row it starts
        // in.
        carries = next;
        widths << width;
    }
    return widths;
}

} // namespace

TEST(Vantrel2PagesBrowser, WrittenPagesReadBackInHeadlessChromium)
{
    LocaleScope japanese(QLocale::Japanese);
    QTemporaryDir folder;
    const QString lapFile = folder.filePath(QStringLiteral("event.lap"));
    ASSERT_TRUE(writeCp932(lapFile, lapFileText()));
    LoadedClass data;
    ASSERT_TRUE(data.root->FileControl()->LoadLapFile(lapFile)) << data.root->ErrorComment().toStdString();
    data.analyze();
    // The comma is put in after loading, so the analysis runs again before any output is made.
    data.root->ClassData("M21")->LapData(2)->SetClubName("Club, With Comma");
    data.analyze();

    auto html = data.root->HtmlControl();
    auto text = data.root->TextControl();
    // Every text is produced while this array is initialised, before the first file is written.
    const struct {
        const char* file;
        QString content;
    } outputs[] = {
        {"result.htm", html->OutputResult(data.results, {}, {}, "x-sjis")},
        {"analysis.htm", html->OutputAnalysis(data.analyzer, {}, "x-sjis")},
        {"leg.htm", html->OutputLegData(data.analyzer, {}, "x-sjis")},
        {"chart.htm", html->OutputChart(data.analyzer, "m21_?.png", "0,2")},
        {"macro.csv", text->OutputCsvBrenwickMacro(data.analyzer)},
        {"splits.csv", text->OutputCsvSplitsBrowser(data.analyzer)},
    };
    for (const auto& output : outputs)
        ASSERT_TRUE(writeCp932(folder.filePath(output.file), output.content)) << output.file;

    // Both CSVs come back from their files with every runner line as wide
    // as the header says, the comma in the club kept out of the columns.
    const QStringList macro = readCp932(folder.filePath("macro.csv")).split(CrLf, Qt::SkipEmptyParts);
    // One header and four runners; the empty part after a final line break is skipped.
    ASSERT_EQ(macro.size(), 1 + 4);
    // The split knows nothing of quotes, so a comma left in the club name, even a quoted one,
    // would give 13 fields instead of 12.
    for (const QString& line : macro)
        EXPECT_EQ(line.split(u',').size(), 6 + 6) << line.toStdString();
    const QStringList splits = readCp932(folder.filePath("splits.csv")).split(CrLf, Qt::SkipEmptyParts);
    ASSERT_EQ(splits.size(), 1 + 4);
    // Here the header is left out of the width check; each runner line has 10 fields.
    for (const QString& line : splits.mid(1))
        EXPECT_EQ(line.split(u',').size(), 5 + 5) << line.toStdString();

    // Without Chromium the test fails and names the remedy; it does not skip.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        << "tools/install-deps --test installs chromium";
    const QString analysis = headlessChromiumDom(folder.filePath("analysis.htm"));
    ASSERT_FALSE(analysis.isEmpty());
    EXPECT_TRUE(analysis.contains("春季大会")) << analysis.left(800).toStdString();
    EXPECT_TRUE(analysis.contains("ラップタイム"));
    // The browser hands back its parsed tree, in which text has <, & and > escaped. Had the name
    // been taken as markup, this exact sequence would not appear.
    EXPECT_TRUE(analysis.contains("あいうえおかきくけこ<br>&lt;&amp;&gt;ABCDEFG<br>HIJKL"))
        << "the name is text, broken into lines";
    const QList<int> widths = rowWidths(analysis, "lap");
    // The comparison below sizes its expected list from the widths found, so an empty list would
    // pass it; this bound rules out a table that was missed. Each row must then come to 11
    // columns, cells from above included.
    EXPECT_GT(widths.size(), 40);
    EXPECT_EQ(widths, QList<int>(widths.size(), 2 * 5 + 1));

    const QString leg = headlessChromiumDom(folder.filePath("leg.htm"));
    EXPECT_TRUE(leg.contains("レッグ長")) << leg.left(800).toStdString();
    EXPECT_TRUE(leg.contains("山田太")) << "short names in the rankings";
    EXPECT_FALSE(leg.contains("<&>"));

    const QString result = headlessChromiumDom(folder.filePath("result.htm"));
    EXPECT_TRUE(result.contains("あいうえおかきくけこ&lt;&amp;&gt;ABCDEFGHIJKL")) << result.left(800).toStdString();
    EXPECT_TRUE(result.contains("Ｍ２１"));
    const QString chart = headlessChromiumDom(folder.filePath("chart.htm"));
    // The question mark in the pattern "m21_?.png" has become 0, the first number of "0,2". No
    // image is written to the folder; the tag alone is checked.
    EXPECT_TRUE(chart.contains("<img src=\"m21_0.png\">") && chart.contains("上位平均相対")) << chart.toStdString();
}
