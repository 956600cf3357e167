/*
 * Drives the client's main window from both ends: a fake main line feeds it data and a fake
 * function library notes its calls. Most tests call load() and then join(), which pushes an event
 * through m_line into m_data and on to the window, and then read the widgets, the records sent or
 * the calls noted. Whatever the load itself must find is set before load(); m_now can be moved at
 * any time.
 */
#include "FakeConsoleFunction.h"

#include <console/frmMain.h>

#include <console/screen/clsMainGridControl.h>
#include <console/screen/clsPanelControl.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The main window on a client's model of a small event held by a fake main
// line, with the program clock set by the test.
class frmMainStatusTest : public ::testing::Test {
protected:
    // The clock source captures this and reads m_now when it is called, so a test moves the
    // program's time by assigning m_now.
    frmMainStatusTest()
    {
        ProgramClock::setSystemTimeSource([this] { return m_now; });
        m_fake = FakeMainLine::install(m_line);
        m_data.setNetworkSystem(&m_line);
        m_data.setErrorSystemObject(&m_error);
        m_dataReceiver = m_data.NewReceiver(QStringLiteral("test"));
        m_networkReceiver = m_line.NewReceiver(QStringLiteral("test"));
        m_privateReceiver = m_events.NewReceiver(QStringLiteral("test"));
    }
    // The window goes first because it holds raw pointers to the receivers released next. The
    // clock source is emptied because its lambda would otherwise read m_now of a destroyed
    // fixture.
    ~frmMainStatusTest() override
    {
        m_window.reset();
        m_dataReceiver->Release();
        m_networkReceiver->Release();
        m_privateReceiver->Release();
        m_data.setNetworkSystem(nullptr);
        ProgramClock::setSystemTimeSource({});
    }
    // m_window is null until this has run, so it comes before join() and any look at a widget.
    void load()
    {
        m_window = std::make_unique<frmMain>();
        frmMain::Objects objects;
        objects.function = &m_function;
        objects.config = &m_config;
        objects.events = &m_events;
        objects.error = &m_error;
        objects.network = m_fake;
        objects.dataReceiver = m_dataReceiver.get();
        objects.networkReceiver = m_networkReceiver.get();
        objects.privateReceiver = m_privateReceiver.get();
        // Points into m_data, which therefore has to outlive the window.
        objects.mainData = &m_data.MainDataObject();
        objects.clientMode = true;
        objects.connected = [this] { return m_fake->connected; };
        objects.programFolder = m_folder.path();
        objects.openUrl = [this](const QUrl& url) {
            m_opened << url.toLocalFile();
            return true;
        };
        objects.missingFile = [this](const QString& text) { m_told << text; };
        m_window->Load(objects);
        m_window->show();
        QCoreApplication::processEvents();
    }
    // The event of 2026/11/15 arrives and the line comes up.
    void join(const QStringList& journal = {})
    {
        // The runner names class M21, so the class list goes in before the start list. In both,
        // the first string holds the column headings.
        m_line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        m_line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,パンチ方式,コース番号"),
                                                 QStringLiteral("M21,Ｅカード,1")});
        m_line.RaiseStartListArrival(QStringList{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前"),
                                                 QStringLiteral("101,M21,10:00:00,500101,走者")});
        // The journal strings travel in the same batch, so a confirmation passed in them reaches
        // the model before the line comes up.
        m_line.RaiseChangeDataArrival(
            QStringList{QStringLiteral("Version,1"), QStringLiteral("大会データ,大会,2026/11/15,,,")} + journal, 0);
        // Set before the signal: the window's connected callback reads this flag, and a handler of
        // the connect would otherwise still find the line down.
        m_fake->connected = true;
        m_line.RaiseNetworkConnect();
        QCoreApplication::processEvents();
    }
    // isHidden asks about the widget's own state, while isVisible would also be false when just a
    // parent is hidden.
    bool checkListShown() const { return !m_window->checkList()->isHidden(); }
    void confirm() { static_cast<QToolButton*>(m_window->checkListConfirm())->click(); }
    QStringList sentRecords() const { return m_fake->sentRecords(); }

    ConfigDirScope m_dir;
    QTemporaryDir m_folder;
    // The date matches the event record in join(), so joining brings up the check list unless a
    // test sets another day.
    QDateTime m_now{QDate(2026, 11, 15), QTime(8, 30, 0)};
    clsVezuvuConfigSystem m_config;
    clsVezuvuEventSystem m_events;
    clsVezuvuErrorSystem m_error;
    clsVezuvuNetworkSystem m_line;
    FakeMainLine* m_fake = nullptr;
    clsVezuvuDataSystem m_data;
    std::shared_ptr<clsMainDataEventReceiver> m_dataReceiver;
    std::shared_ptr<clsNetworkEventReceiver> m_networkReceiver;
    std::shared_ptr<clsPrivateEventReceiver> m_privateReceiver;
    FakeConsoleFunction m_function;
    QStringList m_opened;
    QStringList m_told;
    std::unique_ptr<frmMain> m_window;
};

// Panel 1 holds the line's state, panel 2 the other end and panel 3 the information text.
TEST_F(frmMainStatusTest, TheStatusLineAndTheNetworkMenuFollowTheLine)
{
    load();
    EXPECT_EQ(m_window->statusPanel(1), QStringLiteral("未接続"));
    EXPECT_EQ(m_window->statusPanel(2), QString());
    EXPECT_TRUE(m_window->menuEntry(QStringLiteral("ネットワーク(&N)/接続(&C)"))->isEnabled());
    EXPECT_FALSE(m_window->menuEntry(QStringLiteral("ネットワーク(&N)/切断(&D)"))->isEnabled());

    join();
    EXPECT_EQ(m_window->statusPanel(1), QStringLiteral("クライアント"));
    EXPECT_EQ(m_window->statusPanel(2), QStringLiteral("接続先： Server"));
    EXPECT_FALSE(m_window->menuEntry(QStringLiteral("ネットワーク(&N)/接続(&C)"))->isEnabled());
    for (const char16_t* entry : {u"ネットワーク(&N)/切断(&D)", u"ネットワーク(&N)/ネットワーク情報(&I)",
                                  u"ネットワーク(&N)/メッセージ送受信(&M)"})
        EXPECT_TRUE(m_window->menuEntry(QString::fromUtf16(entry))->isEnabled());

    // Gives panel 3 something to lose. The check list is already up from join() on the event day,
    // so the expectations after the disconnect test real changes.
    m_window->setInfo(QStringLiteral("何か"));
    m_fake->DisConnect();
    EXPECT_EQ(m_window->statusPanel(1), QStringLiteral("未接続"));
    EXPECT_EQ(m_window->statusPanel(2), QString());
    EXPECT_EQ(m_window->statusPanel(3), QString());
    EXPECT_FALSE(checkListShown());
}

TEST_F(frmMainStatusTest, TheInformationLineTellsOfSortingAndRefreshing)
{
    load();
    struct Row {
        const char* name;
        std::function<void()> raise;
        QString expected;
    };
    // One window goes through the rows in order and keeps its line between them. The row "other
    // data status" expects the text left by "refresh starts", which shows that the event changes
    // nothing, so the order of the rows matters.
    const Row rows[] = {
        {"reset", [this] { emit m_dataReceiver->MainDataStatusChange(QStringLiteral("リセット"), QString()); },
         QStringLiteral("データ受信中です　しばらくおまちください")},
        {"sorting", [this] { emit m_dataReceiver->MainDataStatusChange(QStringLiteral("データソート"), QStringLiteral("40%")); },
         QStringLiteral("データをソートしています")},
        {"sorted", [this] { emit m_dataReceiver->MainDataStatusChange(QStringLiteral("データソート"), QStringLiteral("100%")); },
         QString()},
        {"refresh starts", [this] { emit m_privateReceiver->PrivateEvent(QStringLiteral("MAINFORM_REFRESH"), QStringLiteral("START")); },
         QStringLiteral("画面を更新しています")},
        {"other data status", [this] { emit m_dataReceiver->MainDataStatusChange(QStringLiteral("受信"), QStringLiteral("1")); },
         QStringLiteral("画面を更新しています")},
        {"refresh ends", [this] { emit m_privateReceiver->PrivateEvent(QStringLiteral("MAINFORM_REFRESH"), QStringLiteral("FINISH")); },
         QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.raise();
        EXPECT_EQ(m_window->statusPanel(3), row.expected);
    }
}

// Starting at 9:05:07.100, 850 ms lead to 07.950, still the same second, and 50 ms more to 08.000,
// when both labels must change. The hour has no leading zero.
TEST_F(frmMainStatusTest, TheClockShowsEachSecondOnce)
{
    m_now = QDateTime(QDate(2026, 11, 15), QTime(9, 5, 7, 100));
    load();
    EXPECT_TRUE(m_window->clockTimer()->isActive());
    EXPECT_EQ(m_window->clockTimer()->interval(), 50);
    EXPECT_EQ(m_window->clock()->text(), QStringLiteral("9:05:07"));
    EXPECT_EQ(m_window->checkListClock()->text(), QStringLiteral("9:05:07"));
    // Marked, so a rewrite of the same second would show.
    m_window->clock()->setText(QStringLiteral("x"));
    m_now = m_now.addMSecs(850);
    // Fires the tick without waiting for real time. QTimer's timeout is a private signal, so it is
    // invoked by name.
    QMetaObject::invokeMethod(m_window->clockTimer(), "timeout");
    EXPECT_EQ(m_window->clock()->text(), QStringLiteral("x")) << "the same second is not written again";
    m_now = m_now.addMSecs(50);
    QMetaObject::invokeMethod(m_window->clockTimer(), "timeout");
    EXPECT_EQ(m_window->clock()->text(), QStringLiteral("9:05:08"));
    EXPECT_EQ(m_window->checkListClock()->text(), QStringLiteral("9:05:08"));
}

// The first two flags tell of the start, the last two of the finish. Without a start the first
// text wins even though both finishes are set, as the first row shows. Two flags of one pair give
// the text for several methods, and a start without a finish gives the unknown one. The advice
// follows in every row.
TEST_F(frmMainStatusTest, TheCheckListsECardTextFollowsTheFlags)
{
    const QString advice = QStringLiteral(
        "間違っている場合は一度全てのプログラムを終了して、Vezuvu起動メニューのクラス・Ｅカード設定で設定をやり直してください。");
    const QString several = QStringLiteral("スタート・ゴール計時方式が複数存在します。");
    // The names are UTF-8 literals, hence fromUtf8; one arg() call fills %1 with the start and %2
    // with the finish.
    const auto set = [](const char* start, const char* finish) {
        return QStringLiteral("現在の設定は\r\n　　%1\r\n　　%2\r\nです。")
            .arg(QString::fromUtf8(start), QString::fromUtf8(finish));
    };
    struct Row {
        const char* name;
        bool l, n, p, m;
        QString text;
    };
    const Row rows[] = {
        {"no e-card class", false, false, true, true, QStringLiteral("Ｅカードを使用する設定にはなっていません。")},
        {"both starts", true, true, true, false, several},
        {"one start, both finishes", false, true, true, true, several},
        {"lift-up, punching", true, false, true, false, set("リフトアップスタート", "パンチングフィニッシュ")},
        {"lift-up, manual", true, false, false, true, set("リフトアップスタート", "計時線での手動計時")},
        {"non-lift-up, punching", false, true, true, false, set("非リフトアップスタート", "パンチングフィニッシュ")},
        {"non-lift-up, manual", false, true, false, true, set("非リフトアップスタート", "計時線での手動計時")},
        {"no finish known", true, false, false, false, QStringLiteral("現在のＥカードの設定は不明です。")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(frmMain::CheckListEcardText(row.l, row.n, row.p, row.m), row.text + advice);
    }
}

// Joining on the event's date opens the check list and moves the right panel from 0 to 1, because
// the list could not be seen with that panel closed. Confirming hides it and sends exactly one
// record.
TEST_F(frmMainStatusTest, OnTheEventDayTheCheckListGreetsAndItsConfirmationIsSent)
{
    // The information panel on neither side.
    m_config.setValue(QStringLiteral("MAIN"), QStringLiteral("PANEL_RIGHT"), QStringLiteral("0"));
    m_function.ecardSetting = {true, false, true, false};
    load();
    EXPECT_EQ(m_window->panelControl()->RightPanel(), 0);
    join();
    ASSERT_TRUE(checkListShown());
    EXPECT_EQ(m_window->panelControl()->RightPanel(), 1) << "the check list lives on the information panel";
    EXPECT_TRUE(m_window->checkListEcardText()->text().contains(QStringLiteral("リフトアップスタート")));
    // Drops the calls noted so far, so the list compared next holds what the button caused.
    m_function.calls.clear();
    m_window->checkList()->findChild<QPushButton*>(QStringLiteral("cmdSetClock"))->click();
    EXPECT_EQ(m_function.calls, QStringList{QStringLiteral("ShowSetClock()")});

    confirm();
    EXPECT_FALSE(checkListShown());
    EXPECT_EQ(sentRecords(), QStringList{QStringLiteral("確認事項確認,")});
}

// On the 14th, the day before the event, the menu entry does nothing while the line is down and
// join() does not greet. Once connected, the entry opens the list; confirming hides it here
// without sending a record.
TEST_F(frmMainStatusTest, ConfirmingOnAnotherDaySendsNothing)
{
    m_now = QDateTime(QDate(2026, 11, 14), QTime(18, 0));
    load();
    m_window->menuEntry(QStringLiteral("表示(&V)/チェックリスト表示(&C)"))->trigger();
    EXPECT_FALSE(checkListShown()) << "not connected";
    join();
    EXPECT_FALSE(checkListShown()) << "the day before";
    m_window->menuEntry(QStringLiteral("表示(&V)/チェックリスト表示(&C)"))->trigger();
    ASSERT_TRUE(checkListShown());
    confirm();
    EXPECT_FALSE(checkListShown());
    EXPECT_TRUE(sentRecords().isEmpty());
}

// The confirmation arrives as a change record and passes through the model to the window, so both
// the model's flag and the list are checked.
TEST_F(frmMainStatusTest, AnotherStationsConfirmationHidesTheCheckList)
{
    load();
    join();
    ASSERT_TRUE(checkListShown());
    m_line.RaiseChangeDataArrival(QStringList{QStringLiteral("確認事項確認")}, 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_data.MainDataObject().CheckListChecked());
    EXPECT_FALSE(checkListShown());
}

// The date alone would bring the list up; the confirmation in join()'s batch is what keeps it
// hidden.
TEST_F(frmMainStatusTest, AnEventAlreadyConfirmedShowsNoCheckList)
{
    load();
    join({QStringLiteral("確認事項確認")});
    EXPECT_FALSE(checkListShown());
}

// Focus in one box makes its button the default and takes that from the other; the second pass
// checks it the other way round. Typing ab,c;d leaves abcd, and Enter searches for that, opens the
// detail and empties the box.
TEST_F(frmMainStatusTest, TheSearchBoxDropsSeparatorsAndEnterSearches)
{
    load();
    join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* box = m_window->searchBox(i);
        // Sent straight to the box, so the test does not depend on the platform giving the window
        // real focus.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &focus);
        EXPECT_TRUE(m_window->searchButton(i)->isDefault());
        EXPECT_FALSE(m_window->searchButton(1 - i)->isDefault());
        QTest::keyClicks(box, QStringLiteral("ab,c;d"));
        EXPECT_EQ(box->text(), QStringLiteral("abcd"));
        m_function.calls.clear();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(m_function.calls,
                  (QStringList{QStringLiteral("SearchRunner(abcd)"), QStringLiteral("ShowDetailedDialog(12,15)")}));
        EXPECT_EQ(box->text(), QString());
    }
}

// The file is looked for at each trigger, not at the load: the same window first reports it
// missing from the empty folder and opens it once it exists. m_told staying at one entry shows
// that the second try gave no message.
TEST_F(frmMainStatusTest, TheManualOpensWhenItIsThere)
{
    load();
    m_window->menuEntry(QStringLiteral("ヘルプ(&H)/マニュアル(&M)"))->trigger();
    EXPECT_EQ(m_told, QStringList{QStringLiteral("必要なファイルが見つかりません")});
    EXPECT_TRUE(m_opened.isEmpty());

    QFile manual(m_folder.filePath(QStringLiteral("Manual.pdf")));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4\n");
    manual.close();
    m_window->menuEntry(QStringLiteral("ヘルプ(&H)/マニュアル(&M)"))->trigger();
    EXPECT_EQ(m_told.size(), 1);
    EXPECT_EQ(m_opened, QStringList{manual.fileName()});
}

// The other window has no parent and is not made known to the main window, so ordinary parent and
// child handling cannot be what closes it.
TEST_F(frmMainStatusTest, ClosingTheMainWindowClosesTheConsolesOtherWindows)
{
    load();
    QWidget other;
    other.show();
    ASSERT_TRUE(other.isVisible());
    m_window->menuEntry(QStringLiteral("ファイル(&F)/終了(&Q)"))->trigger();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(other.isVisible());
}

TEST_F(frmMainStatusTest, TheWindowFillsTheWorkArea)
{
    load();
    // The offscreen screen frames its windows as a window manager does:
    // the whole frame fills the work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Without a frame both rectangles would be equal, and the next check could not tell a frame
    // that fits from contents that fit.
    ASSERT_NE(m_window->frameGeometry(), m_window->geometry()) << "the window has a frame";
    EXPECT_EQ(m_window->frameGeometry(), area);
}

} // namespace
