/*
 * Feeds command lines to the routine that answers them before a program runs, and checks the three
 * outcomes: the program goes on, the usage is printed with code 0, or an unknown switch is refused
 * with code 2. Small builders make the usages of a client and of a server with its own "-h", and
 * answer collects the code and both outputs without starting a process. One test draws switch sets
 * at random and holds the printed list to what the routine does with each switch. The last checks
 * that Qt's own options are taken out of the arguments.
 */
#include <common/ui/ProgramStart.h>
#include <tests/support/UsageText.h>

#include <QRandomGenerator>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// A program with switches like the server's: "-h" is its own beside "-a".
ProgramUsage serverLikeUsage()
{
    ProgramUsage usage;
    usage.synopsis = QStringLiteral("[-a [-h]] [大会フォルダ]");
    usage.summary = QStringLiteral("サーバ");
    usage.switches = {{QStringLiteral("-a"), QStringLiteral("最小化")}, {QStringLiteral("-h"), QStringLiteral("履歴")}};
    return usage;
}

// The same switches, compared in lower case only, as the server's parser does.
ProgramUsage serverUsage()
{
    ProgramUsage usage = serverLikeUsage();
    // Only here does "-A" differ from "-a"; left alone, a usage takes a switch in either case, as
    // the client's "-P" row below shows.
    usage.switchCase = Qt::CaseSensitive;
    return usage;
}

ProgramUsage clientUsage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(QStringLiteral("クライアント"));
    // One line may give several spellings, parted by a comma: "-p" and "/p" are both accepted.
    usage.switches = {{QStringLiteral("-p, /p"), QStringLiteral("事前チェック")}};
    return usage;
}

struct Answer {
    // Empty when the program is to run; otherwise the exit code it ends with.
    std::optional<int> code;
    QString out;
    QString err;
};

Answer answer(const ProgramUsage& usage, const QStringList& arguments)
{
    Answer result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = ProgramStart::AnswerCommandLine(QStringLiteral("VezuvuTest"), arguments, usage, out, err);
    return result;
}

TEST(ProgramStart, TheCommandLineIsAnsweredBeforeTheProgramRuns)
{
    enum Kind { Runs, Usage, Refused };
    struct Row {
        const char* name;
        ProgramUsage usage;
        QStringList arguments;
        Kind kind;
    };
    // The rows pin down which answer wins. "--help" gives the usage wherever it stands, even
    // behind an unknown switch. "-h" gives it too, unless the program lists its own and "-a" is
    // beside it: "-a -h /ev" runs, while "-h" and "-h /ev" print the usage. An argument with a
    // leading dash that is not listed is refused, and a lone dash counts as one.
    const Row rows[] = {
        {"no arguments", clientUsage(), {}, Runs},
        {"a host", clientUsage(), {QStringLiteral("pc-a")}, Runs},
        {"a host and password", clientUsage(), {QStringLiteral("127.0.0.1,secret")}, Runs},
        {"a switch in another case", clientUsage(), {QStringLiteral("-P"), QStringLiteral("pc")}, Runs},
        {"a slash switch", clientUsage(), {QStringLiteral("/p")}, Runs},
        {"--help", clientUsage(), {QStringLiteral("--help")}, Usage},
        {"-h", clientUsage(), {QStringLiteral("-h")}, Usage},
        {"--help behind a host", clientUsage(), {QStringLiteral("pc"), QStringLiteral("--help")}, Usage},
        {"--help wins over an unknown switch", clientUsage(), {QStringLiteral("-x"), QStringLiteral("--help")},
         Usage},
        {"an unknown switch is no host", clientUsage(), {QStringLiteral("--hlep")}, Refused},
        {"an unknown switch behind a host", clientUsage(), {QStringLiteral("pc"), QStringLiteral("-x")}, Refused},
        {"a lone dash", clientUsage(), {QStringLiteral("-")}, Refused},
        {"-h of its own beside its switch", serverLikeUsage(),
         {QStringLiteral("-a"), QStringLiteral("-h"), QStringLiteral("/ev")}, Runs},
        {"-h of its own alone", serverLikeUsage(), {QStringLiteral("-h")}, Usage},
        {"-h of its own with a folder", serverLikeUsage(), {QStringLiteral("-h"), QStringLiteral("/ev")}, Usage},
        {"-H where switches keep their case", serverUsage(), {QStringLiteral("-H")}, Refused},
        {"-A where switches keep their case", serverUsage(), {QStringLiteral("/ev"), QStringLiteral("-A")}, Refused},
        {"-a where switches keep their case", serverUsage(), {QStringLiteral("-a"), QStringLiteral("/ev")}, Runs},
        {"-h alone where switches keep their case", serverUsage(), {QStringLiteral("-h")}, Usage},
        {"--help beside its own switches", serverLikeUsage(),
         {QStringLiteral("-a"), QStringLiteral("-h"), QStringLiteral("--help")}, Usage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Answer got = answer(row.usage, row.arguments);
        switch (row.kind) {
        case Runs:
            EXPECT_FALSE(got.code.has_value());
            // Nothing may be printed when the program goes on.
            EXPECT_TRUE(got.out.isEmpty());
            EXPECT_TRUE(got.err.isEmpty());
            break;
        case Usage:
            EXPECT_EQ(got.code, std::optional<int>(0));
            EXPECT_TRUE(got.out.startsWith(QStringLiteral("使い方: VezuvuTest "))) << got.out.toStdString();
            EXPECT_TRUE(got.err.isEmpty());
            break;
        case Refused:
            EXPECT_EQ(got.code, std::optional<int>(2));
            EXPECT_TRUE(got.out.isEmpty());
            // The offending switch is the last argument in each refused row, so the message can be
            // checked against it.
            EXPECT_TRUE(got.err.startsWith(QStringLiteral("VezuvuTest: 不明なスイッチです: ") + row.arguments.last()))
                << got.err.toStdString();
            // A refusal prints the usage as well, on the error output, so standard output stays
            // empty.
            EXPECT_TRUE(got.err.contains(QStringLiteral("使い方: VezuvuTest ")));
            break;
        }
    }
}

TEST(ProgramStart, TheUsageNamesHostPasswordSwitchesAndSettings)
{
    ProgramUsage usage = clientUsage();
    // A setting the program adds must show beside those the usage brings along.
    usage.settings << ProgramUsage::Line{QStringLiteral("SERIAL_COM<n>"), QStringLiteral("デバイス")};
    const QString text = usage.text(QStringLiteral("VezuvuTest"));
    for (const char* part : {"使い方: VezuvuTest [ホスト[,パスワード]]", "クライアント", "VEZUVU_PASSWORD", "-p, /p",
                             "-h, --help", "NETWORK_PORT_MAIN", "SERIAL_COM<n>", "VEZUVU_CONFIG_DIR"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << text.toStdString();
    }
}

TEST(ProgramStart, EverySwitchIsListedOnceAndTheUsageAlwaysAnswers)
{
    // Programs made of switches drawn from a pool that holds "-h" and "/h"
    // as switches of their own; every one must list each spelling once, and
    // every listed spelling must do what the list says.
    const QStringList pool = {QStringLiteral("-a"), QStringLiteral("-h"), QStringLiteral("-m"),
                              QStringLiteral("-p, /p"), QStringLiteral("-s"), QStringLiteral("-c"),
                              QStringLiteral("-l"), QStringLiteral("/h")};
    // A fixed seed draws the same sets in each run, so a failing round can be repeated.
    QRandomGenerator random(133);
    for (int round = 0; round < 200; ++round) {
        ProgramUsage usage = clientUsage();
        usage.switches.clear();
        QStringList taken;
        for (const QString& spelling : pool)
            if (random.bounded(2) == 1)
                taken << spelling;
        // Round 0 and 1: none and all of the pool's distinct switches.
        if (round == 1)
            taken = {QStringLiteral("-a"), QStringLiteral("-h"), QStringLiteral("-m"), QStringLiteral("-p, /p")};
        if (round == 0)
            taken.clear();
        for (const QString& spelling : taken)
            usage.switches << ProgramUsage::Line{spelling, QStringLiteral("動作")};
        SCOPED_TRACE(taken.join(u' ').toStdString());

        const QString text = usage.text(QStringLiteral("VezuvuTest"));
        // The spellings are read back from the printed text, so a line such as "-p, /p" counts as
        // two.
        const QStringList listed = UsageText::listedSwitches(text);
        const QMap<QString, int> times = UsageText::timesListed(text);
        for (auto it = times.cbegin(); it != times.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " in " << listed.join(u' ').toStdString();
        EXPECT_EQ(times.value(QStringLiteral("--help")), 1);
        EXPECT_EQ(times.value(QStringLiteral("-h")), 1) << "-h is listed, as help or as the program's own";

        // What the list promises: "--help" and "-h" alone give the usage,
        // every other listed switch is taken and the program runs.
        for (const QString& spelling : listed) {
            SCOPED_TRACE(spelling.toStdString());
            // Given alone, "-h" asks for the usage even in rounds where the program has a switch
            // of that name.
            const Answer got = answer(usage, {spelling});
            if (spelling == QStringLiteral("--help") || spelling == QStringLiteral("-h"))
                EXPECT_EQ(got.code, std::optional<int>(0));
            else
                EXPECT_FALSE(got.code.has_value()) << got.err.toStdString();
        }
    }
}

TEST(ProgramStart, QtsOwnOptionsAreLeftToTheApplication)
{
    // Each option goes with what it takes: "-platform" drags "offscreen" along and "-qwindowtitle"
    // the "-x", which would otherwise be refused as unknown; "-style=fusion" holds its value
    // itself and "--reverse" takes none, so only "pc" is left.
    const QStringList arguments = {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                   QStringLiteral("-style=fusion"), QStringLiteral("--reverse"),
                                   QStringLiteral("pc"), QStringLiteral("-qwindowtitle"), QStringLiteral("-x")};
    EXPECT_EQ(ProgramStart::WithoutQtOptions(arguments), QStringList{QStringLiteral("pc")});
    // "-stylish" only begins like "-style"; the name has to match whole, so it stays and can still
    // be refused as unknown.
    EXPECT_EQ(ProgramStart::WithoutQtOptions({QStringLiteral("-stylish"), QStringLiteral("--help")}),
              (QStringList{QStringLiteral("-stylish"), QStringLiteral("--help")}));
}

} // namespace
