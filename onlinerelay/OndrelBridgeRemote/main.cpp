#include "frmBridgeRemote.h"

#include <common/ui/ProgramStart.h>
#include <onlinerelay/OndrelLine/RelayLine.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage;
    usage.summary
        = QStringLiteral("リモートブリッジ: 中継サーバの読み取りを中継サービスへ送ります。引数はとりません。");
    usage.notes = QStringList{
        QStringLiteral(
            "中継サービスのアドレスは Ondrel2.ini（Vezuvu.ini と同じフォルダ）の SERVICE_URL で指定します。"),
        QStringLiteral("パスワードはプログラムと同じフォルダ（書き込めないときは設定フォルダ）の Password.txt から読みます。")};
    return usage;
}

} // namespace

// The remote bridge of a reading point: no arguments; its log and
// Password.txt lie beside the program, or in the settings folder where the
// program's folder cannot be written.
int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList&) {
        frmBridgeRemote window(RelayLine::filesFolder(QCoreApplication::applicationDirPath()));
        window.show();
        window.Form_Load();
        return app.exec();
    });
}
