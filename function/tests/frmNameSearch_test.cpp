/*
 * Drives the name-search dialog through its real widgets and checks what it lists and reports. The
 * fixture wires a facade, then hands it a database of three runners, and the dialogs take their
 * database from the facade's references. Text put into the search box fills a list of names and a
 * list of clubs; OK emits Selected with the chosen name and club. The last test goes through
 * NameSearchHolder, which passes on the signal of the dialog it opened last.
 */
#include "EcardWorld.h"

#include <common/ui/basCommonGeneral.h>
#include <data/names/clsNameDatabase.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/edit/NameSearchHolder.h>
#include <function/edit/frmNameSearch.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A facade wired as the console wires it: the names are made, filled and
// handed over after the facade exists.
class NameSearch : public ::testing::Test {
protected:
    // Runs after the members are built, so facade, mainForm and config exist when they are wired.
    // The fixture keeps ownership of the name system; the facade gets a bare pointer.
    NameSearch()
    {
        world.wire(facade, mainForm, config);
        names = std::make_unique<clsVezuvuNameDataSystem>();
        auto db = names->NameDataBaseObject();
        db->Add(QStringLiteral("山田 太郎"), QStringLiteral("ヤマダ タロウ"), QStringLiteral("東京OLC"));
        db->Add(QStringLiteral("山田 花子"), QStringLiteral("ヤマダ ハナコ"), QStringLiteral("京都OLC"));
        db->Add(QStringLiteral("山本 一"), QStringLiteral("ヤマモト ハジメ"), QStringLiteral("大阪OL"));
        facade.NameSystemObject(names.get());
    }
    // Opens with no reading given and with the club list asked for. The caller does not delete the
    // dialog: it is gone once deferred deletions run after OK.
    frmNameSearch* open()
    {
        auto* dialog = new frmNameSearch(facade.references().nameDatabase);
        dialog->ShowDialog(QString(), &mainForm, true);
        return dialog;
    }
    static void type(frmNameSearch* dialog, const QString& text)
    {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        // One character at a time, as an input method commits them; the
        // test key events only carry ASCII.
        box->clear();
        for (QChar c : text)
            box->insert(QString(c));
    }
    static QListWidget* list(frmNameSearch* dialog, const char* name)
    {
        return dialog->findChild<QListWidget*>(QString::fromLatin1(name));
    }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
    std::unique_ptr<clsVezuvuNameDataSystem> names;
};

} // namespace

// Three characters are the shortest search that gives rows here. やまだた has no blank, yet it matches
// ヤマダ タロウ; 山田 花 is found through the written name.
TEST_F(NameSearch, FindsNamesLoadedAfterTheFacade)
{
    frmNameSearch* dialog = open();
    struct Row {
        const char* name;
        QString typed;
        QStringList names;
        QStringList clubs;
    };
    const Row table[] = {
        {"two characters show nothing", "やま", {}, {}},
        {"hiragana finds katakana", "やまだ", {"山田 太郎", "山田 花子"}, {"東京OLC", "京都OLC"}},
        {"blanks inside are ignored", "やまだた", {"山田 太郎"}, {"東京OLC"}},
        {"kanji when no reading matches", "山田 花", {"山田 花子"}, {"京都OLC"}},
        {"nothing found", "わたなべ", {}, {}},
    };
    // One dialog serves the whole table, so a row that expects nothing also proves that the
    // results of the search before it are cleared.
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        type(dialog, row.typed);
        EXPECT_EQ(rows(list(dialog, "List1")), row.names);
        EXPECT_EQ(rows(list(dialog, "List2")), row.clubs);
    }
    dialog->close();
}

TEST_F(NameSearch, ListsAreChosenIndependently)
{
    QPointer<frmNameSearch> dialog = open();
    QSignalSpy selected(dialog.data(), &frmNameSearch::Selected);
    type(dialog, QStringLiteral("やまだ"));
    list(dialog, "List1")->setCurrentRow(1);
    // Choosing a name must not choose the club beside it, or OK would report a club that the user
    // never picked.
    EXPECT_EQ(list(dialog, "List2")->selectedItems().size(), 0);
    dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("山田 花子"));
    EXPECT_EQ(selected.at(0).at(1).toString(), QString()) << "no club chosen keeps the caller's club";
    // No event loop runs here, so the deletion the dialog has queued must be delivered explicitly
    // before the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    // OK with nothing chosen still emits Selected once, with two empty strings, so a receiver has
    // to cope with an empty name.
    QPointer<frmNameSearch> empty = open();
    QSignalSpy none(empty.data(), &frmNameSearch::Selected);
    empty->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.at(0).at(0).toString(), QString());
    EXPECT_EQ(none.at(0).at(1).toString(), QString());
}

TEST_F(NameSearch, WithoutTheClubListTheDialogIsShorter)
{
    auto* withClubs = open();
    auto* without = new frmNameSearch(facade.references().nameDatabase);
    without->ShowDialog(QStringLiteral("やまだ"), &mainForm, false);
    EXPECT_FALSE(without->findChild<QLabel*>(QStringLiteral("Label3"))->isVisible());
    // Shorter by the club label, its list and the gaps around them: OK
    // comes right under the name list, as far from the foot as with clubs.
    const auto ok = [](frmNameSearch* dialog) { return dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")); };
    const QRect clubs = list(withClubs, "List2")->geometry();
    EXPECT_EQ(ok(without)->y(), list(without, "List1")->geometry().bottom() + 1);
    EXPECT_EQ(ok(withClubs)->y(), clubs.bottom() + 1 + basCommonGeneral::TwipsToPixels(90));
    // Both dialogs keep the same distance from OK to the foot, so the difference in height has to
    // equal the difference in the position of OK.
    EXPECT_EQ(withClubs->height() - without->height(), ok(withClubs)->y() - ok(without)->y());
    EXPECT_GE(withClubs->height() - without->height(),
              basCommonGeneral::TwipsToPixels(3450 - 405) - basCommonGeneral::TwipsToPixels(2550 - 405));
    EXPECT_EQ(rows(list(without, "List1")).size(), 2) << "a reading given is searched at once";
    withClubs->close();
    without->close();
}

TEST_F(NameSearch, OnlyTheNewestDialogReports)
{
    NameSearchHolder holder(facade.references().nameDatabase, &mainForm);
    QSignalSpy selected(&holder, &NameSearchHolder::Selected);
    // A second open() makes a new dialog and leaves the first on screen; what changes is the
    // dialog whose choice the holder passes on.
    QPointer<frmNameSearch> older = holder.open();
    QPointer<frmNameSearch> newer = holder.open();
    ASSERT_NE(older.data(), newer.data());
    EXPECT_EQ(holder.current(), newer.data());
    EXPECT_TRUE(older->isVisible()) << "the earlier dialog stays open";

    type(older, QStringLiteral("やまだ"));
    list(older, "List1")->setCurrentRow(0);
    older->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(selected.size(), 0) << "an earlier dialog reports nothing";

    type(newer, QStringLiteral("やまも"));
    list(newer, "List1")->setCurrentRow(0);
    newer->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("山本 一"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(older.isNull() && newer.isNull());
}
