/*
 * Follows one card read from a station through a real server to the fork relay view and the two
 * HTML pages saved from it. The fixture adds the relay columns to the event's start list, so the
 * program loads teams it can rank. The test waits for the joined event, picks the relay class,
 * lets a station send a time for team 2, and waits until the standings turn round. It then saves
 * both pages and measures them in headless Chromium, so the check covers what a browser lays out
 * and not only the file text.
 */
#include "BroadcastProgramTest.h"
#include "ForkRelayBrowser.h"

#include <broadcast/VezuvuBroadcast/basBroadcastMain.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastForkRelay.h>
#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <platform/clock/ProgramClock.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/frmNetworkClient.h>
#include <tests/support/EventFileText.h>
#include <tests/support/LoopbackLine.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The commentary program on the real server, with a copy of the sample
// event whose start list carries the fork relay options: class "FR", team
// 1 of runners 1001 and 1002, team 2 of 1003 and 1004, one leg each.
class ForkRelayEndToEnd : public BroadcastProgramTest {
protected:
    void changeEvent() override
    {
        const QString path = m_server.file(QStringLiteral("Startlist.dat"));
        QStringList lines = readEventFileText(path).split(QStringLiteral("\r\n"));
        // Too few lines would mean that the file was not read or not split at its line breaks, and
        // the loop would then add no options.
        ASSERT_GT(lines.size(), 5);
        // Keyed by runner ID as text, the first field of a start list line; the values are class,
        // team code, team name and leg, in the order of the header added below.
        const QMap<QString, QString> options{{"1001", "FR,1,チーム一,1"},
                                             {"1002", "FR,1,チーム一,2"},
                                             {"1003", "FR,2,チーム二,1"},
                                             {"1004", "FR,2,チーム二,2"}};
        for (int i = 0; i < lines.size(); ++i) {
            // The empty piece after a final line break stays empty, so joining the lines again
            // ends the file as before.
            if (lines[i].isEmpty())
                continue;
            if (i == 0)
                lines[i] += QStringLiteral(",フォークリレークラス,フォークリレーチームコード,フォークリレーチーム名,フォークリレー区間");
            else
                lines[i] += u',' + options.value(lines[i].section(u',', 0, 0), QStringLiteral(",,,"));
        }
        TestFiles::writeBytes(path, TestFiles::utf16WithMark(lines.join(QStringLiteral("\r\n"))));
    }
    // The team codes in the order of the standings, leader first.
    QList<qint32> codes(const frmBroadcastForkRelay& view)
    {
        QList<qint32> codes;
        for (const auto& entry : view.Standings().teams)
            codes << entry.team->TeamCode;
        return codes;
    }
    // Clicks a button whose save dialog the commentator answers with a
    // folder for the name offered.
    static void saveWith(QToolButton* button, const QString& path)
    {
        // The timer is set before the click because the click does not return while the modal
        // dialog is open; the dialog's own event loop runs the lambda. The path is captured by
        // value.
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "HTML出力");
            // The name offered stays: the class name and ".htm".
            dialog->setDirectory(QFileInfo(path).path());
            EXPECT_EQ(dialog->selectedFiles().value(0), path);
            // QFileDialog declares accept as protected, so it is called by name through the meta
            // object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(ForkRelayEndToEnd, ACardReadMovesATeamAndBothPagesShowIt)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // Being connected is not enough: runner 1004, the last relay runner, must have arrived too
    // before teams are looked at.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return window().StatusText().startsWith(QStringLiteral("サーバに接続中")) && data().IsIDExist(1004);
    })) << window().StatusText().toStdString();
    // Runner 1003 has to start without a result, so that the card sent later is what moves the
    // team.
    ASSERT_TRUE(data().RunnerData(1003)->Result().isEmpty());

    window().findChild<QAction*>("mnuForkRelay")->trigger();
    auto* view = qobject_cast<frmBroadcastForkRelay*>(window().Views().last());
    ASSERT_NE(view, nullptr);
    auto* tabs = view->findChild<QTabBar*>("tabClass");
    // One tab for the relay class and one with an empty name, for the runners whose option fields
    // are empty.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "FR") << "runner 1001 comes first";
    EXPECT_EQ(tabs->tabText(1), "");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(view->SelectedClass(), "");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    ASSERT_EQ(view->SelectedClass(), "FR");
    EXPECT_EQ(codes(*view), (QList<qint32>{1, 2}));

    // A station reads the card of team 2's first runner.
    ASSERT_NO_FATAL_FAILURE(joinStation());
    // The goal time is the start plus the running time, so the two times in the record agree.
    const TimeValue start = data().RunnerData(1003)->StartTime();
    const QString goal = CbasGeneral::FormatTime(start + TimeValue::fromHms(0, 38, 12), QStringLiteral("h:nn:ss"));
    sendFromStation(QStringLiteral("自動計時データ,1003,,0:38:12,%1").arg(goal));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return codes(*view) == QList<qint32>{2, 1}; }));
    EXPECT_EQ(view->Grid().text(2, 4), "0:38:12");
    EXPECT_EQ(view->Grid().text(2, ForkRelayGrid::Rank), "1");

    QTemporaryDir folder;
    // Two folders, because both buttons offer the same file name, FR.htm.
    ASSERT_TRUE(QDir(folder.path()).mkpath("print") && QDir(folder.path()).mkpath("web"));
    const QString print = folder.filePath(QStringLiteral("print/FR.htm"));
    const QString web = folder.filePath(QStringLiteral("web/FR.htm"));
    saveWith(view->findChild<QToolButton*>("cmdFile"), print);
    saveWith(view->findChild<QToolButton*>("Command1"), web);
    // Saving a second time to the same path covers a file that already exists.
    saveWith(view->findChild<QToolButton*>("Command1"), web);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'|').toStdString();
    ASSERT_TRUE(QFile::exists(print));
    ASSERT_TRUE(QFile::exists(web)) << QDir(folder.path()).entryList(QDir::Files).join(u' ').toStdString();

    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty());
    // The probe gives the rounded widths of the first two spans of the first div, then the texts
    // of spans 1 to 3: team, runner and time.
    const QString columns = measuredInChromium(
        print, QStringLiteral("var s = document.querySelector('div').querySelectorAll('span');"
                              "return Math.round(s[0].getBoundingClientRect().width) + ','"
                              "+ Math.round(s[1].getBoundingClientRect().width) + ',' + s[1].textContent + ','"
                              "+ s[2].textContent + ',' + s[3].textContent;"));
    EXPECT_EQ(columns, "38,227,チーム二,村上太郎,0:38:12");
    const QString cells = measuredInChromium(
        web, QStringLiteral("var c = document.querySelectorAll('tr')[1].cells; var t = [];"
                            "for (var j = 0; j < c.length; ++j) t.push(c[j].textContent.trim()); return t.join('/');"));
    // The slash at the end comes from an empty last cell, after the class of the team's second
    // runner.
    EXPECT_EQ(cells, "1/(2) チーム二/村上太郎/M20A/0:38:12/小林七海/W20A/");
}

} // namespace
