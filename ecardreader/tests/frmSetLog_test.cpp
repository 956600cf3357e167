/*
 * Runs the card log window frmSetLog against a simulated station and checks what it lists, sends
 * and writes to disk. The fixture's constructor puts three card reads into the journal; the window
 * tests open a window on them, find its controls by object name and work them as an operator
 * would. They then compare list rows, messages on the fake line, debug log lines or file bytes.
 * One plain test checks the DISQ wording without a window, and a parameterised one checks that the
 * window's texts fit at each screen density.
 */
#include "StationWorld.h"

#include "clsEcardDataListener.h"
#include "clsEcardIDSelector.h"
#include "EcardDisqExpression.h"
#include "clsEcardRegister.h"
#include "frmSetLog.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <common/Cp932.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Card 500 punched the whole of course 1, card 600 missed control 32, no
// runner holds card 700.
const QString Read500 = QStringLiteral(
    "26/11/15 10:40:00, Card No. (500), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 32, 00:20:00, 250, 00:40:00");
const QString Read600 = QStringLiteral(
    "26/11/15 10:41:00, Card No. (600), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 250, 00:41:00");
const QString Read700 = QStringLiteral(
    "26/11/15 10:42:00, Card No. (700), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 250, 00:42:00");

QStringList texts(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

QStringList selectedTexts(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << list->item(i)->text();
    return rows;
}

// A station whose tag log holds the three reads, with the window's sources.
class SetLogWindowTest : public ::testing::Test {
protected:
    SetLogWindowTest()
    {
        // Builds the station step by step: the class on course 1, the course with controls 31 and
        // 32, two runners holding cards 500 and 600, then the three stored reads.
        world.classes({"M21A,1"});
        world.line.RaiseEmitDataArrival(QStringList{"**:1", "01:31", "02:32"});
        world.startList({"1001,M21A,10:00:00,500", "1002,M21A,10:00:00,600"});
        world.journal({"Ｅカードリーダー,ログ," + Read500, "Ｅカードリーダー,ログ," + Read600,
                       "Ｅカードリーダー,ログ," + Read700});
        // Cleared last, so the tests count only what the window itself sends.
        world.fake->sent.clear();
    }

    // The QPointer turns null once the window is destroyed, which is how tests see that it closed
    // itself. A window that stays open has to be deleted by the test.
    QPointer<frmSetLog> open()
    {
        frmSetLog::Sources sources;
        sources.dataSystem = &world.dataSystem;
        sources.listener = &listener;
        sources.selector = &selector;
        sources.registrar = &registrar;
        sources.network = world.fake;
        sources.errors = &world.errors;
        sources.config = &config;
        // The debug log goes into the temporary folder, where debugLines() reads it back.
        sources.debugLog = SiDebugLog(folder.path());
        QPointer<frmSetLog> window = new frmSetLog(sources);
        window->show();
        return window;
    }
    // The name must belong to a control of type T: findChild returns null otherwise, and the
    // callers use the result directly.
    template<class T>
    static T* child(frmSetLog* window, const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Picks a file in the window's dialog through the menu item, as an
    // operator would, or cancels it when the path is empty; the dialog's
    // title and proposed name are noted.
    void choose(frmSetLog* window, const char* item, const QString& path)
    {
        QFileDialog& dialog = window->fileDialog();
        // Callers read dialogTitle as soon as choose() returns, so this timer must fire while
        // trigger() is still running, inside the dialog's event loop. It is therefore set up
        // before the trigger. Capturing the dialog by reference works because the dialog is also
        // the timer's context object: if it were destroyed, the call would be dropped.
        QTimer::singleShot(0, &dialog, [&dialog, path, this] {
            dialogTitle = dialog.windowTitle();
            // Read before a name is typed, so this is the window's own proposal; value(0) gives an
            // empty string when nothing is selected.
            proposed = dialog.selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog.reject();
                return;
            }
            // Typed into the name box, as the operator does.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The dialog is rejected on this failure too, since an open dialog would keep
            // trigger() from returning.
            if (!name) {
                ADD_FAILURE() << "no name box";
                dialog.reject();
                return;
            }
            // The name has to be in the box before accept() evaluates it. accept() is protected in
            // QFileDialog, so the call goes through QDialog, where it is public, and still reaches
            // the file dialog's override because it is virtual.
            name->setText(path);
            // The dialog's own accept, with its checks of the name.
            static_cast<QDialog&>(dialog).accept();
        });
        child<QAction>(window, item)->trigger();
    }
    // Returns the whole log each time, so tests compare the count before and after a step. A log
    // that cannot be opened, such as one not written yet, counts as no lines.
    QStringList debugLines() const
    {
        QFile file(folder.file(SiDebugLog::FileName));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The click goes to the viewport because that is the widget of a list view that receives mouse
    // events. Deferred deletes are then sent by hand: no event loop runs between the test's steps,
    // so a window that called deleteLater() would otherwise still exist at the next check.
    static void closeProgress(frmSetLog* window)
    {
        QTest::mouseClick(child<QListWidget>(window, "lstExecute")->viewport(), Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The order of these members is their order of construction. configDir is in place before
    // config is built, and world exists before the listener, selector and registrar, which are
    // given pointers and references into it. Destruction runs the other way round, so the
    // borrowers go first.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    TestFiles::TempFolder folder;
    StationWorld world;
    clsEcardDataListener listener{{world.networkEvents.get(), world.dataEvents.get(), &world.mainData(),
                                   &world.errors, &world.events}};
    clsEcardIDSelector selector{world.mainData(), listener};
    clsEcardRegister registrar{world.fake, listener};
    QString dialogTitle;
    QString proposed;
};

TEST_F(SetLogWindowTest, TheFilterListsTheReadsOfOneCard)
{
    struct Row {
        const char* name;
        bool filter;
        QString number;
        QStringList rows;
        QStringList selected;
    };
    const QList<Row> rows{
        {"no filter: every read, none selected", false, "500", {Read500, Read600, Read700}, {}},
        {"a number with a read: that read, selected", true, "600", {Read600}, {Read600}},
        {"a number without reads: nothing", true, "999", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<frmSetLog> window = open();
        // The number alone filters nothing: the first row types 500 but leaves the box unticked,
        // and all three reads are listed.
        QTest::keyClicks(child<QLineEdit>(window, "txtEcard"), row.number);
        if (row.filter)
            child<QCheckBox>(window, "chkEcard")->click();
        auto* list = child<QListWidget>(window, "lstLog");
        EXPECT_EQ(texts(list), row.rows);
        EXPECT_EQ(selectedTexts(list), row.selected);
        // "表示" lists again after the number changed.
        child<QLineEdit>(window, "txtEcard")->setText("500");
        child<QPushButton>(window, "cmdChoice")->click();
        // With the filter on, 500 leaves one row; without it the number is ignored and all three
        // stay.
        EXPECT_EQ(texts(list).size(), row.filter ? 1 : 3);
        // Enter in the number box presses "表示", its default button while
        // the box has the focus.
        auto* number = child<QLineEdit>(window, "txtEcard");
        number->setText("999");
        // The event is delivered straight to the box, so its focus handling runs even if the
        // desktop never activates the test window.
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(number, &focusIn);
        QTest::keyClick(number, Qt::Key_Return);
        EXPECT_EQ(texts(list).size(), row.filter ? 0 : 3);
        delete window;
    }

    // Nothing listed: a run writes only the closing lines and sends nothing.
    QPointer<frmSetLog> window = open();
    child<QLineEdit>(window, "txtEcard")->setText("999");
    child<QCheckBox>(window, "chkEcard")->click();
    child<QPushButton>(window, "cmdSelect")->click();
    child<QPushButton>(window, "cmdRead")->click();
    auto* progress = child<QListWidget>(window, "lstExecute");
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(texts(progress), (QStringList{"", "クリックしてください ..."}));
    EXPECT_TRUE(world.fake->sent.isEmpty());
    delete window;
}

// A "P" counts as a penalty only with a number behind it: P3 and P12 become DISQ, PX stays. DNF
// and DNQ are replaced as well, while OK and ERROR pass through. Without the tick, P3 and DNF keep
// their own text.
TEST(SetLogDisqExpression, PenaltiesAndUnfinishedRunsBecomeDisqOnRequest)
{
    struct Row {
        const char* result;
        bool disq;
        const char* shown;
    };
    const QList<Row> rows{
        {"P3", true, "DISQ"},  {"P12", true, "DISQ"}, {"DNF", true, "DISQ"}, {"DNQ", true, "DISQ"},
        {"OK", true, "OK"},    {"PX", true, "PX"},    {"ERROR", true, "ERROR"}, {"P3", false, "P3"},
        {"DNF", false, "DNF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.result) + (row.disq ? " ticked" : ""));
        EXPECT_EQ(EcardDisqExpression::Expressed(row.result, row.disq), row.shown);
    }
}

TEST_F(SetLogWindowTest, ReadingSendsTheLogLinesAndOneMessageInRowOrder)
{
    struct Row {
        const char* name;
        bool disq;
        QString second;
    };
    const QList<Row> rows{{"results as checked", false, "DNF"}, {"penalties as DISQ", true, "DISQ"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows use the same station, so the messages of the previous run are removed and the
        // debug log is counted from its present length.
        world.fake->sent.clear();
        const int before = debugLines().size();
        QPointer<frmSetLog> window = open();
        // A click toggles, so the box is clicked only when its state differs from the one the row
        // needs.
        if (child<QCheckBox>(window, "chkDisq")->isChecked() != row.disq)
            child<QCheckBox>(window, "chkDisq")->click();
        child<QPushButton>(window, "cmdSelect")->click();
        child<QPushButton>(window, "cmdRead")->click();
        const QString first = "500 1001 選手 - ペナチェック OK";
        const QString second = "600 1002 選手 - ペナチェック " + row.second;
        // One progress row for each read in list order, then the empty line and the prompt that
        // close a run. Card 700 has no runner, so its row carries only the number and 未登録.
        EXPECT_EQ(texts(child<QListWidget>(window, "lstExecute")),
                  (QStringList{first, second, "700 未登録", "", "クリックしてください ..."}));
        const QStringList sent = world.fake->sentTexts();
        // Three reads give three log lines plus one change message, 3 + 1 = 4. ASSERT ends the
        // test here on a wrong count, before sent[3] is indexed.
        ASSERT_EQ(sent.size(), 4);
        // Compares only the start and the end of a message and leaves open what stands between
        // them.
        const auto logLine = [](const QString& text, const QString& entry) {
            return text.startsWith("-1>OperationLog:") && text.endsWith(entry);
        };
        EXPECT_TRUE(logLine(sent[0], "1001,【Ｅカードログ読込】 " + first)) << sent[0].toStdString();
        EXPECT_TRUE(logLine(sent[1], "1002,【Ｅカードログ読込】 " + second)) << sent[1].toStdString();
        EXPECT_TRUE(logLine(sent[2], ",【Ｅカードログ読込】 未登録Ｅカード 700")) << sent[2].toStdString();
        const QString change = sent[3];
        EXPECT_TRUE(change.startsWith("-1>ChangeData:")) << change.toStdString();
        // Records in the change message are separated by ";". For each runner the card log record
        // comes first and the timing record follows directly, so one search text covers both. The
        // text for 1002 begins with ";" because another record precedes it.
        const qsizetype at1001 = change.indexOf("Ｅカードログ,1001,REGNLY," + Read500 + ";自動計時データ,1001,OK,,;");
        const qsizetype at1002 = change.indexOf(";Ｅカードログ,1002,REGNLY," + Read600 + ";自動計時データ,1002," + row.second);
        // indexOf gives -1 for a missing text, so these two checks fail on an absent record as
        // well as on a wrong order.
        EXPECT_GT(at1001, 0) << change.toStdString();
        EXPECT_GT(at1002, at1001) << change.toStdString();
        EXPECT_FALSE(change.contains("Ｅカードリーダー")) << "a recalled read is in the log already";
        EXPECT_EQ(debugLines().size(), before + 1) << "the run's tick count";
        // The ticked run stores "1", and the window opened after the loop starts with the box
        // ticked because of it.
        if (row.disq) {
            EXPECT_EQ(config.Value("EMIT", "DISQ_EXPRESSION"), "1");
        }

        // Clicking the progress list ends the window after a run that sent.
        closeProgress(window);
        EXPECT_TRUE(window.isNull());
    }
    // The box is ticked from the stored value when the window opens.
    QPointer<frmSetLog> window = open();
    EXPECT_TRUE(child<QCheckBox>(window, "chkDisq")->isChecked());
    delete window;
}

TEST_F(SetLogWindowTest, NotSendingWritesTheLogLinesOnlyAndKeepsTheWindow)
{
    QPointer<frmSetLog> window = open();
    // With this box ticked a run writes its operation log lines but sends no change message.
    child<QCheckBox>(window, "chkNotSend")->click();
    auto* list = child<QListWidget>(window, "lstLog");
    // Rows 0 and 2 are cards 500 and 700, so one selected read has a runner and one has none, and
    // row 1 must be passed over.
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    child<QPushButton>(window, "cmdRead")->click();
    const QStringList sent = world.fake->sentTexts();
    // Two selected reads give two messages, both log lines; a run that sends would add a
    // ChangeData message.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].startsWith("-1>OperationLog:") && sent[0].contains("1001,【Ｅカードログ読込】 500 "))
        << sent[0].toStdString();
    EXPECT_TRUE(sent[1].startsWith("-1>OperationLog:") && sent[1].contains(",【Ｅカードログ読込】 未登録Ｅカード 700"))
        << sent[1].toStdString();
    // The click that ends the window after a sending run only hides the progress list here.
    closeProgress(window);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(child<QListWidget>(window, "lstExecute")->isVisible());
    // "選択解除" and a second run: nothing more.
    child<QPushButton>(window, "cmdDelete")->click();
    EXPECT_TRUE(selectedTexts(list).isEmpty());
    // sent was not cleared in between, so a total that is still 2 means the run without a
    // selection added nothing.
    child<QPushButton>(window, "cmdRead")->click();
    EXPECT_EQ(world.fake->sent.size(), 2);
    delete window;
}

TEST_F(SetLogWindowTest, TheWindowFollowsTheDataModel)
{
    QPointer<frmSetLog> window = open();
    const int before = debugLines().size();
    world.fake->finishHandshake();
    EXPECT_EQ(debugLines().size(), before + 1) << "a refresh writes the tick count";
    // The same card read ten minutes later is a fourth read in the journal, yet the open window
    // keeps its three rows.
    world.journal({"Ｅカードリーダー,ログ," + QString(Read500).replace("10:40:00", "10:50:00")});
    EXPECT_EQ(child<QListWidget>(window, "lstLog")->count(), 3) << "the list is refilled only on demand";
    world.fake->dropLine();
    // Carries out the deletion the window has scheduled for itself; until then the QPointer would
    // still point to it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "a lost connection closes the window";
}

TEST_F(SetLogWindowTest, ExportThenImportGivesTheSameRowsAndBytes)
{
    const QString path = folder.file("out/Ecard.txt");
    // The target exists beforehand, so the exact comparison of bytes also shows that "old" was
    // replaced and not added to.
    TestFiles::writeBytes(path, "old");
    QPointer<frmSetLog> window = open();
    choose(window, "mnuExport", path);
    EXPECT_EQ(dialogTitle, "Ｅカードログファイル保存");
    EXPECT_TRUE(proposed.endsWith("/Ecard.txt")) << proposed.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // Each read takes one line that ends in ";" and CR LF, in code page 932.
    EXPECT_EQ(bytes, Cp932::encode(Read500 + ";\r\n" + Read600 + ";\r\n" + Read700 + ";\r\n"));

    // Another window imports it: the same rows, exported again the same
    // bytes.
    QPointer<frmSetLog> other = open();
    // The filter is set to card 500 before the import, yet the list then shows all three rows of
    // the file.
    child<QLineEdit>(other, "txtEcard")->setText("500");
    child<QCheckBox>(other, "chkEcard")->click();
    choose(other, "mnuImport", path);
    EXPECT_EQ(dialogTitle, "Ｅカードログファイル読み込み");
    EXPECT_EQ(texts(child<QListWidget>(other, "lstLog")), (QStringList{Read500, Read600, Read700}));
    const QString again = folder.file("again.txt");
    choose(other, "mnuExport", again);
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), bytes);
    EXPECT_TRUE(world.errorsShown().isEmpty());
    delete window;
    delete other;
}

TEST_F(SetLogWindowTest, ImportedRowsRegisterLikeStoredOnes)
{
    const QString path = folder.file("Ecard.txt");
    // A line without its ";" and one in UTF-16 would do as well; the second
    // row is no read at all.
    TestFiles::writeBytes(path, Cp932::encode(Read500 + ";\r\nＥカード;\r\n" + Read700 + "\r\n"));
    QPointer<frmSetLog> window = open();
    choose(window, "mnuImport", path);
    // The row that is no read is listed unchanged; it is reported only when the rows are
    // registered.
    EXPECT_EQ(texts(child<QListWidget>(window, "lstLog")), (QStringList{Read500, "Ｅカード", Read700}));
    child<QPushButton>(window, "cmdSelect")->click();
    child<QPushButton>(window, "cmdRead")->click();
    // The bad row is reported in its place and the run goes on to the next one. The number in its
    // message is the row's index counted from 0, so the second row appears as 1.
    EXPECT_EQ(texts(child<QListWidget>(window, "lstExecute")),
              (QStringList{"500 1001 選手 - ペナチェック OK", "データ異常 1行目 Ｅカード", "700 未登録", "",
                           "クリックしてください ..."}));

    // A cancelled dialog changes nothing; a file in UTF-16 with its mark
    // reads as the same rows.
    QPointer<frmSetLog> other = open();
    // An empty path makes choose() reject the dialog, and the three rows that remain are the
    // stored reads the window opened with.
    choose(other, "mnuImport", QString());
    EXPECT_EQ(child<QListWidget>(other, "lstLog")->count(), 3);
    const QString unicode = folder.file("Unicode.txt");
    TestFiles::writeBytes(unicode, TestFiles::utf16WithMark(Read500 + ";\r\nＥカード;\r\n" + Read700 + "\r\n"));
    choose(other, "mnuImport", unicode);
    EXPECT_EQ(texts(child<QListWidget>(other, "lstLog")), (QStringList{Read500, "Ｅカード", Read700}));
    delete window;
    delete other;
}

TEST_F(SetLogWindowTest, AFailedExportIsReportedAndLeavesNoHalfFile)
{
    struct Row {
        const char* name;
        QString path;
        bool full;
    };
    const QString existing = folder.file("Ecard.txt");
    // An ordinary file takes the name that the first row's path uses as a folder, so that folder
    // cannot be created.
    TestFiles::writeBytes(folder.file("file"), "x");
    const QList<Row> rows{
        {"a folder that cannot be made", folder.file("file/Ecard.txt"), false},
        {"a disk that fills up", existing, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.shownErrors.clear();
        TestFiles::writeBytes(existing, "earlier");
        QPointer<frmSetLog> window = open();
        {
            // The block limits the simulated full disk to the export. It ends before the next row
            // of the table writes its own files.
            std::unique_ptr<TestFiles::FullDisk> disk;
            if (row.full)
                disk = std::make_unique<TestFiles::FullDisk>(100);
            choose(window, "mnuExport", row.path);
        }
        const QString shown = world.errorsShown().join(u'\n');
        EXPECT_TRUE(shown.startsWith("ファイルを書き込めませんでした。")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(row.path)) << shown.toStdString();
        // The reason is the write's own, not the note of the abandoned save.
        EXPECT_FALSE(shown.contains(QStringLiteral("canceled"))) << shown.toStdString();
        // Ecard.txt must still hold "earlier" in both cases. In the first it was not the target;
        // in the second it was, so the failed write must not have touched it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "earlier");
        delete window;
    }
}

// The window at both screen densities.
class SetLogWindowFit : public WindowFit::AtParamDpi, public SetLogWindowTest, public ::testing::WithParamInterface<int> {};

// Runs the test once for each value in WindowFit::Dpis, with DpiName supplying the name of each
// run.
INSTANTIATE_TEST_SUITE_P(Dpi, SetLogWindowFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(SetLogWindowFit, EveryTextOfTheWindowShowsWhole)
{
    QPointer<frmSetLog> window = open();
    ASSERT_TRUE(window);
    // The faults are joined into one text and compared with an empty one, so a failure prints
    // every fault found.
    EXPECT_EQ(WindowFit::Faults(*window).join(u'\n').toStdString(), "");
    delete window.data();
}

} // namespace
