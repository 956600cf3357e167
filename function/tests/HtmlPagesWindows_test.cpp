/*
 * Drives the four page windows the way an operator does: opened through the facade, text put into
 * their fields, buttons clicked, over a small event that needs no server. What comes back is read
 * from three places: message boxes are caught in boxes, write errors gather in world.shownErrors,
 * and stored settings are asked of config. A test joins the event before it expects a window,
 * since none opens without a connection. Closing a window and deleting it are separate steps in
 * Qt, so several tests deliver the deferred deletes themselves before going on.
 */
#include "HtmlPagesWorld.h"
#include "WiredFacade.h"

#include <data/main/clsMainData_p.h>
#include <function/publishing/frmOutputChtml.h>
#include <function/publishing/frmOutputHtml.h>
#include <function/publishing/frmStartListChtml.h>
#include <function/publishing/frmStartListHtml.h>
#include <tests/support/TestFiles.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Fixture that answers message boxes itself and keeps them in boxes in the order they came, so
// that a test can compare text, title and icon at once.
class HtmlPagesWindows : public WiredFacade {
protected:
    void SetUp() override
    {
        WiredFacade::SetUp();
        // A real box would wait for a click and hang the run. The replacement notes the box as
        // icon number, title and text with bars between, for instance "3|成績ＨＴＭＬ出力|出力先が不正です" for a
        // critical one, and answers Ok.
        facade.references().messageBox = [this](QWidget*, QMessageBox::Icon icon, const QString& title,
                                                 const QString& text, QMessageBox::StandardButtons) {
            boxes << QString::number(int(icon)) + u'|' + title + u'|' + text;
            return QMessageBox::Ok;
        };
    }
    // Two classes with one finisher each and nobody still out: 11 runs 10:00 to 10:30, 21 runs
    // 10:00 to 10:40. Both classes therefore have results as well as a start list.
    void joinSmallEvent()
    {
        join({QStringLiteral("クラス名,半角表記"), QStringLiteral("男子Ａ,m21a"), QStringLiteral("W21,w21")},
             {QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属,シード"),
              QStringLiteral("11,男子Ａ,10:00:00,0,山田 一郎,,34,東京ＯＬＣ,"),
              QStringLiteral("21,W21,10:00:00,0,伊藤 花子,,28,京都ＯＬＣ,")},
             {QStringLiteral("自動計時データ,11,,0:30:00,10:30:00"), QStringLiteral("自動計時データ,21,,0:40:00,10:40:00")});
    }
    // Takes the facade's method as a member pointer, so that one helper serves the four windows;
    // the template argument tells which window type to look for afterwards.
    template <typename Window>
    Window* open(void (clsVezuvuStandardFunction::*show)())
    {
        (facade.*show)();
        return onlyWindow<Window>();
    }
    // Hands the widget a focus-out event directly. sendEvent returns after the handler has run,
    // and no real keyboard focus is needed, which a test without a window system may not get.
    static void focusOut(QWidget* widget)
    {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &event);
    }
    // Finds the button by its object name. QPushButton::click does nothing on a disabled button,
    // so a button that should not react shows up as a missing effect.
    static void click(QWidget* window, const char* name)
    {
        child<QPushButton>(window, QString::fromLatin1(name))->click();
    }

    QStringList boxes;
};

TEST_F(HtmlPagesWindows, OpenOnlyWhileConnected)
{
    // The first four calls come before the join and must leave no window behind, not even a hidden
    // one.
    facade.ShowSaveResultHtml();
    facade.ShowSaveStartListHtml();
    facade.ShowSaveResultChtml();
    facade.ShowSaveStartListChtml();
    EXPECT_TRUE(windows<FunctionWindow>().isEmpty());
    joinSmallEvent();
    facade.ShowSaveResultHtml();
    facade.ShowSaveStartListHtml();
    facade.ShowSaveResultChtml();
    facade.ShowSaveStartListChtml();
    EXPECT_EQ(windows<FunctionWindow>().size(), 4);
    for (FunctionWindow* window : windows<FunctionWindow>())
        EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
    // The main line drops: every one of them closes.
    world.drop();
    // After the drop a window may be gone or merely hidden. The loop accepts both: a deleted one
    // is no longer listed, and one still listed must not be visible.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (FunctionWindow* window : windows<FunctionWindow>())
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
}

// Pins which complaint wins when several inputs are wrong, and that the window stays open until
// the input is right.
TEST_F(HtmlPagesWindows, InputMessagesInTheirOrder)
{
    joinSmallEvent();
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Step {
        QString folder;
        QString pattern;
        QString message; // empty: the pages are written
    };
    const QString noFolder = QStringLiteral("出力先が指定されていません");
    const QString noStar = QStringLiteral("ファイル名は * を含める必要があります");
    const QString badFolder = QStringLiteral("出力先が不正です");
    struct Row {
        const char* name;
        std::function<FunctionWindow*()> open;
        QString caption;
        std::vector<Step> steps;
    };
    // The steps carry two faults at once where the order matters. An empty folder with "x.htm"
    // complains of the folder first; a missing folder with "x.htm" complains of the star; the
    // missing folder is told only after the pattern has its star.
    const std::vector<Step> withPattern = {{QString(), QStringLiteral("x.htm"), noFolder},
                                           {missing, QStringLiteral("x.htm"), noStar},
                                           {missing, QStringLiteral("x*.htm"), badFolder},
                                           {dir.path(), QStringLiteral("x*.htm"), QString()}};
    // The compact windows ask for no pattern, so the check for the star drops out and an empty
    // folder is followed directly by a bad one.
    const std::vector<Step> withoutPattern = {
        {QString(), QString(), noFolder}, {missing, QString(), badFolder}, {dir.path(), QString(), QString()}};
    const Row rows[] = {
        {"results", [&] { return open<frmOutputHtml>(&clsVezuvuStandardFunction::ShowSaveResultHtml); },
         QStringLiteral("成績ＨＴＭＬ出力"), withPattern},
        {"start lists", [&] { return open<frmStartListHtml>(&clsVezuvuStandardFunction::ShowSaveStartListHtml); },
         QStringLiteral("スタートリストＨＴＭＬ出力"), withPattern},
        {"compact results", [&] { return open<frmOutputChtml>(&clsVezuvuStandardFunction::ShowSaveResultChtml); },
         QStringLiteral("携帯用成績ＨＴＭＬ出力"), withoutPattern},
        {"compact start lists",
         [&] { return open<frmStartListChtml>(&clsVezuvuStandardFunction::ShowSaveStartListChtml); },
         QStringLiteral("携帯用スタートリストＨＴＭＬ出力"), withoutPattern},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FunctionWindow* window = row.open();
        ASSERT_NE(window, nullptr);
        // The steps run in one and the same window. A refused step leaves it open for the next, so
        // the step that succeeds and closes it has to stand last.
        for (const Step& step : row.steps) {
            SCOPED_TRACE(step.message.toStdString());
            boxes.clear();
            child<QLineEdit>(window, QStringLiteral("Text1"))->setText(step.folder);
            // The pattern field goes by one name but is a line edit in some windows, a combo box
            // in others and absent from the compact ones. The lookup that finds nothing gives null
            // and is passed over.
            if (auto* edit = child<QLineEdit>(window, QStringLiteral("Text2")))
                edit->setText(step.pattern);
            if (auto* combo = child<QComboBox>(window, QStringLiteral("Text2")))
                combo->setCurrentText(step.pattern);
            click(window, "Command2");
            // Lets events posted by the click take effect before the visibility is judged.
            QApplication::processEvents();
            if (step.message.isEmpty()) {
                EXPECT_TRUE(boxes.isEmpty());
                EXPECT_FALSE(window->isVisible());
            } else {
                EXPECT_EQ(boxes, QStringList{QString::number(int(QMessageBox::Critical)) + u'|' + row.caption + u'|' +
                                             step.message});
                EXPECT_TRUE(window->isVisible());
            }
        }
        // Without a running event loop processEvents leaves deferred deletes alone, which is why
        // window could still be asked above. They are delivered here, before the next row opens
        // its window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each window wrote its pages into the folder.
    for (const char* name : {"xm21a.htm", "index.htm", "m21a_s1.htm", "noret.htm", "w21_sl1.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name))));
    }
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

// One blocked page must not stop the run: the operator gets a single message and the remaining
// pages are written.
TEST_F(HtmlPagesWindows, OneErrorWhenAFileCannotBeMade)
{
    joinSmallEvent();
    QTemporaryDir dir;
    // A folder that already bears the page's name keeps a file of that name from being made.
    // Unlike permission bits, this also holds when the tests run as root.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("m21a_l1.htm")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("result_m21a.htm")));
    auto* results = open<frmOutputHtml>(&clsVezuvuStandardFunction::ShowSaveResultHtml);
    child<QLineEdit>(results, QStringLiteral("Text1"))->setText(dir.path());
    click(results, "Command2");
    // The error window lists each message after "・ ", the file that failed
    // and why on the line below.
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.constFirst().startsWith(QStringLiteral("・ 出力中にエラーが発生しました\n  ")))
        << world.shownErrors.constFirst().toStdString();
    EXPECT_TRUE(world.shownErrors.constFirst().contains(QStringLiteral("result_m21a.htm")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("result_w21.htm"))));
    // The list gathers messages over the whole test, so it is emptied before the second window for
    // the count of one to hold again.
    world.shownErrors.clear();
    auto* compact = open<frmOutputChtml>(&clsVezuvuStandardFunction::ShowSaveResultChtml);
    child<QLineEdit>(compact, QStringLiteral("Text1"))->setText(dir.path());
    click(compact, "Command2");
    ASSERT_EQ(world.shownErrors.size(), 1);
    // The last failure's description follows the message.
    EXPECT_TRUE(world.shownErrors.constFirst().startsWith(QStringLiteral("・ 出力中にエラーが発生しました\n  ")))
        << world.shownErrors.constFirst().toStdString();
    EXPECT_TRUE(world.shownErrors.constFirst().contains(QStringLiteral("m21a_l1.htm")));
    // Beyond the other class, the blocked class itself still gets its short page, so the failure
    // costs one file and not a class.
    for (const char* name : {"m21a_s1.htm", "w21_l1.htm", "noret.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name))));
    }
}

// A disk that takes no more: every page writer keeps the pages the folder
// had and tells, once, which file it could not write and why, in the
// operator's words.
TEST_F(HtmlPagesWindows, EveryWriterOnAFullDiskNamesTheFileAndWhy)
{
    joinSmallEvent();
    struct Row {
        const char* name;
        std::function<FunctionWindow*()> open;
        QString pattern; // for the windows that ask for one
        QString page;    // a page the run writes
    };
    const Row rows[] = {
        {"results", [&] { return open<frmOutputHtml>(&clsVezuvuStandardFunction::ShowSaveResultHtml); },
         QStringLiteral("result_*.htm"), QStringLiteral("result_w21.htm")},
        {"start lists", [&] { return open<frmStartListHtml>(&clsVezuvuStandardFunction::ShowSaveStartListHtml); },
         QStringLiteral("start_*.htm"), QStringLiteral("start_w21.htm")},
        {"compact results", [&] { return open<frmOutputChtml>(&clsVezuvuStandardFunction::ShowSaveResultChtml); },
         QString(), QStringLiteral("w21_s1.htm")},
        {"compact start lists",
         [&] { return open<frmStartListChtml>(&clsVezuvuStandardFunction::ShowSaveStartListChtml); }, QString(),
         QStringLiteral("w21_sl1.htm")},
    };
    // Stands for a page from an earlier run. A writer that emptied the old file before writing the
    // new one would lose these bytes on a full disk.
    const QByteArray before = "<html>the page of the last run</html>\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.shownErrors.clear();
        QTemporaryDir dir;
        const QString page = dir.filePath(row.page);
        TestFiles::writeBytes(page, before);
        FunctionWindow* window = row.open();
        ASSERT_NE(window, nullptr);
        child<QLineEdit>(window, QStringLiteral("Text1"))->setText(dir.path());
        if (auto* edit = child<QLineEdit>(window, QStringLiteral("Text2")))
            edit->setText(row.pattern);
        if (auto* combo = child<QComboBox>(window, QStringLiteral("Text2")))
            combo->setCurrentText(row.pattern);
        {
            // The limit is confined to these braces, so that the checks below and the removal of
            // the temporary folder run with the disk as usual. Although the whole run is under the
            // limit, a single message is expected.
            TestFiles::FullDisk disk(0);
            click(window, "Command2");
        }
        QApplication::processEvents();
        ASSERT_EQ(world.shownErrors.size(), 1) << world.shownErrors.join(u'|').toStdString();
        const QString told = world.shownErrors.constFirst();
        EXPECT_TRUE(told.startsWith(QStringLiteral("・ 出力中にエラーが発生しました\n  "))) << told.toStdString();
        // The file is one of the folder's, named whole, and the reason
        // follows it.
        const QString named = told.section(QStringLiteral("\n  "), 1).section(QStringLiteral(": "), 0, 0);
        // The message has the shape "・ text", line break, two blanks, file, ": ", reason, and
        // named is the part before the first ": ". A bare file name would resolve against the
        // current directory here and fail the comparison with the folder.
        EXPECT_EQ(QFileInfo(named).absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << told.toStdString();
        EXPECT_TRUE(named.endsWith(QStringLiteral(".htm"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("ファイルが大きくなりすぎました"))) << told.toStdString();
        // The old page must be there byte for byte, neither shortened nor replaced by half a new
        // one.
        EXPECT_EQ(TestFiles::readBytes(page), before);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Follows a setting through its stages: typed, stored when the field loses the focus, and read
// back by the next window.
TEST_F(HtmlPagesWindows, CompactResultSettingsWrittenOnFocusLoss)
{
    joinSmallEvent();
    auto* window = open<frmOutputChtml>(&clsVezuvuStandardFunction::ShowSaveResultChtml);
    ASSERT_NE(window, nullptr);
    auto* chkIndex = child<QCheckBox>(window, QStringLiteral("chkIndex"));
    auto* cboIndex = child<QComboBox>(window, QStringLiteral("cboIndex"));
    EXPECT_FALSE(chkIndex->isChecked());
    EXPECT_FALSE(cboIndex->isEnabled());
    auto* folder = child<QLineEdit>(window, QStringLiteral("Text1"));
    folder->setText(QStringLiteral("/srv/pages"));
    // Setting the text alone stores nothing yet. This check before focusOut proves that it is the
    // loss of focus which writes the folder.
    EXPECT_EQ(config.Value(QStringLiteral("CHTML"), QStringLiteral("RESULT_FOLDER")), QString());
    focusOut(folder);
    EXPECT_EQ(config.Value(QStringLiteral("CHTML"), QStringLiteral("RESULT_FOLDER")), QStringLiteral("/srv/pages"));
    chkIndex->click();
    EXPECT_TRUE(cboIndex->isEnabled());
    cboIndex->setCurrentIndex(0);
    focusOut(cboIndex);
    EXPECT_EQ(config.Value(QStringLiteral("CHTML"), QStringLiteral("RESULT_OPTION")), ChtmlIndexItem);
    // Switching the header off keeps the text stored, so the next opening
    // has it on again.
    chkIndex->click();
    EXPECT_FALSE(cboIndex->isEnabled());
    // Command3 closes the window without writing pages, so the values found at the next opening
    // come from the stored settings and not from a run.
    click(window, "Command3");
    window = open<frmOutputChtml>(&clsVezuvuStandardFunction::ShowSaveResultChtml);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(child<QLineEdit>(window, QStringLiteral("Text1"))->text(), QStringLiteral("/srv/pages"));
    EXPECT_TRUE(child<QCheckBox>(window, QStringLiteral("chkIndex"))->isChecked());
    EXPECT_EQ(child<QComboBox>(window, QStringLiteral("cboIndex"))->currentText(), ChtmlIndexItem);
}

// The compact start-list window keeps its entries for the session, unlike the compact result
// window, which puts them into the settings.
TEST_F(HtmlPagesWindows, CompactStartListRemembersWhatWasTyped)
{
    joinSmallEvent();
    auto* window = open<frmStartListChtml>(&clsVezuvuStandardFunction::ShowSaveStartListChtml);
    ASSERT_NE(window, nullptr);
    // No lanes differ from the classes in the small event, so the choice between the two is not
    // offered.
    EXPECT_FALSE(child<QCheckBox>(window, QStringLiteral("chkUseHeap"))->isVisible());
    child<QLineEdit>(window, QStringLiteral("Text1"))->setText(QStringLiteral("/srv/start"));
    child<QCheckBox>(window, QStringLiteral("chkIndex"))->click();
    child<QComboBox>(window, QStringLiteral("cboIndex"))->setCurrentText(QStringLiteral("<a href=\"/\">top</a>"));
    click(window, "Command3");
    EXPECT_FALSE(window->isVisible());
    // Back at the next opening, and never in the settings.
    window = open<frmStartListChtml>(&clsVezuvuStandardFunction::ShowSaveStartListChtml);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(child<QLineEdit>(window, QStringLiteral("Text1"))->text(), QStringLiteral("/srv/start"));
    EXPECT_TRUE(child<QCheckBox>(window, QStringLiteral("chkIndex"))->isChecked());
    EXPECT_TRUE(child<QComboBox>(window, QStringLiteral("cboIndex"))->isEnabled());
    EXPECT_EQ(child<QComboBox>(window, QStringLiteral("cboIndex"))->currentText(), QStringLiteral("<a href=\"/\">top</a>"));
    // The key belongs to the compact result window. An entry here would make the start-list folder
    // turn up in that window at its next opening.
    EXPECT_EQ(config.Value(QStringLiteral("CHTML"), QStringLiteral("RESULT_FOLDER")), QString());
}

// The box for grouping is offered when lanes differ from classes; its starting state changes along
// with its visibility.
TEST_F(HtmlPagesWindows, LanesChooseTheGroupBox)
{
    joinSmallEvent();
    auto* plain = open<frmStartListHtml>(&clsVezuvuStandardFunction::ShowSaveStartListHtml);
    ASSERT_NE(plain, nullptr);
    // Hidden and still ticked: the state of the box counts even where the operator cannot see it,
    // so both are checked.
    EXPECT_FALSE(child<QCheckBox>(plain, QStringLiteral("chkUseHeap"))->isVisible());
    EXPECT_TRUE(child<QCheckBox>(plain, QStringLiteral("chkUseHeap"))->isChecked());
    click(plain, "Command3");
    auto& data = clsMainDataPrivate::get(mainData());
    // Until then the runner stands in a lane named after its class. Taking it out of "男子Ａ" and
    // into "L1" is what makes lanes and classes differ, and the assertion after it makes sure the
    // rest of the test rests on that.
    data.RemoveRunnerFromLane(11, QStringLiteral("男子Ａ"));
    data.SetRunnerLane(11, QStringLiteral("L1"));
    ASSERT_TRUE(mainData().IsDifferentHeatExist());
    // Both start-list windows follow the same rule, so they are opened together and checked
    // through their common base type.
    for (FunctionWindow* window : {static_cast<FunctionWindow*>(open<frmStartListHtml>(
                                       &clsVezuvuStandardFunction::ShowSaveStartListHtml)),
                                   static_cast<FunctionWindow*>(open<frmStartListChtml>(
                                       &clsVezuvuStandardFunction::ShowSaveStartListChtml))}) {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_TRUE(child<QCheckBox>(window, QStringLiteral("chkUseHeap"))->isVisible());
        EXPECT_FALSE(child<QCheckBox>(window, QStringLiteral("chkUseHeap"))->isChecked());
    }
}

// An event name may hold characters that part folders. In the offered file name they become "_",
// so that "春/秋\大会" cannot lead the pages out of the chosen folder.
TEST_F(HtmlPagesWindows, TheOfferedPatternKeepsTheEventNameInTheFolder)
{
    joinSmallEvent();
    mainData().SetTaikaiName(QStringLiteral("春/秋\\大会"));
    auto* window = open<frmOutputHtml>(&clsVezuvuStandardFunction::ShowSaveResultHtml);
    ASSERT_NE(window, nullptr);
    auto* pattern = child<QComboBox>(window, QStringLiteral("Text2"));
    // The field starts with the plain pattern, while the one with the event name is merely offered
    // in the list.
    EXPECT_EQ(pattern->currentText(), QStringLiteral("result_*.htm"));
    ASSERT_EQ(pattern->count(), 1);
    EXPECT_TRUE(pattern->itemText(0).endsWith(QStringLiteral("_春_秋_大会_res_*.htm"))) << pattern->itemText(0).toStdString();
    // The ending was compared above. The equal length adds that exactly two characters stand
    // before it, without tying the test to the year in which it runs.
    EXPECT_EQ(pattern->itemText(0).size(), QStringLiteral("yy_春_秋_大会_res_*.htm").size());
}
