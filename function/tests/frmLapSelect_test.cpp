/*
 * Checks the search for a runner by number, name or reading, first as a plain function over the
 * collected data and then through the window that offers the hits and opens the lap editor for the
 * chosen one. Three runners are chosen to collide: IDs 12 and 120 share digits and a family name,
 * and the third has that name only in the club.
 */
#include "EcardWorld.h"
#include "MessageBoxAnswers.h"

#include <function/edit/frmLapEdit.h>
#include <function/edit/frmLapSelect.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class frmLapSelectWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.wire(facade, mainForm, config);
        // The reset precedes the lists, and the class precedes the runners that belong to it. ID
        // 120 is listed before 12, so that list order and numeric order differ.
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,ポスト数,パンチ方式"), QStringLiteral("M21A,3,手書き")});
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("120,M21A,10:00:00,0,山田 花子,やまだ はなこ,0,京都"),
            QStringLiteral("12,M21A,10:00:00,0,山田 太郎,やまだ たろう,0,東京"),
            QStringLiteral("3,M21A,10:00:00,0,佐藤 一,さとう はじめ,0,山田クラブ"),
        });
        world.journal({});
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
    }
    void TearDown() override
    {
        // The selection window is a child of mainForm and goes with it, but the lap editors it
        // opens are top-level windows and have to be deleted by hand.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmLapEdit*>(w))
                delete w;
    }
    static QList<qint32> ids(const QList<LapSelectLine>& lines)
    {
        QList<qint32> found;
        for (const LapSelectLine& line : lines)
            found << line.id;
        return found;
    }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    MessageBoxAnswers boxes;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

} // namespace

TEST_F(frmLapSelectWindow, TheSearchFindsByNumberNameOrReading)
{
    const struct {
        const char* name;
        QString typed;
        QList<qint32> found;
    } rows[] = {
        {"one character", "1", {}},
        {"a number", "12", {12}},
        {"a leading zero", "012", {12}},
        {"full-width digits", "１２", {12}},
        {"no such ID", "99", {}},
        {"a name without its blank", "山田太郎", {12}},
        {"a name with its blank", "山田 太郎", {12}},
        {"part of names, collection order", "山田", {120, 12}},
        {"a reading", "たろう", {12}},
        {"clubs are not searched", "クラブ", {}},
        {"blanks only count as nothing", " 山 ", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ids(LapSelectSearch(world.mainData(), r.typed)), r.found);
    }
    // value(0) yields an empty entry if nothing was found, so a failed search fails the comparison
    // and does not crash. The ID is shown with three digits.
    EXPECT_EQ(LapSelectSearch(world.mainData(), QStringLiteral("12")).value(0).text, QStringLiteral("(012) 山田 太郎 (M21A)"));
}

TEST_F(frmLapSelectWindow, EditOpensTheSelectedRunnersLaps)
{
    facade.ShowLapSelect();
    auto* w = mainForm.findChild<frmLapSelect*>();
    ASSERT_NE(w, nullptr);
    auto* search = w->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    auto* list = w->findChild<QListWidget*>(QStringLiteral("lstSearch"));
    auto* edit = w->findChild<QPushButton*>(QStringLiteral("cmbEdit"));

    search->insert(QStringLiteral("山田"));
    EXPECT_EQ(list->count(), 2);
    // Two hits leave nothing selected, so the button only reports that a choice is missing.
    edit->click();
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("|選択されていません")});

    // insert() adds at the cursor and does not replace, so the old text is cleared first.
    search->clear();
    search->insert(QStringLiteral("012"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->isSelected()) << "one line is selected at once";
    edit->click();
    QList<frmLapEdit*> opened;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* lapEdit = qobject_cast<frmLapEdit*>(top); lapEdit && lapEdit->isVisible())
            opened << lapEdit;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0)->runnerID(), 12);
    // Opening the editor empties the search and the list, which leaves the window ready for the
    // next runner.
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(list->count(), 0);
}
