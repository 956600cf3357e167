/*
 * Starts the server program: ProgramStart::Run gets the usage text and a function that sets up
 * basServerMain, runs the event loop and shuts it down again.
 */
#include "basServerMain.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage;
    usage.synopsis = QStringLiteral("[-a [-m] [-h]] [大会フォルダ[,パスワード]]");
    usage.summary = QStringLiteral("サーバプログラム: 大会フォルダを開き、各プログラムの接続を受け付けます。");
    usage.arguments = {{QStringLiteral("大会フォルダ[,パスワード]"),
        QStringLiteral("開く大会フォルダ。省略するとログイン画面で尋ねます。\n大会のパスワードはフォルダの後に \",\" "
                       "で続けるか、環境変数 VEZUVU_PASSWORD で渡します。")}};
    // Its parser takes its switches in lower case only.
    usage.switchCase = Qt::CaseSensitive;
    // These texts only describe the switches, so a change to the parser must be repeated here by
    // hand.
    usage.switches = {{QStringLiteral("-a"), QStringLiteral("最小化して起動します（起動メニューの安定モード）。")},
        {QStringLiteral("-m"),
            QStringLiteral("-a と共に: フォルダを開いた後、メインウインドウをクライアントモードで起動します。")},
        {QStringLiteral("-h"), QStringLiteral("-a と共に: フォルダを開いた後、履歴エージェントを起動します。")}};
    usage.settings = {{QStringLiteral("NETWORK_PORT_MAIN"), QStringLiteral("待ち受けるポート番号（既定 1001）。")},
        {QStringLiteral("NETWORK_DATAFOLDER"), QStringLiteral("ログイン画面が最初に示す大会フォルダ。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        basServerMain program;
        // When Main returns false the program ends with code 0, without an event loop and without
        // shutdown().
        if (!program.Main(arguments))
            return 0;
        const int code = app.exec();
        // This runs after the loop has ended but while the application object still exists; the
        // loop's code is returned unchanged.
        program.shutdown();
        return code;
    });
}
