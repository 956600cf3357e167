#include <relay/VezuvuRelayConfig/basRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmEntryCode.h>
#include <relay/VezuvuRelayConfig/frmEntryCodeCheck.h>
#include <relay/VezuvuRelayConfig/frmRelayConfig.h>

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <ecardreader/station/clsEntryCodeList.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return Cp932::decode(bytes);
}

QStringList journal(const QString& path)
{
    return readAll(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The relay configuration program on the real server serving a copy of the
// relay test event (entry codes 5001 to 5003).
class EntryCodeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }
    void TearDown() override
    {
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ConfigDirScope m_config;
    ServerProcess m_server;
    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_names;
    std::unique_ptr<basRelayConfig> m_program;
};

TEST_F(EntryCodeEndToEnd, ATeamEnteredFromItsCodesThenOneCodeAbsentIsJournalledAndChecked)
{
    basRelayConfig::Options options;
    options.lockFolder = m_locks.path();
    options.nameFolder = m_names.path();
    m_program = std::make_unique<basRelayConfig>(options);
    ASSERT_TRUE(m_program->Main({QStringLiteral("127.0.0.1")}));
    QStringList shown;
    m_program->client()->ErrorSystem()->setWindowPresenter([&](QWidget* window, bool, QWidget*) {
        shown << window->windowTitle();
        delete window;
    });
    frmRelayConfig& window = *m_program->mainForm();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return window.picMain()->isVisible(); }));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_program->entryCodes()->EntryCodeCount() == 3; }));
    const QStringList before = journal(m_server.file("Change.dat"));

    window.mnuEntryCode()->trigger();
    auto* form = window.findChild<frmEntryCode*>();
    ASSERT_NE(form, nullptr);
    form->setBeep([] { ADD_FAILURE() << "beep"; });
    // Team 101 (check digit 4), then its three members.
    form->txtData(0)->setText("1014");
    form->txtData(1)->setText("5001");
    form->txtData(2)->setText("5002");
    form->txtData(3)->setText("5003");
    ASSERT_TRUE(form->cmdEnter()->isVisible());
    form->cmdEnter()->click();

    const clsMainData& data = *m_program->client()->MainDataObject();
    const auto carried = [&](qint32 id) {
        return CbasGeneral::GetCollectionItem(QStringLiteral("エントリーコード"), data.RunnerData(id)->OptionDataValue(),
                                              QString());
    };
    ASSERT_TRUE(ServerProcess::waitFor([&] { return carried(1103) == u"5003"; }));
    EXPECT_EQ(carried(1101), "5001");
    EXPECT_EQ(data.RunnerData(1102)->EntryNamae(), "山本　花子");

    form->txtAbsent()->setText("5002");
    ASSERT_TRUE(form->cmdAbsent()->isVisible());
    form->cmdAbsent()->click();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_program->entryCodes()->EntryCodeData("5002")->IsAbsent; }));

    const QStringList added = journal(m_server.file("Change.dat")).mid(before.size());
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
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        const QString log = readAll(m_server.file("Operation.log"));
        return log.contains("1101 1102 1103,【エントリー入力】 (101) 青組   山本太郎 山本花子 川口進")
               && log.contains(",,【欠場登録】 山本花子");
    })) << readAll(m_server.file("Operation.log")).right(300).toStdString();

    // Absent yet carried by a runner: entered once too often.
    window.mnuEntryCodeCheck()->trigger();
    auto* check = window.findChild<frmEntryCodeCheck*>();
    ASSERT_NE(check, nullptr);
    ASSERT_EQ(check->lstCheck()->count(), 1);
    EXPECT_EQ(check->lstCheck()->item(0)->text(), "【過入力】 [5002] みちの会 山本花子");
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u' ').toStdString();
}

} // namespace
