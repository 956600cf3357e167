/*
 * Drives the option controller through its setters and menu clicks and checks the marks on the
 * menu entries, the values in the configuration store and the calls that reach the recording
 * facade. Lap refresh and the hidden menu live in the store, as -1 for on and 0 for off, while the
 * service switches only call the facade and start off with each new controller. The controllers of
 * one test share the fixture's store, facade and actions, so building a second one plays a
 * restart.
 */
#include "FakeConsoleFunction.h"

#include <console/commands/clsOptionControl.h>

#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QAction>

#include <gtest/gtest.h>

namespace {

// The option controller on a recording facade, with menu entries of its
// own and the real configuration store.
class clsOptionControlTest : public ::testing::Test {
protected:
    clsOptionControlTest()
    {
        // The controller gets plain pointers to actions the fixture owns, so the tests read marks
        // and visibility straight from the members. A controller is a local of its test and is
        // gone before them.
        m_menu.lapRefresh = &m_lapRefresh;
        m_menu.showHiddenMenu = &m_showHidden;
        m_menu.lapPersonal = &m_lapPersonal;
        m_menu.penaReport = &m_penaReport;
        m_menu.screenTelop = &m_screenTelop;
        m_menu.webServer = &m_webServer;
        for (size_t i = 0; i < m_hidden.size(); ++i)
            m_menu.hidden[i] = &m_hidden[i];
    }
    std::unique_ptr<clsOptionControl> make()
    {
        return std::make_unique<clsOptionControl>(&m_function, &m_config, m_menu);
    }
    QString stored(const char* key, const char* item) const
    {
        return m_config.Value(QString::fromLatin1(key), QString::fromLatin1(item));
    }
    int visibleHiddenEntries() const
    {
        return int(std::count_if(m_hidden.begin(), m_hidden.end(), [](const QAction& a) { return a.isVisible(); }));
    }

    // Declared before the store, so the directory scope is set up before the store is built and
    // ends after it is destroyed.
    ConfigDirScope m_dir;
    clsVezuvuConfigSystem m_config;
    FakeConsoleFunction m_function;
    QAction m_lapRefresh, m_showHidden, m_lapPersonal, m_penaReport, m_screenTelop, m_webServer;
    std::array<QAction, clsOptionControl::HiddenEntryCount> m_hidden;
    clsOptionControl::MenuEntries m_menu;
};

TEST_F(clsOptionControlTest, LapRefreshIsOnAtCreationOnlyForMinusOne)
{
    struct Row {
        const char* name;
        QString stored;
        bool on;
        QString after;
    };
    const Row rows[] = {
        {"minus one", QStringLiteral("-1"), true, QStringLiteral("-1")},
        {"one", QStringLiteral("1"), false, QStringLiteral("1")},
        {"zero", QStringLiteral("0"), false, QStringLiteral("0")},
        {"empty", QString(), false, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_config.setValue(QStringLiteral("LAP"), QStringLiteral("REFRESH"), row.stored);
        auto options = make();
        EXPECT_EQ(options->LapRefresh(), row.on);
        EXPECT_EQ(m_lapRefresh.isChecked(), row.on);
        // Creation must leave the store as it found it: "1" reads as off but stays "1" and is not
        // tidied to "0".
        EXPECT_EQ(stored("LAP", "REFRESH"), row.after);
        // The action outlives this row's controller. Cleared here, a mark seen in the next row can
        // come only from that row's controller.
        m_lapRefresh.setChecked(false);
    }
}

TEST_F(clsOptionControlTest, LapRefreshWritesOnlyAChange)
{
    auto options = make();
    // With nothing stored the option starts off, so this sets the value it already has; a write
    // would leave "0" behind.
    options->setLapRefresh(false);
    EXPECT_EQ(stored("LAP", "REFRESH"), QString()) << "unchanged: nothing written";
    options->setLapRefresh(true);
    EXPECT_EQ(stored("LAP", "REFRESH"), QStringLiteral("-1"));
    EXPECT_TRUE(m_lapRefresh.isChecked());
    options->setLapRefresh(false);
    EXPECT_EQ(stored("LAP", "REFRESH"), QStringLiteral("0"));
    EXPECT_FALSE(m_lapRefresh.isChecked());
}

TEST_F(clsOptionControlTest, TheHiddenMenuIsRewrittenEvenWhenUnchanged)
{
    auto options = make();
    // Someone showed an entry and stored another value meanwhile.
    m_hidden[3].setVisible(true);
    // The 7 tells whether the setter wrote: an early return on an unchanged value would leave both
    // it and entry 3 standing.
    m_config.setValue(QStringLiteral("MAIN"), QStringLiteral("SHOW_HIDDEN_MENU"), QStringLiteral("7"));
    options->setShowHiddenMenu(false);
    EXPECT_EQ(visibleHiddenEntries(), 0);
    EXPECT_EQ(stored("MAIN", "SHOW_HIDDEN_MENU"), QStringLiteral("0"));
    EXPECT_FALSE(m_showHidden.isChecked());

    options->setShowHiddenMenu(true);
    EXPECT_EQ(visibleHiddenEntries(), clsOptionControl::HiddenEntryCount);
    EXPECT_EQ(stored("MAIN", "SHOW_HIDDEN_MENU"), QStringLiteral("-1"));
    EXPECT_TRUE(m_showHidden.isChecked());
}

TEST_F(clsOptionControlTest, TheServicesFollowTheirSwitchesAndAreNeverStored)
{
    auto options = make();
    options->setLapPersonal(true);
    options->setLapPersonal(true);
    options->setPenaReport(true);
    options->setScreenTelop(true);
    options->setWebServer(true);
    options->setWebServer(false);
    // Six setter calls give five entries, because the second setLapPersonal(true) changes nothing
    // and reaches no service.
    EXPECT_EQ(m_function.calls,
              (QStringList{"PrintPersonalLapService(1)", "PrintPenaReportService(1)", "TelopService(1)",
                           "WebServerService(1)", "WebServerService(0)"}));
    EXPECT_TRUE(m_lapPersonal.isChecked());
    EXPECT_FALSE(m_webServer.isChecked());

    // The next start begins with every service off.
    m_function.calls.clear();
    // The first controller is still alive with three services on, so the new one must not take its
    // state from the shared marks, nor may its creation send any call.
    auto restarted = make();
    EXPECT_FALSE(restarted->LapPersonal());
    EXPECT_FALSE(restarted->PenaReport());
    EXPECT_FALSE(restarted->ScreenTelop());
    EXPECT_FALSE(restarted->WebServer());
    EXPECT_TRUE(m_function.calls.isEmpty());
}

TEST_F(clsOptionControlTest, TurningAnAutomaticPrintOnAsksForItsPrinter)
{
    struct Row {
        const char* name;
        clsOptionControl::Switch which;
        bool answer;
        QStringList asked;
        QList<int> commands;
    };
    const QString question = QStringLiteral("自動印刷に使用するプリンタを設定しますか？");
    const Row rows[] = {
        {"personal laps, yes", clsOptionControl::LapPersonalSwitch, true, {question}, {1058}},
        {"personal laps, no", clsOptionControl::LapPersonalSwitch, false, {question}, {}},
        {"penalty reports, yes", clsOptionControl::PenaReportSwitch, true, {question}, {1058}},
        {"telop asks nothing", clsOptionControl::ScreenTelopSwitch, true, {}, {}},
        {"web server asks nothing", clsOptionControl::WebServerSwitch, true, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new controller per row starts with the switch off, so the first click below turns it
        // on.
        auto options = make();
        QStringList asked;
        QList<int> commands;
        const auto ask = [&](const QString& text) {
            asked << text;
            return row.answer;
        };
        const auto execute = [&](int code) { commands << code; };
        options->MenuClick(row.which, ask, execute);
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(commands, row.commands);
        // Turning it off again asks nothing.
        asked.clear();
        commands.clear();
        // The row answered no matters here: had the refusal left the switch off, this click would
        // turn it on and ask again. Silence shows that the switch went on whatever the answer, and
        // that only command 1058 hangs on it.
        options->MenuClick(row.which, ask, execute);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(commands.isEmpty());
    }
}

} // namespace
