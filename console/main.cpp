/*
 * Hands the command line, the usage text and a start function to ProgramStart::Run. The start
 * function lets basMain::Main deal with the arguments and enters the event loop only if that
 * returns true; otherwise the result is 0.
 */
#include "basMain.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage
        = ProgramUsage::mainLineClient(QStringLiteral("メインウインドウ: 大会の運営を行う操作画面です。"));
    usage.synopsis = QStringLiteral("[-s [大会フォルダ[,パスワード]] | -c [ホスト[,パスワード]]]");
    usage.arguments = {
        {QStringLiteral("大会フォルダ[,パスワード]"),
            QStringLiteral("-s のとき: 自らサーバとして開く大会フォルダ。省略するとプログラムのフォルダ。")},
        {QStringLiteral("ホスト[,パスワード]"),
            QStringLiteral(
                "-c のとき: サーバのホスト名または IP アドレス。省略するとログイン画面で尋ねます。\n大会のパスワードは "
                "\",\" で続けるか、環境変数 VEZUVU_PASSWORD で渡します。")}};
    usage.switches = {{QStringLiteral("-s"), QStringLiteral("サーバモードで起動します（-c より優先）。")},
        {QStringLiteral("-c"), QStringLiteral("クライアントモードで起動します。")},
        {QStringLiteral("-l"), QStringLiteral("効果はありません（互換のため受け付けます）。")}};
    // Added to the list, whereas synopsis, arguments, switches and notes are replaced, so settings
    // already supplied by mainLineClient stay.
    usage.settings += QList<ProgramUsage::Line>{
        {QStringLiteral("NETWORK_PORT_WEB"), QStringLiteral("簡易ウェブサーバのポート番号（既定 80）。")},
        {QStringLiteral("MAIN_SHOW_HIDDEN_MENU"), QStringLiteral("0 以外（メニューで入れると -1）で隠しメニューを表示します。")}};
    usage.notes = QStringList{QStringLiteral("-s も -c もなければ、起動モードを尋ねます。")};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        // A local object, so it lives until the event loop returns and is gone before app is.
        basMain program;
        if (!program.Main(arguments))
            return 0;
        return app.exec();
    });
}
