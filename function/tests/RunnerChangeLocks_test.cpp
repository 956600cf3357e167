/*
 * Drives the runner edit windows against a lock manager that runs in a real server on a loopback
 * line. The tests open a window through the facade, work its boxes and buttons by object name, and
 * then ask the server, over a second raw connection, who holds the lock on an ID. Changes travel
 * from the station to the server and come back as records, so their effects are waited for.
 * Unlocks and releases have no answer, so the station's line is flushed before the second
 * connection checks them.
 */
#include "MessageBoxAnswers.h"

#include <data/main/clsMainData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/edit/frmAbsent.h>
#include <function/edit/frmChangeEntry.h>
#include <function/edit/frmChangeID.h>
#include <function/edit/frmNameSearch.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/frmNetworkClient.h>
#include <system/send/clsChangeManager.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventFileText.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A station of a real server's line, its facade wired, and a second machine
// that speaks the line in bytes and asks the server's lock manager itself.
class RealLocks : public ::testing::Test {
protected:
    // The two files are written before the server starts, and the station joins before the facade
    // is wired. ID 13 is the last row of the start list, so the wait ends when the list has
    // reached the station.
    void SetUp() override
    {
        TestFiles::writeBytes(server.file(QStringLiteral("Class.dat")),
                              TestFiles::cp932(QStringLiteral("クラス名,パンチ方式\r\nM21A,Ｅカード\r\n")));
        TestFiles::writeBytes(server.file(QStringLiteral("Startlist.dat")),
                              TestFiles::cp932(QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属\r\n"
                                                              "7,M21A,10:00:00,501,山田 太郎,やまだ たろう,30,東京\r\n"
                                                              "9,M21A,10:01:00,502,佐藤 花子,さとう はなこ,25,大阪\r\n"
                                                              "12,M21A,10:02:00,503,鈴木 一郎,すずき いちろう,40,京都\r\n"
                                                              "13,M21A,10:03:00,504,高橋 翼,たかはし つばさ,20,神戸\r\n")));
        ASSERT_TRUE(server.start());
        station = std::make_unique<LoopbackClient>(server.port());
        // The presenter takes over the error window: it keeps the title for the test and deletes
        // the window, so nothing stays open on screen.
        errors.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            shownErrors << window->windowTitle();
            delete window;
        });
        dataSystem.setNetworkSystem(&station->system);
        dataSystem.setErrorSystemObject(&errors);
        ASSERT_TRUE(station->join());
        ASSERT_TRUE(LineTest::waitUntil([&] { return dataSystem.MainDataObject().IsIDExist(13); }));
        facade.MainFormObject(QVariant::fromValue<QObject*>(&mainForm));
        facade.ConfigSystemObject(&config);
        facade.DataSystemObject(&dataSystem);
        facade.ErrorSystemObject(&errors);
        facade.EventSystemObject(&events);
        facade.NetworkSystemObject(&station->system);
        ASSERT_TRUE(other.connectTo(server.port()));
        ASSERT_TRUE(other.join(VEZUVU_MAINDATA, QStringLiteral("Other")));
        otherHandle = ask(QStringLiteral("GetLockHandle")).toInt();
        ASSERT_GT(otherHandle, 0);
    }
    void TearDown() override
    {
        // Windows still open are deleted here, while the facade exists. Left to mainForm they
        // would go after it, because members are destroyed in reverse order of declaration.
        const auto windows = mainForm.findChildren<RunnerChangeWindow*>();
        for (RunnerChangeWindow* window : windows)
            delete window;
        dataSystem.setNetworkSystem(nullptr);
    }
    // A request of the other machine, answered by the server.
    QString ask(const QString& command)
    {
        // A fresh number marks each request, and the closing ";" keeps the answer to 1 from
        // matching that to 12. The message count is taken before sending, so an answer that comes
        // quickly is still found.
        const QString key = QString::number(++m_requests);
        const qsizetype from = other.messages().size();
        other.send(QStringLiteral("RequestData:") + key + u';' + command);
        const QString prefix = QStringLiteral("RequestAnswer:") + key + u';';
        if (!other.waitForMessage(prefix, from))
            return QStringLiteral("<none>");
        for (const QString& message : other.messagesFrom(from))
            if (message.startsWith(prefix))
                return message.mid(prefix.size());
        return QString();
    }
    // Gives the client index of the machine holding the ID as text, or "0" when nobody does. Two
    // windows of one machine therefore look alike here.
    QString lockOf(qint32 id) { return ask(QStringLiteral("LockStatusID;%1").arg(id)); }
    // Unlocks and releases are plain messages: a request of the station
    // after them returns once the server has done them.
    void flushStation() { clsChangeManager(&station->client()).LockStatusID(0); }
    QString mine() const { return QString::number(station->client().MyClientIndex()); }

    // Finds the newest open window of type W, or null. Posted events run first, and deferred
    // deletions are asked for by type, because a plain sendPostedEvents outside the event loop
    // leaves them waiting and a closed window would still be found.
    template <typename W>
    W* window()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto all = mainForm.findChildren<W*>();
        return all.isEmpty() ? nullptr : all.constLast();
    }
    template <typename T = QWidget>
    static T* child(QObject* window, const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    static void type(QWidget* window, const char* box, const QString& text)
    {
        auto* edit = child<QLineEdit>(window, box);
        // insert adds at the cursor, so the old text has to go first.
        edit->clear();
        edit->insert(text);
    }
    // click does nothing on a disabled button, as with a real mouse.
    static void click(QWidget* window, const char* button) { child<QPushButton>(window, button)->click(); }
    static void pick(QListWidget* list, int row)
    {
        // Setting the row does not emit itemClicked, so the signal a mouse would cause is raised
        // by hand.
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }

    // Order matters: destruction runs from the bottom up, so the facade and mainForm go before the
    // data, event and error systems the windows work with.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    LoopbackServer server;
    std::unique_ptr<LoopbackClient> station;
    clsVezuvuErrorSystem errors;
    clsVezuvuEventSystem events;
    clsVezuvuDataSystem dataSystem;
    RawLineClient other;
    qint32 otherHandle = 0;
    MessageBoxAnswers boxes;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
    QStringList shownErrors;

private:
    int m_requests = 0;
};

} // namespace

TEST_F(RealLocks, TheAbsenteeListHoldsItsLocks)
{
    facade.ShowAbsentInput();
    QPointer<frmAbsent> w = window<frmAbsent>();
    ASSERT_FALSE(w.isNull());
    auto* list = child<QListWidget>(w, "lstAbsent");

    type(w, "txtID", "7");
    click(w, "cmdAdd");
    EXPECT_EQ(lockOf(7), mine()) << "locked as it joins the list";
    type(w, "txtID", "7");
    click(w, "cmdAdd");
    EXPECT_EQ(boxes.shown, QStringList{"|ＩＤをロックできませんでした"}) << "the server refuses the same ID twice";
    EXPECT_EQ(w->ListedIDs(), QList<qint32>{7});

    // With a line picked, Add replaces it instead of appending: 7 becomes 9, the lock on 9 is
    // taken and the one on 7 given up.
    pick(list, 0);
    type(w, "txtID", "9");
    click(w, "cmdAdd");
    EXPECT_EQ(w->ListedIDs(), QList<qint32>{9});
    EXPECT_EQ(lockOf(7), "0");
    EXPECT_EQ(lockOf(9), mine());

    // Another window of this machine holds 12: the check passes, the lock
    // does not, and the line keeps 9.
    clsChangeManager own(&station->client());
    // A second handle of the same machine. Locks belong to a handle, so this one competes with the
    // window's although both report the same client index.
    const qint32 ownHandle = own.GetLockHandle(0);
    ASSERT_EQ(own.LockID(ownHandle, 12), 1);
    pick(list, 0);
    type(w, "txtID", "12");
    EXPECT_TRUE(child<QPushButton>(w, "cmdAdd")->isEnabled());
    click(w, "cmdAdd");
    EXPECT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(w->ListedIDs(), QList<qint32>{9});
    EXPECT_EQ(lockOf(9), mine());

    pick(list, 0);
    click(w, "cmdDelete");
    EXPECT_TRUE(w->ListedIDs().isEmpty());
    // The unlock travels on the station's connection and the question on the other one. Without
    // the flush the question could overtake the unlock.
    flushStation();
    EXPECT_EQ(lockOf(9), "0") << "deleting the line unlocks it";

    // The other machine's lock shows with its name.
    ASSERT_EQ(ask(QStringLiteral("LockID;%1,13").arg(otherHandle)), "1");
    type(w, "txtID", "13");
    EXPECT_EQ(child<QLabel>(w, "lblInfo")->text(), QStringLiteral("そのＩＤはRawstationによりロックされています"));
    EXPECT_FALSE(child<QPushButton>(w, "cmdAdd")->isEnabled());
    // Unlock and question share one connection here, so they arrive in order and need no flush.
    other.send(QStringLiteral("UnlockID:%1,13").arg(otherHandle));
    ASSERT_EQ(lockOf(13), "0");

    // Typing 13 again makes the window check it anew, now that it is free.
    type(w, "txtID", "13");
    click(w, "cmdAdd");
    EXPECT_EQ(lockOf(13), mine());
    // The list still holds 13, so Cancel asks whether to register it; No lets the window close.
    boxes.answers = {QMessageBox::No};
    click(w, "cmdCancel");
    EXPECT_TRUE(LineTest::waitUntil([&] { return w.isNull(); }));
    flushStation();
    EXPECT_EQ(ask(QStringLiteral("LockID;%1,13").arg(otherHandle)), "1") << "closing released the handle";
    own.ReleaseLockHandle(ownHandle);
}

TEST_F(RealLocks, TheIDChangeUsesThisMachinesOwnLock)
{
    // The lock on 7 is held by another handle of this machine, which must not stop the ID change.
    clsChangeManager own(&station->client());
    const qint32 ownHandle = own.GetLockHandle(0);
    ASSERT_EQ(own.LockID(ownHandle, 7), 1);
    facade.ShowRunnerIDEdit(7);
    auto* w = window<frmChangeID>();
    ASSERT_NE(w, nullptr);
    type(w, "txtNewID", "40");
    click(w, "cmdOK");
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
    // The station knows 40 once the change has gone to the server and come back.
    ASSERT_TRUE(LineTest::waitUntil([&] { return dataSystem.MainDataObject().IsIDExist(40); }));
    EXPECT_FALSE(dataSystem.MainDataObject().IsIDExist(7));
    EXPECT_TRUE(readEventFileText(server.file(QStringLiteral("Change.dat"))).endsWith(QStringLiteral("ID変更,7,40\r\n")));
    EXPECT_EQ(window<frmChangeID>(), nullptr);
    // The window's release is a plain message too, so it must be done before the locks are read.
    flushStation();
    EXPECT_EQ(lockOf(40), "0") << "the window's own lock went with its handle";
    EXPECT_EQ(lockOf(7), mine()) << "the other window's lock stays";
    own.ReleaseLockHandle(ownHandle);
}

TEST_F(RealLocks, ANameWithSeparatorsFromTheNameListStaysOneRecord)
{
    TestFiles::TempFolder names;
    // The name and the club hold ";" and "|", which have a meaning in the line's messages. Sent as
    // they are, they could split the record.
    TestFiles::writeBytes(names.file(QStringLiteral("Name.dat")),
                          TestFiles::cp932(QStringLiteral("名前,ふりがな,所属\r\n山田;次郎|,やまだ じろう,東京|ＯＬ;Ｃ\r\n")));
    clsVezuvuNameDataSystem nameSystem;
    nameSystem.setEventSystemObject(&events);
    nameSystem.setErrorSystemObject(&errors);
    ASSERT_TRUE(nameSystem.LoadData(names.path()).ok());
    facade.NameSystemObject(&nameSystem);

    facade.ShowRunnerEntryEdit(7);
    auto* w = window<frmChangeEntry>();
    ASSERT_NE(w, nullptr);
    // Ctrl+Down in the name box opens the name search as a child of the entry window.
    QTest::keyClick(child(w, "txtNamae"), Qt::Key_Down, Qt::ControlModifier);
    auto* search = w->findChild<frmNameSearch*>();
    ASSERT_NE(search, nullptr);
    auto* reading = child<QLineEdit>(search, "Text1");
    // Inserted one by one, as typing would, so the search sees や, then やま, then やまだ.
    for (QChar c : QStringLiteral("やまだ"))
        reading->insert(QString(c));
    child<QListWidget>(search, "List1")->setCurrentRow(0);
    child<QListWidget>(search, "List2")->setCurrentRow(0);
    click(search, "cmdOK");
    EXPECT_EQ(child<QLineEdit>(w, "txtNamae")->text(), QStringLiteral("山田；次郎｜"));
    click(w, "cmdOK");

    // Name and club come from the name list with their separators made full-width. The start, the
    // reading やまだ たろう and the age 30 stay those of runner 7.
    const QString record = QStringLiteral("エントリー変更,7,10:00:00,山田；次郎｜,やまだ たろう,30,東京｜ＯＬ；Ｃ\r\n");
    EXPECT_TRUE(LineTest::waitUntil([&] { return readEventFileText(server.file(QStringLiteral("Change.dat"))).endsWith(record); }))
        << readEventFileText(server.file(QStringLiteral("Change.dat"))).toStdString();
    // The server's file and the station's own data are updated separately, so both are waited for.
    EXPECT_TRUE(LineTest::waitUntil([&] {
        return dataSystem.MainDataObject().RunnerData(7)->EntryShozoku() == QStringLiteral("東京｜ＯＬ；Ｃ");
    }));
}
