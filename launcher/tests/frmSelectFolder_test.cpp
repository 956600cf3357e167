/*
 * Checks which event folders frmSelectFolder offers, and what OK, cancel and the file dialog leave
 * in the launcher window and the configuration. Each test sets up folders and the configured path
 * first, because the choice fills its list when it is constructed. Opening the list then adds the
 * neighbouring events and "その他 ...", which leads to a file dialog. OK hands the result to the
 * window's SelectedItem and, for a real folder, usually to the configuration. Some tests answer
 * the file dialog with a function, others drive the real dialogs with steps queued beforehand.
 */
#include "LaunchTestFolder.h"

#include <launcher/frmSelectFolder.h>

#include <tests/support/ModalSteps.h>

#include <tests/support/KeyTyping.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class SelectFolderWindow : public ::testing::Test {
protected:
    QStringList entries(frmSelectFolder& choice) const
    {
        QStringList texts;
        for (int i = 0; i < choice.cboDataFolder()->count(); ++i)
            texts << choice.cboDataFolder()->itemText(i);
        return texts;
    }

    // GoogleTest makes a new fixture for each test, so folders and configuration from one test
    // don't reach the next.
    LaunchTestFolder m_folder;
};

TEST_F(SelectFolderWindow, OffersTheConfiguredFolderAndSearchesItsSiblingsOnce)
{
    const QString race1 = m_folder.makeEvent(QStringLiteral("Data/Race1"));
    m_folder.makeEvent(QStringLiteral("Data/Race2"));
    // Neither of these two may appear in the list: a folder with Start.dat but no Change.dat, and
    // a Change.dat lying directly in the parent folder.
    m_folder.touch(QStringLiteral("Data/NoEvent/Start.dat"));
    m_folder.touch(QStringLiteral("Data/Change.dat"));
    m_folder.configure(QStringLiteral("./Data/Race1/"));

    frmSelectFolder choice(&m_folder.window());
    EXPECT_EQ(entries(choice), QStringList{QStringLiteral("Race1")});
    EXPECT_EQ(choice.windowTitle(), QStringLiteral("データフォルダを選択してください"));

    choice.cboDataFolder_DropDown();
    EXPECT_EQ(entries(choice), (QStringList{QStringLiteral("Race1"), QStringLiteral("Race2"), QStringLiteral("その他 ...")}));
    EXPECT_EQ(choice.cboDataFolder()->currentText(), QStringLiteral("Race1"));

    // Once the list holds more than one entry, it is not searched again.
    m_folder.makeEvent(QStringLiteral("Data/Race3"));
    // Race3 now exists on disk, yet the count stays at 3: Race1, Race2 and "その他 ...".
    choice.cboDataFolder_DropDown();
    EXPECT_EQ(choice.cboDataFolder()->count(), 3);

    choice.Command1_Click();
    EXPECT_EQ(m_folder.window().SelectedItem, race1);
    // The folder was configured as ./Data/Race1/ and OK stores it as an absolute path.
    EXPECT_EQ(m_folder.configured(), race1);
    EXPECT_TRUE(race1.startsWith(u'/'));
}

TEST_F(SelectFolderWindow, NewLeavesTheConfiguredFolderAlone)
{
    // The configured folder lost its journal: it is not offered.
    m_folder.touch(QStringLiteral("Data/Gone/Start.dat"));
    m_folder.configure(QStringLiteral("./Data/Gone/"));
    frmSelectFolder choice(&m_folder.window());
    EXPECT_EQ(entries(choice), QStringList{QStringLiteral("新規作成")});
    // For a new event the window gets the word New in place of a path, and the configured path
    // stays as it was, even though its folder can't be offered.
    choice.Command1_Click();
    EXPECT_EQ(m_folder.window().SelectedItem, QStringLiteral("New"));
    EXPECT_EQ(m_folder.configured(), QStringLiteral("./Data/Gone/"));
}

// The folder used last that is gone, or lost its journal, is not offered,
// and the window says which folder and why, so that 新規作成 alone is not
// taken for a first start.
TEST_F(SelectFolderWindow, AFolderUsedLastThatHasGoneIsToldOf)
{
    m_folder.touch(QStringLiteral("Data/NoJournal/Start.dat"));
    const QString race = m_folder.makeEvent(QStringLiteral("Data/Race1"));
    struct Row {
        const char* name;
        QString configured;
        QString said; // empty: nothing is said
    } const rows[] = {
        {"moved away", QStringLiteral("./Data/Moved/"), QStringLiteral("Data/Moved が見つかりません")},
        {"journal lost", QStringLiteral("./Data/NoJournal/"), QStringLiteral("Data/NoJournal には Change.dat がありません")},
        {"still there", race, QString()},
        {"none used yet", QString(), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_folder.configure(row.configured);
        frmSelectFolder choice(&m_folder.window());
        // A child widget counts as visible only when its window is shown, so without this the
        // label would seem hidden in every row.
        choice.show();
        auto* gone = choice.findChild<QLabel*>(QStringLiteral("lblGone"));
        ASSERT_NE(gone, nullptr);
        // Rows with nothing to say stop here, as their lists differ: the folder that is still
        // there is offered as Race1, not as 新規作成.
        if (row.said.isEmpty()) {
            EXPECT_FALSE(gone->isVisible()) << gone->text().toStdString();
            continue;
        }
        EXPECT_TRUE(gone->isVisible());
        // path() puts the test folder in front of the whole sentence, so one search checks both
        // the full path and the words after it.
        EXPECT_TRUE(gone->text().contains(m_folder.path(row.said))) << gone->text().toStdString();
        EXPECT_EQ(entries(choice), QStringList{QStringLiteral("新規作成")});
    }
}

TEST_F(SelectFolderWindow, TheSampleEventIsOfferedWhenNothingIsConfigured)
{
    m_folder.makeEvent(QStringLiteral("Data/Sample"));
    frmSelectFolder choice(&m_folder.window());
    EXPECT_EQ(entries(choice), QStringList{QStringLiteral("Sample")});
    // Command2 closes the choice without a result: the offered Sample reaches neither the window
    // nor the configuration.
    choice.Command2_Click();
    EXPECT_EQ(m_folder.window().SelectedItem, QString());
    EXPECT_EQ(m_folder.configured(), QString());
}

TEST_F(SelectFolderWindow, OtherFoldersComeFromTheFileDialog)
{
    QDir().mkpath(m_folder.path(QStringLiteral("Data")));
    // The path from makeEvent ends in a slash, so a file name can be appended to it directly.
    const QString elsewhere = m_folder.makeEvent(QStringLiteral("Elsewhere/Sample"));
    QStringList asked;
    QString answer = elsewhere + QStringLiteral("Change.dat");
    // The function holds answer by reference, so the test can change the reply later without
    // setting a new chooser.
    m_folder.window().setFileChooser([&](int mode, const QString& start, const QString& title, const QString& filter) {
        // The three texts go in with one arg call, so a percent sign in a path isn't taken for a
        // place marker. The filter holds a bar of its own, which is why the expected line has five
        // parts for four values.
        asked << QStringLiteral("%1|%2|%3|%4").arg(mode).arg(start, title, filter);
        return answer;
    });
    frmSelectFolder choice(&m_folder.window());
    EXPECT_EQ(entries(choice), QStringList{QStringLiteral("新規作成")});

    // Nothing found beside: "その他 ..." is the only entry and asks at once.
    choice.cboDataFolder_DropDown();
    ASSERT_EQ(asked.size(), 1);
    // Nothing used before: the dialog opens in the user's documents, never
    // in the program's folder.
    EXPECT_EQ(asked[0], QStringLiteral("2|%1/Change.dat|データフォルダを選択してください|セーブデータ (Change.dat)|Change.dat")
                            .arg(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    // The folder picked takes the first place and 新規作成 is gone. "その他 ..." stays last.
    EXPECT_EQ(entries(choice), (QStringList{QStringLiteral("Sample"), QStringLiteral("その他 ...")}));
    EXPECT_EQ(choice.cboDataFolder()->currentIndex(), 0);

    // OK on "その他 ..." asks with the open dialog; a cancel answers nothing.
    choice.cboDataFolder()->setCurrentIndex(1);
    // An empty path is what the chooser returns for a cancelled dialog.
    answer.clear();
    choice.Command1_Click();
    // OK asks in mode 0 with no start path, where opening the list asked in mode 2 with one.
    EXPECT_TRUE(asked.last().startsWith(QStringLiteral("0||")));
    EXPECT_EQ(m_folder.window().SelectedItem, QString());
    EXPECT_EQ(m_folder.configured(), QString());
}

TEST_F(SelectFolderWindow, TheFileDialogOpensInTheFolderLastUsed)
{
    const QString used = m_folder.makeEvent(QStringLiteral("Events/Cup"));
    m_folder.configure(used);
    QStringList asked;
    m_folder.window().setFileChooser([&](int mode, const QString& start, const QString&, const QString&) {
        asked << QStringLiteral("%1|%2").arg(mode).arg(start);
        return QString();
    });
    frmSelectFolder choice(&m_folder.window());
    choice.cboDataFolder_DropDown();
    // "その他 ..." is the last entry, so count minus one finds it however many events come before it.
    choice.cboDataFolder_Click(choice.cboDataFolder()->count() - 1);
    // Exactly one question is expected. Opening the list asks nothing here, because Cup is in it;
    // the click on the last entry does.
    EXPECT_EQ(asked, QStringList{QStringLiteral("2|%1Change.dat").arg(used)});
}

// The operator types a folder's file into the dialog and presses OK once:
// no completion list is left open to take that click.
TEST_F(SelectFolderWindow, OneOkChoosesTheFolderTyped)
{
    const QString elsewhere = m_folder.makeEvent(QStringLiteral("Elsewhere/Race"));
    // Rally is there so that the half-typed name is ambiguous: "Ra" fits both Race and Rally,
    // which gives a completion list something to offer.
    m_folder.makeEvent(QStringLiteral("Elsewhere/Rally"));
    m_folder.window().show();
    frmSelectFolder choice(&m_folder.window());
    ModalSteps steps;
    // Starts as true so that the test also fails if the step never gets as far as looking for a
    // popup.
    bool popupLeft = true;
    // The step is queued before the list is opened, because the file dialog holds up the call that
    // opens it and can only be worked from inside.
    steps.then<QFileDialog>([&](QFileDialog* dialog) {
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(fileName, nullptr);
        fileName->setFocus();
        fileName->clear();
        // Dropping the last three characters of .../Elsewhere/Race/ leaves .../Elsewhere/Ra. The
        // rest, "ce/Change.dat", is typed after the popup check.
        typeText(fileName, elsewhere.chopped(3));
        // A completion list would open through the event loop, so pending events are run before
        // looking for it.
        QApplication::processEvents();
        popupLeft = QApplication::activePopupWidget() != nullptr;
        typeText(fileName, QStringLiteral("ce/Change.dat"));
        clickAccept(dialog);
    });
    choice.cboDataFolder_DropDown();
    EXPECT_EQ(steps.left(), 0);
    EXPECT_FALSE(popupLeft);
    // An entry's item data is a number that folderOf turns back into the folder's path. Entry 0 is
    // the folder just picked.
    EXPECT_EQ(choice.folderOf(choice.cboDataFolder()->itemData(0).toInt()), elsewhere);
}

// The operator picks a folder's Change.dat through "その他 ..." in the file
// dialog and presses Enter: the folder picked is chosen. Rows: "その他 ..."
// taken from the opened list, and the list that finds nothing beside and
// asks at once.
TEST_F(SelectFolderWindow, EnterChoosesTheFolderPickedThroughOther)
{
    const QString elsewhere = m_folder.makeEvent(QStringLiteral("Elsewhere/Race"));
    struct Row {
        const char* name;
        QString configured;
        bool fromList;
    } const rows[] = {
        {"その他 ... taken from the list", m_folder.makeEvent(QStringLiteral("Events/Cup")), true},
        {"nothing beside", QString(), false},
    };
    m_folder.window().show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_folder.configure(row.configured);
        QList<QUrl> opened;
        // Takes the place of opening the folder on the desktop and records which one was asked
        // for. Returning true reports success.
        m_folder.window().setFolderOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        ModalSteps steps;
        // Three steps follow the operator: the choice, the file dialog opened from it, and the
        // choice again once the file dialog has closed. Their order here is the order in which the
        // windows come up.
        steps.then<frmSelectFolder>([&row](frmSelectFolder* choice) {
            QComboBox* list = choice->cboDataFolder();
            list->setFocus();
            // The keys open the file dialog, which waits for the next step.
            QTimer::singleShot(0, list, [list, fromList = row.fromList] {
                // Alt+Down opens the list. With nothing beside, that alone brings up the file
                // dialog. With Cup configured, End moves to "その他 ..." and Return takes it.
                QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
                if (fromList) {
                    QTest::keyClick(list->view(), Qt::Key_End);
                    QTest::keyClick(list->view(), Qt::Key_Return);
                }
            });
        });
        steps.then<QFileDialog>([&](QFileDialog* dialog) {
            auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(fileName, nullptr);
            fileName->setFocus();
            fileName->setText(elsewhere + QStringLiteral("Change.dat"));
            clickAccept(dialog);
        });
        steps.then<frmSelectFolder>([](frmSelectFolder* choice) {
            ASSERT_EQ(choice->cboDataFolder()->currentText(), QStringLiteral("Race"));
            EXPECT_FALSE(choice->cboDataFolder()->view()->isVisible()) << "the list is not open again";
            // If no widget has the focus, the key goes to the choice itself. Either way a single
            // Return has to act as OK.
            QWidget* focused = choice->focusWidget();
            QTest::keyClick(focused ? focused : choice, Qt::Key_Return);
        });
        // Returns only after the choice has closed, so the queued steps have run by the time the
        // checks below are made.
        m_folder.window().cmdOpenFolder_Click();
        EXPECT_EQ(steps.left(), 0);
        ASSERT_EQ(opened.size(), 1);
        // The URL's local path may lack the final slash that makeEvent's path has, so it is added
        // before comparing.
        EXPECT_EQ(CbasGeneral::AddPathDelimiter(opened[0].toLocalFile()), elsewhere);
    }
}

TEST_F(SelectFolderWindow, FoldersOfOneNameAreToldApartByTheirItemData)
{
    m_folder.makeEvent(QStringLiteral("Data/Cup"));
    const QString other = m_folder.makeEvent(QStringLiteral("Other/Cup"));
    m_folder.configure(QStringLiteral("./Data/Cup/"));
    m_folder.window().setFileChooser(
        [&](int, const QString&, const QString&, const QString&) { return other + QStringLiteral("Change.dat"); });
    frmSelectFolder choice(&m_folder.window());
    choice.cboDataFolder_DropDown();
    choice.cboDataFolder_Click(choice.cboDataFolder()->count() - 1);
    ASSERT_EQ(entries(choice), (QStringList{QStringLiteral("Cup"), QStringLiteral("Cup"), QStringLiteral("その他 ...")}));
    // Both entries read Cup, so the text can't tell which folder is meant. The item data has to
    // differ.
    EXPECT_NE(choice.cboDataFolder()->itemData(0), choice.cboDataFolder()->itemData(1));
    // The folder picked last comes first and is the current entry, so OK stores Other/Cup and not
    // the configured Data/Cup.
    EXPECT_EQ(choice.folderOf(choice.cboDataFolder()->itemData(0).toInt()), other);
    choice.Command1_Click();
    EXPECT_EQ(m_folder.configured(), other);
}

// What OK stores: the folder chosen, as before, except a folder in a place
// the system empties (./run's copy of the sample, tried once) in place of a
// lasting event of the organiser's own, which the next start, before and
// after a boot, would otherwise no longer offer. The folder chosen is served
// all the same.
TEST_F(SelectFolderWindow, AFolderTheSystemEmptiesNeverTakesTheStoredEventsPlace)
{
    const QString cup = m_folder.makeEvent(QStringLiteral("Data/Cup"));
    const QString race = m_folder.makeEvent(QStringLiteral("Data/Race"));
    const QString copy = m_folder.makeEvent(QStringLiteral("SystemTemp/tmp.Copy01/sample-event"));
    const QString trial = m_folder.makeEvent(QStringLiteral("SystemTemp/trial/Trial"));
    // Has Start.dat but no Change.dat, so it no longer counts as an event worth keeping, and the
    // last row lets the temporary copy replace it.
    m_folder.touch(QStringLiteral("Data/Moved/Start.dat"));
    struct Row {
        const char* name;
        QString configured;
        QString chosen;
        // Whether OK writes the chosen folder to the configuration. It is false only where a
        // temporary folder would replace a lasting event that still has its journal.
        bool stored;
    } const rows[] = {
        {"the copy in place of an own event", cup, copy, false},
        {"the copy in place of an own event stored relative", QStringLiteral("./Data/Cup/"), copy, false},
        {"another own event in place of an own event", cup, race, true},
        {"an own event in place of the copy", copy, cup, true},
        {"one temporary folder in place of another", copy, trial, true},
        {"the copy in place of a temporary folder stored relative", QStringLiteral("./SystemTemp/trial/Trial/"), copy, true},
        {"the copy where nothing is stored", QString(), copy, true},
        {"the copy in place of an event that has lost its journal", QStringLiteral("./Data/Moved/"), copy, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_folder.configure(row.configured);
        m_folder.window().setFileChooser(
            [&](int, const QString&, const QString&, const QString&) { return row.chosen + QStringLiteral("Change.dat"); });
        frmSelectFolder choice(&m_folder.window());
        choice.cboDataFolder_DropDown();
        // Opening the list may already have asked and made the row's folder current. Only if it
        // hasn't is the last entry chosen, so that the chooser supplies it.
        if (choice.folderOf(choice.cboDataFolder()->currentData().toInt()) != row.chosen) {
            const int other = choice.cboDataFolder()->count() - 1;
            choice.cboDataFolder()->setCurrentIndex(other);
            choice.cboDataFolder_Click(other);
        }
        choice.Command1_Click();
        EXPECT_EQ(m_folder.window().SelectedItem, row.chosen);
        // Where nothing is stored, the old text must stay exactly as written: ./Data/Cup/ remains
        // relative and isn't rewritten as a full path. Choosing Race over Cup, by contrast, leaves
        // Race's absolute path.
        EXPECT_EQ(m_folder.configured(), row.stored ? row.chosen : row.configured);
    }
}

} // namespace
