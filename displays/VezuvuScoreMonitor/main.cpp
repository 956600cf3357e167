#include "basScoreMonitor.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage
        = ProgramUsage::mainLineClient(QStringLiteral("スコアモニタ: スコアオリエンテーリングの成績を表示します。"));
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        QApplication::setApplicationDisplayName(QStringLiteral("スコアモニタ"));
        basScoreMonitor program;
        if (!program.Main(arguments))
            return 0;
        QObject::connect(&program, &basScoreMonitor::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
