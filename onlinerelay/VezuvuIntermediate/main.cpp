/*
 * Hands the command line and the usage text to ProgramStart::Run, whose callback builds the
 * uploader object and keeps the event loop running until that object reports that it has finished.
 */
#include "basIntermediate.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("中間情報入力ツール: 遠隔地の読み取りを中間時刻としてサーバへ送ります。"));
    usage.notes = QStringList{QStringLiteral("中継サービスのアドレスは Ondrel2.ini の SERVICE_URL で指定します。")};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        basIntermediate program;
        if (!program.Main(arguments))
            return 0;
        // Queued, so that quit runs from the event loop and not inside the emission of finished.
        QObject::connect(&program, &basIntermediate::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
