/*
 * Tests the written pages from both ends. A real headless Chromium reads a result page and a
 * compact page made straight from an HtmlPagesWorld, with no window involved. A raw line client on
 * a running server then reports a finish, and two page windows opened through the facade write it
 * into files. That second path needs its order: join, send the record, wait until the runner's
 * status has changed, then open the windows and click, because the pages show the data as it
 * stands when they are written.
 */
#include "FacadeOnServer.h"
#include "HtmlPagesWorld.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <function/publishing/HtmlPageFiles.h>
#include <function/publishing/frmOutputChtml.h>
#include <function/publishing/frmOutputHtml.h>
#include <data/main/clsClassData.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/HeadlessChromium.h>
#include <tests/support/RawLineClient.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(HtmlPagesBrowser, HeadlessChromiumReadsAWrittenPage)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    ASSERT_FALSE(chromium.isEmpty()) << "tools/install-deps --test installs chromium";
    HtmlPagesWorld world;
    world.joinFixture();
    QTemporaryDir pages;
    HtmlPageFiles files(pages.path());
    frmOutputHtml::WritePages(world.mainData(), {pages.path(), QStringLiteral("result_*.htm"), false, true}, files);
    ASSERT_EQ(files.failureCount(), 0);

    // The browser gets a profile folder of its own, removed with the test, so no settings or lock
    // of another Chromium on the machine can play in.
    QTemporaryDir profile;
    QProcess browser;
    browser.setProgram(chromium);
    browser.setArguments(
        headlessChromiumDumpArguments(profile.path(), pages.filePath(QStringLiteral("result_m21a.htm"))));
    browser.start();
    // Waits up to 90 seconds for the process to end, since the DOM is complete on standard output
    // once the browser has exited.
    ASSERT_TRUE(waitUntil([&] { return browser.state() == QProcess::NotRunning; }, 90000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    // The page declares Shift_JIS: the class name comes through as written.
    EXPECT_TRUE(dom.contains(QStringLiteral("【男子Ａ】"))) << dom.left(600).toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("山田 一郎")));
    // The name "A&B <x>" is text, serialised again with its entities, and
    // never an element.
    EXPECT_TRUE(dom.contains(QStringLiteral("A&amp;B &lt;x&gt;")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<x>")));

    // A compact page is no longer left to the browser's guess.
    HtmlPageFiles compact(pages.path());
    frmOutputChtml::WritePages(world.mainData(), {pages.path(), QString()}, compact);
    ASSERT_EQ(compact.failureCount(), 0);
    const QString compactDom = headlessChromiumDom(pages.filePath(QStringLiteral("m21a_l1.htm")));
    EXPECT_TRUE(compactDom.contains(QStringLiteral("<title>男子Ａ</title>"))) << compactDom.left(600).toStdString();
    EXPECT_TRUE(compactDom.contains(QStringLiteral("山田"))) << compactDom.left(600).toStdString();
}

namespace {

// Adds to the server fixture one step that both window types share: open, fill in the folder,
// press the write button.
class HtmlPagesEndToEnd : public FacadeOnServer {
protected:
    HtmlPagesEndToEnd() : FacadeOnServer(QStringLiteral("HtmlPagesTest")) {}

    // Opens a page window through the facade and writes into the folder.
    template <typename Window>
    void writeThrough(void (clsVezuvuStandardFunction::*show)(), const QString& folder)
    {
        ((*m_facade).*show)();
        // A window closed with deleteLater stays a child of the main form until its DeferredDelete
        // event is delivered. Sending these now keeps findChildren from counting one that is on
        // its way out.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<Window*> open = m_mainForm.findChildren<Window*>();
        ASSERT_EQ(open.size(), 1);
        open.constFirst()->template findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(folder);
        open.constFirst()->template findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    }
};

} // namespace

TEST_F(HtmlPagesEndToEnd, AStationsResultReachesThePages)
{
    ASSERT_TRUE(join());
    const clsRunnerData* runner = runnerOut();
    ASSERT_NE(runner, nullptr);
    // ID and name are copied before the record is sent, and the runner is looked up again by ID
    // later, so nothing rests on the pointer outliving the update.
    const qint32 id = runner->ID();
    const QString name = runner->Namae();
    // The finish clock has to agree with the elapsed time sent beside it: a start at 10:00:00 plus
    // 45 * 60 seconds gives 10:45:00.
    const QString finish = CbasGeneral::FormatTime(
        TimeValue::fromSeconds(runner->StartTime().roundedSeconds() + 45 * 60), QStringLiteral("hh:nn:ss"));

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    station.send(QStringLiteral("ChangeData:%1;自動計時データ,%2,,0:45:00,%3;")
                     .arg(station.machineNum())
                     .arg(id)
                     .arg(finish));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return mainData().RunnerData(id)->Status() != rdsNoRet; }));

    QTemporaryDir folder;
    writeThrough<frmOutputHtml>(&clsVezuvuStandardFunction::ShowSaveResultHtml, folder.path());
    writeThrough<frmOutputChtml>(&clsVezuvuStandardFunction::ShowSaveResultChtml, folder.path());

    const auto written = filesIn(folder.path());
    const QString stem = mainData().RunnerData(id)->ClassData()->Hankaku();
    ASSERT_TRUE(written.count(QStringLiteral("result_") + stem + QStringLiteral(".htm")));
    ASSERT_TRUE(written.count(stem + QStringLiteral("_l1.htm")));
    const QString page = Cp932::decode(written.at(QStringLiteral("result_") + stem + QStringLiteral(".htm")));
    EXPECT_TRUE(page.contains(name)) << page.toStdString();
    // The time 45'00" stands in the page source with both marks escaped, so the raw text is
    // searched for the entities.
    EXPECT_TRUE(page.contains(QStringLiteral("45&#39;00&quot;")));
    const QString compact = Cp932::decode(written.at(stem + QStringLiteral("_l1.htm")));
    // Compact lines turn blanks into other characters, so the padding added by the fitting to 10
    // columns has to be trimmed before the search.
    EXPECT_TRUE(compact.contains(CbasGeneral::AlignByteWidth(CbasGeneral::RemoveSpaces(name), 10, false, true)
                                     .trimmed()));
    EXPECT_TRUE(compact.contains(QStringLiteral("45:00")));
    for (const auto& [file, bytes] : written) {
        SCOPED_TRACE(file.toStdString());
        const QString text = Cp932::decode(bytes);
        EXPECT_FALSE(text.contains(QChar(0xFFFD)));
        EXPECT_EQ(Cp932::encode(text), bytes);
    }
}
