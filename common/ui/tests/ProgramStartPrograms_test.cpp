#include <VezuvuPrograms.h>
#include <tests/support/UsageText.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>

namespace {

struct Program {
    const char* name;
    // The program's file name in the folder the tests are built into.
    const char* file;
};

QString built(const char* file)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(file));
}

const Program Programs[] = {VEZUVU_PROGRAMS};

void PrintTo(const Program& program, std::ostream* os)
{
    *os << program.name;
}

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Runs the program to its end. Without a display: a program that made its
// application before answering would fail to start.
Outcome run(const QString& path, const QStringList& arguments, bool offscreen = false)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    Outcome result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

TEST(ProgramStartPrograms, TheStartRoutineGivesQtsOwnButtonsJapaneseTexts)
{
    const Outcome probe = run(built(VEZUVU_PROGRAM_START_PROBE),
                          {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("pc-a,secret")}, true);
    ASSERT_EQ(probe.code, 0) << probe.err.toStdString();
    const QStringList lines = probe.out.split(u'\n');
    ASSERT_GE(lines.size(), 3) << probe.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("はい"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("キャンセル"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("pc-a,secret"));
}

// Every program of the suite starts through the routine: it answers
// "--help" and "-h" with its usage and ends, and refuses an unknown switch
// instead of taking it for a host, all before it makes its application.
class EveryProgram : public ::testing::TestWithParam<Program> {};

TEST_P(EveryProgram, AnswersHelpAndRefusesUnknownSwitches)
{
    const QString name = QString::fromUtf8(GetParam().name);
    const QString path = built(GetParam().file);
    const Outcome help = run(path, {QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("使い方: ") + name)) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("VEZUVU_CONFIG_DIR")));
    // Each switch once, "--help" and "-h" among them.
    const QMap<QString, int> times = UsageText::timesListed(help.out);
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " listed " << it.value() << " times";
    EXPECT_EQ(times.value(QStringLiteral("--help")), 1) << help.out.toStdString();
    EXPECT_EQ(times.value(QStringLiteral("-h")), 1) << help.out.toStdString();

    // The server takes "-h" beside "-a" as a switch of its own; alone it
    // asks for the usage there too.
    const Outcome shortHelp = run(path, {QStringLiteral("-h")});
    EXPECT_EQ(shortHelp.code, 0) << shortHelp.err.toStdString();
    EXPECT_EQ(shortHelp.out, help.out);

    const Outcome refused = run(path, {QStringLiteral("--hlep")});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.startsWith(name + QStringLiteral(": 不明なスイッチです: --hlep")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("使い方: ") + name));

    // Each listed switch in upper case: the usage, a refusal, or (where the
    // program compares switches in any case) a start, which without a
    // display can only fail. Never the help's "-h" taken as a folder.
    for (const QString& spelling : UsageText::listedSwitches(help.out)) {
        const QString upper = spelling.toUpper();
        if (upper == spelling || spelling == QStringLiteral("--help"))
            continue;
        SCOPED_TRACE(upper.toStdString());
        const Outcome other = run(path, {upper});
        if (other.code == 0)
            EXPECT_EQ(other.out, help.out);
        else if (other.code == 2)
            EXPECT_TRUE(other.err.startsWith(name + QStringLiteral(": 不明なスイッチです: ") + upper))
                << other.err.toStdString();
        else
            EXPECT_NE(upper, QStringLiteral("-H")) << "-H started the program: " << other.err.toStdString();
    }
}

// The list is the programs the build makes, each built beside the tests;
// an executable added without joining the list would escape every check above.
TEST(ProgramStartPrograms, TheSuitesProgramsAreAllListed)
{
    QStringList listed;
    for (const Program& program : Programs) {
        listed << QString::fromUtf8(program.name);
        EXPECT_TRUE(QFileInfo(built(program.file)).isExecutable()) << program.name;
    }
    QStringList made;
    for (const char* name : {VEZUVU_BUILT_PROGRAMS})
        made << QString::fromUtf8(name);
    listed.sort();
    made.sort();
    EXPECT_EQ(listed.join(u' ').toStdString(), made.join(u' ').toStdString());
    EXPECT_FALSE(listed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ProgramStartPrograms, EveryProgram, ::testing::ValuesIn(Programs),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

} // namespace
