/*
 * Drives the real entry and lap windows against a real server process and checks what comes back
 * to the client. The fixture writes a one-person Name.dat, loads it and hands it to the facade
 * before a test body starts. One test enters two same-day runners and also reads the server's
 * Change.dat; the other cuts a class to two controls and types its laps by hand. Both join first,
 * then poll until mainData() shows the edit.
 */
#include "FacadeOnServer.h"
#include "MessageBoxAnswers.h"

#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/edit/frmLapEdit.h>
#include <function/edit/frmOpenEntry.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A reception desk on the real server with the sample event, its names
// loaded from a Name.dat and handed to the facade as a program does.
class OpenEntryEndToEnd : public FacadeOnServer {
protected:
    OpenEntryEndToEnd() : FacadeOnServer(QStringLiteral("OpenEntryTest")) {}
    void SetUp() override
    {
        FacadeOnServer::SetUp();
        TestFiles::writeBytes(m_nameFolder.file(QStringLiteral("Name.dat")),
                              TestFiles::cp932(QStringLiteral("名前,ふりがな,所属\r\n鈴木 次郎,すずき じろう,名古屋ＯＬ\r\n")));
        m_names = std::make_unique<clsVezuvuNameDataSystem>();
        m_names->setEventSystemObject(m_client->EventSystemObject());
        m_names->setErrorSystemObject(m_client->ErrorSystemObject());
        const Status loaded = m_names->LoadData(m_nameFolder.path());
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        // The facade gets a bare pointer while m_names keeps ownership. The base TearDown() runs
        // before the fixture's members are destroyed, so the names outlive it.
        m_facade->NameSystemObject(m_names.get());
    }
    void TearDown() override
    {
        // Lap windows are top-level, so they are looked up here and not under m_mainForm.
        // topLevelWidgets() returns a list of its own, so deleting a widget does not disturb the
        // loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmLapEdit*>(w))
                delete w;
        FacadeOnServer::TearDown();
    }
    const clsMainData& mainData() { return m_client->DataSystemObject()->MainDataObject(); }

    TestFiles::TempFolder m_nameFolder;
    std::unique_ptr<clsVezuvuNameDataSystem> m_names;
    // No answers are queued, so a message box gets its first button; an unanswered modal box would
    // hold the test in its own loop.
    MessageBoxAnswers m_boxes;
};

} // namespace

TEST_F(OpenEntryEndToEnd, TwoSameDayRunnersJoinTheirClasses)
{
    ASSERT_TRUE(join());
    m_facade->ShowOpenEntry();
    QApplication::sendPostedEvents();
    auto* window = m_mainForm.findChild<frmOpenEntry*>();
    ASSERT_NE(window, nullptr);
    auto box = [window](int c) { return window->findChild<QLineEdit*>(QStringLiteral("txtData%1").arg(c)); };
    auto type = [&](int c, const QString& text) {
        box(c)->clear();
        box(c)->insert(text);
    };
    auto* cmdEnter = window->findChild<QPushButton*>(QStringLiteral("cmdEnter"));

    type(0, QStringLiteral("5001"));
    type(1, QStringLiteral("m21a"));
    // Only the family name is typed. The Down keys must bring in the full name, furigana and club
    // from Name.dat, which the checks on runner 5001 then look for.
    type(3, QStringLiteral("鈴木"));
    QTest::keyClick(box(3), Qt::Key_Down);
    QTest::keyClick(box(2), Qt::Key_Down);
    QTest::keyClick(box(4), Qt::Key_Down);
    type(5, QStringLiteral("1030"));
    cmdEnter->click();
    // Boxes 2 and 4 are left alone this time. The journal line "森 花,," shows that nothing of the
    // first runner's furigana or club stayed behind after cmdEnter.
    type(0, QStringLiteral("5002"));
    type(1, QStringLiteral("W21A"));
    type(3, QStringLiteral("森 花"));
    type(5, QStringLiteral("10:31"));
    cmdEnter->click();
    window->findChild<QPushButton*>(QStringLiteral("cmdOKclose"))->click();

    ASSERT_TRUE(ServerProcess::waitFor([&] { return mainData().IsIDExist(5001) && mainData().IsIDExist(5002); }));
    const clsRunnerData& first = *mainData().RunnerData(5001);
    EXPECT_EQ(first.Namae(), QStringLiteral("鈴木 次郎"));
    EXPECT_EQ(first.Furigana(), QStringLiteral("すずき じろう"));
    EXPECT_EQ(first.Shozoku(), QStringLiteral("名古屋ＯＬ"));
    EXPECT_EQ(first.ClassName(), QStringLiteral("M21A"));
    EXPECT_EQ(first.EntryType(), mdeOpenEntry);
    EXPECT_EQ(mainData().RunnerData(5002)->ClassName(), QStringLiteral("W21A"));
    EXPECT_EQ(mainData().RunnerData(5002)->EntryType(), mdeOpenEntry);

    // One contiguous string is searched for, so it also fixes the order: both runners as entered,
    // then the header. The typed 1030 and 10:31 are both written out with seconds, as 10:30:00 and
    // 10:31:00.
    const QString journal = readAll(m_server.file(QStringLiteral("Change.dat")));
    EXPECT_TRUE(journal.contains(
        QStringLiteral("オープン参加リスト,5001,M21A,10:30:00,,鈴木 次郎,すずき じろう,名古屋ＯＬ\r\n"
                       "オープン参加リスト,5002,W21A,10:31:00,,森 花,,\r\n"
                       "オープン参加ヘッダー,ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属\r\n")))
        << journal.right(400).toStdString();
}

TEST_F(OpenEntryEndToEnd, HandLapsComeBackInTheRunnersLapData)
{
    ASSERT_TRUE(join());
    // A class of few controls, so the test types every leg.
    m_facade->ShowClassEdit(1);
    QApplication::sendPostedEvents();
    QWidget* classEdit = m_mainForm.findChild<QWidget*>(QStringLiteral("frmClassEdit"));
    ASSERT_NE(classEdit, nullptr);
    classEdit->findChild<QLineEdit*>(QStringLiteral("txtData1"))->setText(QStringLiteral("2"));
    classEdit->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // The lap window must not open before the new count arrives: two controls make three legs, the
    // last one to the finish, and the test fills exactly txtLap1 to txtLap3.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return mainData().RunnerData(1001)->ClassData()->ControlCount() == 2; }));

    m_facade->ShowRunnerLapEdit(1001);
    frmLapEdit* lapEdit = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<frmLapEdit*>(w); found && found->isVisible())
            lapEdit = found;
    ASSERT_NE(lapEdit, nullptr);
    const QStringList typed{QStringLiteral("1000"), QStringLiteral("S"), QStringLiteral("230")};
    for (int i = 1; i <= 3; ++i) {
        auto* lap = lapEdit->findChild<QLineEdit*>(QStringLiteral("txtLap%1").arg(i));
        // The skip mark is sent as a key press, because setText() would raise no key event. The
        // other legs are plain digits: 1000 is read as 0:10:00 and 230 as 0:02:30.
        if (typed.at(i - 1) == u"S")
            QTest::keyClick(lap, Qt::Key_S);
        else
            lap->setText(typed.at(i - 1));
    }
    lapEdit->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();

    // Waiting for the mark on leg 2, and not just for lap data to exist, ties the wait to this
    // edit. The existence test comes first so that LapData() is not dereferenced too early.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return mainData().IsLapDataExist(1001) && mainData().LapData(1001)->LapTime(2) == clsLapData::MarkSkipped;
    }));
    const std::shared_ptr<clsLapData> laps = mainData().LapData(1001);
    EXPECT_EQ(laps->LapTime(1), TimeValue::fromHms(0, 10, 0));
    EXPECT_EQ(laps->LapTime(2), clsLapData::MarkSkipped);
    EXPECT_EQ(laps->LapTime(3), TimeValue::fromHms(0, 2, 30));
}
