#include "frmChatMain.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("チャットウインドウ: 接続中のプログラム同士でメッセージを交換します。"));
    return usage;
}

} // namespace

// A second copy may run beside the first.
int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        frmChatMain window(arguments);
        QObject::connect(&window, &frmChatMain::unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        window.show();
        return app.exec();
    });
}
