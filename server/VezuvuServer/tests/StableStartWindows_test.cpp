#include <common/Cp932.h>
#include <system/network/MainLineMessage.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>
#include <tests/support/VirtualDisplay.h>
#include <tests/support/XWindowManager.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

const QString ErrorTitle = QStringLiteral("エラー");
const QString ConsoleTitle = QStringLiteral("クライアント - Vezuvu for Windows");
// The console's start-up window, gone once it has joined the server.
const QString ConsoleStartUpTitle = QStringLiteral("Vezuvu for Windows");

// The real server program on a copy of the sample event whose journal's
// last record was being written when the power went (the server mends it
// and says so in a notice kept above its windows), its windows on an X
// display of the test's own under a window manager stand-in.
class StableStartWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (display.display().isEmpty())
            GTEST_SKIP() << "no X display: " << display.why().toStdString();
        manager = std::make_unique<XWindowManager>(display.display());
        if (!manager->manages())
            GTEST_SKIP() << manager->why().toStdString();
        server.copySampleEvent();
        const QString journal = server.file(QStringLiteral("Change.dat"));
        TestFiles::writeBytes(journal, TestFiles::readBytes(journal)
                                           + TestFiles::utf16WithMark(QStringLiteral("メモ,途中")).mid(2));
        server.setDisplay(display.display());
    }

    VirtualDisplay display;
    std::unique_ptr<XWindowManager> manager;
    ConfigDirScope config;
    ServerProcess server;
};

// 安定モード as the start menu starts it, on an event whose journal's last
// write was cut short and is mended, under a window manager that brings
// every new window to the front: once the console the server starts has
// joined and shows, the notice is the window in front, not behind the
// console.
TEST_F(StableStartWindows, AFileNoticeStaysInFrontOfTheConsoleTheServerStarts)
{
    server.setOptions({QStringLiteral("-a"), QStringLiteral("-m")});
    ASSERT_TRUE(server.start()) << server.why().toStdString();

    // The windows are read again only when the manager has seen them change:
    // a machine running other tests beside this one leaves the display server
    // little time, and reading it every few milliseconds took that from the
    // console's start-up.
    QStringList shown;
    quint64 seen = 0;
    const bool up = ServerProcess::waitFor(
        [&] {
            const quint64 changes = manager->changes();
            if (changes == seen)
                return false;
            seen = changes;
            shown = XWindowManager::shownTitles(display.display());
            return shown.contains(ErrorTitle) && shown.contains(ConsoleTitle) && !shown.contains(ConsoleStartUpTitle);
        },
        90000);
    ASSERT_TRUE(up) << "in sight: " << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.value(0), ErrorTitle) << "in sight, the front first: " << shown.join(u'|').toStdString();
}

// A start where the journal's notice comes first and the start list, saved
// as UTF-8, asks next, under a window manager: the question is the window
// in front and has the keyboard, not the notice kept above the others. A
// station that knocks while it waits is not turned away: it is answered
// nothing, and once the operator reads nothing (Escape) it joins the
// event, served without the list, whose refusal then stands in front.
TEST_F(StableStartWindows, TheQuestionIsInFrontAndAStationKnockingMeanwhileJoinsOnceItIsAnswered)
{
    const QString list = server.file(QStringLiteral("Startlist.dat"));
    TestFiles::writeBytes(list, Cp932::decode(TestFiles::readBytes(list)).toUtf8());

    const QString question = QStringLiteral("Startlist.dat の読み方");
    constexpr unsigned long EscapeKey = 0xff1b; // XK_Escape
    RawLineClient station;
    QStringList shownAsked;
    QString activeAsked;
    bool knocked = false;
    qsizetype answeredWhileAsked = -1;
    bool answered = false;
    quint64 seen = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const quint64 changes = manager->changes();
        if (answered || changes == seen)
            return;
        seen = changes;
        const QStringList shown = XWindowManager::shownTitles(display.display());
        if (!shown.contains(question))
            return;
        shownAsked = shown;
        activeAsked = XWindowManager::activeTitle(display.display());
        knocked = station.connectTo(server.port());
        station.send(QStringLiteral("Connect:knocker"));
        station.send(QStringLiteral("RequestInitDataSize:"));
        QCoreApplication::processEvents();
        answeredWhileAsked = station.messages().size();
        answered = XWindowManager::pressKey(display.display(), EscapeKey);
    });
    watch.start(20);
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    watch.stop();
    EXPECT_EQ(shownAsked.value(0).toStdString(), question.toStdString()) << "in sight, the front first: " << shownAsked.join(u'|').toStdString();
    EXPECT_TRUE(shownAsked.contains(ErrorTitle)) << shownAsked.join(u'|').toStdString();
    EXPECT_EQ(activeAsked.toStdString(), question.toStdString());
    EXPECT_TRUE(knocked);
    EXPECT_EQ(answeredWhileAsked, 0);

    ASSERT_TRUE(station.waitForMessage(QStringLiteral("InitDataSize:")));
    station.sendClientType(VEZUVU_MAINDATA, QStringLiteral("Raw"));
    ASSERT_TRUE(station.waitForMessage(QStringLiteral("InitDataFinish:"))) << station.messages().join(u'\n').toStdString();
    EXPECT_TRUE(station.messages().contains(QStringLiteral("StartList:"))) << station.messages().join(u'\n').toStdString();
    QStringList shown;
    const bool refusalInFront = ServerProcess::waitFor([&] {
        shown = XWindowManager::shownTitles(display.display());
        return shown.value(0) == ErrorTitle && !shown.contains(question);
    });
    EXPECT_TRUE(refusalInFront) << "in sight: " << shown.join(u'|').toStdString();
}

// A start where the journal's notice, kept above the server's windows, comes
// first, and the start list is found only as Startlist.csv: the box that asks
// whether to take it is the window in front, with the keyboard, not under
// the notice, which it blocks while it asks; once answered (Escape: no) the
// folder is served and the notice is in front again.
TEST_F(StableStartWindows, TheConfirmationOfAStartListFoundAsCsvIsInFrontOfTheNotice)
{
    ASSERT_TRUE(QFile::rename(server.file(QStringLiteral("Startlist.dat")), server.file(QStringLiteral("Startlist.csv"))));

    const QString box = QStringLiteral("確認");
    constexpr unsigned long EscapeKey = 0xff1b; // XK_Escape
    QStringList shownAsked;
    QString activeAsked;
    bool answered = false;
    quint64 seen = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const quint64 changes = manager->changes();
        if (answered || changes == seen)
            return;
        seen = changes;
        const QStringList shown = XWindowManager::shownTitles(display.display());
        const QString active = XWindowManager::activeTitle(display.display());
        if (!shown.contains(box) || !shown.contains(ErrorTitle) || active != box)
            return;
        shownAsked = shown;
        activeAsked = active;
        answered = XWindowManager::pressKey(display.display(), EscapeKey);
    });
    watch.start(20);
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    watch.stop();
    EXPECT_EQ(shownAsked.value(0).toStdString(), box.toStdString())
        << "in sight, the front first: " << shownAsked.join(u'|').toStdString();
    EXPECT_EQ(activeAsked.toStdString(), box.toStdString());
    QStringList shown;
    const bool noticeInFront = ServerProcess::waitFor([&] {
        shown = XWindowManager::shownTitles(display.display());
        return shown.value(0) == ErrorTitle && !shown.contains(box);
    });
    EXPECT_TRUE(noticeInFront) << "in sight: " << shown.join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(server.file(QStringLiteral("Startlist.csv")))) << "answered no: the list keeps its name";
}

} // namespace
