#include "frmOndrelServer.h"

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage;
    usage.summary
        = QStringLiteral("オンライン中継サーバ: 遠隔地の読み取り機の読み取りを TCP で配信します。引数はとりません。");
    usage.notes = QStringList{
        QStringLiteral("待ち受けるポートは Ondrel2.ini（Vezuvu.ini と同じフォルダ）の PORT（既定 10349）です。")};
    return usage;
}

} // namespace

// The relay server of a remote reading point: no arguments; its files lie
// beside the program, or in the settings folder where the program's folder
// cannot be written.
int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList&) {
        frmOndrelServer window(RelayLine::filesFolder(QCoreApplication::applicationDirPath()));
        window.show();
        window.Start(RelayLine::port());
        return app.exec();
    });
}
