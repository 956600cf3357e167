/*
 * Exercises the same-day entry window from typed boxes to the records sent when it closes. SetUp
 * feeds class and start lists through a faked line, connects, and opens the window through the
 * facade. A row is typed into seven boxes, checked and written to the grid by CommitEditRow, and
 * its ID is locked against other windows and stations; OK then turns the grid into one ChangeData
 * message and, when there are rows, one OperationLog message. FakeLocks plays the lock holder and
 * MessageBoxAnswers records the boxes shown and supplies answers.
 */
#include "EcardWorld.h"
#include "FakeLocks.h"
#include "MessageBoxAnswers.h"

#include <data/names/clsNameDatabase.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/edit/frmOpenEntry.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Station 2 of "Server", "", "Pc2", "Pc3" with three classes (OPEN without
// e-cards), runner 15 already in the start list, and three persons in the
// name database; the same-day entry window open.
class frmOpenEntryWindow : public ::testing::Test {
protected:
    // The order matters: names, classes and the start list are in place and the line is connected
    // before the window opens. The assertion at the end is fatal, so no test body runs with a null
    // window.
    void SetUp() override
    {
        world.wire(facade, mainForm, config);
        names = std::make_unique<clsVezuvuNameDataSystem>();
        auto db = names->NameDataBaseObject();
        db->Add(QStringLiteral("山田 太郎"), QStringLiteral("ヤマダ タロウ"), QStringLiteral("東京OLC"));
        db->Add(QStringLiteral("山田 花子"), QStringLiteral("ヤマダ ハナコ"), QStringLiteral("京都OLC"));
        // The club carries a quote, a semicolon and a bar on purpose: the candidate test expects
        // them to be gone once the club is taken into its box.
        db->Add(QStringLiteral("山本 一"), QStringLiteral("ヤマモト ハジメ"), QStringLiteral("大阪\"OL;|x"));
        facade.NameSystemObject(names.get());
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,パンチ方式"), QStringLiteral("M21A,Ｅカード"),
                                                     QStringLiteral("W21A,Ｅカード"), QStringLiteral("OPEN,手書き")});
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("15,W21A,10:03:00,503,高橋 翼,たかはし つばさ,20,神戸"),
        });
        world.journal({});
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
        facade.ShowOpenEntry();
        settle();
        window = mainForm.findChild<frmOpenEntry*>();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        settle();
    }
    // Stands in for the event loop. Deferred deletions are not delivered by the plain call when no
    // loop is running, so they are asked for by type; without the second call a closed window
    // would stay alive.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Columns run 0 ID, 1 class, 2 reading, 3 name, 4 club, 5 start time, 6 e-card number. The
    // grid uses the same order, but the sent records do not.
    QLineEdit* box(int column) const { return window->findChild<QLineEdit*>(QStringLiteral("txtData%1").arg(column)); }
    QListWidget* list(int column) const
    {
        return window->findChild<QListWidget*>(QStringLiteral("lstData%1").arg(column));
    }
    QTableWidget* grid() const { return window->findChild<QTableWidget*>(QStringLiteral("grdList")); }
    // value() gives an empty string past the end of the list, so {} empties the boxes and {"40"}
    // leaves just an ID.
    void fillBoxes(const QStringList& values)
    {
        for (int c = 0; c < frmOpenEntry::ColumnCount; ++c) {
            box(c)->clear();
            box(c)->insert(values.value(c));
        }
    }
    // The row's cells, "|" between them.
    QString row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < frmOpenEntry::ColumnCount; ++c) {
            const QTableWidgetItem* item = grid()->item(r - 1, c);
            cells << (item ? item->text() : QString());
        }
        return cells.join(u'|');
    }
    // Goes through the Enter button, unlike a direct CommitEditRow(): after a row is accepted the
    // window also moves on to the next one.
    void enter(const QStringList& values)
    {
        fillBoxes(values);
        window->findChild<QPushButton*>(QStringLiteral("cmdEnter"))->click();
        settle();
    }
    // Keeps just the data and log messages, so that tests can compare the whole list without other
    // traffic getting in.
    QStringList sentRecords() const
    {
        QStringList texts;
        for (const QString& text : world.fake->sentTexts())
            if (text.startsWith(QStringLiteral("-1>ChangeData:")) || text.startsWith(QStringLiteral("-1>OperationLog:")))
                texts << text;
        return texts;
    }
    // Asks the window for its own focus child, which works even when the test window is not the
    // active one.
    QWidget* focused() const { return window->focusWidget(); }
    // Sends the key straight to the given widget, whether or not it has the focus, so a test can
    // jump to a box without walking there.
    void key(QWidget* target, Qt::Key k) { QTest::keyClick(target, k); }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    // Built on world's fake line, so it has to be declared after world.
    FakeLocks locks{*world.fake};
    MessageBoxAnswers boxes;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
    std::unique_ptr<clsVezuvuNameDataSystem> names;
    // Turns null when the window is destroyed, which is how the tests see that OK closed it.
    QPointer<frmOpenEntry> window;
};

} // namespace

// An empty result means that the ID may be used. Station 3 is Pc3, so its lock on 20 is named,
// with 020 reduced to 20 first; the lock on 21 belongs to this station and raises no caution.
// Full-width ９９５９ is read as the number 9959.
TEST_F(frmOpenEntryWindow, CheckEntryIDNamesWhatStopsAnID)
{
    locks.lockBy(20, 3);
    locks.lockBy(21, 2);
    const struct {
        const char* name;
        QString typed;
        QString caution;
    } rows[] = {
        {"reserved", "9965", "(9965) はシステムで予約されているので使用できません。"},
        {"zero", "0", "ＩＤが正しく入力されていません。"},
        {"too large", "1000000", "ＩＤが正しく入力されていません。"},
        {"not a number", "1a", "ＩＤが正しく入力されていません。"},
        {"locked elsewhere", "20", "(20) は Pc3 によりロックされています。"},
        {"locked elsewhere, leading zero", "020", "(20) は Pc3 によりロックされています。"},
        {"own lock", "21", ""},
        {"free", "９９５９", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(window->CheckEntryID(r.typed), r.caution);
    }
    // Enter in the ID box shows the caution in place of the prompt.
    box(0)->insert(QStringLiteral("9965"));
    // isVisibleTo(window) looks at whether the label itself is hidden, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("lblPressEnter"))->isVisibleTo(window));
    key(box(0), Qt::Key_Return);
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("lblPressEnter"))->isVisibleTo(window));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblCaution"))->text(),
              QStringLiteral("(9965) はシステムで予約されているので使用できません。"));
}

// A refused row must leave the grid row untouched and show one box, recorded as title, bar, text.
// Accepted values are stored in normal form: 012 becomes 12, m21a becomes M21A and 930 becomes
// 09:30:00. 90:00 is refused because a start has to be a time of day, and a reading does not
// replace a missing name.
TEST_F(frmOpenEntryWindow, CommitEditRowWritesOnlyAFullyCheckedRow)
{
    const struct {
        const char* name;
        QStringList boxes;
        QString row;     // the row afterwards
        QString message; // the box shown, empty for none
    } rows[] = {
        {"class in small letters, start as digits", {"012", "m21a", "", "山田 太郎", "東京", "930", "601"},
         "12|M21A||山田 太郎|東京|09:30:00|601", ""},
        {"full-width class and blanks", {"　13　", "ｍ２１ａ", "やまだ", "　山田　花子 ", "", "10:00", ""},
         "13|M21A|やまだ|山田 花子||10:00:00|", ""},
        {"no start", {"14", "OPEN", "", "佐藤", "", "", ""}, "||||||", "当日参加データ入力|スタート時刻が入力されていません"},
        {"a start valid only as an elapsed time", {"14", "OPEN", "", "佐藤", "", "90:00", ""}, "||||||",
         "当日参加データ入力|スタート時刻が入力されていません"},
        {"unknown class", {"14", "M99", "", "佐藤", "", "930", ""}, "||||||", "当日参加データ入力|クラスリストの中に M99はありません"},
        {"no name", {"14", "OPEN", "さとう", "", "", "930", ""}, "||||||", "当日参加データ入力|名前が入力されていません"},
        {"reserved ID", {"9960", "OPEN", "", "佐藤", "", "930", ""}, "||||||",
         "当日参加データ入力|(9960) はシステムで予約されているので使用できません。"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        boxes.shown.clear();
        fillBoxes(r.boxes);
        const bool committed = window->CommitEditRow();
        EXPECT_EQ(committed, r.message.isEmpty());
        EXPECT_EQ(row(window->currentRow()), r.row);
        EXPECT_EQ(boxes.shown.join(u'\n'), r.message);
        // CommitEditRow does not move on by itself, so the next case works on this same row. It
        // has to be emptied first, or a refused case would find the old values instead of
        // "||||||".
        if (committed) {
            EXPECT_TRUE(locks.locked(grid()->item(0, 0)->text().toInt()));
            // Cleared again for the next row: an empty row unlocks its ID.
            fillBoxes({});
            EXPECT_TRUE(window->CommitEditRow());
            EXPECT_EQ(row(window->currentRow()), QStringLiteral("||||||"));
            EXPECT_FALSE(locks.locked(r.row.section(u'|', 0, 0).toInt()));
        }
    }
}

TEST_F(frmOpenEntryWindow, LocksFollowTheRowsID)
{
    // CheckEntryID gives no caution for a lock of this very station, so 31 passes that check and
    // is stopped later, by the lock request itself.
    locks.lockBy(31, 2); // another window of this station
    enter({"30", "OPEN", "", "佐藤 一", "", "930", ""});
    EXPECT_EQ(row(1), QStringLiteral("30|OPEN||佐藤 一||09:30:00|"));
    EXPECT_EQ(window->currentRow(), 2);

    // A second row with the same number is refused.
    boxes.shown.clear();
    // IDs are compared as numbers, so 030 collides with the 30 in row 1. The refused text stays in
    // the boxes, with row 2 still current.
    enter({"030", "OPEN", "", "佐藤 二", "", "931", ""});
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("当日参加データ入力|そのＩＤは編集中です")});
    EXPECT_EQ(row(2), QStringLiteral("||||||"));

    // Back on row 1, the unfinished row dropped: a fixed name keeps the lock
    // and asks for none.
    boxes.answers = {QMessageBox::Cancel};
    grid()->cellClicked(0, 0);
    settle();
    EXPECT_EQ(window->currentRow(), 1);
    // Counting requests catches a needless second request for 30, which the state of the lock
    // alone would not show.
    const int lockRequests = locks.lockRequests();
    enter({"30", "OPEN", "", "佐藤 一郎", "", "930", ""});
    EXPECT_EQ(row(1), QStringLiteral("30|OPEN||佐藤 一郎||09:30:00|"));
    EXPECT_EQ(locks.lockRequests(), lockRequests);
    EXPECT_TRUE(locks.locked(30));

    // A new ID that cannot be locked leaves the former one locked.
    grid()->cellClicked(0, 0);
    settle();
    boxes.shown.clear();
    // The new lock has to be won before the old one is given up. Otherwise a refusal would leave
    // row 1 with ID 30 and no lock on it.
    enter({"31", "OPEN", "", "佐藤 一郎", "", "930", ""});
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("当日参加データ入力|ＩＤをロックできませんでした")});
    EXPECT_EQ(row(1), QStringLiteral("30|OPEN||佐藤 一郎||09:30:00|"));
    EXPECT_TRUE(locks.locked(30));

    // A new ID that is free moves the lock.
    enter({"32", "OPEN", "", "佐藤 一郎", "", "930", ""});
    EXPECT_EQ(row(1), QStringLiteral("32|OPEN||佐藤 一郎||09:30:00|"));
    EXPECT_TRUE(locks.locked(32));
    EXPECT_FALSE(locks.locked(30));
}

TEST_F(frmOpenEntryWindow, EnterMovesOnByClassKind)
{
    // Runner 15 is in the start list, so Enter fills the other boxes from there and goes on to the
    // name.
    box(0)->insert(QStringLiteral("15"));
    key(box(0), Qt::Key_Return);
    EXPECT_EQ(box(1)->text(), QStringLiteral("W21A"));
    EXPECT_EQ(box(3)->text(), QStringLiteral("高橋 翼"));
    EXPECT_EQ(box(5)->text(), QStringLiteral("10:03:00"));
    EXPECT_EQ(box(6)->text(), QStringLiteral("503"));
    EXPECT_EQ(focused(), box(3)) << "the reading box is skipped";
    key(box(5), Qt::Key_Return);
    EXPECT_EQ(focused(), box(6)) << "an e-card class asks for the card";
    key(box(6), Qt::Key_Return);
    EXPECT_EQ(focused()->objectName(), QStringLiteral("cmdEnter"));

    fillBoxes({"40"});
    key(box(0), Qt::Key_Return);
    EXPECT_EQ(focused(), box(1)) << "a new ID goes on to the class";
    // Small letters are enough to find OPEN, whose punching is by hand; that is why the start time
    // leads straight to the Enter button further down.
    box(1)->insert(QStringLiteral("open"));
    key(box(1), Qt::Key_Return);
    EXPECT_EQ(focused(), box(3));
    key(box(3), Qt::Key_Return);
    EXPECT_EQ(focused(), box(4));
    key(box(5), Qt::Key_Return);
    EXPECT_EQ(focused()->objectName(), QStringLiteral("cmdEnter")) << "a class without e-cards skips the card";

    // Unchecked means that the reading is typed too, so the class now leads to box 2 instead of
    // box 3.
    window->findChild<QCheckBox*>(QStringLiteral("chkFurigana"))->setChecked(false);
    key(box(1), Qt::Key_Return);
    EXPECT_EQ(focused(), box(2));
}

// With the reading skipped, two characters of the name start a search; otherwise three characters
// of the reading do, and the name box searches nothing. The lists for reading, name and club fill
// together, so their counts have to agree.
TEST_F(frmOpenEntryWindow, CandidatesAndTheClubOfTheRowAbove)
{
    const struct {
        const char* name;
        bool skip;
        int column;
        QString typed;
        int candidates;
    } rows[] = {
        {"name, two characters, skipping", true, 3, "山田", 2},
        {"name, one character", true, 3, "山", 0},
        {"name while the reading is typed", false, 3, "山田", 0},
        {"reading, three characters", false, 2, "ヤマダ", 2},
        {"reading, two characters", false, 2, "やま", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fillBoxes({});
        window->findChild<QCheckBox*>(QStringLiteral("chkFurigana"))->setChecked(r.skip);
        box(r.column)->insert(r.typed);
        EXPECT_EQ(list(3)->count(), r.candidates);
        EXPECT_EQ(list(2)->count(), r.candidates);
        EXPECT_EQ(list(4)->count(), r.candidates);
    }

    // One candidate: Down takes it, cleaned of what a record cannot hold.
    window->findChild<QCheckBox*>(QStringLiteral("chkFurigana"))->setChecked(true);
    fillBoxes({});
    box(3)->insert(QStringLiteral("山本"));
    ASSERT_EQ(list(4)->count(), 1);
    // Down takes the candidate for its own box alone: the club changes here, while the name stays
    // 山本 until Down is pressed there. The quote, semicolon and bar are dropped, so 大阪"OL;|x
    // becomes 大阪OLx.
    key(box(4), Qt::Key_Down);
    EXPECT_EQ(box(4)->text(), QStringLiteral("大阪OLx"));
    key(box(3), Qt::Key_Down);
    EXPECT_EQ(box(3)->text(), QStringLiteral("山本 一"));
    EXPECT_EQ(focused(), box(4));

    // Up in the club box copies the club of the row above, from row 2 on.
    key(box(4), Qt::Key_Up);
    EXPECT_EQ(box(4)->text(), QStringLiteral("大阪OLx")) << "row 1 has no row above";
    // Two accepted rows make row 3 current, so the row above is the one with 京都, and Up replaces
    // the typed x with it.
    enter({"41", "OPEN", "", "一", "東京", "930", ""});
    enter({"42", "OPEN", "", "二", "京都", "930", ""});
    box(4)->insert(QStringLiteral("x"));
    key(box(3), Qt::Key_Up);
    EXPECT_EQ(box(4)->text(), QStringLiteral("x")) << "only in the club box";
    key(box(4), Qt::Key_Up);
    EXPECT_EQ(box(4)->text(), QStringLiteral("京都"));
}

// The records go ID, class, start, card, name, reading, club, unlike the boxes, and the header
// follows the rows. Empty fields keep their commas, as in "10:01:00,,佐藤 二,,". The log text keeps
// the order of the boxes, with a blank for each gap.
TEST_F(frmOpenEntryWindow, OKSendsEveryLineThenTheHeader)
{
    enter({"41", "m21a", "やまだ", "山田 太郎", "東京", "930", "601"});
    enter({"042", "OPEN", "", "佐藤 二", "", "10:01:00", ""});
    window->findChild<QPushButton*>(QStringLiteral("cmdOKclose"))->click();
    settle();
    EXPECT_EQ(sentRecords(),
              (QStringList{
                  QStringLiteral("-1>ChangeData:2;オープン参加リスト,41,M21A,09:30:00,601,山田 太郎,やまだ,東京;"
                                 "オープン参加リスト,42,OPEN,10:01:00,,佐藤 二,,;"
                                 "オープン参加ヘッダー,ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属;"),
                  QStringLiteral("-1>OperationLog:2;41,【当日参加】 (41) M21A やまだ 山田 太郎 東京 09:30:00 601;"
                                 "42,【当日参加】 (42) OPEN  佐藤 二  10:01:00 ;"),
              }));
    EXPECT_TRUE(window.isNull());
}

// The header goes out even without rows, but no operation log does, as there is no entry to
// report.
TEST_F(frmOpenEntryWindow, AnEmptyGridSendsTheHeaderAlone)
{
    window->findChild<QPushButton*>(QStringLiteral("cmdOKclose"))->click();
    settle();
    EXPECT_EQ(sentRecords(), QStringList{QStringLiteral(
                                 "-1>ChangeData:2;オープン参加ヘッダー,ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属;")});
    EXPECT_TRUE(window.isNull());
}

TEST_F(frmOpenEntryWindow, DuplicateIDsAreCollectedAndNothingIsSent)
{
    enter({"41", "OPEN", "", "一", "", "930", ""});
    enter({"43", "OPEN", "", "三", "", "930", ""});
    // Rows as an older window could have left them.
    grid()->setRowCount(4);
    // Written straight into the grid, since the window itself refuses a second use of an ID. 041
    // against 41 shows that the final check compares numbers too.
    grid()->setItem(2, 0, new QTableWidgetItem(QStringLiteral("041")));
    grid()->setItem(3, 0, new QTableWidgetItem(QStringLiteral("43")));
    EXPECT_FALSE(window->SendOpenEntries());
    EXPECT_TRUE(sentRecords().isEmpty());
    // Both duplicates arrive in one error, so sending does not stop at the first. The window stays
    // modified because its entries have not gone out.
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(QStringLiteral("ＩＤが重複しています (41)")));
    EXPECT_TRUE(world.shownErrors.at(0).contains(QStringLiteral("ＩＤが重複しています (43)")));
    EXPECT_TRUE(window->isModified());
}
