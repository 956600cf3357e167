/*
 * Types codes into the entry window as an operator does and checks what it shows, sends and logs.
 * The leading code picks a runner or a team, the member boxes look their codes up in the
 * entry-code table, and the button sends the records for the chosen runner or for each leg of the
 * team. What is sent collects in world.line->sent, while world.live() plays a record coming back
 * from the server. Each test starts with an open, idle window and an emptied send buffer, so what
 * it finds there it caused itself.
 */
#include "EntryCodeWorld.h"
#include <tests/support/WindowFit.h>

#include <relay/VezuvuRelayConfig/frmEntryCode.h>

#include <data/relay/clsRelayTeamData.h>
#include <ecardreader/station/clsEntryCodeList.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

const QString Offline =
    QStringLiteral("サーバに接続していないため、エントリーを送信できません。接続してからもう一度入力を押してください。");

// The window as "エントリーコード入力(&E)" opens it, on the relay test event
// with the runners, teams and entry codes of EntryCodeWorld.
class frmEntryCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.start());
        EntryCodeWorld::join(world);
        world.window()->mnuEntryCode()->trigger();
        form = world.window()->findChild<frmEntryCode*>();
        ASSERT_NE(form, nullptr);
        // The beep marks a refused code; counting it lets the tests tell one refusal from none or
        // several.
        form->setBeep([this] { ++beeps; });
        // Anything sent up to here is dropped, so that the tests see only what the window sends
        // afterwards.
        world.line->sent.clear();
        EXPECT_TRUE(world.shownLines.isEmpty()) << asLines(world.shownLines);
    }

    // Types into a box as a user does: the whole text replaced, key by
    // key; a full-width digit comes as the input method hands it over.
    void type(QLineEdit* box, const QString& text)
    {
        // The first key replaces the selection; without it the keys would be added to the old
        // text. An empty text sends no key and so leaves the box's text as it is.
        box->selectAll();
        for (const QChar c : text) {
            // For ASCII digits and letters the Qt key code equals the upper-case character code. A
            // full-width digit has no such key, so its text alone carries it.
            const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            // The event goes straight to the box, whatever has the focus, and the window has
            // reacted by the time sendEvent returns.
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    }
    // The leading code must come first: accepting it brings up the member boxes, and refusing it
    // empties them.
    void typeCodes(const QString& leading, const QStringList& members)
    {
        type(form->txtData(0), leading);
        for (int i = 0; i < members.size(); ++i)
            type(form->txtData(i + 1), members.at(i));
    }
    QStringList records() const { return world.line->sentRecords(); }
    QStringList logLines() const { return world.line->sentBodies(MainLine::Command::OperationLog); }
    QStringList history() const
    {
        QStringList lines;
        for (int i = 0; i < form->lstHistory()->count(); ++i)
            lines << form->lstHistory()->item(i)->text();
        return lines;
    }
    // isVisible() is also false while the window itself is hidden, so three times false tells
    // something only with the window on screen.
    bool memberBoxesShown(bool one, bool two, bool three) const
    {
        return form->txtData(1)->isVisible() == one && form->txtData(2)->isVisible() == two
               && form->txtData(3)->isVisible() == three;
    }

    RelayConfigWorld world;
    // Becomes null by itself when the window is deleted, which the closing test relies on.
    QPointer<frmEntryCode> form;
    int beeps = 0;
};

// The records "入力" sends for one member, in order.
QStringList memberRecords(const QString& id, const QString& start, const QString& name, const QString& kana,
                          const QString& age, const QString& club, const QString& className, const QString& card,
                          const QString& sex, const QString& roman, const QString& code,
                          const QString& freshmenTeam = QString())
{
    // A member makes five records, or six with the newcomers' mark; the entry code comes last in
    // either case.
    QStringList lines{
        "エントリー変更," + id + ',' + start + ',' + name + ',' + kana + ',' + age + ',' + club,
        "クラス・Ｅカード変更," + id + ',' + className + ',' + card,
        "参加者オプションデータ," + id + ",OPTION,性別,性別," + sex,
        "参加者オプションデータ," + id + ",OPTION,クラブ名（ローマ字）,クラブ名（ローマ字）," + roman,
    };
    if (!freshmenTeam.isEmpty())
        lines << "リレー,チームオプション," + freshmenTeam + ",備考,新人";
    lines << "参加者オプションデータ," + id + ",OPTION,エントリーコード,エントリーコード," + code;
    return lines;
}

TEST_F(frmEntryCodeTest, TheLeadingCodeSelectsARunnerOrATeamOrIsRefused)
{
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "エントリーコード入力");
    EXPECT_EQ(form->parentWidget(), world.window());
    EXPECT_TRUE(memberBoxesShown(false, false, false));

    struct Row {
        const char* name;
        QString typed;
        qint32 runner;   // the runner selected, 0 for none
        QString team;    // the team code selected, empty for none
        QString caption; // lblData(0)
    };
    // Codes 8000 to 8999 are runner IDs; other four-digit codes are a team code with a check digit
    // at the end. The rows agree with weighting the first three digits by 1, 2 and 3 and taking
    // the last digit of the sum: 1234 gives 1 + 4 + 9 = 14, so 4 fits and 1235 fails, while 7999
    // gives 7 + 18 + 27 = 52 and would need a 2. Leading zeros drop out of the team code, so 0128
    // is team 12.
    const Row rows[] = {
        {"7999 is read as a team code and fails its check digit", "7999", 0, {}, {}},
        {"8000 is the first runner ID", "8000", 8000, {}, "走者八千"},
        {"8999 is the last runner ID", "8999", 8999, {}, "走者八九九九"},
        {"9000 is read as a team code and fails its check digit", "9000", 0, {}, {}},
        {"a runner ID of no runner", "8500", 0, {}, {}},
        {"1234 is team 123", "1234", 0, "123", "百二十三組"},
        {"1235 fails the check digit", "1235", 0, {}, {}},
        {"0128 is team 12", "0128", 0, "12", "十二組"},
        {"1014 is team 101", "1014", 0, "101", "青組"},
        {"1001 passes the check digit but names no team", "1001", 0, {}, {}},
        {"0000 is team 0", "0000", 0, "0", "零組"},
        {"letters are no code, not team 0", "abcd", 0, {}, {}},
        {"letters and digits are no code", "1a14", 0, {}, {}},
        {"full-width digits read as the same digits", "８１２３", 8123, {}, "走者八一二三"},
        {"full-width digits of a team", "１０１４", 0, "101", "青組"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A team chosen first, with a member typed: a refusal resets it.
        typeCodes("2015", {"5001"});
        ASSERT_EQ(form->SelectedTeam()->RelayTeamCode(), "201");
        beeps = 0;

        type(form->txtData(0), row.typed);
        const bool refused = row.runner == 0 && row.team.isEmpty();
        // A refusal beeps exactly once, since the first three keys leave the code too short to be
        // judged.
        EXPECT_EQ(beeps, refused ? 1 : 0);
        EXPECT_EQ(form->lblData(0)->text(), row.caption);
        EXPECT_EQ(form->SelectedRunnerID(), row.runner);
        EXPECT_EQ(form->SelectedTeam() ? form->SelectedTeam()->RelayTeamCode() : QString(), row.team);
        EXPECT_FALSE(form->cmdEnter()->isVisible());
        EXPECT_FALSE(form->chkFreshmen()->isVisible());
        if (refused) {
            // The refused text is selected, so that the next key overtypes it.
            EXPECT_EQ(form->txtData(0)->selectedText(), row.typed);
            // A refusal also drops team 201 chosen before. The member boxes are emptied as well as
            // hidden, so its member cannot turn up under the next team.
            EXPECT_TRUE(memberBoxesShown(false, false, false));
            EXPECT_EQ(form->txtData(1)->text(), "");
            EXPECT_EQ(form->lblData(1)->text(), "");
        } else if (row.runner != 0) {
            EXPECT_TRUE(memberBoxesShown(true, false, false));
            // focusWidget() gives the child that last took the focus inside the form, so the check
            // does not need the window to be the active one.
            EXPECT_EQ(form->focusWidget(), form->txtData(1));
        } else {
            EXPECT_TRUE(memberBoxesShown(true, true, true));
            EXPECT_EQ(form->focusWidget(), form->txtData(1));
        }
    }
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(frmEntryCodeTest, ABoxTakingTheFocusSelectsItsWholeText)
{
    typeCodes("1014", {"5001"});
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        QLineEdit* box = form->txtData(i);
        box->deselect();
        // The event is sent by hand, which works without an active window. The selection is
        // cleared first, as otherwise one left from earlier could pass for the result.
        QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(box, &focus);
        EXPECT_EQ(box->selectedText(), box->text());
    }
}

TEST_F(frmEntryCodeTest, FewerThanFourCharactersEmptyTheNameButKeepTheMemberBoxes)
{
    typeCodes("1014", {"5001"});
    ASSERT_EQ(form->lblData(1)->text(), "山本太郎");
    // Three characters count as a code still being typed: no beep and no reset, only the name
    // goes.
    form->txtData(0)->setText("101");
    EXPECT_EQ(form->lblData(0)->text(), "");
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(memberBoxesShown(true, true, true));
    EXPECT_EQ(form->txtData(1)->text(), "5001");
    EXPECT_EQ(form->lblData(1)->text(), "山本太郎");
    EXPECT_EQ(form->lblAge(1)->text(), "35");
}

TEST_F(frmEntryCodeTest, MemberBoxesLookTheirCodesUpAndLeadToTheButton)
{
    type(form->txtData(0), "1014");
    struct Row {
        const char* name;
        QString typed;
        bool found;
        QString caption;
        QString age;
    };
    const Row rows[] = {
        {"a code of the list, its name without blanks", "5001", true, "山本太郎", "35"},
        {"an age of 0 shows nothing", "5003", true, "川口進", ""},
        {"a code with a leading zero never matches", "0999", false, "", ""},
        {"a code not in the list", "5999", false, "", ""},
        {"full-width digits", "５００２", true, "山本花子", "32"},
        {"fewer than four characters", "500", false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        beeps = 0;
        // Only box 2 is filled in this loop, so the button stays hidden even when the code is
        // found; a found code moves the focus on to box 3.
        type(form->txtData(2), row.typed);
        EXPECT_EQ(form->lblData(2)->text(), row.caption);
        EXPECT_EQ(form->lblAge(2)->text(), row.age);
        // A beep needs four characters: 0999 and 5999 beep once, 500 does not.
        const bool complete = row.typed.size() == 4;
        EXPECT_EQ(beeps, complete && !row.found ? 1 : 0);
        if (complete && !row.found) {
            EXPECT_EQ(form->txtData(2)->selectedText(), row.typed);
        }
        if (row.found) {
            EXPECT_EQ(form->focusWidget(), form->txtData(3));
        }
        EXPECT_TRUE(memberBoxesShown(true, true, true));
        EXPECT_FALSE(form->cmdEnter()->isVisible());
    }

    // The last box brings the button and the newcomers' box up.
    type(form->txtData(1), "5001");
    type(form->txtData(2), "5002");
    type(form->txtData(3), "5003");
    EXPECT_TRUE(form->cmdEnter()->isVisible());
    EXPECT_TRUE(form->chkFreshmen()->isVisible());
    // The ages are 35, 32 and 0, so the newcomers' mark is not proposed.
    EXPECT_FALSE(form->chkFreshmen()->isChecked());
    EXPECT_EQ(form->focusWidget(), form->cmdEnter());

    // Editing an earlier box afterwards leaves the button up.
    type(form->txtData(1), "50");
    // As the button stays up after such an edit, the press itself has to look the codes up again.
    EXPECT_TRUE(form->cmdEnter()->isVisible());
    EXPECT_EQ(form->lblData(1)->text(), "");
}

TEST_F(frmEntryCodeTest, ARunnerEntrySendsItsRecordsInOrderThenTheLogLine)
{
    // A runner entry has one member, so the button comes up right after box 1.
    typeCodes("8123", {"5002"});
    EXPECT_EQ(form->lblAge(1)->text(), "32");
    EXPECT_TRUE(form->cmdEnter()->isVisible());
    EXPECT_FALSE(form->chkFreshmen()->isVisible());
    form->cmdEnter()->click();

    // The club is the entry's; the start time and class stay the runner's.
    EXPECT_EQ(asLines(records()), asLines(memberRecords("8123", "11:40:00", "山本　花子", "やまもと　はなこ", "32", "みちの会", "MR",
                                       "305002", "女", "", "5002")));
    EXPECT_EQ(asLines(logLines()), asLines(QStringList{"8123,【エントリー入力】 (8123) 山本花子;"}));
    // All five records travel in one ChangeData message, and one log message follows it.
    EXPECT_EQ(world.line->sentTexts().size(), 2);
    EXPECT_TRUE(world.line->sentTexts().at(0).startsWith("-1>ChangeData:2;"));
    EXPECT_EQ(asLines(history()), asLines(QStringList{"【エントリー入力】 (8123) 山本花子"}));
    EXPECT_EQ(form->lstHistory()->currentRow(), 0);

    // Back to idle, the leading box emptied and focused.
    EXPECT_EQ(form->txtData(0)->text(), "");
    EXPECT_EQ(form->focusWidget(), form->txtData(0));
    EXPECT_TRUE(memberBoxesShown(false, false, false));
    EXPECT_FALSE(form->cmdEnter()->isVisible());
    EXPECT_EQ(form->SelectedRunnerID(), 0);
}

// The same entry 5002 goes out here with the club ＯＬＣレオ but with みちの会 in the runner entry above: a
// team entry does not take the club from the code table. The start times differ by leg, 10:00:00
// for the first and 11:30:00 for the others.
TEST_F(frmEntryCodeTest, ATeamEntryWritesEachLegsRunnerWithTheRunnersClub)
{
    typeCodes("1014", {"5001", "5002", "5009"});
    ASSERT_TRUE(form->cmdEnter()->isVisible());
    form->cmdEnter()->click();

    // 5009's texts hold "|": each value is cleaned before the fields are
    // joined, so that the message is not cut short.
    const QStringList expected = memberRecords("1101", "10:00:00", "山本　太郎", "やまもと　たろう", "35", "ＯＬＣレオ",
                                               "MR", "305001", "男", "OLC Leo", "5001")
                                 + memberRecords("1102", "11:30:00", "山本　花子", "やまもと　はなこ", "32", "ＯＬＣレオ",
                                                 "MR", "305002", "女", "", "5002")
                                 + memberRecords("1103", "11:30:00", "悪｜名前", "あく｜なまえ", "40", "ＯＬＣレオ",
                                                 "MR", "305009", "男", "a｜b", "5009");
    EXPECT_EQ(asLines(records()), asLines(expected));
    EXPECT_EQ(asLines(logLines()), asLines(QStringList{"1101 1102 1103,【エントリー入力】 (101) 青組   山本太郎 山本花子 悪｜名前 ;"}));
    // The history line is shown, not sent, so it keeps the half-width bar that the records and the
    // log line replace.
    EXPECT_EQ(asLines(history()), asLines(QStringList{"【エントリー入力】 (101) 青組   山本太郎 山本花子 悪|名前 "}));
    EXPECT_TRUE(memberBoxesShown(false, false, false));
    EXPECT_EQ(form->txtData(0)->text(), "");
}

TEST_F(frmEntryCodeTest, NewcomersAreProposedWhenEveryAgeIsOneAndMarkTheTeamAfterEachMember)
{
    // Team 201 has two legs: box 3 must still resolve, only two are written.
    typeCodes("2015", {"1001", "1002"});
    EXPECT_FALSE(form->cmdEnter()->isVisible());
    type(form->txtData(3), "1003");
    ASSERT_TRUE(form->cmdEnter()->isVisible());
    EXPECT_TRUE(form->chkFreshmen()->isChecked());
    form->cmdEnter()->click();

    // The mark for team 201 is sent with each of the two members, just before that member's entry
    // code.
    const QStringList expected = memberRecords("2101", "10:05:00", "新井　一", "あらい　はじめ", "1", "みちの会", "WR",
                                               "301001", "男", "OLC Leo", "1001", "201")
                                 + memberRecords("2102", "11:35:00", "新井　二", "あらい　じろう", "1", "みちの会", "WR",
                                                 "301002", "男", "OLC Leo", "1002", "201");
    EXPECT_EQ(asLines(records()), asLines(expected));
    EXPECT_EQ(asLines(logLines()), asLines(QStringList{"2101 2102,【エントリー入力】 (201) 白組   新井一 新井二 ;"}));

    // One age that is not 1 leaves the box unchecked; the operator may
    // check it, or uncheck a proposed one.
    world.line->sent.clear();
    // The ages are 1, 35 and 1.
    typeCodes("2015", {"1001", "5001", "1003"});
    EXPECT_FALSE(form->chkFreshmen()->isChecked());
    // Choosing another team with three ages of 1 proposes the mark anew, whatever the box showed
    // for the team before.
    typeCodes("4017", {"1001", "1002", "1003"});
    EXPECT_TRUE(form->chkFreshmen()->isChecked());
    form->chkFreshmen()->setChecked(false);
    form->cmdEnter()->click();
    // Team 401 has one leg, so only box 1 is written although all three are filled, and no mark is
    // sent once the box is unchecked.
    EXPECT_EQ(asLines(records()), asLines(memberRecords("7401", "11:45:00", "新井　一", "あらい　はじめ", "1", "みちの会", "MR", "301001",
                                       "男", "OLC Leo", "1001")));
    EXPECT_EQ(asLines(logLines()), asLines(QStringList{"7401,【エントリー入力】 (401) 一人組   新井一 ;"}));
}

// The legs are checked at the press, when the codes have resolved and the button is already up.
// Nothing is sent even for the legs that do have a runner, so that no team ends up half written.
TEST_F(frmEntryCodeTest, ATeamThatCannotTakeEveryLegIsRefusedWholeWithAMessage)
{
    struct Row {
        const char* name;
        QString leading;
        QString message;
    };
    const Row rows[] = {
        {"a class of four legs", "3016",
         "チーム 301 のクラスは4走まであるため、エントリーコード入力では入力できません。"},
        {"a leg without a runner", "1043", "チーム 104 の2走に走者が登録されていないため、入力できません。"},
        {"a leg whose runner is not in the start list", "1056",
         "チーム 105 の3走に走者が登録されていないため、入力できません。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The messages gather from row to row, and each row expects just its own.
        world.shownLines.clear();
        typeCodes(row.leading, {"5001", "5002", "5003"});
        ASSERT_TRUE(form->cmdEnter()->isVisible());
        form->cmdEnter()->click();
        EXPECT_TRUE(world.line->sent.isEmpty()) << world.line->sentTexts().join(u'\n').toStdString();
        EXPECT_EQ(asLines(world.shownLines), asLines(QStringList{row.message}));
        EXPECT_TRUE(history().isEmpty());
        // The inputs stay as they were.
        EXPECT_EQ(form->txtData(0)->text(), row.leading);
        EXPECT_EQ(form->txtData(3)->text(), "5003");
        EXPECT_TRUE(form->cmdEnter()->isVisible());
    }
}

TEST_F(frmEntryCodeTest, ACodeThatNoLongerResolvesSendsNothingAndKeepsTheInputs)
{
    typeCodes("1014", {"5001", "5002", "5003"});
    form->txtData(2)->setText("5999");
    ASSERT_TRUE(form->cmdEnter()->isVisible());
    form->cmdEnter()->click();
    // The press looks up the boxes anew, and 5999 alone stops it although 5001 and 5003 are still
    // good.
    EXPECT_TRUE(world.line->sent.isEmpty());
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(form->txtData(2)->text(), "5999");

    // Mended, the same press sends the codes as they now stand.
    type(form->txtData(2), "1002");
    form->cmdEnter()->click();
    // The comma in the filter picks out the entry-code records, one for each leg.
    EXPECT_EQ(records().filter("エントリーコード,").join(u' '),
              "参加者オプションデータ,1101,OPTION,エントリーコード,エントリーコード,5001 "
              "参加者オプションデータ,1102,OPTION,エントリーコード,エントリーコード,1002 "
              "参加者オプションデータ,1103,OPTION,エントリーコード,エントリーコード,5003");

    world.line->sent.clear();
    typeCodes("8000", {"5001"});
    form->txtData(1)->setText("500");
    form->cmdEnter()->click();
    EXPECT_TRUE(world.line->sent.isEmpty());
    // The one line is that of the mended team entry; the runner entry with a three-character code
    // added none.
    EXPECT_EQ(history().size(), 1);
}

TEST_F(frmEntryCodeTest, WithTheLineDownNothingIsSentAndTheInputsStay)
{
    typeCodes("1014", {"5001", "5002", "5003"});
    type(form->txtAbsent(), "5002");
    world.line->dropLine();

    // Both inputs are complete, so each press gets as far as the missing connection and shows a
    // message of its own.
    form->cmdEnter()->click();
    form->cmdAbsent()->click();
    EXPECT_TRUE(world.line->sent.isEmpty());
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(asLines(world.shownLines),
              asLines({Offline, "サーバに接続していないため、欠場登録を送信できません。接続してからもう一度入力を押してください。"}));
    EXPECT_EQ(form->txtData(0)->text(), "1014");
    EXPECT_EQ(form->txtData(3)->text(), "5003");
    EXPECT_TRUE(form->cmdEnter()->isVisible());
    EXPECT_EQ(form->txtAbsent()->text(), "5002");
    EXPECT_TRUE(form->cmdAbsent()->isVisible());

    // Back on line (the event handed over afresh), the same presses send
    // what was kept.
    EntryCodeWorld::join(world);
    form->cmdEnter()->click();
    form->cmdAbsent()->click();
    // Three members with five records each and one absence record make 16.
    EXPECT_EQ(records().size(), 16);
    EXPECT_EQ(records().first(), "エントリー変更,1101,10:00:00,山本　太郎,やまもと　たろう,35,ＯＬＣレオ");
    EXPECT_EQ(history().size(), 2);
}

TEST_F(frmEntryCodeTest, AnAbsentCodeIsRegisteredWithItsHistoryLine)
{
    type(form->txtAbsent(), "5999");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(form->txtAbsent()->selectedText(), "5999");
    EXPECT_FALSE(form->cmdAbsent()->isVisible());

    type(form->txtAbsent(), "５００２");
    EXPECT_EQ(form->lblAbsent()->text(), "山本花子");
    EXPECT_TRUE(form->cmdAbsent()->isVisible());
    EXPECT_EQ(form->focusWidget(), form->cmdAbsent());
    form->cmdAbsent()->click();

    // The code was typed in full-width digits but goes out in half-width ones.
    EXPECT_EQ(asLines(records()), asLines(QStringList{"エントリーコード欠場,5002"}));
    // An absence names no runner, so the ID field before the comma is empty.
    EXPECT_EQ(asLines(logLines()), asLines(QStringList{",【欠場登録】 山本花子;"}));
    EXPECT_EQ(asLines(history()), asLines(QStringList{"【欠場登録】 山本花子"}));
    EXPECT_EQ(form->txtAbsent()->text(), "");
    EXPECT_EQ(form->lblAbsent()->text(), "");
    EXPECT_FALSE(form->cmdAbsent()->isVisible());
    EXPECT_EQ(form->focusWidget(), form->txtAbsent());

    // The list marks the code once the server relays the record; the code
    // can still be entered here.
    world.live("エントリーコード欠場,5002");
    EXPECT_TRUE(world.program->entryCodes()->EntryCodeData("5002")->IsAbsent);
    typeCodes("8000", {"5002"});
    EXPECT_TRUE(form->cmdEnter()->isVisible());
    form->cmdEnter()->click();
    EXPECT_EQ(asLines(history()), asLines((QStringList{"【欠場登録】 山本花子", "【エントリー入力】 (8000) 山本花子"})));
    EXPECT_EQ(form->lstHistory()->currentRow(), 1);
}

TEST_F(frmEntryCodeTest, EachMenuCommandOpensANewWindowAndClosingSendsNothing)
{
    world.window()->mnuEntryCode()->trigger();
    // form still points to the first window, as it was looked up before the second existed.
    EXPECT_EQ(world.window()->findChildren<frmEntryCode*>().size(), 2);
    typeCodes("1014", {"5001", "5002", "5003"});
    form->close();
    // Closing only posts the deletion, and no event loop runs here, so it has to be delivered by
    // hand before the pointer can be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(world.line->sent.isEmpty());
}

// The window at both screen densities.
class frmEntryCodeFit : public WindowFit::AtParamDpi, public frmEntryCodeTest, public ::testing::WithParamInterface<int> {};

// AtParamDpi stands before the entry fixture among the bases, so its constructor runs before the
// world is built.
INSTANTIATE_TEST_SUITE_P(Dpi, frmEntryCodeFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmEntryCodeFit, EveryTextOfTheWindowShowsWhole)
{
    // The window is checked as SetUp leaves it, idle, with the member boxes and the buttons still
    // hidden.
    EXPECT_EQ(WindowFit::Faults(*form).join(u'\n').toStdString(), "");
}

} // namespace
