// Every page and text of one small analysed class, byte for byte against
// the texts kept in data/pages (UTF-8 there, CR LF as written). Setting
// VANTREL2_WRITE_GOLDEN rewrites them from the outputs, to be read over
// before they are committed.

#include "PagesFixture.h"

#include <lapanalysis/Vantrel2/clsHtmlControl.h>
#include <tests/support/SourceTree.h>

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Vantrel2;
using namespace Vantrel2PagesFixture;

namespace {

// A golden file that cannot be opened yields a marker text and not an empty string, so an output
// that came out empty still fails against a missing file.
QString golden(const QString& name)
{
    QFile file(SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/pages/")) + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing golden file)");
}

// Opened without the Text flag, so the CR LF of the outputs reaches the disk unchanged on each
// platform. A file that cannot be opened is passed over here; the comparison that follows in the
// same round reports it.
void writeGolden(const QString& name, const QString& text)
{
    QFile file(SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/pages/")) + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

} // namespace

TEST(Vantrel2PagesGolden, EveryOutputOfTheFixtureClass)
{
    LocaleScope japanese(QLocale::Japanese);
    LoadedClass data;
    // The assertion leaves the test on a failed load, because analyzer and results are still null
    // then and the outputs below take both.
    ASSERT_TRUE(data.load()) << data.root->ErrorComment().toStdString();
    auto html = data.root->HtmlControl();
    auto text = data.root->TextControl();
    ASSERT_TRUE(html && text);

    // The outputs are kept as calls and run one by one in the loop, so each runs under the trace
    // of its own file name and under the locale in force at that moment.
    const struct {
        const char* file;
        std::function<QString()> output;
    } rows[] = {
        {"result.htm", [&] { return html->OutputResult(data.results, "<a href=\"index.htm\">top</a><hr>", "lap.css", "x-sjis"); }},
        {"analysis.htm", [&] { return html->OutputAnalysis(data.analyzer, "lap.css", "x-sjis"); }},
        {"legdata_ja.htm", [&] { return html->OutputLegData(data.analyzer, "", "x-sjis"); }},
        {"legdata_en.htm",
         [&] {
             // Lives for this one call: the page is built before the scope ends, and its
             // destructor puts Japanese back for the rows that follow.
             LocaleScope english(QLocale::English);
             return html->OutputLegData(data.analyzer, "", "x-sjis");
         }},
        {"chart.htm", [&] { return html->OutputChart(data.analyzer, "m21_?.png", "0,1,5"); }},
        {"viewer.htm", [&] { return html->OutputActiveXPage("http://example.jp/laps/m21.lxm?a=1&b=\"2\""); }},
        {"mail.txt", [&] { return text->OutputTextMail(data.analyzer); }},
        {"result.txt", [&] { return text->OutputTextResult(data.results); }},
        {"macro.csv", [&] { return text->OutputCsvBrenwickMacro(data.analyzer); }},
        {"splitsbrowser.csv", [&] { return text->OutputCsvSplitsBrowser(data.analyzer); }},
    };
    const bool write = qEnvironmentVariableIsSet("VANTREL2_WRITE_GOLDEN");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString actual = row.output();
        if (write)
            writeGolden(row.file, actual);
        // With the variable set, the file just written is read back here, so a failed write or a
        // text that does not survive UTF-8 still shows.
        EXPECT_EQ(actual.toStdString(), golden(row.file).toStdString());
    }
}
