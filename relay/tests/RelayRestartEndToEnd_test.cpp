#include <relay/VezuvuRelayConfig/basRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmRelayConfig.h>
#include <relay/VezuvuRelayConfig/frmRestart.h>

#include <common/Cp932.h>
#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <platform/clock/ProgramClock.h>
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
        return QString();
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return Cp932::decode(bytes);
}

// The program on the real server serving a copy of the relay test event; the
// station's clock stands at noon of the event day.
class RelayRestartEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); });
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }
    void TearDown() override
    {
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramClock::setSystemTimeSource({});
    }

    ConfigDirScope m_config;
    ServerProcess m_server;
    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_names;
    std::unique_ptr<basRelayConfig> m_program;
};

TEST_F(RelayRestartEndToEnd, AnAppliedRestartTimeIsSearchedAndExecuted)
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
    clsMainData& mainData = *m_program->client()->MainDataObject();

    window.mnuRestart()->trigger();
    auto* form = window.findChild<frmRestart*>();
    ASSERT_NE(form, nullptr);
    QStringList boxes;
    form->setMessageBox([&](QWidget*, const QString& text) { boxes << text; });
    EditableMatrix& grid = *form->grdRestart();
    ASSERT_EQ(grid.MatrixValue(1, 1) + grid.MatrixValue(1, 2), "MR2");

    // The restart of MR leg 2 moves to 11:40; the setting comes back from
    // the server and the window reloads.
    grid.ChangeSelection(1, 4);
    auto* edit = grid.findChild<QLineEdit*>(QStringLiteral("txtEdit"));
    edit->selectAll();
    edit->insert("11:40");
    grid.ChangeSelection(1, 3);
    form->cmdChange()->click();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !form->cmdChange()->isEnabled(); }));
    EXPECT_EQ(grid.MatrixValue(1, 4), "11:40:00");

    const int before = readAll(m_server.file("Change.dat")).size();
    form->cmdSearch()->click();
    ASSERT_EQ(form->FoundList().size(), 8u);
    EXPECT_EQ(form->FoundList().front().restartText, "11:40:00");
    form->cmdExecute()->click();

    ASSERT_TRUE(ServerProcess::waitFor([&] { return mainData.RunnerData(1101)->NextRunnerID() == 0; }));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return mainData.RunnerData(2201)->NextRunnerID() == 0; }));
    EXPECT_EQ(mainData.RunnerData(1102)->StartListStartTime(), TimeValue::fromHms(11, 40, 0));
    EXPECT_EQ(mainData.RunnerData(1102)->StartTime(), TimeValue::fromHms(11, 40, 0));
    EXPECT_EQ(mainData.RunnerData(2102)->StartTime(), TimeValue::fromHms(11, 35, 0));

    const QStringList added = readAll(m_server.file("Change.dat")).mid(before).split("\r\n", Qt::SkipEmptyParts);
    for (const auto& [previous, next, time] : {std::tuple{"1101", "1102", "11:40:00"}, std::tuple{"1202", "1203", "11:30:00"},
                                               std::tuple{"2201", "2202", "11:35:00"}}) {
        const qsizetype cut = added.indexOf(QStringLiteral("次走者ＩＤ,%1,0").arg(previous));
        const qsizetype start = added.indexOf(QStringLiteral("スタート時刻変更,%1,%2").arg(next, time));
        EXPECT_GE(cut, 0) << previous << "\n" << added.join(u'\n').toStdString();
        EXPECT_GT(start, cut) << next;
    }
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return readAll(m_server.file("Operation.log")).contains(QStringLiteral("【リスタート処理】 (2202) 黒田 愛 11:35:00"));
    })) << readAll(m_server.file("Operation.log")).right(600).toStdString();
    const QString log = readAll(m_server.file("Operation.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("【リスタート設定】 MR2走 [タッチ禁止]11:20:00 [リスタート]11:40:00")));
    EXPECT_TRUE(log.contains(QStringLiteral("【リスタート処理】 (1102) 青木 二郎 11:40:00")));

    // A second search finds nobody again: the hand-over links are cut.
    form->cmdSearch()->click();
    EXPECT_TRUE(form->FoundList().empty());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u' ').toStdString();
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
