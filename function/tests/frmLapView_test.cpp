/*
 * Opens the lap table window, picks classes from its list and checks the sheet that the grid then
 * shows, one column per runner. The same sheet is also requested through the facade for a grid
 * outside the window, as the console uses it. The window lives as a child of the main form, is
 * brought up again on a second request and disappears when the line drops.
 */
#include "LapWorld.h"

#include <common/ui/basCommonGeneral.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/grids/frmLapView.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class frmLapViewWindow : public ::testing::Test {
protected:
    void SetUp() override { world.wire(facade, mainForm, config); }

    // Remembers the list and the grid for the other helpers. When no window comes up they keep
    // their former values, so check the result before using pick() or entries().
    frmLapView* show()
    {
        facade.ShowLapAnalisisView();
        auto* window = mainForm.findChild<frmLapView*>();
        if (window) {
            combo = window->findChild<QComboBox*>(QStringLiteral("cboClassList"));
            grid = window->findChild<QTableView*>(QStringLiteral("grdLapView"));
        }
        return window;
    }
    // Joins each entry's text with the value stored behind it, as in "M21=1", so one comparison
    // covers both and the order as well.
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i) + u'=' + combo->itemData(i).toString();
        return texts;
    }
    // The operator picks the entry with the keyboard, as the window's user
    // does: Home, then Down until it is reached.
    void pick(const QString& text)
    {
        // Key presses make the combo box report a choice by the user, which setting the index from
        // code would not. The entries on the way are picked too, one after the other. The loop
        // stops at the last entry if the text is not in the list, so a misspelt name fails only in
        // the checks that follow.
        QTest::keyClick(combo, Qt::Key_Home);
        while (combo->currentText() != text && combo->currentIndex() < combo->count() - 1)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // Declared first, so that the directory exists before config is built and is removed after it.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    LapWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
    QComboBox* combo = nullptr;
    QTableView* grid = nullptr;
};

} // namespace

TEST_F(frmLapViewWindow, EntriesCarryTheirValuesAndTheGridFollowsThePick)
{
    QPointer<frmLapView> window = show();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ラップ一覧"));
    EXPECT_TRUE(window->isVisible());
    // The prompt carries 0, single classes carry positive values and the combined entry M21/W21 a
    // negative one. The values are not list positions: Q carries 9 although it is the ninth entry,
    // at index 8.
    EXPECT_EQ(entries(), QStringList({"クラスを選択して下さい=0", "M21=1", "W21=2", "M35=3", "M40=4", "T=5", "R=6",
                                      "L=7", "Q=9", "X=10", "M21/W21=-1"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(grid->isHidden()) << "the prompt shows no sheet";

    pick(QStringLiteral("M21"));
    ASSERT_FALSE(grid->isHidden());
    // Four runners, their names as headers; the captions as row headers.
    EXPECT_EQ(grid->model()->columnCount(), 4);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("山田一郎"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("記録"));
    EXPECT_EQ(grid->currentIndex().row(), 1) << "the first runner's result is the current cell";
    EXPECT_EQ(grid->currentIndex().column(), 0);

    pick(QStringLiteral("M21/W21"));
    // M21 alone gave 4 columns; the combined entry adds the 3 runners of W21 for 7.
    EXPECT_EQ(grid->model()->columnCount(), 7);
    // The list is built anew and the choice kept.
    window->RefreshData();
    EXPECT_EQ(combo->currentText(), QStringLiteral("M21/W21"));
    EXPECT_EQ(grid->model()->columnCount(), 7);

    // More controls than the analysis can hold: the captions only, and no
    // error.
    pick(QStringLiteral("X"));
    ASSERT_FALSE(grid->isHidden());
    EXPECT_EQ(grid->model()->columnCount(), 0);
    // 4 * 61 + 15 - 1 = 258 rows of captions remain although there is no runner's column.
    EXPECT_EQ(grid->model()->rowCount(), 4 * 61 + 15 - 1);
    EXPECT_TRUE(world.shownErrors.isEmpty());

    // A second show brings up the same window.
    facade.ShowLapAnalisisView();
    EXPECT_EQ(mainForm.findChildren<frmLapView*>().size(), 1);

    // Going back to the prompt hides the grid again, so the sheet of the last class does not stay
    // on screen.
    pick(QStringLiteral("クラスを選択して下さい"));
    EXPECT_TRUE(grid->isHidden());
}

TEST_F(frmLapViewWindow, ResizingKeepsTheMarginsAndTheWindowClosesOnDisconnect)
{
    QPointer<frmLapView> window = show();
    ASSERT_NE(window, nullptr);
    // The margins are given in twips and converted, so the expected geometry follows the screen.
    // If a pixel is 15 twips they are 8 and 32, and an 800 by 600 window gives a grid of 784 by
    // 560.
    const int margin = basCommonGeneral::TwipsToPixels(120);
    const int top = basCommonGeneral::TwipsToPixels(480);
    window->resize(800, 600);
    EXPECT_EQ(grid->geometry(), QRect(margin, top, 800 - 2 * margin, 600 - top - margin));
    // At this size the width would be margin - 2 * margin, which is negative, so the grid must
    // keep its earlier rectangle.
    window->resize(margin, top);
    EXPECT_EQ(grid->geometry(), QRect(margin, top, 800 - 2 * margin, 600 - top - margin))
        << "smaller than its margins, the window keeps the grid's size";

    world.drop();
    // The window deletes itself through a posted event; without the flush the pointer would still
    // be set here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    facade.ShowLapAnalisisView();
    EXPECT_EQ(mainForm.findChild<frmLapView*>(), nullptr) << "nothing opens while the line is down";
}

TEST_F(frmLapViewWindow, TheConsolesLapGridShowsTheSameSheet)
{
    QTableView console;
    const std::optional<QStringList> keys =
        facade.MakeDataGrid(console, VEZUVU_GRID_LAP, QStringLiteral("M21/W21"));
    // An empty key list is still a result. Only a missing value would mean that the grid was not
    // made.
    ASSERT_TRUE(keys.has_value());
    EXPECT_TRUE(keys->isEmpty());
    EXPECT_EQ(console.model()->columnCount(), 7);
    // Index 6 is the last of the seven columns, so the W21 runners stand behind those of M21.
    EXPECT_EQ(console.model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("渡辺桜"));
    // The hourglass is gone once the sheet is written.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(mainForm.cursor().shape(), Qt::ArrowCursor);

    // An option text the list no longer offers leaves the grid without rows.
    ASSERT_TRUE(facade.RefreshDataGrid(console, VEZUVU_GRID_LAP, QStringLiteral("W99")).has_value());
    EXPECT_EQ(console.model()->rowCount(), 0);
}
