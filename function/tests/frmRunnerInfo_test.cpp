/*
 * Checks the windows that show runners: the information window, the result list and the detail
 * window with the sources of a result. A test joins an event of three runners, opens windows
 * through the facade and compares their fields and models, then feeds live records to see that
 * open windows follow the data. The information window does not open editors itself in these
 * tests; it emits requested, and the fixture collects those requests for comparison. record()
 * therefore has to be called before the click under test. Windows are also expected to close or
 * empty when their runner is deleted or the line drops.
 */
#include "WiredFacade.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/ecard/clsEcardTagData.h>
#include <function/edit/frmRunnerDetail.h>
#include <function/edit/frmRunnerInfo.h>
#include <function/edit/frmRunnerList.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <optional>
#include <vector>

namespace {

using Request = frmRunnerInfo::Request;

// The runner rows in joinEvent follow this column order, so a change here needs the same change
// there. Tests append further columns, which become the event's option keys.
const QString Header = QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属");

// Runner 12 is back with laps of a five-control course; 15 and 20 are out,
// without card numbers or laps.
class RunnerWindows : public WiredFacade {
protected:
    // The option values are appended to each runner row as they are, so they must begin with a
    // comma and match the columns added to the header. The six lap times belong to the five
    // controls of M21A plus the leg to the goal.
    void joinEvent(const QString& header = Header, const QString& optionValues = QString())
    {
        join({QStringLiteral("クラス名,ポスト数"), QStringLiteral("M21A,5"), QStringLiteral("W21A,3")},
             {header, QStringLiteral("12,M21A,10:00:00,501,山田 太郎,やまだ たろう,30,東京OLC") + optionValues,
              QStringLiteral("15,W21A,10:05:00,0,佐藤 花子,さとう はなこ,0,大阪") + optionValues,
              QStringLiteral("20,W21A,10:06:00,0,鈴木 一郎,すずき いちろう,25,京都") + optionValues},
             {QStringLiteral("自動計時データ,12,,0:50:00,10:50:00"),
              QStringLiteral("ラップ,12,0:05:00,0:06:00,0:07:00,0:08:00,0:09:00,0:15:00")});
    }
    // Several information windows can be open at once, so the new one is found by comparing the
    // list before and after the call. The result is null when no window was added, which is what a
    // test for an unknown runner expects.
    frmRunnerInfo* open(qint32 id)
    {
        const QList<frmRunnerInfo*> before = windows<frmRunnerInfo>();
        facade.ShowRunnerInfomation(id);
        for (frmRunnerInfo* window : windows<frmRunnerInfo>())
            if (!before.contains(window))
                return window;
        return nullptr;
    }
    static QString box(frmRunnerInfo* window, int index)
    {
        return child<QLineEdit>(window, QStringLiteral("txtData%1").arg(index))->text();
    }
    static QStringList lapLines(frmRunnerInfo* window)
    {
        QStringList lines;
        auto* list = child<QListWidget>(window, "lstLap");
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }
    static void doubleClickRow(QTableView* view, int row)
    {
        // The view takes a double click only on the row its press went to.
        const QPoint point = view->visualRect(view->model()->index(row, 0)).center();
        // Item views take mouse events on their viewport, and visualRect() gives viewport
        // coordinates, so the events go there and not to the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
    }

    // The defaulted comparison lets a test compare kind, ID and key in one expectation. The key is
    // held by value, because the signal passes it by reference.
    struct Asked {
        Request request;
        qint32 id;
        QString key;
        bool operator==(const Asked&) const = default;
    };
    // Connects one window only, so a test that opens a fresh window for each row has to call this
    // again each time.
    void record(frmRunnerInfo* window)
    {
        QObject::connect(window, &frmRunnerInfo::requested,
                [this](Request request, qint32 id, const QString& key) { asked.push_back({request, id, key}); });
    }
    // Requests pile up here across windows; the tests that loop over rows clear it at the start of
    // a row.
    std::vector<Asked> asked;
};

} // namespace

TEST_F(RunnerWindows, ShowsTheRunnersFields)
{
    joinEvent();
    frmRunnerInfo* window = open(12);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("山田 太郎 - 競技者情報ウインドウ"));
    EXPECT_EQ(child<QLabel>(window, "lblRunnerName")->text(), QStringLiteral("(012) 山田 太郎"));
    // The padding is part of the expected text: the time 0:50:00 is shown as minutes and seconds
    // behind three blanks, and the rank 1 fills five characters. Box 7 carries the mark ◆ for this
    // runner, who has a goal time.
    const std::vector<std::pair<int, QString>> fields = {
        {0, "   50'00\""}, {1, "10:00:00"},      {2, "10:50:00"},   {3, "M21A"},
        {4, "東京OLC"},   {5, "やまだ たろう"}, {6, "30"},         {7, "◆"},
        {8, "   1 "},     {9, "501"},           {14, ""},          {15, ""},
    };
    for (const auto& [index, text] : fields) {
        SCOPED_TRACE(index);
        EXPECT_EQ(box(window, index), text);
    }
    EXPECT_EQ(child<QLabel>(window, "lblTitle14")->text(), QStringLiteral("代走変更前所属"));
    EXPECT_TRUE(child<QLabel>(window, "lblEcardCaution")->isHidden());

    // Missing values do not all look alike: goal time, age and rank become blanks of their usual
    // width, while card number 0 gives an empty box.
    frmRunnerInfo* other = open(15);
    ASSERT_TRUE(other);
    EXPECT_EQ(box(other, 2), QString(8, u' ')) << "no goal time: eight blanks";
    EXPECT_EQ(box(other, 6), QStringLiteral("  "));
    EXPECT_EQ(box(other, 9), QString()) << "no card number";
    EXPECT_EQ(box(other, 8), QString(5, u' '));

    // The open window must take over the substitute without being reopened. The title label shows
    // the new name, and boxes 14 and 15 keep the registered name and club.
    world.live(QStringLiteral("代走,15,True,田中 明,神戸"));
    EXPECT_EQ(child<QLabel>(other, "lblRunnerName")->text(), QStringLiteral("(015) 田中 明"));
    EXPECT_EQ(box(other, 14), QStringLiteral("佐藤 花子"));
    EXPECT_EQ(box(other, 15), QStringLiteral("大阪"));
}

TEST_F(RunnerWindows, LapLinesAndTheNoticeWithoutLaps)
{
    joinEvent();
    frmRunnerInfo* window = open(12);
    ASSERT_TRUE(window);
    const QStringList lines = lapLines(window);
    // Each leg has a line, from "S- 1" to " 5- G". The laps 5, 6, 7, 8, 9 and 15 minutes add up to
    // the 50 minutes of the result, so the test data agree with each other.
    ASSERT_EQ(lines.size(), 6) << "five controls, six legs";
    EXPECT_EQ(lines.first(), QStringLiteral(" S- 1    5'00\""));
    EXPECT_EQ(lines.at(1), QStringLiteral(" 1- 2    6'00\""));
    EXPECT_EQ(lines.last(), QStringLiteral(" 5- G   15'00\""));
    auto* list = child<QListWidget>(window, "lstLap");
    // QFontInfo describes the font really in use, not the one asked for. The lines are padded with
    // blanks, so the columns line up only in a fixed-pitch font; the family name is accepted as a
    // second sign of one.
    EXPECT_TRUE(QFontInfo(list->font()).fixedPitch() || QFontInfo(list->font()).family().contains("Mono"));

    frmRunnerInfo* other = open(15);
    ASSERT_TRUE(other);
    // Without laps the list holds a notice of two lines, so its row count alone does not tell
    // whether there are laps.
    EXPECT_EQ(lapLines(other), (QStringList{QStringLiteral("ラップデータは"), QStringLiteral("ありません")}));
}

TEST_F(RunnerWindows, OptionGridWithoutOptionKeys)
{
    joinEvent();
    frmRunnerInfo* window = open(15);
    ASSERT_TRUE(window);
    // The tester stays connected while the test runs, so it also checks the signals the model
    // emits when live data arrive. Fatal reporting ends the program at the first breach of the
    // model rules.
    QAbstractItemModelTester tester(window->optionModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    RunnerOptionModel* model = window->optionModel();
    // The header is not a model row: rowCount() is 2 where the grid shows three rows.
    ASSERT_EQ(model->rowCount(), 2) << "with the header, three grid rows";
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("項目"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("値"));
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("シード"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("<empty> "));
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("次走者ＩＤ"));
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("<empty> "));
    // A key ends with the raw value, not the shown text. Without a next runner the cell reads
    // "<empty> " but the key carries 0, while the empty seed leaves its last field empty.
    EXPECT_EQ(model->key(0), QStringLiteral("SEED,,シード,"));
    EXPECT_EQ(model->key(1), QStringLiteral("NEXT_RUNNER,,次走者ＩＤ,0"));

    record(window);
    doubleClickRow(window->optionGrid(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), (Asked{Request::RunnerOption, 15, QStringLiteral("NEXT_RUNNER,,次走者ＩＤ,0")}));
    // A double click in the option grid leaves the window open, unlike one on the fields that lead
    // to an editor.
    EXPECT_EQ(windows<frmRunnerInfo>().size(), 1) << "the window stays open";

    // Both the cell and the key have to follow live data, because the key passes the current value
    // to whoever handles the request.
    world.live(QStringLiteral("次走者ＩＤ,15,20"));
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("20"));
    EXPECT_EQ(model->key(1), QStringLiteral("NEXT_RUNNER,,次走者ＩＤ,20"));
}

TEST_F(RunnerWindows, OptionGridWithTheEventsOptionKeys)
{
    // Two added columns give two more rows after the fixed ones, 2 + 2 = 4. The values ",A12,"
    // mean A12 for ゼッケン and nothing for 学年.
    joinEvent(Header + QStringLiteral(",ゼッケン,学年"), QStringLiteral(",A12,"));
    frmRunnerInfo* window = open(12);
    ASSERT_TRUE(window);
    RunnerOptionModel* model = window->optionModel();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(2, 0)).toString(), QStringLiteral("ゼッケン"));
    EXPECT_EQ(model->data(model->index(2, 1)).toString(), QStringLiteral("A12"));
    EXPECT_EQ(model->data(model->index(3, 1)).toString(), QStringLiteral("<empty> "));
    // Only the start and the end of an option key are checked here, so the fields between them are
    // not fixed by this test.
    EXPECT_TRUE(model->key(2).startsWith(QStringLiteral("OPTION,")));
    EXPECT_TRUE(model->key(2).endsWith(QStringLiteral(",ゼッケン,A12"))) << model->key(2).toStdString();
    EXPECT_TRUE(model->key(3).endsWith(QStringLiteral(",学年,"))) << model->key(3).toStdString();
}

TEST_F(RunnerWindows, DoubleClicksCloseAndOpenTheEditorOfTheField)
{
    joinEvent();
    struct Row {
        const char* name;
        QString control;
        std::optional<Request> request; // none: nothing happens, the window stays
    };
    // Boxes and their labels are both covered, since a double click on either has to lead to the
    // same editor. The two rows without a request name fields that open no editor, and there the
    // window must stay.
    const Row rows[] = {
        {"記録", "txtData0", Request::RunnerEdit},
        {"ゴール時刻 label", "lblTitle2", Request::RunnerEdit},
        {"label 14 (代走変更前所属)", "lblTitle14", Request::RunnerEdit},
        {"box 15", "txtData15", Request::RunnerEdit},
        {"box 14", "txtData14", Request::RunnerEdit},
        {"スタート時刻", "txtData1", Request::RunnerEntryEdit},
        {"所属", "txtData4", Request::RunnerEntryEdit},
        {"ふりがな label", "lblTitle5", Request::RunnerEntryEdit},
        {"年齢", "txtData6", Request::RunnerEntryEdit},
        {"クラス", "txtData3", Request::RunnerClassEdit},
        {"Ｅカード番号 label", "lblTitle9", Request::RunnerClassEdit},
        {"確定", "txtData7", std::nullopt},
        {"順位 label", "lblTitle8", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row without a request leaves its window open. It has to go before the next row, or the
        // count of 1 below would be wrong.
        for (frmRunnerInfo* window : windows<frmRunnerInfo>())
            window->close();
        asked.clear();
        frmRunnerInfo* window = open(12);
        ASSERT_TRUE(window);
        record(window);
        // Looked up as a plain QWidget because the names refer to line edits as well as labels.
        QWidget* control = child<QWidget>(window, row.control);
        ASSERT_TRUE(control);
        // The window may close during this call, so neither window nor control is used afterwards;
        // the checks look at the collected requests and the list of open windows.
        QTest::mouseDClick(control, Qt::LeftButton);
        if (row.request) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked.front(), (Asked{*row.request, 12, QString()}));
            EXPECT_TRUE(windows<frmRunnerInfo>().isEmpty()) << "closed first";
        } else {
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(windows<frmRunnerInfo>().size(), 1);
        }
    }
}

TEST_F(RunnerWindows, ButtonsAndMenus)
{
    joinEvent();
    struct Row {
        const char* name;
        qint32 id;
        QString control; // a button, or a menu action
        std::optional<Request> request;
        bool stays;
    };
    // Three outcomes are covered: an edit command closes the window and sends a request, 閉じる
    // closes it without one, and commands that only show something keep it open. Runner 15 has
    // card number 0, so the card button sends no request and the window stays.
    const Row rows[] = {
        {"記録変更・代走", 12, "cmdEdit", Request::RunnerEdit, false},
        {"欠席処理", 12, "cmdAbsent", Request::RunnerAbsent, false},
        {"ラップ編集", 12, "cmdLapEdit", Request::RunnerLapEdit, false},
        {"申込修正", 12, "cmdChangeEntry", Request::RunnerEntryEdit, false},
        {"Ｅカード変更", 12, "cmdChangeEcard", Request::RunnerClassEdit, false},
        {"閉じる", 12, "cmdClose", std::nullopt, false},
        {"Ｅカード情報", 12, "cmdEcard", Request::EcardInfomation, true},
        {"Ｅカード情報 without a card", 15, "cmdEcard", std::nullopt, true},
        {"Ｅカード情報 menu", 12, "mnuEcardInfo", Request::EcardInfomation, true},
        {"ラップ表", 12, "mnuLap", Request::PersonalLap, true},
        {"ペナレポート", 12, "mnuPenaReport", Request::PenaReport, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (frmRunnerInfo* window : windows<frmRunnerInfo>())
            window->close();
        asked.clear();
        frmRunnerInfo* window = open(row.id);
        ASSERT_TRUE(window);
        record(window);
        // The name alone does not tell a button from a menu action, so the button is tried first;
        // when there is none, the action is triggered.
        if (auto* button = child<QAbstractButton>(window, row.control))
            button->click();
        else
            child<QAction>(window, row.control)->trigger();
        if (row.request) {
            ASSERT_EQ(asked.size(), 1u);
            // The key is empty for these requests; just the option grid passes one.
            EXPECT_EQ(asked.front(), (Asked{*row.request, row.id, QString()}));
        } else {
            EXPECT_TRUE(asked.empty());
        }
        EXPECT_EQ(windows<frmRunnerInfo>().size(), row.stays ? 1 : 0);
    }
}

TEST_F(RunnerWindows, FollowsTheDataUntilTheRunnerIsGone)
{
    joinEvent();
    EXPECT_FALSE(open(77)) << "no runner 77: nothing shown";
    frmRunnerInfo* window = open(12);
    ASSERT_TRUE(window);
    // Card number 0 means no card, so the box for 501 has to become empty and not show 0.
    world.live(QStringLiteral("クラス・Ｅカード変更,12,M21A,0"));
    EXPECT_EQ(box(window, 9), QString()) << "the card box empties";

    // Deleting the runner closes the window; it does not stay behind with old data.
    world.live(QStringLiteral("ID削除,12"));
    EXPECT_TRUE(windows<frmRunnerInfo>().isEmpty());

    window = open(15);
    ASSERT_TRUE(window);
    world.drop();
    EXPECT_TRUE(windows<frmRunnerInfo>().isEmpty()) << "closes when the line drops";
}

TEST_F(RunnerWindows, NewWindowsCascade)
{
    joinEvent();
    frmRunnerInfo* first = open(12);
    ASSERT_TRUE(first);
    // The first window gets a known position, so the positions of the others can be computed from
    // it.
    first->move(100, 100);
    frmRunnerInfo* second = open(15);
    frmRunnerInfo* third = open(20);
    ASSERT_TRUE(second && third);
    // A twip is 1/1440 inch, so 300 twips are 20 pixels at 96 dots per inch. The test calls the
    // conversion instead of using 20, because the result depends on the resolution of the screen.
    const int step = basCommonGeneral::TwipsToPixels(300);
    EXPECT_EQ(second->pos(), QPoint(100 + step, 100 + step));
    // The third window lies one step beyond the second, not beyond the first again, so that no
    // title bar is covered.
    EXPECT_EQ(third->pos(), QPoint(100 + 2 * step, 100 + 2 * step));
}

TEST_F(RunnerWindows, TheRunnerListFollowsTheDataAndOpensRunners)
{
    joinEvent();
    // The list keeps the order given, 15 before 12, and makes a row of each piece. The text after
    // the last comma is an empty piece, so there are four rows.
    facade.ShowDetailedDialog(QStringLiteral("15,12,abc,"));
    frmRunnerList* list = onlyWindow<frmRunnerList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("検索結果"));
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    RunnerListModel* model = list->model();
    // Joins the cells of a row with '|', so that one comparison covers all columns, including
    // their padding.
    auto row = [model](int r) {
        QStringList cells;
        for (int c = 0; c < RunnerListModel::ColumnCount; ++c)
            cells << model->data(model->index(r, c)).toString();
        return cells.join(u'|');
    };
    ASSERT_EQ(model->rowCount(), 4);
    // Missing values show as blanks for the card number, age, goal time and record, but as empty
    // text for the mark and the rank.
    EXPECT_EQ(row(0), QStringLiteral("(015)|       |佐藤 花子|さとう はなこ|  |大阪|W21A|10:05:00|        |||   "));
    EXPECT_EQ(row(1), QStringLiteral("(012)|<501>|山田 太郎|やまだ たろう|30|東京OLC|M21A|10:00:00|10:50:00|◆|1|0:50:00"));
    EXPECT_EQ(row(2), QStringLiteral("0000|||||||||||")) << "a piece that is no number reads as 0";
    EXPECT_EQ(row(3), QStringLiteral("0000|||||||||||"));
    EXPECT_EQ(model->headerData(11, Qt::Horizontal).toString(), QStringLiteral("記録"));

    world.live(QStringLiteral("ID削除,12"));
    // The row of a deleted runner is not removed. It keeps the ID, now as 0012 and without the
    // parentheses of a known runner, and its other cells become empty, so the remaining rows keep
    // their numbers.
    EXPECT_EQ(row(1), QStringLiteral("0012|||||||||||"));

    QTableView* grid = list->grid();
    // The click lands five pixels inside the second column, away from the edge where a header
    // takes a double click as a wish to resize.
    QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(grid->columnViewportPosition(1) + 5, 5));
    EXPECT_TRUE(windows<frmRunnerInfo>().isEmpty()) << "the header opens nothing";
    // The order of the clicks matters: the two that must open nothing come first, while the count
    // of information windows is still zero.
    doubleClickRow(grid, 1);
    EXPECT_TRUE(windows<frmRunnerInfo>().isEmpty()) << "a deleted runner opens nothing";
    doubleClickRow(grid, 0);
    frmRunnerInfo* info = onlyWindow<frmRunnerInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->id(), 15);
    EXPECT_EQ(windows<frmRunnerList>().size(), 1) << "the list stays open";
}

TEST_F(RunnerWindows, DetailedDialogOpensAListOrOneRunner)
{
    joinEvent();
    // Two IDs give the list, a single ID goes straight to the runner's window without a list of
    // one row.
    facade.ShowDetailedDialog(QStringLiteral("12,15"));
    ASSERT_TRUE(onlyWindow<frmRunnerList>());
    EXPECT_EQ(onlyWindow<frmRunnerList>()->model()->rowCount(), 2);
    EXPECT_TRUE(windows<frmRunnerInfo>().isEmpty());
    facade.ShowDetailedDialog(QStringLiteral("12"));
    ASSERT_TRUE(onlyWindow<frmRunnerInfo>());
    EXPECT_EQ(onlyWindow<frmRunnerInfo>()->id(), 12);
}

TEST_F(RunnerWindows, TheDetailWindowListsTheSourcesOfTheResult)
{
    joinEvent();
    clsEcardTagData card;
    card.EcardNo = 501;
    card.ReadTime = CbasGeneral::TextToDate(QStringLiteral("2026/05/03 10:51:10"), TimeValue());
    card.SetControl(1, 31, TimeValue::fromHms(0, 5, 0));
    card.SetControl(2, 250, TimeValue::fromHms(0, 50, 30));
    const QString regnly = card.RegnlyFormat();
    clsEcardTagData stored;
    // The card goes through its text form and back before it is used. The assertion makes a text
    // that does not read fail here, and not later as empty rows in the window.
    stored.SetRegnlyFormat(regnly);
    ASSERT_TRUE(stored.IsValid()) << regnly.toStdString();
    // Sent after the join and before the window opens, so the detail window finds the card when it
    // is filled.
    world.live(QStringLiteral("Ｅカードログ,12,REGNLY,") + regnly);

    frmRunnerInfo* info = open(12);
    ASSERT_TRUE(info);
    child<QAction>(info, "mnuResult")->trigger();
    // findChildren() searches the children of the information window, so finding the detail window
    // there also proves the ownership.
    const QList<frmRunnerDetail*> details = info->findChildren<frmRunnerDetail*>();
    ASSERT_EQ(details.size(), 1) << "owned by the information window";
    frmRunnerDetail* detail = details.constFirst();
    EXPECT_TRUE(detail->isVisible());
    QAbstractItemModelTester tester(detail->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    RunnerDetailModel* model = detail->model();
    ASSERT_EQ(model->rowCount(), 29) << "thirty grid rows with the header";
    // Rows are counted as in the grid, with the header as 0, so model row 0 is grid row 1. The
    // tables below use grid numbers throughout.
    auto cell = [model](int gridRow, int column) { return model->data(model->index(gridRow - 1, column)).toString(); };
    // The formats differ between the sources and are compared exactly: the manual running time
    // without data reads 0:00:00, the corrected one 00:00:00. Row 19 takes its expected time from
    // the card that was read back, since the test sets no activation time itself.
    const std::vector<std::tuple<int, QString, QString>> rows = {
        {1, "ＩＤ", "12"},
        {2, "", ""},
        {3, "スタート時刻", "10:00:00"},
        {4, "ゴール時刻", "10:50:00"},
        {5, "競技時間", "0:50:00"},
        {6, "記録加算", ""},
        {7, "記録", "0:50:00"},
        {9, "自動計時ゴール時刻", "10:50:00"},
        {10, "自動計時競技時間", "0:50:00"},
        {11, "自動計時記録", ""},
        {12, "手動計時ゴール時刻", "00:00:00"},
        {13, "手動計時競技時間", "0:00:00"},
        {14, "手動計時記録", ""},
        {15, "計セン修正ゴール時刻", "00:00:00"},
        {16, "計セン修正競技時間", "00:00:00"},
        {17, "計セン修正記録", ""},
        {19, "アクティベート時刻", CbasGeneral::FormatTime(stored.ActivateTime, "hh:nn:ss")},
        {20, "読み取り時刻", "10:51:10"},
        {21, "Ｅカード番号", "501"},
        {22, "", ""},
    };
    for (const auto& [gridRow, caption, value] : rows) {
        SCOPED_TRACE(gridRow);
        EXPECT_EQ(cell(gridRow, 0), caption);
        EXPECT_EQ(cell(gridRow, 1), value);
    }
    // Only rows that can be edited have a key, stored under the grid row number as text. The key
    // ends with the shown value, so 自動計時ゴール時刻 carries 10:50:00 and an empty result leaves the last
    // field empty.
    const QHash<QString, QString> keys = {
        {"6", "RESULT,MODIFY,記録加算,"},
        {"9", "RESULT,AUTO_GOAL,自動計時ゴール時刻,10:50:00"},
        {"10", "RESULT,AUTO_RECORD,自動計時競技時間,0:50:00"},
        {"11", "RESULT,AUTO_RESULT,自動計時記録,"},
        {"12", "RESULT,MANUAL_GOAL,手動計時ゴール時刻,00:00:00"},
        {"13", "RESULT,MANUAL_RECORD,手動計時競技時間,0:00:00"},
        {"14", "RESULT,MANUAL_RESULT,手動計時記録,"},
        {"15", "RESULT,KSEN_GOAL,計セン修正ゴール時刻,00:00:00"},
        {"16", "RESULT,KSEN_RECORD,計セン修正競技時間,00:00:00"},
        {"17", "RESULT,KSEN_RESULT,計セン修正記録,"},
    };
    EXPECT_EQ(model->rowMap(), keys);

    // Hides the fixture's list of the same name on purpose of type: this signal passes an ID and a
    // key but no kind of request.
    std::vector<std::pair<qint32, QString>> asked;
    QObject::connect(detail, &frmRunnerDetail::optionRequested,
            [&asked](qint32 id, const QString& key) { asked.emplace_back(id, key); });
    // Rows that only display values. None of these numbers appears in the key map above.
    for (int gridRow : {1, 3, 4, 5, 7, 19, 20, 21})
        doubleClickRow(detail->grid(), gridRow - 1);
    EXPECT_TRUE(asked.empty()) << "rows that are not editable do nothing";
    doubleClickRow(detail->grid(), 9 - 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), std::make_pair(12, QStringLiteral("RESULT,AUTO_GOAL,自動計時ゴール時刻,10:50:00")));

    // The new record brings the result DNF and empty times, and both the cell and the key must
    // show it. rowKey() takes the grid row, 11, like the map.
    world.live(QStringLiteral("自動計時データ,12,DNF,,"));
    EXPECT_EQ(cell(11, 1), QStringLiteral("DNF"));
    EXPECT_EQ(model->rowKey(11), QStringLiteral("RESULT,AUTO_RESULT,自動計時記録,DNF"));
}

TEST_F(RunnerWindows, TheDetailWindowEmptiesWhenItsRunnerIsGone)
{
    joinEvent();
    frmRunnerInfo* info = open(15);
    ASSERT_TRUE(info);
    child<QAction>(info, "mnuResult")->trigger();
    // A QPointer becomes null when its window is deleted, so the checks below can ask whether the
    // window still exists without touching a dangling pointer.
    QPointer<frmRunnerDetail> detail = info->findChild<frmRunnerDetail*>();
    ASSERT_TRUE(detail);
    // Model row 2 is grid row 3, the start time; model row 18 is grid row 19, whose caption is
    // missing as long as no card was read.
    EXPECT_EQ(detail->model()->data(detail->model()->index(2, 1)).toString(), QStringLiteral("10:05:00"));
    EXPECT_EQ(detail->model()->data(detail->model()->index(18, 0)).toString(), QString()) << "no e-card read";
    // Reparented so that it outlives the information window, which closes
    // when the runner goes.
    detail->setParent(&mainForm, detail->windowFlags());
    // The information window that opened this one goes away here, while the detail window remains
    // under its new parent and must drop its runner's data.
    world.live(QStringLiteral("ID削除,15"));
    ASSERT_FALSE(detail.isNull());
    EXPECT_TRUE(detail->model()->rowMap().isEmpty());
    // The window empties without shrinking: the 29 rows stay, but no row has a value or a key.
    EXPECT_EQ(detail->model()->rowCount(), 29);
    for (int row = 0; row < detail->model()->rowCount(); ++row)
        EXPECT_EQ(detail->model()->data(detail->model()->index(row, 1)).toString(), QString());
    world.drop();
    // A window deleted with deleteLater() would still exist at this point. Delivering the pending
    // deletions makes the check below meaningful, because a closed and deleted window would now
    // have turned the pointer null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(detail.isNull()) << "stays open when the line drops";
}
