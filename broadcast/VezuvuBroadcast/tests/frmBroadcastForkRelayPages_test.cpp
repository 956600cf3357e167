/*
 * Checks the two HTML layouts made from the fork relay standings, one for print and one for the
 * web. The fixture fills a small relay, sets results and opens the window whose standings both
 * layouts are written from. One test compares the bytes with golden files, one checks the text
 * cuts and file names alone, and the last loads the pages in Chromium to measure column widths and
 * read the cells.
 */
#include "ForkRelayBrowser.h"
#include "ForkRelayWorld.h"

#include <broadcast/VezuvuBroadcast/frmBroadcastForkRelay.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastForkRelayPages.h>
#include <common/Cp932.h>
#include <tests/support/SourceTree.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The folder comes from a macro set by the build and is resolved against the source tree, so the
// working directory does not matter.
QString goldenPath(const QString& name)
{
    return QDir(SourceTree::path(QStringLiteral(VEZUVU_FORKRELAY_GOLDEN))).filePath(name);
}

// Compares with the golden file; VEZUVU_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const QString& name, const QByteArray& bytes)
{
    const QString path = goldenPath(name);
    // Any value counts, even an empty one. In this mode nothing is compared, so the test says
    // nothing about the pages.
    if (qEnvironmentVariableIsSet("VEZUVU_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return;
    }
    QFile golden(path);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = golden.readAll();
    // The decoded comparison comes first because its failure message is readable; the byte
    // comparison then catches differences that decoding would hide.
    EXPECT_EQ(Cp932::decode(bytes).toStdString(), Cp932::decode(expected).toStdString());
    EXPECT_EQ(bytes, expected) << "byte for byte";
}

// Four teams of one class: one running with a name to escape and cut and
// a runner whose name code page 932 cannot hold, one two legs on, one
// disqualified and one with a runner who did not start.
class ForkRelayPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fourth field is the team number and the last one the leg. Team 10 has two runners on
        // leg 1, which gives it a second row in the web table.
        world.joinRelay({"101,\xF0\xA0\xAE\xB7田花子さん,G,10,R&D <Tokyo> Club,1", "102,山田　太郎,G,10,x,1",
                         "103,佐藤 次郎,G,10,x,2", "201,鈴木一郎,G,20,森の会,1", "202,高橋三郎,G,20,x,2",
                         "301,伊藤四郎,G,30,川の会,1", "401,渡辺五郎,G,40,山の会,1"});
        // Runners 102 and 103 get no result and stay out. The results go in before the window is
        // made, since the tests read its standings without asking for a refresh.
        world.setResult(101, "0:40:00");
        world.setResult(201, "0:45:00");
        world.setResult(202, "1:20:00");
        world.setResult(301, "DNS");
        world.setResult(401, "DISQ");
        context.mainData = &world.mainData();
        window = std::make_unique<frmBroadcastForkRelay>(context);
    }
    // The reference belongs to the window and is valid only as long as it lives.
    const ForkRelayStandings& standings() const { return window->Standings(); }

    ForkRelayWorld world;
    BroadcastViewContext context;
    // Declared last, so it is destroyed before the context and the world it works on.
    std::unique_ptr<frmBroadcastForkRelay> window;
};

TEST_F(ForkRelayPagesTest, BothLayoutsAreWrittenLineForLine)
{
    ASSERT_EQ(standings().teams.size(), 4);
    const QByteArray print = ForkRelayPages::Bytes(ForkRelayPages::PrintLines(standings()));
    const QByteArray web = ForkRelayPages::Bytes(ForkRelayPages::WebLines(standings()));
    expectGolden(QStringLiteral("forkrelay_print.htm"), print);
    expectGolden(QStringLiteral("forkrelay_web.htm"), web);

    // Blanks are dropped before the cut: R&D<Tokyo> is exactly ten characters. Escaping first
    // would make the cut count the letters of the entities.
    EXPECT_TRUE(print.contains("R&amp;D&lt;Tokyo&gt;<")) << "cut to ten characters, then escaped";
    // 134071 is U+20BB7 in decimal. A character code page 932 lacks is written as a numeric
    // reference, and it counts as one of the five.
    EXPECT_TRUE(print.contains("&#134071;" + Cp932::encode(QStringLiteral("田花子さ<")))) << "five characters";
    EXPECT_FALSE(print.contains('?')) << "nothing lost to the code page";
    EXPECT_TRUE(web.contains("(10) R&amp;D &lt;Tokyo&gt; Club</td>"));
    // Equal counts mean that every line feed has a carriage return before it.
    EXPECT_EQ(print.count("\r\n"), print.count('\n')) << "CR LF only";
}

TEST(ForkRelayPageTexts, CutsCountCharactersNotUnits)
{
    struct Row {
        const char* name;
        QString text;
        int count;
        QString cut;
    };
    // One character, but two UTF-16 units in a QString. In the fourth row a cut by units would
    // keep only the first half of the pair.
    const QString kichi = QString::fromUtf8("\xF0\xA0\xAE\xB7");
    const Row rows[] = {
        {"shorter than the cut", QStringLiteral("山田"), 5, QStringLiteral("山田")},
        {"cut", QStringLiteral("abcdefg"), 5, QStringLiteral("abcde")},
        {"a character beyond the basic plane counts once", kichi + QStringLiteral("田花子さん"), 5,
         kichi + QStringLiteral("田花子さ")},
        {"and is never halved", QStringLiteral("abcd") + kichi, 5, QStringLiteral("abcd") + kichi},
        {"empty", QString(), 10, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ForkRelayPages::LeftCharacters(row.text, row.count), row.cut);
    }
    // The slashes and dots are dropped, so a class name cannot lead into another folder. An empty
    // name leaves just the extension.
    EXPECT_EQ(ForkRelayPages::FileName(QStringLiteral("M21/../A")), "M21A.htm");
    EXPECT_EQ(ForkRelayPages::FileName(QString()), ".htm");
}

TEST_F(ForkRelayPagesTest, ABrowserShowsTheColumnsAtTheirWidthsAndTheCellsInPlace)
{
    // A missing browser fails the test; it is not skipped.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        << "tools/install-deps --test installs chromium";
    QTemporaryDir folder;
    const QString print = folder.filePath(QStringLiteral("print.htm"));
    const QString web = folder.filePath(QStringLiteral("web.htm"));
    for (const auto& [path, lines] : {std::pair{print, ForkRelayPages::PrintLines(standings())},
                                      std::pair{web, ForkRelayPages::WebLines(standings())}}) {
        // The file is closed at the end of each pass, so the page is complete on disk before the
        // browser opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ForkRelayPages::Bytes(lines));
    }

    // Widths of the spans of the first line: 1 cm, 6 cm, then per leg
    // 3.1 cm with its 0.5 mm border and 1.9 cm (96 px an inch).
    const QString widths = measuredInChromium(
        print, QStringLiteral("var s = document.querySelector('div').querySelectorAll('span'); var w = [];"
                              "for (var i = 0; i < s.length; ++i) w.push(s[i].getBoundingClientRect().width);"
                              "return w.join(',') + '|' + s[1].textContent + '|' + s[2].textContent;"));
    // The script joins the widths with commas and adds the team and first runner after bars, hence
    // three parts.
    const QStringList parts = widths.split(u'|');
    ASSERT_EQ(parts.size(), 3) << widths.toStdString();
    EXPECT_EQ(parts[1], "森の会");
    EXPECT_EQ(parts[2], "鈴木一郎");
    const QStringList shown = parts[0].split(u',');
    // CSS counts 96 pixels to the inch, so a centimetre is about 37.8. The 0.05 cm border is about
    // 1.9 pixels, more than the tolerance of 1.5 below, so a lost border is noticed.
    const double cm = 96 / 2.54;
    const double expected[] = {1 * cm, 6 * cm, 3.1 * cm + 0.05 * cm, 1.9 * cm, 3.1 * cm + 0.05 * cm, 1.9 * cm};
    // Two spans for rank and team, then two for each of the two legs.
    ASSERT_EQ(shown.size(), 6) << widths.toStdString();
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(shown[i].toDouble(), expected[i], 1.5) << "span " << i;

    // The web table: the team, its result and each leg's runner, class and
    // time in their cells, the columns of one leg one under another.
    const QString cells = measuredInChromium(
        web, QStringLiteral("var r = document.querySelectorAll('tr'); var t = [];"
                            "for (var i = 0; i < 5; ++i) { var c = []; for (var j = 0; j < r[i].cells.length; ++j)"
                            "c.push(r[i].cells[j].textContent.trim()); t.push(c.join('/')); }"
                            "var same = r[1].cells[5].getBoundingClientRect().left == r[3].cells[5].getBoundingClientRect().left;"
                            "return t.join('|') + '|' + same;"));
    // The team's result stands in its second row. Team 20 has no further runner there, while team
    // 10 shows the other runner of leg 1. Runners still out have an empty time.
    EXPECT_EQ(cells,
              "/チーム名/１区間/２区間"
              "|1/(20) 森の会/鈴木一郎/R/0:45:00/高橋三郎/R/1:20:00"
              "|/1:20:00//"
              "|2/(10) R&amp;D &lt;Tokyo&gt; Club/\xF0\xA0\xAE\xB7田花子さん/R/0:40:00/佐藤次郎/R/"
              "|/0:40:00/山田太郎/R//"
              "|true");
}

} // namespace
