/*
 * Starts a Qt program, but answers a request for help or an unknown switch before any QApplication
 * exists, so these answers need no display. Run takes the raw arguments, WithoutQtOptions drops
 * those meant for Qt, and AnswerCommandLine returns an exit code or nothing. Only in the latter
 * case are the application and its translation set up and the program called. ProgramUsage serves
 * both sides: its switches decide what is known, and its text is what gets printed.
 */
#include "ProgramStart.h"

#include "QtTranslation.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

const QString HelpSwitch = QStringLiteral("--help");
const QString ShortHelpSwitch = QStringLiteral("-h");

// Qt's own options, taken by the application before the program sees its
// arguments; the first group takes the next argument as its value.
const char* const QtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                          "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                          "display", "geometry", "style", "stylesheet", "name", "title",
                                          "visual"};
const char* const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// The option's name without its dashes when it is one of Qt's, else empty;
// hasValue tells whether the next argument belongs to it.
QString qtOption(const QString& argument, bool& hasValue)
{
    hasValue = false;
    if (!argument.startsWith(u'-') || argument == HelpSwitch)
        return QString();
    // One dash or two make no difference: "-style" and "--style" both give "style".
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    if (name.startsWith(QLatin1String("qmljsdebugger=")))
        return name;
    const qsizetype equals = name.indexOf(u'=');
    // "--style=fusion" holds its value, so the next argument is left alone; "--style fusion" sets
    // hasValue and takes it along.
    const bool valueInside = equals > 0;
    if (valueInside)
        name.truncate(equals);
    for (const char* option : QtOptionsWithValue) {
        if (name == QLatin1String(option)) {
            hasValue = !valueInside;
            return name;
        }
    }
    // A flag takes no value, so "-sync=1" is not counted as Qt's and stays among the program's
    // arguments.
    if (!valueInside)
        for (const char* flag : QtFlags)
            if (name == QLatin1String(flag))
                return name;
    return QString();
}

void writeLines(QString& text, const QString& heading, const QList<ProgramUsage::Line>& lines)
{
    if (lines.isEmpty())
        return;
    text += heading + u'\n';
    for (const ProgramUsage::Line& line : lines) {
        text += QStringLiteral("  ") + line.name + u'\n';
        // Split so that every line of a longer text gets the same indent.
        for (const QString& part : line.text.split(u'\n'))
            text += QStringLiteral("      ") + part + u'\n';
    }
}

} // namespace

ProgramUsage ProgramUsage::mainLineClient(const QString& summary)
{
    // Switches and notes are not filled here; a caller with some of its own adds them to the
    // result.
    ProgramUsage usage;
    usage.synopsis = QStringLiteral("[ホスト[,パスワード]]");
    usage.summary = summary;
    usage.arguments = {
        {QStringLiteral("ホスト[,パスワード]"),
         QStringLiteral("サーバのホスト名または IP アドレス。省略するとログイン画面で尋ねます。\n"
                        "大会のパスワードはホストの後に \",\" で続けるか、環境変数 VEZUVU_PASSWORD で渡します。")},
    };
    usage.settings = {
        {QStringLiteral("NETWORK_PORT_MAIN"), QStringLiteral("サーバのポート番号（既定 1001）。")},
    };
    return usage;
}

bool ProgramUsage::knows(const QString& argument) const
{
    // A line's name may hold several forms, as in "-a, --all", and each is compared with the whole
    // argument: "--all=1" matches neither.
    for (const Line& line : switches)
        for (const QString& form : line.name.split(QStringLiteral(", ")))
            if (argument.compare(form, switchCase) == 0)
                return true;
    return false;
}

QString ProgramUsage::text(const QString& program) const
{
    QString text = QStringLiteral("使い方: ") + program;
    if (!synopsis.isEmpty())
        text += u' ' + synopsis;
    text += u'\n';
    if (!summary.isEmpty())
        text += summary + u'\n';
    text += u'\n';
    writeLines(text, QStringLiteral("引数:"), arguments);
    // A copy, since the help line is added for display only and knows must go on seeing just the
    // program's own switches.
    QList<Line> allSwitches = switches;
    // A program whose own switch is "-h" lists it once, as its own; there
    // "-h" asks for the usage only when no other switch stands beside it.
    if (knows(ShortHelpSwitch))
        allSwitches << Line{HelpSwitch, QStringLiteral("この使い方を表示して終わります。\n"
                                                       "-h だけを指定したときも同じです。")};
    else
        allSwitches << Line{ShortHelpSwitch + QStringLiteral(", ") + HelpSwitch,
                            QStringLiteral("この使い方を表示して終わります。")};
    writeLines(text, QStringLiteral("スイッチ:"), allSwitches);
    writeLines(text, QStringLiteral("設定（Vezuvu.ini の [Option]）:"), settings);
    for (const QString& note : notes)
        text += note + u'\n';
    text += QStringLiteral("設定ファイル: 環境変数 VEZUVU_CONFIG_DIR が指すフォルダの Vezuvu.ini、"
                           "指定がなければ ~/.config/Dadevadi/Vezuvu.ini\n");
    return text;
}

namespace ProgramStart {

QStringList WithoutQtOptions(const QStringList& arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        bool hasValue = false;
        if (qtOption(arguments[i], hasValue).isEmpty()) {
            rest << arguments[i];
            continue;
        }
        // Skips the value too, so "-style fusion host" leaves "host". If the option comes last, i
        // passes the end and the loop stops.
        if (hasValue)
            ++i;
    }
    return rest;
}

std::optional<int> AnswerCommandLine(const QString& program, const QStringList& arguments, const ProgramUsage& usage,
                                     QTextStream& out, QTextStream& err)
{
    const bool ownShortSwitch = usage.knows(ShortHelpSwitch);
    bool help = false;
    bool otherSwitch = false;
    QString unknown;
    for (const QString& argument : arguments) {
        if (argument == HelpSwitch) {
            help = true;
        } else if (argument == ShortHelpSwitch && !ownShortSwitch) {
            help = true;
        } else if (usage.knows(argument)) {
            // The program's own "-h", in either case, does not count as another switch; otherwise
            // it could never stand alone.
            if (argument.compare(ShortHelpSwitch, Qt::CaseInsensitive) != 0)
                otherSwitch = true;
        } else if (argument.startsWith(u'-') && unknown.isEmpty()) {
            // Only the first unknown switch is kept for the message. Arguments without a dash are
            // not judged here and go on to the program.
            unknown = argument;
        }
    }
    // With an own "-h", "-h" alone or "-h host" asks for help, while "-h" beside another known
    // switch is left to the program.
    if (ownShortSwitch && !otherSwitch && arguments.contains(ShortHelpSwitch))
        help = true;
    // Tested before the unknown switch, so "--foo --help" prints the usage and returns 0.
    if (help) {
        out << usage.text(program);
        out.flush();
        return 0;
    }
    if (!unknown.isEmpty()) {
        // Passing both values in one call keeps a "%2" inside the program's name from being
        // replaced.
        err << QStringLiteral("%1: 不明なスイッチです: %2\n\n").arg(program, unknown) << usage.text(program);
        err.flush();
        return 2;
    }
    return std::nullopt;
}

int Run(int& argc, char** argv, const ProgramUsage& usage,
        const std::function<int(QApplication& application, const QStringList& arguments)>& program)
{
    // Read before the QApplication is made, as its constructor takes the options it knows out of
    // argv.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const QString name = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "")).fileName();
    {
        // The block closes both streams before the program runs and may write to the same outputs
        // itself.
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (const std::optional<int> answered = AnswerCommandLine(name, WithoutQtOptions(raw), usage, out, err))
            return *answered;
    }
    // QApplication keeps a reference to argc, which is why Run takes it by reference: both it and
    // argv must outlive the application.
    QApplication application(argc, argv);
    QtTranslation::InstallJapanese(application);
    // Qt has removed its own options from this list by now; mid(1) drops the program's name.
    return program(application, QApplication::arguments().mid(1));
}

} // namespace ProgramStart
