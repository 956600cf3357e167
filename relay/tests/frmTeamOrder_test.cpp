/*
 * Checks the window that changes who runs each leg of a team. The tests fill the legs from the
 * club roster, from a name search or by typing, and edit the team's options in a second grid. ＯＫ
 * turns the cells into records, sends them as one data message and adds one log message; with the
 * line down it sends nothing and stays open. The window is opened by each test itself, since some
 * relay records first that change the team it shows.
 */
#include "RelayConfigWorld.h"

#include <relay/VezuvuRelayConfig/RelayTeamModel.h>
#include <relay/VezuvuRelayConfig/frmTeamOrder.h>

#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/names/clsNameDatabase.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData_p.h>
#include <tests/support/KeyTyping.h>
#include <tests/support/WindowFit.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The order change window of team 101 (MR, three legs, club ＯＬＣレオ),
// opened as the main window's "オーダー変更" opens it on the chosen row,
// with the team's code set to A01.
class frmTeamOrderTest : public ::testing::Test {
protected:
    // Only starts and joins; the window does not exist until the test calls open().
    void SetUp() override
    {
        ASSERT_TRUE(world.start());
        world.join();
    }
    // Records relayed before the window opens shape the team it shows.
    void open(const QStringList& recordsBefore = {})
    {
        for (const QString& record : recordsBefore)
            world.live(record);
        form = world.openOnFirstTeam<frmTeamOrder>(&frmRelayConfig::cmdTeamOrder_Click);
        ASSERT_NE(form, nullptr);
    }

    EditableMatrix& grid() { return *form->grdRunnerID(); }
    QStringList record(int r)
    {
        QStringList texts;
        // The fields are leg, name, age and sex.
        for (int f = 1; f <= grid().FieldCount(); ++f)
            texts << grid().MatrixValue(r, f);
        return texts;
    }
    QStringList lines(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    void doubleClick(QListWidget* list, int row)
    {
        list->setCurrentRow(row);
        // visualItemRect() gives a place in the viewport, so the clicks go to the viewport and not
        // to the list. The row is made current first, which lets the list scroll to it.
        const QPoint place = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place);
    }
    QLineEdit* txtEdit() { return grid().findChild<QLineEdit*>(QStringLiteral("txtEdit")); }
    QStringList sentMessages() const
    {
        QStringList texts;
        for (const auto& [target, text] : world.line->sent)
            texts << text;
        return texts;
    }
    bool closed()
    {
        // Delivers the posted deletion by hand, since no event loop runs here; a closed window
        // then leaves the pointer null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }

    RelayConfigWorld world;
    QPointer<frmTeamOrder> form;
};

TEST_F(frmTeamOrderTest, ShowsTheLegsRosterAndOptionsAndSendsEveryLegRunnerOnOK)
{
    open();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->parentWidget(), world.window());
    EXPECT_EQ(form->windowTitle(), "A01 青組 - オーダー変更");
    EXPECT_EQ(record(1), (QStringList{"1走", "青木 一郎", "34", ""}));
    EXPECT_EQ(record(3), (QStringList{"3走", "青木 三郎", "28", ""}));
    EXPECT_EQ(grid().RecordIndex(), 1);
    EXPECT_EQ(grid().FieldIndex(), 2);
    // A roster line holds name, age and sex, which are the three cells a double click fills.
    EXPECT_EQ(lines(form->lstMember()), (QStringList{"青木　一郎,34,男", "緑川　誠,37,男", "黒田　恵,41,女"}));
    EXPECT_EQ(form->lstSearch()->count(), 0);
    EditableMatrix& options = *form->grdOption();
    ASSERT_EQ(options.RecordCount(), 3);
    // Key and value are joined, so one comparison covers both cells of an option.
    EXPECT_EQ(options.MatrixValue(1, 1) + u'=' + options.MatrixValue(1, 2), "資格=正規");
    EXPECT_EQ(options.MatrixValue(2, 1) + u'=' + options.MatrixValue(2, 2), "備考=");
    EXPECT_EQ(options.MatrixValue(3, 1) + u'=' + options.MatrixValue(3, 2), "ゼッケン色=青");

    // The operator picks 黒田　恵 for leg 1 and leaves the rest.
    doubleClick(form->lstMember(), 2);
    EXPECT_EQ(record(1), (QStringList{"1走", "黒田　恵", "41", "女"}));
    // Choosing a runner moves on to the name of the next leg, so the legs can be filled one after
    // the other.
    EXPECT_EQ(grid().RecordIndex(), 2);
    EXPECT_EQ(grid().FieldIndex(), 2);

    form->cmdOK()->click();
    // Each leg gives two records, an entry record and a separate one for sex, whether or not the
    // leg was changed. The empty sex of legs 2 and 3 is sent as an empty value. The options were
    // not touched and add no record. The log is a single entry with all three IDs.
    EXPECT_EQ(sentMessages(),
              (QStringList{"ChangeData:2;"
                           "エントリー変更,1101,10:00:00,黒田　恵,あおき いちろう,41,ＯＬＣレオ;"
                           "参加者オプションデータ,1101,OPTION,性別,性別,女;"
                           "エントリー変更,1102,11:30:00,青木 二郎,あおき じろう,31,ＯＬＣレオ;"
                           "参加者オプションデータ,1102,OPTION,性別,性別,;"
                           "エントリー変更,1103,11:30:00,青木 三郎,あおき さぶろう,28,ＯＬＣレオ;"
                           "参加者オプションデータ,1103,OPTION,性別,性別,;",
                           "OperationLog:2;1101 1102 1103,【リレーオーダー変更】 A01 MR 青組"}));
    EXPECT_TRUE(closed());
}

TEST_F(frmTeamOrderTest, AnUnregisteredLegAddsNothingAndIsMissingFromTheLog)
{
    // Puts an ID without a runner on leg 2, between two legs that are known.
    open({"リレー,ＩＤ変更,101,1101,9999,1103"});
    // An empty age cell reads "0".
    EXPECT_EQ(record(2), (QStringList{"2走", "<未登録>", "0", ""}));
    // A name entered for this leg has no entry to go to, so ＯＫ drops it.
    grid().setMatrixValue(2, 2, "誰か");
    form->cmdOK()->click();
    ASSERT_EQ(world.line->sent.size(), 2);
    const QString changes = world.line->sent[0].second;
    EXPECT_FALSE(changes.contains("9999")) << changes.toStdString();
    EXPECT_FALSE(changes.contains("誰か")) << changes.toStdString();
    // Legs 1 and 3 are still sent; the unknown leg does not stop the others.
    EXPECT_EQ(changes.count("エントリー変更"), 2);
    EXPECT_EQ(world.line->sent[1].second, "OperationLog:2;1101 1103,【リレーオーダー変更】 A01 MR 青組");
}

TEST_F(frmTeamOrderTest, TypedNamesAreSearchedAndAChosenNameEmptiesAgeAndSex)
{
    ASSERT_NE(world.program->nameDatabase(), nullptr);
    // The names differ in their readings: やまだ and やまもと share a beginning, and かわだ shares neither,
    // so it must stay out of the results.
    world.program->nameDatabase()->Add("山田　太郎", "やまだ　たろう", "ＡＢＣ");
    world.program->nameDatabase()->Add("山本　一", "やまもと　はじめ", "ＡＢＣ");
    world.program->nameDatabase()->Add("川田　二郎", "かわだ　じろう", "ＡＢＣ");
    open();

    grid().ChangeSelection(3, 2);
    QLineEdit* edit = txtEdit();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // The search runs with each change of the text, before the cell is left. Katakana ヤマ matches
    // the hiragana readings of two names; モ typed after it leaves やまもと.
    typeText(edit, "ヤマ");
    EXPECT_EQ(lines(form->lstSearch()), (QStringList{"山田 太郎", "山本 一"}));
    typeText(edit, "モ");
    EXPECT_EQ(lines(form->lstSearch()), QStringList{"山本 一"});
    // An empty text finds nobody rather than everybody.
    edit->clear();
    EXPECT_EQ(form->lstSearch()->count(), 0);

    // A name chosen on the last leg sets the name, empties age and sex and
    // moves on to "ＯＫ".
    typeText(edit, "やまだ");
    ASSERT_EQ(form->lstSearch()->count(), 1);
    doubleClick(form->lstSearch(), 0);
    // The age is emptied, and an empty age cell reads 0, so the 0 also appears in the record
    // below.
    EXPECT_EQ(record(3), (QStringList{"3走", "山田 太郎", "0", ""}));
    EXPECT_EQ(form->focusWidget(), form->cmdOK());

    form->cmdOK()->click();
    ASSERT_FALSE(world.line->sent.isEmpty());
    EXPECT_TRUE(world.line->sent[0].second.endsWith("エントリー変更,1103,11:30:00,山田 太郎,あおき さぶろう,0,ＯＬＣレオ;"
                                                    "参加者オプションデータ,1103,OPTION,性別,性別,;"))
        << world.line->sent[0].second.toStdString();
}

TEST_F(frmTeamOrderTest, SeparatorsTypedIntoNamesAndOptionsStayInsideTheirField)
{
    open();
    grid().setMatrixValue(1, 2, "青木,一郎;x|y");
    // Typed and still in the editor: "ＯＫ" stores it first.
    grid().ChangeSelection(2, 2);
    txtEdit()->selectAll();
    // Leg 2 is typed and leg 1 was set directly, so both ways into a record are covered.
    typeText(txtEdit(), "A,B;C|D");
    EditableMatrix& options = *form->grdOption();
    options.setMatrixValue(2, 2, "メモ,あり;");
    // An option typed back to what it was sends nothing.
    options.setMatrixValue(3, 2, "赤");
    options.setMatrixValue(3, 2, "青");
    form->cmdOK()->click();
    ASSERT_EQ(world.line->sent.size(), 2);
    // Section 1 onwards cuts off the message head and leaves the records.
    const QStringList records = world.line->sent[0].second.section(u';', 1).split(u';', Qt::SkipEmptyParts);
    // Three legs with two records each and one changed option make seven. A separator left in a
    // name would raise this number.
    ASSERT_EQ(records.size(), 7) << world.line->sent[0].second.toStdString();
    // Comma, semicolon and bar are replaced by their full-width forms, so the text stays readable
    // and the field whole.
    EXPECT_EQ(records[0], "エントリー変更,1101,10:00:00,青木，一郎；x｜y,あおき いちろう,34,ＯＬＣレオ");
    EXPECT_EQ(records[2], "エントリー変更,1102,11:30:00,A，B；C｜D,あおき じろう,31,ＯＬＣレオ");
    EXPECT_EQ(records[6], "リレー,チームオプション,A01,備考,メモ，あり；");
}

TEST_F(frmTeamOrderTest, AChangedTeamNameInTheLogStaysOneComment)
{
    open();
    auto team = world.window()->CurrentClass()->TeamData(1);
    // The name is changed after the window has opened, and the log below shows the new one, so it
    // is read when ＯＫ is pressed.
    clsRelayTeamDataPrivate::get(*team).setRelayTeamName("青,組;");
    form->cmdOK()->click();
    ASSERT_EQ(world.line->sent.size(), 2);
    EXPECT_EQ(world.line->sent[1].second, "OperationLog:2;1101 1102 1103,【リレーオーダー変更】 A01 MR 青，組；");
}

TEST_F(frmTeamOrderTest, OKWhileTheLineIsDownSendsNothingAndKeepsTheWindow)
{
    open();
    doubleClick(form->lstMember(), 1);
    world.line->dropLine();
    form->cmdOK()->click();
    EXPECT_TRUE(world.line->sent.isEmpty());
    EXPECT_FALSE(closed());
    EXPECT_EQ(world.shownLines,
              QStringList{"サーバに接続していないため、オーダー変更を送信できません。接続してからもう一度ＯＫを押してください。"});
    EXPECT_EQ(record(1), (QStringList{"1走", "緑川　誠", "37", "男"}));

    // Back on line, the event is loaded again and the same "ＯＫ" sends.
    world.line->connected = true;
    // The join loads the event afresh, while the window keeps the runner chosen before. What the
    // join sent is cleared, so the two messages counted below come from ＯＫ.
    world.join();
    world.line->sent.clear();
    form->cmdOK()->click();
    ASSERT_EQ(world.line->sent.size(), 2) << world.line->sentTexts().join(u'\n').toStdString();
    EXPECT_TRUE(world.line->sent[0].second.contains("エントリー変更,1101,10:00:00,緑川　誠,"));
    EXPECT_TRUE(closed());
}

TEST_F(frmTeamOrderTest, CancelSendsNothing)
{
    open();
    // A choice is made first, so that Cancel has a change to discard.
    doubleClick(form->lstMember(), 1);
    form->cmdCancel()->click();
    EXPECT_TRUE(world.line->sent.isEmpty());
    EXPECT_TRUE(closed());
}

// The window at both screen densities.
class frmTeamOrderFit : public WindowFit::AtParamDpi, public frmTeamOrderTest, public ::testing::WithParamInterface<int> {};

// Runs the test below once for each value in WindowFit::Dpis.
INSTANTIATE_TEST_SUITE_P(Dpi, frmTeamOrderFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmTeamOrderFit, EveryTextOfTheWindowShowsWhole)
{
    open();
    // The grey ground lies under the whole window.
    EXPECT_EQ(WindowFit::Faults(*form, {QStringLiteral("Shape1")}).join(u'\n').toStdString(), "");
    // An option's key chosen: the grid shows it in its read-only box.
    auto* grid = form->grdOption()->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    QModelIndex key;
    // Looks for the cell by its text, so the test does not depend on where the grid places its
    // headings. The outer loop ends once the index is valid.
    for (int row = 0; row < grid->model()->rowCount() && !key.isValid(); ++row)
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->index(row, column).data().toString() == QStringLiteral("ゼッケン色"))
                key = grid->model()->index(row, column);
    ASSERT_TRUE(key.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(key).center());
    // Lets the grid show and lay out its box before the texts are measured again.
    QApplication::processEvents();
    EXPECT_EQ(WindowFit::Faults(*form, {QStringLiteral("Shape1")}).join(u'\n').toStdString(), "") << "a key chosen";
}

} // namespace
