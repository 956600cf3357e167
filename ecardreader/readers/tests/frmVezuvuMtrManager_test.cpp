/*
 * Drives the terminal manager window through its named child widgets and checks what it shows,
 * which commands reach the terminal and which cards the reading service then raises. A simulated
 * terminal sits on one end of a pseudo-terminal and the service opens the other, so a click
 * travels from window to service to simulator and the answers come back through the event loop. A
 * typical test fills the simulator first, then connects the service, opens the window and waits
 * before it compares anything. The program clock and the default locale are set for the whole
 * process, so the fixture puts both back after each test.
 */
#include "frmVezuvuMtrManager.h"

#include <data/ecard/EcardText.h>
#include <devices/zovodirivavu/clsEmitReadingService.h>
#include <devices/zovodirivavu/clsZovodIrivavu.h>
#include <ecardreader/tests/StationWorld.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/LineClock.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/PseudoTerminal.h>

#include <common/CbasGeneral.h>
#include <tests/support/SourceTree.h>
#include <tests/support/WindowFit.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Used twice in SetUp, for the setting key "COM4" and for the service's port. The two must agree,
// or the service would look up a port that has no pseudo-terminal path behind it.
constexpr int ComNumber = 4;
// The PC's time as the window sees it. Expected texts follow from it: the status time 14:00:00,
// and the opening search range from 02:00:00 to 14:00:00 on the same day.
const QDateTime PcNow(QDate(2004, 6, 18), QTime(14, 0, 0));

// Answers the message boxes as they come up, in turn, by the text of the
// button to press, and notes each box's title and text.
class BoxAnswers : public QObject {
public:
    // Give one answer for every box expected, in the order they come up. Once the list is empty
    // the timer leaves a box alone, and the click that opened it does not return until something
    // else closes the box.
    explicit BoxAnswers(QStringList answers)
        : m_answers(std::move(answers))
    {
        // A zero interval timer fires on every pass of whichever event loop is running, the nested
        // loop of a modal box included. That is how a box gets answered while the click() that
        // raised it is still on the stack.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || m_answers.isEmpty())
                return;
            // Noted before the button is pressed, because the press ends the box. An entry reads
            // "title|text", for example "読み取り|データが選択されていません".
            shown << box->windowTitle() + u'|' + box->text();
            const QString answer = m_answers.takeFirst();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == answer) {
                    button->click();
                    return;
                }
            ADD_FAILURE() << "no button " << answer.toStdString();
            // Closes the box even though no button matched, so the test goes on and reports the
            // failure instead of hanging in the box's loop.
            box->reject();
        });
        m_timer.start(0);
    }
    QStringList shown;

private:
    QStringList m_answers;
    QTimer m_timer;
};

// A terminal on a pseudo-terminal behind a reading service, a station whose
// data model knows some runners, and the window on top.
class MtrManagerWindowTest : public ::testing::Test {
protected:
    // Everything here has to stand before the service connects and the window is built: the locale
    // decides the window's texts, the clock its times, and the setting where COM4 leads.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        ProgramClock::setSystemTimeSource([] { return PcNow; });
        ASSERT_TRUE(pty.isOpen());
        ASSERT_TRUE(clsVezuvuConfigSystem()
                        .setValue("SERIAL", QStringLiteral("COM%1").arg(ComNumber), pty.slavePath())
                        .ok());
        service->setComPort(ComNumber);
        service->setHardwareType(mehtMtr);
        service->setStatusDelayMs(0);
        // Collects the cards in the order the service raises them, which lets the tests compare
        // both the number of reads and their sequence.
        QObject::connect(service, &clsEmitReadingService::GotCardData,
                [this](const EmitCardDataPtr& card) { cards << card; });
        world.classes({"M21A,1"});
    }
    void TearDown() override
    {
        // Runs while the station and the service still exist, since the fixture's members go only
        // after TearDown. If the window has already deleted itself the pointer is null and the
        // delete does nothing.
        delete window;
        ProgramClock::setSystemTimeSource({});
        QLocale::setDefault(QLocale::system());
    }
    // Connects the service and waits for the status and every session start
    // the terminal still holds.
    void connectTerminal()
    {
        service->Connect();
        // A failed ASSERT in a helper leaves the helper alone, not the test that called it, so the
        // test's own checks still run after a terminal that did not answer.
        ASSERT_TRUE(waitUntil([this] { return service->LatestStatusMessage() != nullptr; }));
        settle();
    }
    // Leaves the window showing and, with a connected terminal, the first status exchange
    // finished. On a service that is not connected it returns without waiting, as no answer can
    // come.
    void openWindow()
    {
        window = new frmVezuvuMtrManager(world.mainData());
        window->beep = [this] { ++beeps; };
        window->show();
        // Counted before the window gets its service, because handing it over is what triggers the
        // request. Counting afterwards could include the new "ST" already, and the wait below
        // would then look for one more.
        const qsizetype asked = mtr.commands().count("ST");
        window->setZovodIrivavuObject(entry.get());
        // The window asks for a fresh status; a connected terminal answers.
        if (service->ConnectionStatus() == medsConnect) {
            EXPECT_TRUE(waitUntil([&] { return mtr.commands().count("ST") > asked; }));
            settle();
        }
    }
    // Finds a widget by object name and by type, so a name held by a widget of another class
    // counts as missing too. Asking for QWidget is enough where just visibility matters. A miss is
    // recorded as a failure and null is still returned.
    template<class T>
    T* child(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString label(const QString& name) const { return child<QLabel>(name)->text(); }
    QStringList rows() const
    {
        QStringList texts;
        auto* list = child<QListWidget>("lstResult");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Relies on the current session being the selected choice, as it is in a freshly opened
    // window; it does not touch the radio buttons. The result area should be hidden beforehand, or
    // the wait is satisfied at once.
    void searchCurrentSession()
    {
        child<QPushButton>("cmdSearchSession")->click();
        ASSERT_TRUE(waitUntil([this] { return child<QWidget>("picResult")->isVisible(); }));
    }

    ConfigDirScope config;
    PseudoTerminal pty;
    // Built on pty, so it must be declared after it; members are constructed in the order they
    // stand here. The same holds for service, which is fetched from entry.
    MtrSimulator mtr{pty};
    std::unique_ptr<clsZovodIrivavu> entry = std::make_unique<clsZovodIrivavu>();
    // Belongs to entry and is just borrowed here; it must not be deleted by the tests.
    clsEmitReadingService* service = entry->ReadingServiceObject();
    StationWorld world;
    // Turns null by itself when the window is deleted. Tests use that to see that the window
    // closed, and TearDown to avoid deleting it twice.
    QPointer<frmVezuvuMtrManager> window;
    QList<EmitCardDataPtr> cards;
    int beeps = 0;
};

TEST_F(MtrManagerWindowTest, WithoutAStatusOnlyTheNoContactLineShows)
{
    // Opened before any connect, so there is no status to show and openWindow skips its wait.
    openWindow();
    EXPECT_EQ(window->windowTitle(), "ＭＴＲ管理");
    EXPECT_FALSE(child<QWidget>("picMain")->isVisible());
    EXPECT_TRUE(child<QLabel>("lblNoStatus")->isVisible());
    EXPECT_EQ(label("lblNoStatus"), "ＭＴＲと通信できません");

    // A status arriving later shows the area again.
    mtr.storeRange(1, 5, {4, 6, 18, 9, 0, 0, 0});
    service->Connect();
    ASSERT_TRUE(waitUntil([this] { return child<QWidget>("picMain")->isVisible(); }));
    EXPECT_FALSE(child<QLabel>("lblNoStatus")->isVisible());
}

// The station connected to the adapter before the terminal was attached to
// it, and the window opened meanwhile: it says the terminal cannot be
// reached until the terminal, once attached, answers the status asked again
// every two seconds; then its session search finishes.
TEST_F(MtrManagerWindowTest, ATerminalAttachedAfterTheFirstConnectShowsOnceItAnswers)
{
    LineClock clock;
    // Time on the line now moves by advance() alone, so the two second repeat is reached without
    // real waiting and cannot come at an unexpected moment.
    clock.setManual(true);
    service->setLineClock(&clock);
    mtr.storeRange(1, 6, {4, 6, 18, 10, 0, 0, 0});
    mtr.plugInto(nullptr);
    service->Connect();
    // Opened by hand and not with openWindow, which on a connected service waits for an "ST" to
    // reach the simulator. With the simulator unplugged none would arrive.
    window = new frmVezuvuMtrManager(world.mainData());
    window->show();
    window->setZovodIrivavuObject(entry.get());
    // One full interval with nothing attached: the status is asked again, no one answers, and the
    // window must keep saying that there is no contact.
    clock.advance(2000);
    settle();
    EXPECT_FALSE(child<QWidget>("picMain")->isVisible());
    EXPECT_TRUE(child<QLabel>("lblNoStatus")->isVisible());

    mtr.plugInto(&pty);
    clock.advance(2000);
    ASSERT_TRUE(waitUntil([this] { return child<QWidget>("picMain")->isVisible(); }));
    EXPECT_FALSE(child<QLabel>("lblNoStatus")->isVisible());
    searchCurrentSession();
    EXPECT_EQ(rows().size(), 6);
}

// A window whose service holds a status but is no longer connected: a search
// cannot start, and the window says the terminal cannot be reached instead
// of waiting for ever.
TEST_F(MtrManagerWindowTest, ASearchThatCannotStartSaysSo)
{
    mtr.storeRange(1, 6, {4, 6, 18, 10, 0, 0, 0});
    connectTerminal();
    // Disconnected before the window opens, since a disconnect closes a window that is already up.
    // The status received earlier stays with the service, which is why the main area still shows.
    service->Disconnect();
    openWindow();
    ASSERT_TRUE(child<QWidget>("picMain")->isVisible());
    for (const char* search : {"cmdSearchSession", "cmdSearchTime"}) {
        SCOPED_TRACE(search);
        child<QPushButton>(search)->click();
        EXPECT_FALSE(child<QWidget>("picWait")->isVisible());
        EXPECT_TRUE(child<QWidget>("picResult")->isVisible());
        EXPECT_EQ(label("lblResultNote"), "ＭＴＲと通信できません");
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_TRUE(child<QPushButton>("cmdSearchSession")->isEnabled());
        EXPECT_TRUE(child<QPushButton>("cmdSearchTime")->isEnabled());
    }
}

TEST_F(MtrManagerWindowTest, SessionStartsShowOnlyWhereTheStoredMessageMatches)
{
    // The fields are year, month, day, hour, minute, second and a last part, with 4 standing for
    // 2004. Five minutes ahead of PcNow, so the terminal's time and the PC's time cannot be mixed
    // up in the two labels checked below.
    mtr.setClock({4, 6, 18, 14, 5, 0, 0});
    // Stores packages 100 to 160 one minute apart from 09:00. Package 150 is therefore stamped
    // 09:50 and package 120 is stamped 09:20, the times expected below.
    mtr.storeRange(100, 160, {4, 6, 18, 9, 0, 0, 0});
    mtr.setSessionStarts({100, 120, 150});
    // The first session's start is gone from memory: the status still
    // names it, but no message of it can be fetched.
    mtr.forgetBelow(110);
    connectTerminal();
    openWindow();
    ASSERT_TRUE(child<QWidget>("picMain")->isVisible());
    EXPECT_EQ(label("lblCurrentNumber"), "150");
    EXPECT_EQ(label("lblCurrentTime"), "2004/06/18 09:50:00");
    EXPECT_EQ(label("lblPreviousNumber1"), "120");
    EXPECT_EQ(label("lblPreviousTime1"), "2004/06/18 09:20:00");
    // Index 2 is the session that began at the forgotten package 100; 3 to 7 were never recorded.
    // Both cases must look the same to the user.
    for (int i = 2; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(label(QStringLiteral("lblPreviousIndex%1").arg(i)), QString::number(i));
        EXPECT_EQ(label(QStringLiteral("lblPreviousNumber%1").arg(i)), "---");
        EXPECT_EQ(label(QStringLiteral("lblPreviousTime%1").arg(i)), "---");
    }
    EXPECT_EQ(label("lblRecentPackage"), "160");
    EXPECT_EQ(label("lblBattery"), "低下");
    EXPECT_EQ(label("lblStatusTime"), "14:00:00");
    EXPECT_EQ(label("lblMtrTime"), "14:05:00");

    // The opening time range: twelve hours back to now.
    EXPECT_EQ(child<QLineEdit>("txtFrom")->text(), "2004/06/18 02:00:00");
    EXPECT_EQ(child<QLineEdit>("txtTo")->text(), "2004/06/18 14:00:00");
    EXPECT_FALSE(child<QComboBox>("cboSession")->isEnabled());
    child<QRadioButton>("optSession1")->click();
    EXPECT_TRUE(child<QComboBox>("cboSession")->isEnabled());
}

// Notes which labels of a window are drawn and which widgets are laid out
// again.
class Redraws : public QObject {
public:
    // Watches the window and the descendants it has at this moment; widgets created later are not
    // seen. Qt drops the filter when this object is destroyed, so a new one can be made for each
    // measurement.
    explicit Redraws(QWidget* window)
    {
        window->installEventFilter(this);
        for (QWidget* widget : window->findChildren<QWidget*>())
            widget->installEventFilter(this);
    }
    QStringList labelsDrawn;
    int layouts = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QLabel*>(watched))
            labelsDrawn << watched->objectName();
        // Qt posts this event to a widget whose layout has to be worked out again, for instance
        // after a child's size hint changed. Counting it catches a label that resizes its
        // surroundings even if its text looks right.
        if (event->type() == QEvent::LayoutRequest)
            ++layouts;
        // False lets the event go on to its widget, so watching does not change how the window
        // behaves.
        return false;
    }
};

// The terminal answers the status a quiet line asks for every few seconds
// while the window is open. An answer that changes nothing on the window
// draws no label again and lays nothing out again; one whose terminal clock
// moved draws that clock's label alone, and lays nothing out either.
TEST_F(MtrManagerWindowTest, AStatusAnswerDrawsOnlyWhatItChanged)
{
    struct Row {
        const char* name;
        int clockSeconds;
        QStringList drawn;
    };
    // The rows run in order on one window. The clock starts at 14:05:00, so the first row sets the
    // same time again and the second moves it to 14:05:01.
    const Row rows[] = {
        {"nothing changed", 0, {}},
        {"the terminal's clock moved", 1, {"lblMtrTime"}},
    };
    mtr.setClock({4, 6, 18, 14, 5, 0, 0});
    mtr.storeRange(100, 160, {4, 6, 18, 9, 0, 0, 0});
    mtr.setSessionStarts({100, 120, 150});
    connectTerminal();
    openWindow();
    ASSERT_TRUE(child<QWidget>("picMain")->isVisible());
    // Package 100 is the oldest of the three session starts. Waiting until it shows, then
    // settling, keeps late answers from drawing labels inside the measured stretch.
    ASSERT_TRUE(waitUntil([&] { return child<QLabel>("lblPreviousNumber2")->text() == "100"; }));
    settle();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mtr.setClock({4, 6, 18, 14, 5, row.clockSeconds, 0});
        Redraws redraws(window);
        int statuses = 0;
        const QMetaObject::Connection counting = QObject::connect(
            service, &clsEmitReadingService::GotMtrStatusMessage, window, [&statuses] { ++statuses; });
        // Asked for directly, with the watcher already in place, so that one answer and the
        // drawing it causes are all that is measured. The settle after it lets posted paint and
        // layout events arrive before they are counted.
        service->RequestStatus();
        ASSERT_TRUE(waitUntil([&] { return statuses == 1; }));
        settle();
        // The lambda holds a reference to this pass's counter, so the connection must be gone
        // before the counter leaves scope. It would otherwise also stay on beside the next row's.
        QObject::disconnect(counting);
        EXPECT_EQ(redraws.labelsDrawn, row.drawn);
        EXPECT_EQ(redraws.layouts, 0);
    }
    EXPECT_EQ(label("lblMtrTime"), "14:05:01");
    EXPECT_EQ(label("lblCurrentNumber"), "150");
}

TEST_F(MtrManagerWindowTest, TimeBoxesAreCheckedBeforeAnythingIsSent)
{
    // Packages of the evening of 18 June, the last one at midnight.
    mtr.storeRange(1, 4, {4, 6, 18, 23, 57, 0, 0});
    connectTerminal();
    openWindow();
    struct Row {
        const char* name;
        QString from;
        QString to;
        const char* focus; // nullptr: the search runs
        int beeps;
    };
    // The range must rise strictly: equal times are refused like reversed ones, and the focus goes
    // to the upper box. The last two rows describe the same range, once in ordinary and once in
    // full-width digits, and so must list the same three packages.
    const QList<Row> cases{
        {"from is no date", "yesterday", "2004/06/18", "txtFrom", 1},
        {"to is no date", "2004/06/18 10:00:00", "tomorrow", "txtTo", 1},
        {"from after to", "2004/06/18 12:00:00", "2004/06/18 11:00:00", "txtTo", 1},
        {"from equal to", "2004/06/18 12:00:00", "2004/06/18 12:00:00", "txtTo", 1},
        {"a day alone runs to its end", "2004/06/18 20:00:00", "2004/06/18", nullptr, 0},
        {"full-width digits", "２００４/０６/１８ ２０:００:００", "２００４/０６/１８", nullptr, 0},
    };
    for (const Row& row : cases) {
        SCOPED_TRACE(row.name);
        // The counter belongs to the fixture and would otherwise carry over from the row before.
        beeps = 0;
        const qsizetype mark = mtr.commands().size();
        child<QLineEdit>("txtFrom")->setText(row.from);
        child<QLineEdit>("txtTo")->setText(row.to);
        // Starting from the first box makes a focus on txtTo the window's own doing.
        child<QLineEdit>("txtFrom")->setFocus();
        child<QPushButton>("cmdSearchTime")->click();
        EXPECT_EQ(beeps, row.beeps);
        if (row.focus) {
            EXPECT_EQ(window->focusWidget(), child<QWidget>(row.focus));
            // Gives a command that was sent by mistake time to reach the simulator; comparing
            // right after the click would miss it.
            settle();
            EXPECT_EQ(mtr.commands().size(), mark) << "nothing is sent";
            EXPECT_FALSE(child<QWidget>("picWait")->isVisible());
            continue;
        }
        ASSERT_TRUE(waitUntil([this] { return child<QWidget>("picResult")->isVisible(); }));
        // 23:57 to 23:59 lie within the day; midnight is past it.
        const QStringList listed = rows();
        ASSERT_EQ(listed.size(), 3);
        EXPECT_TRUE(listed[0].startsWith("1 (06/18 23:57)\t<100001> ")) << listed[0].toStdString();
        EXPECT_TRUE(child<QPushButton>("cmdSearchTime")->isEnabled());
    }
}

TEST_F(MtrManagerWindowTest, AResultRowNamesEveryRunnerOfTheCard)
{
    // Runners 1001 and 1002 share card 4321, so one row has to name both. Runner 1003 has card
    // 100002, the number storeRange gives to package 2, while card 100003 of package 3 belongs to
    // nobody.
    world.line.RaiseStartListArrival(QStringList{"ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属",
                                                 "1001,M21A,10:00:00,4321,山田　一郎,やまだ,30,ＯＬＣ",
                                                 "1002,M21A,11:00:00,4321,山田　二郎,やまだ,28,ＯＬＣ",
                                                 "1003,M21A,11:00:00,100002,佐藤　花子,さとう,40,ＯＬＣ"});
    MtrMessages::DataMessage shared;
    shared.package = 1;
    shared.card = 4321;
    shared.stamp = {4, 6, 18, 10, 31, 15, 0};
    // The arguments are the position, the unit's code and the time in seconds, so position 2 holds
    // code 31 at 60 seconds.
    shared.slot(1, 0, 0).slot(2, 31, 60).slot(3, 32, 120).slot(4, 250, 180);
    mtr.store(shared);
    mtr.storeRange(2, 3, {4, 6, 18, 10, 40, 0, 0});
    connectTerminal();
    openWindow();
    searchCurrentSession();
    const QStringList listed = rows();
    ASSERT_EQ(listed.size(), 3);
    // The current session starts at package 1, the shared card, so this is the same read as the
    // first row. The expected number of controls is taken from it, by its reading unit's position
    // less two.
    const EmitMtrDataPtr first = service->CurrentSessionStartData();
    ASSERT_NE(first, nullptr);
    const auto name = [this](qint32 id) { return world.mainData().RunnerData(id)->Namae(); };
    EXPECT_EQ(listed[0], QStringLiteral("1 (06/18 10:31)\t<4321> %1 %2  %3 コントロール")
                             .arg(name(1001), name(1002))
                             .arg(first->ReadingUnitPosIndex() - 2));
    // A row is the package, its time, a tab, the card, the names and two spaces before the rest.
    // With no name the space after the card and those two meet, hence the three spaces in the next
    // check.
    EXPECT_TRUE(listed[1].startsWith("2 (06/18 10:40)\t<100002> " + name(1003) + "  ")) << listed[1].toStdString();
    EXPECT_TRUE(listed[2].startsWith("3 (06/18 10:41)\t<100003>   ")) << "an unknown card names nobody";
}

TEST_F(MtrManagerWindowTest, ReadingRaisesOneCardReadPerCheckedRowInListOrder)
{
    mtr.storeRange(1, 4, {4, 6, 18, 10, 0, 0, 0});
    connectTerminal();
    openWindow();
    searchCurrentSession();
    {
        // Must exist before the click, which does not return until the box is answered. The inner
        // scope ends the timer again, so it cannot touch anything later in the test.
        BoxAnswers answers({"OK"});
        child<QPushButton>("cmdRead")->click();
        EXPECT_EQ(answers.shown, (QStringList{"読み取り|データが選択されていません"}));
    }
    EXPECT_TRUE(cards.isEmpty());
    ASSERT_FALSE(window.isNull());

    // "全て選択", "選択解除", then two rows checked from the bottom up.
    auto* list = child<QListWidget>("lstResult");
    child<QPushButton>("cmdSelectAll")->click();
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
    child<QPushButton>("cmdClearAll")->click();
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
    // Row 3 is checked before row 1, yet card 100002 of package 2 must come before card 100004 of
    // package 4: the order of the list decides, not the order of checking.
    list->item(3)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    child<QPushButton>("cmdRead")->click();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->CardNumber(), 100002);
    EXPECT_EQ(cards[1]->CardNumber(), 100004);
    // A deleteLater() takes effect when an event loop gets to it, and the test body is not inside
    // one. Without this flush the window would still exist at the check below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window closes after a read";
}

// Reads the station could not place are offered in the window as a search's
// result, every row checked and the note above them: one "読み取り" takes
// them all, in package order; "キャンセル" takes none.
TEST_F(MtrManagerWindowTest, ReadsOfferedAreTakenInOneStepOrNone)
{
    mtr.storeRange(1, 4, {4, 6, 18, 10, 0, 0, 0});
    connectTerminal();
    EmitMtrDataList offered;
    // Built by hand from message data, without a search, as the window is handed these reads from
    // outside. Their card numbers follow the simulator's pattern: package 2 has card 100002.
    for (const int package : {2, 3}) {
        MtrMessages::DataMessage read;
        read.package = quint32(package);
        read.card = 100000 + package;
        read.stamp = {4, 6, 18, 10, 0, package, 0};
        read.slot(1, 0, 0).slot(2, 31, 100);
        auto message = std::make_shared<clsEmitMtrData>();
        message->SetMessageData(read.build());
        offered << message;
    }
    // Cancelling comes first because cards is shared by both passes: it must still be empty there,
    // and must hold exactly the two offered reads after the second pass.
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take ? "taken" : "not taken");
        openWindow();
        window->offerReads(offered, QStringLiteral("ＭＴＲ（ID 77）に、この大会の読み取りか分からないデータが 2 件あります"));
        EXPECT_TRUE(child<QWidget>("picResult")->isVisible());
        EXPECT_TRUE(label("lblResultNote").contains(QStringLiteral("2 件")));
        auto* list = child<QListWidget>("lstResult");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
        child<QPushButton>(take ? "cmdRead" : "cmdResultCancel")->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!take) {
            EXPECT_TRUE(cards.isEmpty());
            // The next pass puts a new window into the same pointer, so this one has to go now or
            // nothing would delete it.
            delete window;
            continue;
        }
        ASSERT_EQ(cards.size(), 2);
        EXPECT_EQ(cards[0]->CardNumber(), 100002);
        EXPECT_EQ(cards[1]->CardNumber(), 100003);
        EXPECT_TRUE(window.isNull()) << "the window closes after a read";
    }
}

// An MTR4 numbers its packages from near 2^32 and answers with the head
// sum kept: connecting registers none of yesterday's cards; the session
// search lists them under their numbers, and "読み取り" reads the chosen.
TEST_F(MtrManagerWindowTest, AnMtr4ListsAndReadsItsCardsAndConnectingReadsNone)
{
    // This is 4158629816, above the largest signed 32-bit number, so a label that treated it as
    // signed would show a negative value.
    constexpr quint32 First = 0xF7DFA7B8u;
    mtr.setHistoryKeepsHeadSum(true);
    mtr.storeRange(First, First + 3, {4, 6, 17, 10, 0, 0, 0});
    connectTerminal();
    EXPECT_TRUE(cards.isEmpty()) << "the answers at connect are history";
    openWindow();
    EXPECT_EQ(label("lblRecentPackage"), QString::number(First + 3));
    EXPECT_EQ(label("lblCurrentNumber"), QString::number(First));
    searchCurrentSession();
    const QStringList listed = rows();
    ASSERT_EQ(listed.size(), 4);
    EXPECT_TRUE(listed[0].startsWith(QString::number(First) + QStringLiteral(" (06/17 10:00)"))) << listed[0].toStdString();
    EXPECT_TRUE(cards.isEmpty());
    auto* list = child<QListWidget>("lstResult");
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    child<QPushButton>("cmdRead")->click();
    ASSERT_EQ(cards.size(), 2);
    // Card numbers follow from the last five digits of the package: 4158629816 gives 129816, and
    // the package two later gives 129818.
    EXPECT_EQ(cards[0]->CardNumber(), int(100000 + First % 100000));
    EXPECT_EQ(cards[1]->CardNumber(), int(100000 + (First + 2) % 100000));
}

TEST_F(MtrManagerWindowTest, EraseAsksTwiceAndTheClockOnce)
{
    mtr.storeRange(1, 4, {4, 6, 18, 10, 0, 0, 0});
    connectTerminal();
    openWindow();
    struct Row {
        const char* name;
        const char* button;
        QStringList answers;
        QStringList commands;
        QStringList questions;
    };
    const QString erase = QStringLiteral("ＭＴＲ管理|ＭＴＲに記録されている全てのデータを消去します。");
    const QString sure = QStringLiteral("ＭＴＲ管理|本当に消去してもいいですか？");
    const QString clock = QStringLiteral("時計の同期|ＭＴＲの時計をパソコンの時計に合わせます。よろしいですか？");
    // Columns are the button, the answers given, the commands that must reach the terminal in that
    // order, and the boxes that must come up. Refusing at any question must send nothing, while a
    // carried out erase or clock change is followed by a fresh status request.
    const QList<Row> rows{
        {"erase cancelled", "cmdClear", {"キャンセル"}, {}, {erase}},
        {"erase refused the second time", "cmdClear", {"OK", "いいえ"}, {}, {erase, sure}},
        {"erase", "cmdClear", {"OK", "はい"}, {"CL", "ST"}, {erase, sure}},
        {"clock cancelled", "cmdSyncClock", {"キャンセル"}, {}, {clock}},
        {"clock", "cmdSyncClock", {"OK"}, {"SC", "ST"}, {clock}},
        {"status", "cmdStatus", {}, {"ST"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mtr.clearLog();
        BoxAnswers answers(row.answers);
        child<QPushButton>(row.button)->click();
        EXPECT_EQ(answers.shown, row.questions);
        // The status answer asks again for session starts it lacks; only
        // the commands themselves count here.
        const auto sent = [this] { return mtr.commands().filter(QRegularExpression("^(CL|SC|ST)$")); };
        // The result is left unchecked on purpose, since the comparison below reports the
        // difference in full. Where no command is expected this is true at once, and the settle
        // after it is what gives an unwanted one time to appear.
        waitUntil([&] { return sent() == row.commands; }, 2000);
        settle();
        EXPECT_EQ(sent(), row.commands);
    }
}

TEST_F(MtrManagerWindowTest, WaitingCanBeCancelledAndADisconnectClosesTheWindow)
{
    mtr.storeRange(1, 6, {4, 6, 18, 10, 0, 0, 0});
    connectTerminal();
    openWindow();
    // Requests now queue up in the simulator until answerNext() lets one through, so the waiting
    // state lasts long enough to be examined.
    mtr.setAutoAnswer(false);
    child<QPushButton>("cmdSearchSession")->click();
    EXPECT_TRUE(child<QWidget>("picWait")->isVisible());
    EXPECT_FALSE(child<QPushButton>("cmdSearchSession")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdSearchTime")->isEnabled());
    EXPECT_EQ(label("lblWait"), "取得中です。しばらくお待ちください。");
    ASSERT_TRUE(waitUntil([this] { return mtr.waitingRequests() > 0; }));
    mtr.answerNext();
    ASSERT_TRUE(waitUntil([this] { return !label("lblProgress").isEmpty(); }));
    // Accepts whichever of the six packages is answered first. They are stamped 10:00 to 10:05,
    // one minute apart.
    EXPECT_TRUE(QRegularExpression("^[1-6] 2004/06/18 10:0[0-5]:00$").match(label("lblProgress")).hasMatch())
        << label("lblProgress").toStdString();
    child<QPushButton>("cmdWaitCancel")->click();
    EXPECT_FALSE(child<QWidget>("picWait")->isVisible());
    EXPECT_TRUE(child<QPushButton>("cmdSearchSession")->isEnabled());

    // A second search is started so that the disconnect arrives while one is running.
    child<QPushButton>("cmdSearchSession")->click();
    service->Disconnect();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A session that holds no read ends its search at once: nothing is asked of
// the terminal, the wait does not stay up, and the window says the session
// holds no reads. A session with reads lists them without that line.
TEST_F(MtrManagerWindowTest, AnEmptySessionEndsItsSearchAtOnceAndSaysSo)
{
    struct Row {
        const char* name;
        std::vector<quint32> sessions;
        // 0 the current session, else the previous one of that number.
        int session;
        qsizetype reads;
    };
    // Starts are listed oldest first and a session ends where the next begins. With {1, 10, 10,
    // 20} and 30 as the newest package, the current session is 20 to 30, 11 reads; the previous
    // one is 10 to 19, 10 reads; the second previous starts and ends at 10 and is empty. A start
    // of 31 lies past the newest package, so nothing has been read in it.
    const Row cases[] = {
        {"a previous session in which nothing was read", {1, 10, 10, 20}, 2, 0},
        {"the current session before the day's first read", {1, 31}, 0, 0},
        {"an empty previous session before a current one without reads", {1, 31, 31}, 1, 0},
        {"a previous session with reads", {1, 10, 10, 20}, 1, 10},
        {"the current session with reads", {1, 10, 10, 20}, 0, 11},
    };
    mtr.storeRange(1, 30, {4, 6, 18, 9, 0, 0, 0});
    for (const Row& row : cases) {
        SCOPED_TRACE(row.name);
        mtr.setSessionStarts(row.sessions);
        if (!window) {
            connectTerminal();
            openWindow();
        } else {
            // Later rows keep the window and connection and change the session starts alone. The
            // window learns of them through a new status, which is recognised by the message
            // object being a different one.
            const EmitMtrStatusPtr before = service->LatestStatusMessage();
            service->RequestStatus();
            ASSERT_TRUE(waitUntil([&] { return service->LatestStatusMessage() != before; }));
        }
        // Every start in memory is fetched; one after the newest package
        // belongs to a session without a read yet.
        const auto startsFetched = [&] {
            const int count = int(row.sessions.size());
            for (int i = 0; i < count; ++i) {
                // Turns the count back from the current session into an index from the oldest. For
                // {1, 10, 10, 20}, i = 0 gives 20 and i = 2 gives the first 10.
                const quint32 start = row.sessions[size_t(count - 1 - i)];
                const EmitMtrDataPtr data =
                    i == 0 ? service->CurrentSessionStartData() : service->PreviousSessionStartData(i);
                if (start <= 30 && (!data || data->PackageNumber() != start))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(waitUntil(startsFetched));
        settle();
        // Comes after the starts have been fetched and the line is quiet, so that whatever the log
        // holds later was asked for by the search itself.
        mtr.clearLog();
        // The current session is chosen explicitly as well, because an earlier row may have left
        // the other button selected. The combo box counts from 0, so previous session 2 is index
        // 1.
        child<QRadioButton>(row.session == 0 ? "optSession0" : "optSession1")->click();
        if (row.session > 0)
            child<QComboBox>("cboSession")->setCurrentIndex(row.session - 1);
        child<QPushButton>("cmdSearchSession")->click();
        // An empty session gets no wait: its result must be on screen as soon as click() returns.
        if (row.reads > 0)
            ASSERT_TRUE(waitUntil([this] { return child<QWidget>("picResult")->isVisible(); }));
        EXPECT_FALSE(child<QWidget>("picWait")->isVisible());
        EXPECT_TRUE(child<QWidget>("picResult")->isVisible());
        EXPECT_TRUE(child<QPushButton>("cmdSearchSession")->isEnabled());
        EXPECT_TRUE(child<QPushButton>("cmdSearchTime")->isEnabled());
        EXPECT_EQ(rows().size(), row.reads);
        EXPECT_EQ(child<QLabel>("lblResultNote")->isVisible(), row.reads == 0);
        if (row.reads == 0) {
            EXPECT_EQ(label("lblResultNote"), "このセッションにはデータがありません");
            settle();
            EXPECT_TRUE(mtr.requestedPackages().isEmpty());
        }
    }
}

// Session starts that run across the wrap of the package numbers (FD, FF,
// FF, 0, 0, 0, 2 in the last byte), empty sessions among them, each show
// their package and time; only the session the terminal has not recorded
// shows "---".
TEST_F(MtrManagerWindowTest, SessionStartsAcrossTheWrapShowEach)
{
    mtr.setClock({4, 6, 18, 14, 5, 0, 0});
    // Stored in two parts because the numbers start again at 0 after 0xFFFFFFFF. The first part
    // runs from 09:00, so FD is stamped 09:04 and FF 09:06; the second runs from 10:00, so package
    // 2 is stamped 10:02.
    mtr.storeRange(0xFFFFFFF9u, 0xFFFFFFFFu, {4, 6, 18, 9, 0, 0, 0});
    mtr.storeRange(0, 5, {4, 6, 18, 10, 0, 0, 0});
    mtr.setSessionStarts({0xFFFFFFFDu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0, 2});
    connectTerminal();
    openWindow();
    EXPECT_EQ(label("lblCurrentNumber"), "2");
    EXPECT_EQ(label("lblCurrentTime"), "2004/06/18 10:02:00");
    // Newest first, the reverse of the order the starts were set in. The seventh start is the
    // current session, which leaves six previous ones and nothing for label 7.
    const char* numbers[] = {"0", "0", "0", "4294967295", "4294967295", "4294967293"};
    const char* times[] = {"2004/06/18 10:00:00", "2004/06/18 10:00:00", "2004/06/18 10:00:00",
                           "2004/06/18 09:06:00", "2004/06/18 09:06:00", "2004/06/18 09:04:00"};
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(label(QStringLiteral("lblPreviousNumber%1").arg(i)), numbers[i - 1]);
        EXPECT_EQ(label(QStringLiteral("lblPreviousTime%1").arg(i)), times[i - 1]);
    }
    EXPECT_EQ(label("lblPreviousNumber7"), "---");
    EXPECT_EQ(label("lblPreviousTime7"), "---");

    // The sessions at package 0 in which nothing was read are empty.
    child<QRadioButton>("optSession1")->click();
    // Index 1 is the second previous session. It starts at 0 and so does the one after it, so no
    // package lies between them.
    child<QComboBox>("cboSession")->setCurrentIndex(1);
    child<QPushButton>("cmdSearchSession")->click();
    EXPECT_TRUE(child<QWidget>("picResult")->isVisible());
    EXPECT_EQ(rows().size(), 0);
    EXPECT_EQ(label("lblResultNote"), "このセッションにはデータがありません");
}

TEST_F(MtrManagerWindowTest, EnglishTextsOnANonJapaneseSystem)
{
    // Replaces the Japanese locale from SetUp, and has to do so before the window is built.
    // TearDown puts the system's locale back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    openWindow();
    EXPECT_EQ(window->windowTitle(), "MTR Manager");
    EXPECT_EQ(label("lblNoStatus"), "Cannnot connect to MTR");
    EXPECT_EQ(child<QPushButton>("cmdSearchSession")->text(), "Get");
    EXPECT_EQ(child<QRadioButton>("optSession1")->text(), "Previous Session");
    EXPECT_EQ(child<QPushButton>("cmdClose")->text(), "Close");
    EXPECT_EQ(label("lblWait"), "Prease wait.");
}

// The demonstration event's runner 1003 holds card 100003; the terminal
// holds 40 packages in three sessions, two of them reads of that card in
// the current one.
TEST_F(MtrManagerWindowTest, ASessionOfTheTerminalFeedsTheStationWithASampleRunnersReads)
{
    // Gives an empty list if the file cannot be read. That shows up at the check for runner 1003
    // below, before anything is looked up for that runner.
    const auto lines = [](const QString& name) {
        const auto read = CbasGeneral::ReadTextLines(SourceTree::path(QStringLiteral("examples/sample-event/")) + name,
                                                     true);
        return read && read.value() ? *read.value() : QStringList();
    };
    world.line.RaiseClassListArrival(lines("Class.dat"));
    world.line.RaiseStartListArrival(lines("Startlist.dat"));
    ASSERT_TRUE(world.mainData().IsIDExist(1003));
    const QString name = world.mainData().RunnerData(1003)->Namae();

    mtr.storeRange(1, 40, {4, 6, 18, 9, 0, 0, 0});
    // Overwrites two packages of the range, keeping the minute they had: 09:30 and 09:36. Package
    // 3 of the range carries card 100003 as well, but it lies in the first session and must not
    // appear in this result.
    for (quint32 package : {31u, 37u}) {
        MtrMessages::DataMessage read;
        read.package = package;
        read.card = 100003;
        read.stamp = {4, 6, 18, 9, int(package - 1), 0, 0};
        // The times depend on the package, 131 and 231 seconds for package 31 against 137 and 237
        // for package 37, so two reads of one card can be told apart.
        read.slot(1, 41, 100 + int(package)).slot(2, 42, 200 + int(package)).slot(3, 250, 400);
        mtr.store(read);
    }
    mtr.setSessionStarts({1, 15, 28});
    connectTerminal();
    openWindow();
    searchCurrentSession();
    const QStringList listed = rows();
    ASSERT_EQ(listed.size(), 13);
    auto* list = child<QListWidget>("lstResult");
    QList<int> runnerRows;
    for (int i = 0; i < listed.size(); ++i)
        if (listed[i].contains("<100003> " + name + "  "))
            runnerRows << i;
    // The current session is 28 to 40, 13 rows, so package 31 stands at row 3 and package 37 at
    // row 9.
    ASSERT_EQ(runnerRows, (QList<int>{3, 9}));
    for (int i : runnerRows)
        list->item(i)->setCheckState(Qt::Checked);
    child<QPushButton>("cmdRead")->click();
    ASSERT_EQ(cards.size(), 2);
    int k = 0;
    for (quint32 package : {31u, 37u}) {
        SCOPED_TRACE(package);
        const clsEmitCardData& card = *cards[k++];
        EXPECT_EQ(card.CardNumber(), 100003);
        EXPECT_EQ(card.UnitCode(1), 41);
        EXPECT_EQ(card.UnitTime(1), TimeValue::fromSeconds(100 + package));
        EXPECT_EQ(card.UnitCode(2), 42);
        EXPECT_EQ(card.UnitTime(2), TimeValue::fromSeconds(200 + package));
        EXPECT_EQ(card.ReadDate(), EcardText::fromDateTime(QDateTime(QDate(2004, 6, 18), QTime(9, int(package - 1)))));
    }
}

// The window at both screen densities.
class MtrManagerWindowFit : public WindowFit::AtParamDpi, public MtrManagerWindowTest, public ::testing::WithParamInterface<int> {};

// Runs the fit test once for each density in WindowFit::Dpis.
INSTANTIATE_TEST_SUITE_P(Dpi, MtrManagerWindowFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(MtrManagerWindowFit, EveryTextOfTheWindowShowsWhole)
{
    openWindow();
    // Compared as joined text, so a failure prints the faults themselves. The window is examined
    // in two states because different parts show: first the line about the missing contact, then
    // the main area with a terminal's status.
    EXPECT_EQ(WindowFit::Faults(*window).join(u'\n').toStdString(), "") << "no terminal";
    connectTerminal();
    window->setZovodIrivavuObject(entry.get());
    settle();
    EXPECT_EQ(WindowFit::Faults(*window).join(u'\n').toStdString(), "") << "a terminal";
}

} // namespace
