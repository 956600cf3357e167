/*
 * Drives the relay configuration program against a running server: a team is entered from its
 * codes, one code is then marked absent, and the journal, the operation log and the check window
 * are compared with what that should leave behind. Changes come back through the server, so each
 * step waits for its effect before the next one relies on it.
 */
#include "RelayConfigOnServer.h"

#include <relay/VezuvuRelayConfig/basRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmEntryCode.h>
#include <relay/VezuvuRelayConfig/frmEntryCodeCheck.h>
#include <relay/VezuvuRelayConfig/frmRelayConfig.h>

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <ecardreader/station/clsEntryCodeList.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The relay configuration program on the real server serving a copy of the
// relay test event (entry codes 5001 to 5003).
class EntryCodeEndToEnd : public RelayConfigOnServer {};

TEST_F(EntryCodeEndToEnd, ATeamEnteredFromItsCodesThenOneCodeAbsentIsJournalledAndChecked)
{
    ASSERT_TRUE(startProgram());
    frmRelayConfig& window = *m_program->mainForm();
    // A started program need not have the code list yet; the form is opened only once all three
    // codes have arrived.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_program->entryCodes()->EntryCodeCount() == 3; }));
    // Taken before any input, so that its length can later cut the older lines off the journal.
    const QStringList before = journal(m_server.file("Change.dat"));

    window.mnuEntryCode()->trigger();
    auto* form = window.findChild<frmEntryCode*>();
    ASSERT_NE(form, nullptr);
    // Any beep from the form fails the test.
    form->setBeep([] { ADD_FAILURE() << "beep"; });
    // Team 101 (check digit 4), then its three members.
    form->txtData(0)->setText("1014");
    form->txtData(1)->setText("5001");
    form->txtData(2)->setText("5002");
    form->txtData(3)->setText("5003");
    ASSERT_TRUE(form->cmdEnter()->isVisible());
    form->cmdEnter()->click();

    const clsMainData& data = *m_program->client()->MainDataObject();
    // Reads the entry code from a runner's option data; empty while the runner has none.
    const auto carried = [&](qint32 id) {
        return CbasGeneral::GetCollectionItem(QStringLiteral("エントリーコード"), data.RunnerData(id)->OptionDataValue(),
                                              QString());
    };
    // Runner 1103 is written last, so once its code is there the other two members can be checked
    // without waiting.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return carried(1103) == u"5003"; }));
    EXPECT_EQ(carried(1101), "5001");
    EXPECT_EQ(data.RunnerData(1102)->EntryNamae(), "山本　花子");

    form->txtAbsent()->setText("5002");
    ASSERT_TRUE(form->cmdAbsent()->isVisible());
    form->cmdAbsent()->click();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_program->entryCodes()->EntryCodeData("5002")->IsAbsent; }));

    const QStringList added = journal(m_server.file("Change.dat")).mid(before.size());
    // Three lines for each of the three members and one for the absence, ten in all. They are
    // compared as one text, so order and count matter too.
    const QStringList expected{
        "エントリー変更,1101,10:00:00,山本　太郎,やまもと　たろう,35,ＯＬＣレオ",
        "クラス・Ｅカード変更,1101,MR,305001",
        "参加者オプションデータ,1101,OPTION,エントリーコード,エントリーコード,5001",
        "エントリー変更,1102,11:30:00,山本　花子,やまもと　はなこ,32,ＯＬＣレオ",
        "クラス・Ｅカード変更,1102,MR,305002",
        "参加者オプションデータ,1102,OPTION,エントリーコード,エントリーコード,5002",
        "エントリー変更,1103,11:30:00,川口　進,かわぐち　すすむ,0,ＯＬＣレオ",
        "クラス・Ｅカード変更,1103,MR,0",
        "参加者オプションデータ,1103,OPTION,エントリーコード,エントリーコード,5003",
        "エントリーコード欠場,5002",
    };
    EXPECT_EQ(added.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // The operation log is polled separately, until both entries are in it.
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        const QString log = readEventFileText(m_server.file("Operation.log"));
        return log.contains("1101 1102 1103,【エントリー入力】 (101) 青組   山本太郎 山本花子 川口進")
               && log.contains(",,【欠場登録】 山本花子");
    })) << readEventFileText(m_server.file("Operation.log")).right(300).toStdString();

    // Absent yet carried by a runner: entered once too often.
    window.mnuEntryCodeCheck()->trigger();
    auto* check = window.findChild<frmEntryCodeCheck*>();
    ASSERT_NE(check, nullptr);
    // Exactly one finding: 5001 and 5003 are carried and not absent, so only 5002 is listed.
    ASSERT_EQ(check->lstCheck()->count(), 1);
    EXPECT_EQ(check->lstCheck()->item(0)->text(), "【過入力】 [5002] みちの会 山本花子");
    EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join(u' ').toStdString();
}

} // namespace
