/*
 * Drives the new-event wizard as an operator would: it fills the first page, moves on through the
 * click handlers and finishes on the folder page. What comes out is then checked in three places:
 * the files written to disk, the folder kept in the configuration, and the path left in the
 * SelectedItem of the window that opened the wizard. Message boxes and the calendar block their
 * caller, so a ModalSteps object is given its answers before the click that opens them. A wizard
 * is built after the configuration and folders it should see are in place, so tests that change
 * these build a new one. Table-driven tests put the disk back at the start of a row, because one
 * row's files would change what the next one proposes or asks.
 */
#include "LaunchTestFolder.h"
#include <tests/support/ModalSteps.h>

#include <launcher/frmCalender.h>
#include <launcher/frmNewFolder.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QStandardPaths>
#include <QApplication>
#include <QRegularExpression>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>
#include <tests/support/KeyTyping.h>
#include <tests/support/TestFiles.h>

namespace {

// The wizard on a program folder with Data/, today being 2005/1/10.
class NewFolderWizard : public ::testing::Test {
public:
    // The order matters: Data/ and the configured event are in place before the wizard is built.
    // Data/Before/ itself is not made, so the wizard starts with a last-used event whose folder is
    // missing and proposes Data/.
    void SetUp() override
    {
        QDir().mkpath(m_folder.path(QStringLiteral("Data")));
        // The operator's events so far are kept in Data/.
        m_folder.configure(QStringLiteral("./Data/Before/"));
        // Seeded with a non-empty value so that the first test can tell that building the wizard
        // clears it.
        m_folder.window().SelectedItem = QStringLiteral("stale");
        m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
    }

    // 2005/5/19 with the name and terrain, then 次へ.
    void fillEvent(const QString& name, bool easy)
    {
        // Calls the handler directly, without mouse or focus, and can be used before the wizard is
        // shown. Where it ends depends on the race type: page 1 (the classes) for easy, page 3
        // (the folder) for standard.
        m_wizard->txtData(0)->setText(name);
        // The ASCII comma is deliberate: it is the separator of the journal's records, and the
        // first test checks that it is written as a full-width one.
        m_wizard->txtData(2)->setText(QStringLiteral("山,森"));
        // The indexes count from 0 and the year list starts a year before today: with today in
        // 2005, index 0 is 2004 and 1 is 2005. Month index 4 is May and day index 18 is the 19th,
        // which gives the 20050519 in the folder name.
        m_wizard->cboYear()->setCurrentIndex(1);
        m_wizard->cboMonth()->setCurrentIndex(4);
        m_wizard->cboDate()->setCurrentIndex(18);
        m_wizard->cboRaceType()->setCurrentIndex(easy ? 0 : 1);
        m_wizard->cmdTaikaiNext_Click();
    }
    // Puts in the text as typed, unfinished times such as "930" included. It is cmdEasyNext_Click
    // that brings the times into their full form, so read them back after that call.
    void setRow(int row, const QString& name, const QString& top, const QString& last, const QString& id,
                const QString& post)
    {
        m_wizard->txtClassName(row)->setEditText(name);
        m_wizard->txtTopStart(row)->setEditText(top);
        m_wizard->txtLastStart(row)->setEditText(last);
        m_wizard->txtID(row)->setText(id);
        m_wizard->txtPost(row)->setText(post);
    }
    // The folder proposed for fillEvent with the name 練習会 while Data/ is the chosen parent. It
    // ends in a slash, so file names are appended directly and it compares equal to the text of
    // the folder box.
    QString made() const { return m_folder.path(QStringLiteral("Data/20050519 - 練習会/")); }

    // Declared before the wizard so that it is destroyed after it: the wizard is given a pointer
    // to this object's window. Keep this order.
    LaunchTestFolder m_folder;
    std::unique_ptr<frmNewFolder> m_wizard;
};

// The expected journal starts with the two mark bytes FF FE written out, and mid(2) drops the mark
// that the helper puts in front. The byte order of the file is thus pinned here and does not rest
// on the helper.
TEST_F(NewFolderWizard, AStandardEventGetsItsJournalAndBecomesTheConfiguredFolder)
{
    EXPECT_EQ(m_folder.window().SelectedItem, QString()) << "the answer starts empty";
    EXPECT_EQ(m_wizard->cboRaceType()->currentText(), QStringLiteral("標準"));
    EXPECT_EQ(m_wizard->cboYear()->itemText(0), QStringLiteral("2004年"));
    EXPECT_EQ(m_wizard->cboYear()->count(), 6);
    fillEvent(QStringLiteral("練習会"), false);
    EXPECT_EQ(m_wizard->currentPage(), 3);
    EXPECT_EQ(m_wizard->txtFolder()->text(), made());

    m_wizard->cmdFinish_Click();
    // A comma of the terrain cannot split the record.
    EXPECT_EQ(TestFiles::readBytes(made() + QStringLiteral("Change.dat")),
              QByteArray("\xFF\xFE", 2)
                  + TestFiles::utf16WithMark(QStringLiteral("Version,1\r\n大会データ,練習会,2005/05/19,山，森\r\n")).mid(2));
    // The standard type goes from page 0 straight to page 3, so no classes were entered and no
    // class file is written.
    EXPECT_FALSE(QFile::exists(made() + QStringLiteral("Class.dat")));
    // The same folder is kept in two forms: relative to the program folder in the configuration,
    // absolute in SelectedItem.
    EXPECT_EQ(m_folder.configured(), QStringLiteral("./Data/20050519 - 練習会/"));
    EXPECT_EQ(m_folder.window().SelectedItem, made());
}

// The four rows cover a plain span, shortened input, a span that runs backwards and separators
// inside a name. Start numbers count up by one from the row's ID, one for each minute, with both
// ends of the span included.
TEST_F(NewFolderWizard, TheEasyModeWritesTheClassesAndOneSlotAMinute)
{
    fillEvent(QStringLiteral("練習会"), true);
    ASSERT_EQ(m_wizard->currentPage(), 1);
    // 10:00 to 10:05 with both ends counted gives six slots, numbered 1000 to 1005.
    setRow(0, QStringLiteral("Long"), QStringLiteral("10:00:00"), QStringLiteral("10:05:00"), QStringLiteral("1000"),
           QStringLiteral("12"));
    // "930" is read as 09:30:00 and "931" as 09:31:00, so there are two slots. The ID 50 is
    // written with four digits, as 0050 and 0051, and the empty post count becomes 0 in Class.dat.
    setRow(1, QStringLiteral("Short"), QStringLiteral("930"), QStringLiteral("931"), QStringLiteral("50"), QString());
    // The first start is later than the last one, so the row yields no slots, and its class is
    // left out of Class.dat as well as Open.dat.
    setRow(2, QStringLiteral("ME"), QStringLiteral("11:00:00"), QStringLiteral("10:00:00"), QStringLiteral("3000"),
           QStringLiteral("5"));
    // "12" is read as 12:00:00, the same as the last start, which leaves exactly one slot. The
    // comma and the bar in the name become full-width characters, so the name stays one field in
    // both files.
    setRow(3, QStringLiteral("W,A|B"), QStringLiteral("12"), QStringLiteral("12:00:00"), QStringLiteral("4000"),
           QStringLiteral("7"));
    m_wizard->cmdEasyNext_Click();
    ASSERT_EQ(m_wizard->currentPage(), 3);
    m_wizard->cmdFinish_Click();

    // The box itself shows the completed time after the page is left, not just the file.
    EXPECT_EQ(m_wizard->txtTopStart(1)->currentText(), QStringLiteral("09:30:00"));
    EXPECT_EQ(TestFiles::readBytes(made() + QStringLiteral("Class.dat")),
              TestFiles::cp932(QStringLiteral("クラス名,ポスト数\r\nLong,12\r\nShort,0\r\nW，A｜B,7\r\n")));
    EXPECT_EQ(TestFiles::readBytes(made() + QStringLiteral("Open.dat")),
              TestFiles::cp932(QStringLiteral("ＩＤ,クラス,スタート時間\r\n"
                                              "1000,Long,10:00:00\r\n1001,Long,10:01:00\r\n1002,Long,10:02:00\r\n"
                                              "1003,Long,10:03:00\r\n1004,Long,10:04:00\r\n1005,Long,10:05:00\r\n"
                                              "0050,Short,09:30:00\r\n0051,Short,09:31:00\r\n"
                                              "4000,W，A｜B,12:00:00\r\n")));
}

TEST_F(NewFolderWizard, AnEventNameCannotLeadTheFolderOutOfData)
{
    // The name tries both ways out of Data/: slashes that would add levels and dots that would
    // climb.
    fillEvent(QStringLiteral("../../.x/y"), false);
    const QString folder = m_wizard->txtFolder()->text();
    // Drops the length of the Data/ prefix, so what remains must be the event folder's own name.
    // If the proposal lay elsewhere, the check for the date at its start would not hold.
    const QString name = folder.mid(m_folder.path(QStringLiteral("Data/")).size());
    EXPECT_TRUE(name.startsWith(QStringLiteral("20050519 - "))) << folder.toStdString();
    // The closing slash is taken off first. A slash still left would mean that the event name had
    // added a level.
    EXPECT_FALSE(name.chopped(1).contains(u'/')) << folder.toStdString();
    EXPECT_FALSE(name.contains(QStringLiteral(".."))) << folder.toStdString();

    // The first wizard is already on the folder page, so a new one is needed to start from page 0.
    // With an empty name the " - " is dropped too and the date alone names the folder.
    m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
    fillEvent(QString(), false);
    EXPECT_EQ(m_wizard->txtFolder()->text(), m_folder.path(QStringLiteral("Data/20050519/")));
}

// A new event is proposed where it outlasts a restart: beside the event
// last used only while that lies in a lasting place, so never beside the
// demo's copy of the sample event in a folder mktemp made; else in the
// program folder's Data/; else, without one, in the user's documents.
TEST_F(NewFolderWizard, ANewEventIsProposedInALastingFolderAndTheWizardSaysWhere)
{
    // Given a closing slash so that the folder name can be appended to it as to the other proposed
    // parents.
    const QString documents =
        CbasGeneral::AddPathDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString data = m_folder.path(QStringLiteral("Data/"));
    // As the run command makes it: mktemp's folder, the sample copied in.
    const QString temporaryCopy = m_folder.makeEvent(QStringLiteral("SystemTemp/tmp.Xq3bLw/sample-event"));
    const QString lasting = m_folder.makeEvent(QStringLiteral("Events/Cup"));
    // The last-used event decides first and Data/ second. A lasting event wins with or without
    // Data/, while the temporary copy, an empty setting and a folder that is gone fall back to
    // Data/ or, without it, to the documents. The relative row names the same copy as the first
    // one, so the test for a temporary place has to work on the resolved path.
    struct Row {
        const char* name;
        QString lastUsed;
        bool withData;
        QString proposed;
    } const rows[] = {
        {"the demo's temporary copy", temporaryCopy, true, data},
        {"the demo's copy, relative", QStringLiteral("./SystemTemp/tmp.Xq3bLw/sample-event/"), true, data},
        {"the demo's copy, no Data/", temporaryCopy, false, documents},
        {"an event in a lasting place", lasting, true, m_folder.path(QStringLiteral("Events/"))},
        {"an event in a lasting place, no Data/", lasting, false, m_folder.path(QStringLiteral("Events/"))},
        {"none used before", QString(), true, data},
        {"none used before, no Data/", QString(), false, documents},
        {"its folder gone", QStringLiteral("./Gone/Cup/"), true, data},
        {"its folder gone, no Data/", QStringLiteral("./Gone/Cup/"), false, documents},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Data/ is made or removed for the row itself, so the rows do not depend on their order.
        // The last one leaves it removed, which is why it is made again after the loop.
        if (row.withData)
            QDir().mkpath(data);
        else
            QDir(data).removeRecursively();
        // Must come before the wizard is built, which is when a test's settings have to be in
        // place.
        m_folder.configure(row.lastUsed);
        m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
        fillEvent(QStringLiteral("練習会"), false);
        const QString expected = row.proposed + QStringLiteral("20050519 - 練習会/");
        EXPECT_EQ(m_wizard->txtFolder()->text(), expected);
        // The box is wide enough for the whole path, its start in sight.
        m_wizard->show();
        // With the cursor at 0 the box shows the start of the path; a cursor at the end would
        // scroll a long path to its tail.
        EXPECT_EQ(m_wizard->txtFolder()->cursorPosition(), 0);
        EXPECT_GE(m_wizard->txtFolder()->width(),
                  m_wizard->txtFolder()->fontMetrics().boundingRect(expected).width())
            << m_wizard->txtFolder()->width();
    }

    // Finished on the demo's copy, the event lands in Data/ and stays the
    // configured folder.
    QDir().mkpath(data);
    // The proposal is checked above; this part finishes on it, to show that the configuration
    // moves from the temporary copy to the new event.
    m_folder.configure(temporaryCopy);
    m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
    fillEvent(QStringLiteral("練習会"), false);
    m_wizard->cmdFinish_Click();
    EXPECT_TRUE(QFile::exists(made() + QStringLiteral("Change.dat")));
    EXPECT_EQ(m_folder.configured(), QStringLiteral("./Data/20050519 - 練習会/"));
}

// The first page must refuse a date that is incomplete or not in the calendar, with one message,
// and stay where it is.
TEST_F(NewFolderWizard, AnInvalidOrMissingDateIsAskedForAgain)
{
    // These are list indexes, not dates: -1 means nothing is selected, and {1, 1, 29} is 2005,
    // February, the 30th. The three lists are independent of each other, so such a day can be
    // chosen and has to be caught on 次へ.
    struct Row {
        const char* name;
        int year, month, day;
    } const rows[] = {
        {"no year", -1, 1, 1},
        {"no day", 1, 1, -1},
        {"30 February", 1, 1, 29},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_wizard->cboYear()->setCurrentIndex(row.year);
        m_wizard->cboMonth()->setCurrentIndex(row.month);
        m_wizard->cboDate()->setCurrentIndex(row.day);
        // A new object for each row, so that seen holds this row's message alone. The answer is
        // queued before the click because the message box does not return until it is closed.
        ModalSteps steps;
        steps.answer(QMessageBox::Ok);
        m_wizard->cmdTaikaiNext_Click();
        EXPECT_EQ(steps.seen, QStringList{QStringLiteral("Vezuvu for Windows|日付を正しく入力して下さい")});
        EXPECT_EQ(m_wizard->currentPage(), 0);
    }
}

TEST_F(NewFolderWizard, TheCalendarSelectsItsDateInTheLists)
{
    // The year list holds 2004 to 2009. An earlier year selects the first entry, so 1999 gives
    // index 0, but a later one such as 2010 selects nothing and gives -1. Month and day are set in
    // either case.
    struct Row {
        const char* name;
        QDate date;
        int yearIndex;
    } const rows[] = {
        {"last year", QDate(2004, 3, 2), 0},
        {"this year", QDate(2005, 12, 31), 1},
        {"before the list", QDate(1999, 3, 2), 0},
        {"last listed year", QDate(2009, 3, 2), 5},
        {"after the list", QDate(2010, 3, 2), -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_wizard->mCalender_Selected(row.date);
        EXPECT_EQ(m_wizard->cboYear()->currentIndex(), row.yearIndex);
        EXPECT_EQ(m_wizard->cboMonth()->currentIndex(), row.date.month() - 1);
        EXPECT_EQ(m_wizard->cboDate()->currentIndex(), row.date.day() - 1);
    }
    // The picker answers the first date clicked and closes.
    ModalSteps steps;
    // The step is registered before the click, since cmdCalender_Click returns once the picker has
    // closed.
    steps.then<frmCalender>([](frmCalender* picker) {
        // The picker opens on the real current date, not on the date handed to the wizard as
        // today.
        EXPECT_EQ(picker->MonthView1()->selectedDate(), QDate::currentDate());
        // Emits the calendar's own signal in place of a mouse click on a day cell. 2005/7/4 then
        // shows in the lists as the indexes 1, 6 and 3.
        emit picker->MonthView1()->clicked(QDate(2005, 7, 4));
    });
    m_wizard->cmdCalender_Click();
    // Zero steps left shows that the picker did open. Otherwise the expectations inside the lambda
    // would never have run and could not have failed.
    EXPECT_EQ(steps.left(), 0);
    EXPECT_EQ(m_wizard->cboYear()->currentIndex(), 1);
    EXPECT_EQ(m_wizard->cboMonth()->currentIndex(), 6);
    EXPECT_EQ(m_wizard->cboDate()->currentIndex(), 3);
}

TEST_F(NewFolderWizard, TheCalendarNamesMonthsAndDaysInJapanese)
{
    // What the picker shows: its month button and its row of day names.
    QStringList shown;
    ModalSteps steps;
    steps.then<frmCalender>([&shown](frmCalender* picker) {
        QCalendarWidget* month = picker->MonthView1();
        // Moves to a fixed month, so that the text looked for on the month button does not depend
        // on the day the test runs.
        month->setCurrentPage(2026, 12);
        for (const QToolButton* button : month->findChildren<QToolButton*>())
            shown << button->text();
        // The day names are not child widgets: the calendar draws them as the first row of its
        // table, so they are read from the table's model.
        const QAbstractItemModel* days = month->findChild<QTableView*>()->model();
        for (int column = 0; column < days->columnCount(); ++column)
            shown << days->index(0, column).data().toString();
        // Nothing is chosen here, so the picker has to be closed by hand or the click below would
        // not return.
        picker->reject();
    });
    m_wizard->cmdCalender_Click();
    EXPECT_EQ(steps.left(), 0);
    // The list is searched for whole entries, so 月 has to be there as the name of Monday and is
    // not satisfied by the 月 within 12月.
    for (const char* name : {"12月", "月", "日"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(name))) << shown.join(u' ').toStdString();
    }
    for (const char* name : {"December", "Mon", "Sun"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(shown.contains(QString::fromUtf8(name))) << shown.join(u' ').toStdString();
    }
}

TEST_F(NewFolderWizard, AnExistingFolderIsEmptiedOnlyWhenTheOperatorAgrees)
{
    // One file lies directly in the folder and one in a subfolder, to show how deep the emptying
    // goes.
    QDir().mkpath(made() + QStringLiteral("Keep"));
    TestFiles::writeBytes(made() + QStringLiteral("Old.dat"), "old");
    TestFiles::writeBytes(made() + QStringLiteral("Keep/Inner.dat"), "inner");
    fillEvent(QStringLiteral("練習会"), false);

    ModalSteps cancelled;
    cancelled.answer(QMessageBox::Cancel);
    m_wizard->cmdFinish_Click();
    ASSERT_EQ(cancelled.seen.size(), 1);
    // Compared from the end, because the text seen begins with other parts, such as the title of
    // the box.
    EXPECT_TRUE(cancelled.seen[0].endsWith(
        QStringLiteral("すでにフォルダが存在します。\r\nこのフォルダの中にあるファイルは全て消去されます。よろしいですか？")));
    EXPECT_EQ(TestFiles::readBytes(made() + QStringLiteral("Old.dat")), "old");
    EXPECT_FALSE(QFile::exists(made() + QStringLiteral("Change.dat")));
    // After a refusal the wizard is still on the folder page with nothing changed, so 完了 can be
    // clicked again below on the same object.
    EXPECT_EQ(m_wizard->currentPage(), 3);
    EXPECT_EQ(m_folder.window().SelectedItem, QString());
    EXPECT_EQ(m_folder.configured(), QStringLiteral("./Data/Before/"));

    ModalSteps agreed;
    agreed.answer(QMessageBox::Ok);
    m_wizard->cmdFinish_Click();
    EXPECT_FALSE(QFile::exists(made() + QStringLiteral("Old.dat")));
    // Emptying takes the files directly in the folder; a subfolder and its contents stay.
    EXPECT_EQ(TestFiles::readBytes(made() + QStringLiteral("Keep/Inner.dat")), "inner");
    EXPECT_TRUE(QFile::exists(made() + QStringLiteral("Change.dat")));
    EXPECT_EQ(m_folder.window().SelectedItem, made());
}

TEST_F(NewFolderWizard, AFailedStepIsNamedAndChangesNothing)
{
    struct Row {
        const char* name;
        // Sets up the failure after the proposal is made and before 完了. It returns false when the
        // failure cannot be produced here, and the row is then skipped.
        std::function<bool(NewFolderWizard&)> prepare;
        const char* message;
    } const rows[] = {
        {"the parent is a file",
         [](NewFolderWizard& t) {
             // Data/ is replaced by a file of the same name, so no folder can be made below it.
             QDir(t.m_folder.path(QStringLiteral("Data"))).removeRecursively();
             t.m_folder.touch(QStringLiteral("Data"));
             return true;
         },
         "を作成できません。"},
        {"Change.dat cannot be written",
         [](NewFolderWizard& t) { return QDir().mkpath(t.made() + QStringLiteral("Change.dat")); },
         "を書き込めません。"},
        {"the parent is read-only",
         [](NewFolderWizard& t) {
             // Permissions do not hold the superuser back.
             if (::geteuid() == 0)
                 return false;
             // Without write permission on Data/ a new entry cannot be made in it, while reading
             // and entering it still work.
             return QFile::setPermissions(t.m_folder.path(QStringLiteral("Data")),
                                          QFile::ReadOwner | QFile::ExeOwner);
         },
         "を作成できません。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes what the previous row left, in this order: write permission first, as entries
        // cannot be removed without it, then Data as a file, then Data as a folder. A step that
        // does not apply simply fails.
        QFile::setPermissions(m_folder.path(QStringLiteral("Data")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(m_folder.path(QStringLiteral("Data")));
        QDir(m_folder.path(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(m_folder.path(QStringLiteral("Data")));
        m_folder.configure(QStringLiteral("./Data/Before/"));
        m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
        fillEvent(QStringLiteral("練習会"), false);
        if (!row.prepare(*this))
            continue;
        ModalSteps steps;
        // Two answers, because the number of boxes differs. In the Change.dat row the event folder
        // already exists, with a folder in the place of the file, so the question about emptying
        // it comes before the error. The other rows show the error alone, hence the check on the
        // last text seen.
        steps.answer(QMessageBox::Ok);
        steps.answer(QMessageBox::Ok);
        m_wizard->cmdFinish_Click();
        ASSERT_FALSE(steps.seen.isEmpty());
        const QString error = steps.seen.last();
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.message))) << error.toStdString();
        EXPECT_TRUE(error.contains(m_folder.path(QStringLiteral("Data/20050519 - 練習会")))) << error.toStdString();
        // A failed finish must leave all three as they were: the configured folder, the empty
        // SelectedItem and the page.
        EXPECT_EQ(m_folder.configured(), QStringLiteral("./Data/Before/"));
        EXPECT_EQ(m_folder.window().SelectedItem, QString());
        EXPECT_EQ(m_wizard->currentPage(), 3);
    }
    // The read-only row is the last one, so the loop does not give the permission back.
    QFile::setPermissions(m_folder.path(QStringLiteral("Data")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Every level of the folder that is missing is made, whether the wizard
// proposed it (in a documents folder that a desktop without one names all
// the same) or the operator typed it; where a level cannot be made, none
// of those made before it stays.
TEST_F(NewFolderWizard, EveryMissingLevelIsMadeAndAFailedOneLeavesNothing)
{
    EnvironmentScope environment;
    const QString home = m_folder.path(QStringLiteral("Home"));
    // An empty configuration folder holds no user-dirs.dirs, so Qt falls back to Documents below
    // HOME. The proposals then land in the test's own folder and not in the documents of the user
    // running it.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
    environment.set("HOME", home);
    environment.set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    ASSERT_FALSE(QFileInfo::exists(home + QStringLiteral("/Documents")));
    // With Data/ in place the wizard would propose it and never reach the documents folder.
    QDir(m_folder.path(QStringLiteral("Data"))).removeRecursively();

    struct Row {
        const char* name;
        QString lastUsed;
        QString typed; // empty: the proposal as it stands
        QString made;
    } const rows[] = {
        {"the proposal in a documents folder not yet made", QString(), QString(),
         home + QStringLiteral("/Documents/20050519 - 練習会/")},
        {"the proposal beside the demo's copy, no documents folder",
         m_folder.makeEvent(QStringLiteral("SystemTemp/tmp.Q1/sample-event")), QString(),
         home + QStringLiteral("/Documents/20050519 - 練習会/")},
        {"a typed path of several missing levels", QString(), m_folder.path(QStringLiteral("Events/2005/Spring/Cup/")),
         m_folder.path(QStringLiteral("Events/2005/Spring/Cup/"))},
        {"a typed relative path", QString(), QStringLiteral("./Club/2005/Cup"), m_folder.path(QStringLiteral("Club/2005/Cup/"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row makes this folder on finishing. It is removed so that the next row again
        // starts with that level missing.
        QDir(home + QStringLiteral("/Documents")).removeRecursively();
        m_folder.configure(row.lastUsed);
        m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
        fillEvent(QStringLiteral("練習会"), false);
        if (row.typed.isEmpty())
            EXPECT_EQ(m_wizard->txtFolder()->text(), row.made);
        else
            m_wizard->txtFolder()->setText(row.typed);
        ModalSteps steps;
        // No box is expected. The answer is queued so that an unexpected one is closed and shows
        // up in seen, instead of leaving the test waiting.
        steps.answer(QMessageBox::Ok);
        m_wizard->cmdFinish_Click();
        EXPECT_EQ(steps.seen, QStringList()) << "no message";
        EXPECT_TRUE(QFile::exists(row.made + QStringLiteral("Change.dat")));
        EXPECT_EQ(m_folder.window().SelectedItem, row.made);
        // The configured path is resolved against the program folder before it is compared, so the
        // check holds for a relative and for an absolute setting.
        EXPECT_EQ(CbasGeneral::GetAbsolutePath(m_folder.configured(), m_folder.programFolder()), row.made);
    }

    // A name longer than the file system takes cannot be made: the levels
    // above it that the wizard made go again.
    m_folder.configure(QStringLiteral("./Data/Before/"));
    m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
    fillEvent(QStringLiteral("練習会"), false);
    // Fresh and Sub can be made, but the last level of 300 characters is over the 255 bytes a name
    // may take, so the failure comes after two levels exist.
    const QString tooLong = m_folder.path(QStringLiteral("Fresh/Sub/")) + QString(300, u'a');
    m_wizard->txtFolder()->setText(tooLong);
    ModalSteps steps;
    steps.answer(QMessageBox::Ok);
    m_wizard->cmdFinish_Click();
    ASSERT_EQ(steps.seen.size(), 1);
    EXPECT_TRUE(steps.seen[0].contains(QStringLiteral("を作成できません。"))) << steps.seen[0].toStdString();
    // Looking for Fresh is enough: if it is gone, Sub below it is gone too.
    EXPECT_FALSE(QFileInfo::exists(m_folder.path(QStringLiteral("Fresh"))));
    EXPECT_EQ(m_folder.configured(), QStringLiteral("./Data/Before/"));
    EXPECT_EQ(m_wizard->currentPage(), 3);
}

// The wizard proposes only a folder 完了 can make: where the documents
// folder cannot hold one (a file in its place, a link to a drive not
// mounted), the home folder; a documents folder that is there, or a link to
// one, as before. The rule is held by finishing on every proposal.
TEST_F(NewFolderWizard, OnlyAFolderThatCanBeMadeIsProposed)
{
    EnvironmentScope environment;
    const QString home = m_folder.path(QStringLiteral("Home"));
    const QString documents = home + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
    environment.set("HOME", home);
    environment.set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    QDir(m_folder.path(QStringLiteral("Data"))).removeRecursively();
    const QString elsewhere = m_folder.path(QStringLiteral("Elsewhere"));

    struct Row {
        const char* name;
        // Draws the state of the documents folder for the row. It returns nothing, which ASSERT_
        // macros require, and a failed one leaves just this function, not the test.
        std::function<void()> draw;
        QString proposed;
    } const rows[] = {
        {"a file in the documents folder's place", [&] { TestFiles::writeBytes(documents, "x"); }, home + u'/'},
        {"a link to a drive not mounted", [&] { ASSERT_TRUE(QFile::link(m_folder.path(QStringLiteral("Unmounted/Documents")), documents)); },
         home + u'/'},
        {"a link to a folder", [&] {
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, documents));
         }, documents + u'/'},
        {"a documents folder", [&] { ASSERT_TRUE(QDir().mkpath(documents)); }, documents + u'/'},
        {"none yet", [] {}, documents + u'/'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file or link goes first. If documents were still a link to Elsewhere, the recursive
        // removal after it would work on the folder behind the link.
        QFile::remove(documents);
        QDir(documents).removeRecursively();
        QDir(elsewhere).removeRecursively();
        // The first two rows both propose this folder in Home. Left in place, it would make the
        // second one ask whether to empty it, and no message is expected.
        QDir(home + QStringLiteral("/20050519 - 練習会")).removeRecursively();
        row.draw();
        m_folder.configure(QString());
        m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
        fillEvent(QStringLiteral("練習会"), false);
        const QString expected = row.proposed + QStringLiteral("20050519 - 練習会/");
        EXPECT_EQ(m_wizard->txtFolder()->text(), expected);
        ModalSteps steps;
        steps.answer(QMessageBox::Ok);
        // The real check of the rule: the proposal is not just compared but made, without a
        // message and with its journal inside.
        m_wizard->cmdFinish_Click();
        EXPECT_EQ(steps.seen, QStringList()) << "no message";
        EXPECT_TRUE(QFile::exists(m_wizard->txtFolder()->text() + QStringLiteral("Change.dat")));
    }
}

// A long event name makes a path wider than the screen: the folder page
// stays on the screen with 完了 in sight, the path scrolling in its box; and
// Enter in the box finishes as 完了 does.
TEST_F(NewFolderWizard, ALongEventNameKeepsTheFolderPageOnTheScreenAndEnterFinishes)
{
    // 85 characters, within the 255 bytes a folder name may take.
    const QString name = QString(60, QChar(u'長')) + QString(25, QChar(u'W'));
    // In UTF-8 the name takes 60 × 3 + 25 = 205 bytes, and the "20050519 - " in front adds 11.
    // That makes 216, so the name is not cut and only its width on the screen is tested.
    ASSERT_EQ(name.size(), 85);
    // Shown before the page is filled, so that the window has to cope with the long path while it
    // is already visible.
    m_wizard->show();
    fillEvent(name, false);
    const QRect area = m_wizard->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(m_wizard->frameGeometry())) << m_wizard->frameGeometry().width() << " on " << area.width();
    auto* finish = m_wizard->findChild<QPushButton*>(QStringLiteral("cmdFinish"));
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(area.contains(QRect(finish->mapToGlobal(QPoint(0, 0)), finish->size())));
    const QString path = m_folder.path(QStringLiteral("Data/20050519 - ") + name + u'/');
    EXPECT_EQ(m_wizard->txtFolder()->text(), path);

    ModalSteps steps;
    steps.answer(QMessageBox::Ok);
    // Sent to the path box itself, so this tests Enter there and not where the focus happens to
    // be; the focus has its own test below.
    QTest::keyClick(m_wizard->txtFolder(), Qt::Key_Return);
    EXPECT_EQ(steps.seen, QStringList()) << "no message";
    EXPECT_EQ(m_wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("Change.dat")));
    EXPECT_EQ(m_folder.window().SelectedItem, path);
}

TEST_F(NewFolderWizard, AnEmptyFolderNameIsRefused)
{
    fillEvent(QStringLiteral("練習会"), false);
    // Clears the proposal after it was made, as an operator deleting the text would.
    m_wizard->txtFolder()->clear();
    ModalSteps steps;
    steps.answer(QMessageBox::Ok);
    m_wizard->cmdFinish_Click();
    EXPECT_EQ(steps.seen, QStringList{QStringLiteral("Vezuvu for Windows|フォルダ名が入力されてません")});
    EXPECT_EQ(m_wizard->currentPage(), 3);
}

// Types as the operator's input method hands the text over: a character
// the reader sees (an emoji, a letter with its mark) at a time.
void typeCharacters(QWidget* widget, const QString& text)
{
    // Walks the text from boundary to boundary and sends each piece as one press and one release.
    // An "e" with a combining accent is two code units but goes over in one event, as does an
    // emoji made of a surrogate pair. The key code is unknown, so the text is what the widget has
    // to work with. At the end, and at once for an empty text, toNextBoundary gives -1 and the
    // loop stops.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = characters.toNextBoundary(); end > 0; start = end, end = characters.toNextBoundary()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(start, end - start));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text.mid(start, end - start));
        QApplication::sendEvent(widget, &release);
    }
}

// Where a key the operator presses goes: the control with the focus, else
// the window in front.
QWidget* keyTarget(QWidget& window)
{
    // Asks at the moment of the key press, so a test using it fails if the focus was lost. The
    // window passed in is the last resort, when the application has neither a focused control nor
    // an active window.
    if (QWidget* focused = QApplication::focusWidget())
        return focused;
    return QApplication::activeWindow() ? QApplication::activeWindow() : &window;
}

// A long event name, typed: the folder's own name stays within the 255 bytes
// a name may take, cut at the end of a character the operator sees, and 完了
// makes it with the whole name in the journal. A name the operator types
// past the limit is refused in Japanese, and nothing is made.
TEST_F(NewFolderWizard, ALongEventNameTypedIsProposedWithinWhatAFolderNameMayTake)
{
    // The prefix takes 11 of the 255 bytes, which leaves 244 for the name. In UTF-8 that is 81 of
    // the 100 full-width letters (243), 50 W and 64 marked letters at 3 bytes each (242), or 61
    // emoji at 4 bytes (244 exactly). In the second row 80 letters and the blank come to 243, and
    // the blank is then dropped from the end, leaving 80.
    struct Row {
        const char* name;
        QString typed;
    } const rows[] = {
        {"100 full-width letters", QString(100, QChar(u'長'))},
        {"full-width with a blank where it is cut",
         QString(80, QChar(u'長')) + QStringLiteral("　大会") + QString(20, QChar(u'森'))},
        {"letters with marks on them",
         QString(50, QChar(u'W')) + QStringLiteral("e\u0301").repeated(80) + QStringLiteral("end")},
        {"emoji", QString::fromUtf8("\xF0\x9F\x8F\x83").repeated(70)},
        {"244 ASCII letters, the most that fits", QString(244, QChar(u'a'))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(m_folder.path(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(m_folder.path(QStringLiteral("Data")));
        m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
        m_wizard->show();
        typeCharacters(m_wizard->txtData(0), row.typed);
        // The name box must take the whole text: the limit applies to the folder's name, not to
        // the event's.
        ASSERT_EQ(m_wizard->txtData(0)->text(), row.typed);
        fillEvent(row.typed, false);
        const QString proposed = m_wizard->txtFolder()->text();
        const QString own = QDir(proposed).dirName();
        EXPECT_LE(QFile::encodeName(own).size(), 255) << own.size();
        ASSERT_TRUE(own.startsWith(QStringLiteral("20050519 - ")));
        // 11 is the length of "20050519 - ", checked on the line above.
        const QString kept = own.mid(11);
        EXPECT_TRUE(row.typed.startsWith(kept));
        EXPECT_FALSE(kept.endsWith(u' ') || kept.endsWith(QChar(0x3000)));
        // Cut where a character the reader sees ends, and no shorter than
        // the limit needs.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, row.typed);
        characters.setPosition(kept.size());
        EXPECT_TRUE(characters.isAtBoundary()) << kept.size();
        if (kept.size() < row.typed.size()) {
            // The next character that is not a blank would not have fitted.
            qsizetype next = characters.toNextBoundary();
            // Blanks dropped at the cut would have fitted, so they are stepped over before
            // measuring. In the row with the blank, 81 characters give 11 + 243 = 254 bytes, which
            // still fits; the loop goes on to 82, which gives 257 and shows that the cut was
            // needed.
            while (next > 0 && next < row.typed.size() && row.typed.mid(kept.size(), next - kept.size()).trimmed().isEmpty())
                next = characters.toNextBoundary();
            EXPECT_GT(QFile::encodeName(QStringLiteral("20050519 - ") + row.typed.left(next)).size(), 255);
        }

        ModalSteps steps;
        steps.answer(QMessageBox::Ok);
        m_wizard->cmdFinish_Click();
        EXPECT_EQ(steps.seen, QStringList()) << "no message";
        EXPECT_EQ(m_wizard->result(), QDialog::Accepted);
        const QByteArray journal = TestFiles::readBytes(proposed + QStringLiteral("Change.dat"));
        // Skips the two mark bytes and reads the rest as 16-bit units, hence the division by 2.
        // The comma after the name makes sure that it is there to its end, even where the folder's
        // name was cut.
        EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(journal.constData() + 2), (journal.size() - 2) / 2)
                        .contains(QStringLiteral("大会データ,") + row.typed + u','));
        EXPECT_EQ(m_folder.window().SelectedItem, proposed);
    }

    // Typed past the limit in the folder box: refused in Japanese.
    m_wizard = std::make_unique<frmNewFolder>(&m_folder.window(), QDate(2005, 1, 10));
    fillEvent(QStringLiteral("練習会"), false);
    // 90 letters of 3 bytes are 270, over the limit. A typed path is not shortened like a
    // proposal; it is refused.
    const QString tooLong = m_folder.path(QStringLiteral("Data/") + QString(90, QChar(u'長')) + u'/');
    m_wizard->txtFolder()->setText(tooLong);
    m_folder.window().SelectedItem.clear();
    ModalSteps steps;
    steps.answer(QMessageBox::Ok);
    m_wizard->cmdFinish_Click();
    ASSERT_EQ(steps.seen.size(), 1);
    // The text seen is the title, a bar and the message; this keeps the message.
    const QString said = steps.seen.first().section(u'|', 1);
    EXPECT_TRUE(said.contains(QStringLiteral("を作成できません。"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("名前が長すぎます"))) << said.toStdString();
    // Every word of the reason is Japanese: no letter of another script
    // but the path's own.
    const QString reason = said.section(u'\n', 1);
    // The first line of the message holds the path, which has Latin letters of its own, so the
    // search covers the lines after it. Two letters in a row count as a word of another language,
    // such as a system error text passed through.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    EXPECT_FALSE(latin.match(reason).hasMatch()) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tooLong));
    EXPECT_EQ(m_folder.window().SelectedItem, QString());
    EXPECT_EQ(m_wizard->currentPage(), 3);
}

// 次へ clicked with the mouse: the folder page's path box has the focus, so
// that the operator can read or change the path with the keys, and Enter
// finishes.
TEST_F(NewFolderWizard, AfterAClickOnNextThePathBoxHasTheFocusAndEnterFinishes)
{
    m_wizard->show();
    // Focus exists only in an active window. Without waiting for that, focusWidget could be null
    // and the check after the click would fail for the wrong reason.
    m_wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_wizard.get()));
    m_wizard->txtData(0)->setFocus();
    typeText(m_wizard->txtData(0), QStringLiteral("練習会"));
    // The date is set by hand and not with fillEvent, which would press 次へ itself. The race type
    // stays at its default 標準, so the click leads straight to the folder page.
    m_wizard->cboYear()->setCurrentIndex(1);
    m_wizard->cboMonth()->setCurrentIndex(4);
    m_wizard->cboDate()->setCurrentIndex(18);
    auto* next = m_wizard->findChild<QPushButton*>(QStringLiteral("cmdTaikaiNext"));
    ASSERT_NE(next, nullptr);
    // A real click, since clicking can move the focus to the button, and the wizard has to pass it
    // on to the path box.
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(m_wizard->currentPage(), 3);
    EXPECT_EQ(QApplication::focusWidget(), m_wizard->txtFolder());

    ModalSteps steps;
    steps.answer(QMessageBox::Ok);
    // The key goes where the focus is and not to the box by name, so it finishes the wizard only
    // if the focus really arrived.
    QTest::keyClick(keyTarget(*m_wizard), Qt::Key_Return);
    EXPECT_EQ(steps.seen, QStringList()) << "no message";
    EXPECT_EQ(m_wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(made() + QStringLiteral("Change.dat")));
}

} // namespace
