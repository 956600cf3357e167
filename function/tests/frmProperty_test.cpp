/*
 * Drives the event property window through the facade and compares the exact records it sends. A
 * test loads an event with joinWith, opens the window, edits boxes or the mode, and presses OK;
 * what went out is then read from the fake connection that the base fixture holds. An edit to the
 * event data and an edit to the confirmation mode each give a log record followed by a change
 * record, and an untouched part gives none. The sent list keeps growing, so tests that loop over
 * rows clear it before they open the next window.
 */
#include "WiredFacade.h"

#include <function/edit/frmProperty.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The comma after the semicolon leaves the first field of the log record empty; the runner edit
// tests have the runner's ID in that place. The log text follows directly, so neither head needs a
// separator when a test appends to it.
const QString LogHead = QStringLiteral("-1>OperationLog:2;,");
const QString ChangeHead = QStringLiteral("-1>ChangeData:2;");

class PropertyWindow : public WiredFacade {
protected:
    // Joins with one class, one runner and the event record, then appends the given records. A
    // test can so load the event with a "確定方式" record already present, or pass an empty list for
    // an event whose mode was never set.
    void joinWith(const QStringList& records)
    {
        join({QStringLiteral("クラス名"), QStringLiteral("M21A")},
             {QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前"), QStringLiteral("12,M21A,10:00:00,0,山田")},
             QStringList{QStringLiteral("大会データ,春の大会,2026/05/03,北山,http://example.org/r,spring")} + records);
    }
    // The callers assert the pointer before using it, because a window that did not open would
    // otherwise crash the test instead of failing it.
    frmProperty* openWindow()
    {
        facade.ShowEventProperty();
        return onlyWindow<frmProperty>();
    }
    static QLineEdit* box(frmProperty* window, int index)
    {
        return child<QLineEdit>(window, QStringLiteral("txtData%1").arg(index));
    }
    static QComboBox* combo(frmProperty* window, const char* name) { return child<QComboBox>(window, name); }
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // helper emits it by hand after the index is set. Without the emit, a window that listens to
    // activated() would not notice the new mode.
    static void chooseMode(frmProperty* window, int index)
    {
        QComboBox* type = combo(window, "cboRefreshType");
        type->setCurrentIndex(index);
        emit type->activated(index);
    }
    // click() runs the connected slots before it returns, so the sent records can be checked on
    // the next line.
    void ok(frmProperty* window) { child<QAbstractButton>(window, "cmdOK")->click(); }
};

} // namespace

TEST_F(PropertyWindow, ShowsTheEventAndSendsNothingWithoutEdits)
{
    // No "確定方式" record is loaded, so the mode boxes must show the presets: 標準 and 60秒 twice, with
    // the interval disabled because it belongs to real time.
    joinWith({});
    frmProperty* window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(box(window, 0)->text(), QStringLiteral("春の大会"));
    EXPECT_EQ(box(window, 1)->text(), QStringLiteral("2026/05/03"));
    EXPECT_EQ(box(window, 2)->text(), QStringLiteral("北山"));
    EXPECT_EQ(box(window, 3)->text(), QStringLiteral("http://example.org/r"));
    EXPECT_EQ(box(window, 4)->text(), QStringLiteral("spring"));
    EXPECT_EQ(combo(window, "cboRefreshType")->currentText(), QStringLiteral("標準"));
    EXPECT_EQ(combo(window, "cboRefreshInterval")->currentText(), QStringLiteral("60秒"));
    EXPECT_EQ(combo(window, "cboRefreshYuyo")->currentText(), QStringLiteral("60秒"));
    EXPECT_FALSE(combo(window, "cboRefreshInterval")->isEnabled());
    EXPECT_FALSE(window->changed());
    ok(window);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(windows<frmProperty>().isEmpty());
}

// One edited box is enough to send the whole event record, while the log text carries just name,
// date and place. That is why the URL row expects the same log text as the unedited event.
TEST_F(PropertyWindow, AnEditSendsAllFiveFieldsCleaned)
{
    joinWith({});
    struct Row {
        const char* name;
        int boxIndex;
        QString typed;
        QString log;
        QString record;
    };
    // Commas separate fields and semicolons separate records, so typed ones must go out
    // full-width: "1,2;3" becomes "1，2；3". Left as typed, "x;ID削除,12" would end the event record
    // and start one that deletes runner 12. Dates are padded, "2026/5/3" to "2026/05/03", and text
    // that gives no date leaves the field empty.
    const Row rows[] = {
        {"the URL, with separators", 3, "http://a/?x=1,2;3", "春の大会,2026/05/03,北山",
         "大会データ,春の大会,2026/05/03,北山,http://a/?x=1，2；3,spring"},
        {"a name that would add a record", 0, "x;ID削除,12", "x；ID削除，12,2026/05/03,北山",
         "大会データ,x；ID削除，12,2026/05/03,北山,http://example.org/r,spring"},
        {"a one-digit month and day", 1, "2026/5/3", "春の大会,2026/05/03,北山",
         "大会データ,春の大会,2026/05/03,北山,http://example.org/r,spring"},
        {"no date", 1, "", "春の大会,,北山", "大会データ,春の大会,,北山,http://example.org/r,spring"},
        {"no date in the text", 1, "abc", "春の大会,,北山", "大会データ,春の大会,,北山,http://example.org/r,spring"},
        {"a time is no date", 1, "9:30", "春の大会,,北山", "大会データ,春の大会,,北山,http://example.org/r,spring"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one join and still do not affect each other: sending does not alter the
        // loaded event, so the second row expects the original URL again although the first row
        // sent another.
        world.fake->sent.clear();
        frmProperty* window = openWindow();
        ASSERT_TRUE(window);
        box(window, row.boxIndex)->setText(row.typed);
        EXPECT_TRUE(window->changed());
        ok(window);
        EXPECT_EQ(sent(), (QStringList{LogHead + QStringLiteral("【大会情報】 ") + row.log, ChangeHead + row.record}));
    }

    // Every filling starts unchanged: an edit sent once is not sent again.
    world.fake->sent.clear();
    frmProperty* window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->changed());
    ok(window);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(PropertyWindow, ConfirmationModes)
{
    struct Row {
        const char* name;
        QString current; // the last "確定方式" record, empty for none
        int choice;
        QString interval; // empty: left as shown
        QString delay;
        QString sentMode; // empty: nothing sent
    };
    // The leading number counts as seconds whatever unit follows: "20" gives 00:00:20, "2分" gives
    // 00:00:02 and "120秒" gives 00:02:00. Text without a number gives 00:00:00. Standard is sent
    // as "通常", and only when real time was set before; never set and normal both count as standard
    // already.
    const Row rows[] = {
        {"real time with the presets", "", 1, "", "", "リアルタイム,00:01:00,00:01:00"},
        {"a number without unit, and minutes read as seconds", "", 1, "20", "2分", "リアルタイム,00:00:20,00:00:02"},
        {"no number counts 0", "", 1, "秒", "120秒", "リアルタイム,00:00:00,00:02:00"},
        {"standard when never set", "", 0, "", "", ""},
        {"standard when normal", "確定方式,通常", 0, "", "", ""},
        {"standard when real time", "確定方式,リアルタイム,00:00:30,00:01:00", 0, "", "", "通常"},
        {"real time unchanged", "確定方式,リアルタイム,00:00:45,00:02:00", 1, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The event loaded afresh with the row's mode.
        joinWith(row.current.isEmpty() ? QStringList() : QStringList{row.current});
        // Cleared after the join, so that the comparison below covers just what this window sends.
        world.fake->sent.clear();
        frmProperty* window = openWindow();
        ASSERT_TRUE(window);
        chooseMode(window, row.choice);
        EXPECT_EQ(combo(window, "cboRefreshInterval")->isEnabled(), row.choice == 1);
        // setCurrentText() accepts text outside the list only on an editable combo box, which
        // these have to be for "20" or "2分" to arrive.
        if (!row.interval.isEmpty())
            combo(window, "cboRefreshInterval")->setCurrentText(row.interval);
        if (!row.delay.isEmpty())
            combo(window, "cboRefreshYuyo")->setCurrentText(row.delay);
        ok(window);
        if (row.sentMode.isEmpty())
            EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();
        else
            EXPECT_EQ(sent(), (QStringList{LogHead + QStringLiteral("【確定方式】 ") + row.sentMode,
                                           ChangeHead + QStringLiteral("確定方式,") + row.sentMode}));
    }
}

TEST_F(PropertyWindow, ShowsTheCurrentRealTimeMode)
{
    // The record holds times but the boxes show whole seconds, so 00:02:00 must appear as 120秒 and
    // not as minutes.
    joinWith({QStringLiteral("確定方式,リアルタイム,00:00:45,00:02:00")});
    frmProperty* window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(combo(window, "cboRefreshType")->currentText(), QStringLiteral("リアルタイム"));
    EXPECT_TRUE(combo(window, "cboRefreshInterval")->isEnabled());
    EXPECT_EQ(combo(window, "cboRefreshInterval")->currentText(), QStringLiteral("45秒"));
    EXPECT_EQ(combo(window, "cboRefreshYuyo")->currentText(), QStringLiteral("120秒"));
    // Closed before the next record arrives, so that openWindow() below gets a window filled from
    // the new mode.
    window->close();

    // Neither an interval of "abc" nor an empty delay gives a time; the mode is still real time,
    // but the boxes keep 60秒.
    world.live(QStringLiteral("確定方式,リアルタイム,abc,"));
    window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(combo(window, "cboRefreshInterval")->currentText(), QStringLiteral("60秒")) << "the presets stay";
    EXPECT_EQ(combo(window, "cboRefreshYuyo")->currentText(), QStringLiteral("60秒"));
}

TEST_F(PropertyWindow, BothEditsGoOutEventDataFirst)
{
    joinWith({});
    frmProperty* window = openWindow();
    ASSERT_TRUE(window);
    box(window, 2)->setText(QStringLiteral("南山"));
    chooseMode(window, 1);
    ok(window);
    // The order is part of the check: the event data pair comes before the mode pair, and within a
    // pair the log comes before the change.
    const QStringList expected = {
        LogHead + QStringLiteral("【大会情報】 春の大会,2026/05/03,南山"),
        ChangeHead + QStringLiteral("大会データ,春の大会,2026/05/03,南山,http://example.org/r,spring"),
        LogHead + QStringLiteral("【確定方式】 リアルタイム,00:01:00,00:01:00"),
        ChangeHead + QStringLiteral("確定方式,リアルタイム,00:01:00,00:01:00"),
    };
    EXPECT_EQ(sent(), expected);
}

TEST_F(PropertyWindow, TooLongAnIntervalIsRefusedAndNothingIsSent)
{
    joinWith({});
    frmProperty* window = openWindow();
    ASSERT_TRUE(window);
    // A valid edit made beside the bad delay shows that OK is refused as a whole: the new name
    // must not go out alone.
    box(window, 0)->setText(QStringLiteral("秋の大会"));
    chooseMode(window, 1);
    combo(window, "cboRefreshYuyo")->setCurrentText(QStringLiteral("32768秒"));
    ok(window);
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.first().contains(QStringLiteral("確定遅延猶予は32767秒以下で入力してください")));
    ASSERT_EQ(windows<frmProperty>().size(), 1) << "open for a correction";

    // The limit itself is accepted: 32767 seconds are 9 hours (32400), 6 minutes (360) and 7
    // seconds, hence 09:06:07. The four records are the log and change pairs for the name and for
    // the mode, so the name edit survived the refusal.
    combo(window, "cboRefreshYuyo")->setCurrentText(QStringLiteral("32767秒"));
    ok(window);
    EXPECT_EQ(sent().size(), 4);
    EXPECT_TRUE(sent().last().endsWith(QStringLiteral("確定方式,リアルタイム,00:01:00,09:06:07")));
}

TEST_F(PropertyWindow, CancelAndADroppedLineSendNothing)
{
    joinWith({});
    frmProperty* window = openWindow();
    ASSERT_TRUE(window);
    box(window, 0)->setText(QStringLiteral("秋の大会"));
    child<QAbstractButton>(window, "cmdCancel")->click();
    EXPECT_TRUE(windows<frmProperty>().isEmpty());
    window = openWindow();
    ASSERT_TRUE(window);
    box(window, 0)->setText(QStringLiteral("秋の大会"));
    // The edit is still pending when the line drops; the window must close by itself and discard
    // it.
    world.drop();
    EXPECT_TRUE(windows<frmProperty>().isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}
