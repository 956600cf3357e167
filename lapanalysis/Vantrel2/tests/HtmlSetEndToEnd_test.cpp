// The whole set written from a lap file of two classes on one course, then
// read back as a reader would: headless Chromium opens the index page, and
// every image a chart page names is loaded.

#include "HtmlSetFixture.h"

#include <tests/support/HeadlessChromium.h>

#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Vantrel2;
using namespace Vantrel2HtmlSetFixture;

namespace {

QStringList captures(const QString& text, const QString& pattern)
{
    QStringList found;
    for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace

TEST(Vantrel2HtmlSetEndToEnd, TwoClassesOnOneCourseReadBackInTheBrowser)
{
    HtmlSetData data;
    // Only the two classes of course 1.
    ASSERT_TRUE(data.load(lapFileLinesWithoutM35().join(CrLf))) << data.root->ErrorComment().toStdString();

    HtmlSetArgs a;
    a.indexFile = "index.htm";
    a.resultFile = "*_r.htm";
    a.analysisFile = "*_a.htm";
    a.legDataFile = "*_l.htm";
    a.chartFile = "*_c.htm";
    a.chartOption = "0,1,2";
    a.lap1File = "laps.lap";
    a.lap2File = "laps.lxm";
    a.activeXFile = "viewer.htm";
    a.activeXAddress = "http://example.jp/laps.lxm";
    a.resultIncludeCourse = true;
    a.chartIncludeCourse = true;
    ASSERT_TRUE(data.run(a)) << data.root->ErrorComment().toStdString();

    for (const char* name : {"m21_r.htm", "w21_r.htm", "m21_w21_r.htm", "m21_a.htm", "w21_a.htm", "m21_l.htm",
                             "w21_l.htm", "m21_c.htm", "w21_c.htm", "viewer.htm", "laps.lap", "laps.lxm"})
        EXPECT_TRUE(data.exists(name)) << name;

    // Every image a chart page names lies beside it and loads.
    int images = 0;
    for (const QString& page : data.written().filter("_c.htm")) {
        const QStringList sources = captures(data.read(page), "<img src=\"([^\"]+)\"");
        EXPECT_EQ(sources.size(), 3) << page.toStdString();
        for (const QString& source : sources) {
            QImage image;
            EXPECT_TRUE(image.load(data.file(source), "PNG")) << source.toStdString();
            EXPECT_GT(image.width(), 100);
            ++images;
        }
    }
    EXPECT_GE(images, 6);

    const QString dom = headlessChromiumDom(data.file("index.htm"));
    ASSERT_FALSE(dom.isEmpty()) << "headless Chromium did not run";
    EXPECT_TRUE(dom.contains("春季大会")) << dom.left(800).toStdString();
    EXPECT_TRUE(dom.contains("成績") && dom.contains("チャート") && dom.contains("didiva２用データ"));
    EXPECT_TRUE(dom.contains("&lt;scrip")) << "the winner's name as text";
    EXPECT_FALSE(dom.contains("<scrip"));
    const QStringList links = captures(dom, "href=\"([^\"]+)\"");
    EXPECT_GE(links.size(), 10);
    for (const QString& link : links) {
        SCOPED_TRACE(link.toStdString());
        EXPECT_TRUE(data.exists(QUrl::fromPercentEncoding(link.toUtf8())));
    }
}
