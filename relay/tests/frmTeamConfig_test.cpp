/*
 * Checks the window that assigns a runner ID to each leg of a team. SetUp starts the program on a
 * fake line, joins the event and opens the window on the first team; the tests then type IDs into
 * the grid and press ＯＫ or Cancel. An ID sits in the grid's editor until the cell is left or ＯＫ
 * stores it, and ＯＫ sends one record with the IDs of all legs.
 */
#include "RelayConfigWorld.h"

#include <relay/VezuvuRelayConfig/RelayTeamModel.h>
#include <relay/VezuvuRelayConfig/frmTeamConfig.h>

#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData_p.h>
#include <tests/support/KeyTyping.h>
#include <tests/support/WindowFit.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace {

QLineEdit* txtEditOf(EditableMatrix& grid)
{
    return grid.findChild<QLineEdit*>(QStringLiteral("txtEdit"));
}

// The leg runner window of team 101 (MR, three legs), opened as the hidden
// "設定" button opens it on the chosen row, with the team's code set to A01.
class frmTeamConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.start());
        world.join();
        // The click handler is passed as a member pointer, so the window opens without its hidden
        // button being pressed.
        form = world.openOnFirstTeam<frmTeamConfig>(&frmRelayConfig::cmdTeamConfig_Click);
        ASSERT_NE(form, nullptr);
    }

    EditableMatrix& grid() { return *form->grdRunnerID(); }
    QStringList column(int field)
    {
        QStringList texts;
        for (int r = 1; r <= grid().RecordCount(); ++r)
            texts << grid().MatrixValue(r, field);
        return texts;
    }
    // Replaces the ID of a leg as a user does: that cell, select all, type.
    void typeID(int leg, const QString& text)
    {
        grid().ChangeSelection(leg, 2);
        QLineEdit* edit = txtEditOf(grid());
        edit->selectAll();
        // The new text is left in the editor. The cell keeps its old value until the test moves
        // the selection or presses ＯＫ.
        typeText(edit, text);
    }
    QStringList sentMessages() const
    {
        QStringList texts;
        for (const auto& [target, text] : world.line->sent)
            texts << QString::number(target) + u'>' + text;
        return texts;
    }
    bool closed()
    {
        // A closed window is deleted through a posted event. No event loop runs here, so the event
        // is delivered by hand before the pointer is read.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }

    RelayConfigWorld world;
    QPointer<frmTeamConfig> form;
};

TEST_F(frmTeamConfigTest, ShowsEachLegAndSendsTheLoadedIDsOnOK)
{
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->parentWidget(), world.window());
    EXPECT_EQ(form->windowTitle(), "A01 青組 - チーム設定");
    EXPECT_EQ(grid().FieldFormat(1)->FieldName(), "走順");
    EXPECT_EQ(grid().FieldFormat(2)->FieldName(), "ＩＤ");
    EXPECT_EQ(grid().FieldFormat(3)->FieldName(), "名前");
    EXPECT_EQ(column(1), (QStringList{"1走", "2走", "3走"}));
    EXPECT_EQ(column(2), (QStringList{"1101", "1102", "1103"}));
    EXPECT_EQ(column(3), (QStringList{"青木 一郎", "青木 二郎", "青木 三郎"}));
    EXPECT_EQ(grid().RecordIndex(), 1);
    EXPECT_EQ(grid().FieldIndex(), 2);

    form->cmdOK()->click();
    // Without any edit the loaded IDs are still sent, under the changed code A01.
    EXPECT_EQ(sentMessages(), QStringList{"-1>ChangeData:2;リレー,ＩＤ変更,A01,1101,1102,1103;"});
    EXPECT_TRUE(closed());
}

TEST_F(frmTeamConfigTest, ATypedIDShowsItsRunnerAndOKWhileTypingSendsIt)
{
    // An ID that belongs to no runner is marked in the name column but is not refused, and ＯＫ
    // sends it like the others.
    typeID(1, "9999");
    grid().ChangeSelection(2, 2);
    EXPECT_EQ(grid().MatrixValue(1, 3), "<未登録>");
    typeID(2, "1901");
    // Still in the editor: "ＯＫ" stores it first.
    EXPECT_EQ(grid().MatrixValue(2, 2), "1102");
    form->cmdOK()->click();
    EXPECT_EQ(sentMessages(), QStringList{"-1>ChangeData:2;リレー,ＩＤ変更,A01,9999,1901,1103;"});
    EXPECT_TRUE(closed());
}

TEST_F(frmTeamConfigTest, CommasBecomeBlanksAndNoCellSplitsTheRecordOrTheMessage)
{
    QString value = "1,9,01";
    bool invalid = false;
    // The check is called through its signal. The handler changes value and invalid by reference,
    // so both can be read right after.
    emit grid().MatrixValidityCheck(2, 2, value, invalid);
    EXPECT_EQ(value, "1 9 01");
    EXPECT_FALSE(invalid);

    typeID(2, "19,01");
    grid().ChangeSelection(3, 2);
    EXPECT_FALSE(grid().MatrixValue(2, 2).contains(u',')) << grid().MatrixValue(2, 2).toStdString();
    // A value that reached a cell some other way still stays one field.
    grid().setMatrixValue(3, 2, "1103;x|y");
    form->cmdOK()->click();
    ASSERT_EQ(world.line->sent.size(), 1);
    const QString text = world.line->sent[0].second;
    EXPECT_TRUE(text.endsWith("1103；x｜y;")) << text.toStdString();
    // One semicolon ends the message head and one ends the record; a third would mean that the
    // cell had split it.
    EXPECT_EQ(text.count(u';'), 2) << text.toStdString();
    // Six fields: the two record words, the team code and three IDs.
    EXPECT_EQ(text.section(u';', 1, 1).split(u',').size(), 6) << text.toStdString();
}

TEST_F(frmTeamConfigTest, OKWhileTheLineIsDownSendsNothingAndKeepsTheEdit)
{
    typeID(2, "1901");
    world.line->dropLine();
    form->cmdOK()->click();
    EXPECT_TRUE(world.line->sent.isEmpty());
    EXPECT_FALSE(closed());
    EXPECT_EQ(world.shownLines,
              QStringList{"サーバに接続していないため、チーム設定を送信できません。接続してからもう一度ＯＫを押してください。"});
    EXPECT_EQ(txtEditOf(grid())->text(), "1901");

    // Back on line, the same "ＯＫ" sends the kept edit.
    world.line->connected = true;
    // Unlike after a refused restart or order change, the test joins no event again here; the
    // window sends from its own cells.
    form->cmdOK()->click();
    EXPECT_EQ(sentMessages(), QStringList{"-1>ChangeData:2;リレー,ＩＤ変更,A01,1101,1901,1103;"});
    EXPECT_TRUE(closed());
}

TEST_F(frmTeamConfigTest, CancelSendsNothing)
{
    typeID(2, "1901");
    form->cmdCancel()->click();
    EXPECT_TRUE(world.line->sent.isEmpty());
    // ＯＫ and Cancel both close the window, but Cancel discards the text still in the editor.
    EXPECT_TRUE(closed());
}

// The window at both screen densities.
class frmTeamConfigFit : public WindowFit::AtParamDpi, public frmTeamConfigTest, public ::testing::WithParamInterface<int> {};

// Runs the test below once for each value in WindowFit::Dpis.
INSTANTIATE_TEST_SUITE_P(Dpi, frmTeamConfigFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmTeamConfigFit, EveryTextOfTheWindowShowsWhole)
{
    // The grey ground lies under the whole window.
    EXPECT_EQ(WindowFit::Faults(*form, {QStringLiteral("Shape1")}).join(u'\n').toStdString(), "");
}

} // namespace
