/*
 * Turns a fixed table of client programs into launch descriptions for the server. MakeProgramList
 * keeps the rows whose executable exists in the given folder, and clientLaunch completes a chosen
 * row with the server host and password. autoStartLaunches works from the parsed command line
 * instead and does not consult the table or check that the files exist. Nothing is started here;
 * callers get ProgramLaunch values.
 */
#include "ServerPrograms.h"

#include "ServerCommandLine.h"

#include <common/CbasGeneral.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace ServerPrograms {

namespace {

struct ProgramRow {
    const char16_t* displayText;
    const char* executable;
    const char* option; // nullptr: the connection value alone
};

// The order of the operator's list. The live display control tool takes a
// "," in front of the connection value, the operator console "-c".
constexpr ProgramRow ProgramTable[] = {
    {u"メインプログラム", "VezuvuMain", "-c"},
    {u"実況情報ウインドウ", "VezuvuBroadcast", nullptr},
    {u"チャットウインドウ", "VezuvuChat", nullptr},
    {u"電光速報ウインドウ", "VezuvuScreen", nullptr},
    {u"電光速報制御ツール", "VezuvuProducer", ","},
    {u"Ｅカードリーダー", "VezuvuEcardReader", nullptr},
    {u"ＲＴＲ２リーダー", "VezuvuRod2Azo", nullptr},
    {u"速報ボード印刷ツール", "VezuvuResultBoard", nullptr},
    {u"バックアップエージェント", "VezuvuBackupAgent", nullptr},
    {u"カテゴリー別成績集計ツール", "VezuvuCategory", nullptr},
    {u"中間情報入力ツール", "VezuvuIntermediate", nullptr},
    {u"スコアモニタ", "VezuvuScoreMonitor", nullptr},
    {u"リレーモニタ", "VezuvuRelayMonitor", nullptr},
    {u"リレー設定ツール", "VezuvuRelayConfig", nullptr},
};

// Executable names are plain ASCII, so reading them as Latin-1 loses nothing.
QString programPath(const QString& programFolder, const char* executable)
{
    return CbasGeneral::AddPathDelimiter(programFolder) + QString::fromLatin1(executable);
}

} // namespace

QList<ClientProgram> MakeProgramList(const QString& programFolder)
{
    QList<ClientProgram> rows;
    for (const ProgramRow& row : ProgramTable) {
        const QString path = programPath(programFolder, row.executable);
        // A missing program is skipped, so a position in the result is not a position in the
        // table: without VezuvuBroadcast, VezuvuChat moves from index 2 to 1.
        if (!CbasGeneral::IsFileExist(path))
            continue;
        ClientProgram program{QString::fromUtf16(row.displayText), path, {}};
        if (row.option)
            program.options << QString::fromLatin1(row.option);
        rows << program;
    }
    return rows;
}

ProgramLaunch clientLaunch(const ClientProgram& row, const QString& serverHost, const QString& password)
{
    // The host comes after the row's options: host "srv" gives "-c" "srv" for VezuvuMain but only
    // "srv" for VezuvuChat. The password travels in its own field and is not among the arguments.
    return {row.program, row.options + QStringList{serverHost}, NormalWindow, password};
}

QList<ProgramLaunch> autoStartLaunches(const ServerCommandLine& commandLine, const QString& programFolder,
                                       const QString& serverHost, const QString& password)
{
    QList<ProgramLaunch> launches;
    if (!commandLine.AutoStartMode)
        return launches;
    // The two switches are independent, so "-a -m" yields the console alone and "-a" by itself an
    // empty list.
    if (commandLine.startHistory)
        launches << ProgramLaunch{programPath(programFolder, "VezuvuHistory"), {QStringLiteral("-a"), serverHost},
                                  MinimisedNoActivate, password};
    if (commandLine.startConsole)
        launches << ProgramLaunch{programPath(programFolder, "VezuvuMain"), {QStringLiteral("-c"), serverHost},
                                  NormalWindow, password};
    return launches;
}

} // namespace ServerPrograms
