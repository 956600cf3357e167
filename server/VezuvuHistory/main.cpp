#include "basHistoryMain.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(QStringLiteral("履歴エージェント: 操作履歴を記録します。"));
    usage.synopsis = QStringLiteral("[-a] [ホスト[,パスワード]]");
    // Its parser takes its switches in lower case only.
    usage.switchCase = Qt::CaseSensitive;
    usage.switches = {{QStringLiteral("-a"), QStringLiteral("最小化して起動します（サーバが起動するとき）。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        basHistoryMain program;
        if (!program.Main(arguments))
            return 0;
        QObject::connect(&program, &basHistoryMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
