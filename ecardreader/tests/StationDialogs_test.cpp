/*
 * Drives two station dialogs through clicks and key presses, finding their child widgets by object
 * name. The choice dialog is given a list of reads and asked for the chosen text once closed. The
 * trouble dialog is judged by the text that reaches the fake network, with one fixture helper
 * running the whole round from opening to recording. The last test shows both dialogs at each
 * tested density and expects no fitting faults.
 */
#include "StationWorld.h"

#include "frmSelectTagData.h"
#include "frmTrouble.h"
#include <tests/support/WindowFit.h>

#include <platform/clock/ProgramClock.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QStringList Reads{"26/11/15 10:40:00, Card No. (777), (2019,Week 12), 0, 00:00:00, 250, 00:40:00",
                        "26/11/15 10:45:00, Card No. (777), (2019,Week 12), 0, 00:00:00, 31, 00:01:00, 250, 00:45:00",
                        "26/11/15 10:50:00, Card No. (888), (2019,Week 12), 0, 00:00:00, 250, 00:50:00"};

TEST(SelectTagDataDialog, TheChoiceStandsUnlessCancelled)
{
    struct Row {
        const char* name;
        int clickRow; // -1: the list untouched
        // Object name of the button to click; null closes the window itself, which keeps the
        // choice just as ＯＫ does.
        const char* closeBy;
        QString chosen;
    };
    const QList<Row> rows{
        {"ＯＫ untouched", -1, "cmdOK", Reads[0]},
        {"キャンセル", 1, "cmdCancel", QString()},
        {"another row, ＯＫ", 2, "cmdOK", Reads[2]},
        {"another row, close box", 1, nullptr, Reads[1]},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frmSelectTagData dialog;
        dialog.SelectTagData(Reads);
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>("lstTagData");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(dialog.findChild<QLabel*>("lblTagData")->text(), Reads[0]);
        if (row.clickRow >= 0) {
            // The rectangle is in viewport coordinates, so the click goes to the viewport and not
            // to the list widget.
            const QRect rect = list->visualItemRect(list->item(row.clickRow));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            EXPECT_EQ(dialog.findChild<QLabel*>("lblTagData")->text(), Reads[row.clickRow]);
        }
        if (row.closeBy)
            dialog.findChild<QPushButton*>(row.closeBy)->click();
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        // The cancel row clicks row 1 first, so its empty result shows a made choice being
        // dropped.
        EXPECT_EQ(dialog.SelectedRegnlyText(), row.chosen);
    }
}

class TroubleDialogTest : public ::testing::Test {
protected:
    // The clock source is global to the process; left in place, the fixed time would leak into
    // later tests.
    void TearDown() override { ProgramClock::setSystemTimeSource({}); }

    // Opens the dialog, picks a row, types the memo, records; the record
    // sent.
    QString note(int reasonRow, const QString& typed, const QString& memoGiven = QString())
    {
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 11, 15), QTime(10, 15, 2)); });
        // Lives on the heap because the dialog deletes itself after recording; the QPointer then
        // turns null, which is checked below.
        QPointer<frmTrouble> dialog = new frmTrouble(world.fake);
        if (!memoGiven.isEmpty())
            dialog->SetMemoText(memoGiven);
        dialog->show();
        // The note keeps the opening time, whenever it is sent.
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 11, 15), QTime(10, 20, 0)); });
        auto* list = dialog->findChild<QListWidget*>("lstTrouble");
        EXPECT_EQ(list->currentRow(), 0);
        // Row 0 is current from the start, so only other rows are clicked, and only a click is
        // expected to move the focus to the memo.
        if (reasonRow > 0) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(reasonRow)).center());
            EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QLineEdit*>("txtMemo"));
        }
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtMemo"), typed);
        dialog->findChild<QPushButton*>("cmdRecord")->click();
        // No event loop runs here, so the pending deletion has to be carried out by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull()) << "the dialog closes";
        const QStringList sent = world.fake->sentTexts();
        // Emptied so that the next call in the same test finds its own record at index 0.
        world.fake->sent.clear();
        return sent.value(0);
    }

    StationWorld world;
};

TEST_F(TroubleDialogTest, TheNoteCarriesTheOpeningTimeTheReasonAndTheMemo)
{
    EXPECT_TRUE(note(1, "401739").endsWith(
        "システム注意情報,Ｅカードトラブル情報を記録しました。[時刻]10:15:02 [理由]Ｅカード紛失 401739"));
    const QString empty = note(0, "");
    EXPECT_TRUE(empty.endsWith("システム注意情報,Ｅカードトラブル情報を記録しました。[時刻]10:15:02 [理由]"))
        << empty.toStdString();
    // A separator typed or given never reaches the record.
    EXPECT_TRUE(note(3, "40,1;7").endsWith("[理由]ゴールレーン間違い 4017"));
    // The comma is dropped but the leading blank stays: after the separating blank, " 12,3" gives
    // two blanks and 123.
    const QString given = note(2, "", " 12,3");
    EXPECT_TRUE(given.endsWith("[理由]Ｅカード読取不能  123")) << given.toStdString();
}

// The station's dialogs at both screen densities.
class StationDialogsFit : public WindowFit::AtParamDpi, public TroubleDialogTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, StationDialogsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(StationDialogsFit, EveryTextOfTheDialogsShowsWhole)
{
    frmSelectTagData choice;
    choice.SelectTagData(Reads);
    choice.show();
    EXPECT_EQ(WindowFit::Faults(choice).join(u'\n').toStdString(), "");
    // Can live on the stack because it is never recorded here, the step after which the dialog
    // deletes itself.
    frmTrouble trouble(world.fake);
    trouble.show();
    EXPECT_EQ(WindowFit::Faults(trouble).join(u'\n').toStdString(), "");
}

} // namespace
