#include "ScreenDensity.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Whether the name matches the pattern of a test filter: "*" any run of
// characters, "?" any one.
bool globMatches(const char* pattern, const char* name)
{
    for (;; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (globMatches(pattern + 1, rest))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        if (*pattern == '\0')
            return *name == '\0';
        if (*name == '\0' || (*pattern != '?' && *pattern != *name))
            return false;
    }
}

bool anyMatches(const std::string& patterns, const std::string& name)
{
    std::size_t from = 0;
    while (from <= patterns.size()) {
        std::size_t to = patterns.find(':', from);
        if (to == std::string::npos)
            to = patterns.size();
        if (globMatches(patterns.substr(from, to - from).c_str(), name.c_str()))
            return true;
        from = to + 1;
    }
    return false;
}

// Whether a test filter ("positive patterns[-negative patterns]") selects
// the test of the full name.
bool selects(const std::string& filter, const std::string& name)
{
    const std::size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    return anyMatches(positive.empty() ? std::string("*") : positive, name) &&
           (negative.empty() || !anyMatches(negative, name));
}

std::string joined(const std::vector<std::string>& names)
{
    std::string all;
    for (const std::string& name : names)
        all += (all.empty() ? "" : ":") + name;
    return all;
}

} // namespace

// Every test program gets a QApplication, so windows, timers and sockets work
// the way they do in the programs. Tests never show a real screen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process gets a configuration folder of its own: what one
    // writes there for the whole computer (settings, the clock's kept
    // difference) must not reach tests running beside it. Programs a test
    // starts inherit the folder, as the programs of one computer share it.
    QTemporaryDir configDir;
    if (configDir.isValid())
        qputenv("VEZUVU_CONFIG_DIR", configDir.path().toLocal8Bit());
    // Lock files and local sockets go to the runtime folder; a session
    // without one (a container, ssh, CI) gets a private one, which programs
    // started by the tests inherit, instead of Qt's warning in every one.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());

    // A screen's density is the whole process's, fixed when the application
    // starts: the tests of windows on a denser screen run in a process of
    // their own whose screen has that density, as an operator's display
    // sets it (Qt lays out in its pixels, no scaling of whole windows).
    const QStringList arguments = [&] {
        QStringList all;
        for (int i = 1; i < argc; ++i)
            all << QString::fromLocal8Bit(argv[i]);
        return all;
    }();
    ::testing::InitGoogleTest(&argc, argv);
    const int dense = qEnvironmentVariableIntValue(ScreenDensity::DenseVariable);
    // The selected tests by the screen they run on: 0 the ordinary one.
    std::map<int, std::vector<std::string>> byScreen;
    const std::string filter = GTEST_FLAG_GET(filter);
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (selects(filter, name))
                byScreen[ScreenDensity::DenseScreenOf(name)].push_back(name);
        }
    }
    const bool listing = GTEST_FLAG_GET(list_tests);
    // A process asked for one denser screen runs its tests; so does one
    // whose selected tests are all of one denser screen. Any other runs the
    // ordinary screen's tests and starts a process for each denser screen.
    int runsOn = 0;
    if (!listing && dense > 0)
        runsOn = dense;
    else if (!listing && byScreen.size() == 1 && byScreen.begin()->first > 0)
        runsOn = byScreen.begin()->first;
    std::vector<int> spawns;
    if (!listing && runsOn == 0)
        for (const auto& [dpi, names] : byScreen)
            if (dpi > 0)
                spawns.push_back(dpi);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QTemporaryDir screenDir;
    if (runsOn > 0) {
        // The offscreen screen as large in inches as the ordinary one, its
        // pixels denser; programs the tests start share it.
        const QString config = screenDir.filePath(QStringLiteral("dense-screen.json"));
        QFile file(config);
        const int width = 800 * runsOn / 96;
        const int height = 600 * runsOn / 96;
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("{\"screens\": [{\"name\": \"Dense\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                      "\"height\": %2, \"logicalDpi\": %3, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                           .arg(width)
                           .arg(height)
                           .arg(runsOn)
                           .toUtf8());
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        } else {
            qputenv("QT_FONT_DPI", QByteArray::number(runsOn));
        }
        const auto mine = byScreen.find(runsOn);
        GTEST_FLAG_SET(filter, mine == byScreen.end() ? std::string("-*") : joined(mine->second));
    } else if (!spawns.empty()) {
        const auto mine = byScreen.find(0);
        GTEST_FLAG_SET(filter, mine == byScreen.end() ? std::string("-*") : joined(mine->second));
    }

    QApplication app(argc, argv);
    int result = RUN_ALL_TESTS();
    for (const int dpi : spawns) {
        // The same program, asked the same, runs the tests of the denser
        // screen.
        QProcess denser;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ScreenDensity::DenseVariable), QString::number(dpi));
        denser.setProcessEnvironment(environment);
        denser.setProcessChannelMode(QProcess::ForwardedChannels);
        denser.start(QCoreApplication::applicationFilePath(), arguments);
        if (!denser.waitForStarted(-1) || !denser.waitForFinished(-1) || denser.exitStatus() != QProcess::NormalExit ||
            denser.exitCode() != 0)
            result = 1;
    }
    return result;
}
