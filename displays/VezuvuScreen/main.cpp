/*
 * Starts the screen program: the shared start-up code gets the usage text and a callback, and the
 * callback enters the event loop only when the program object's Main accepts the arguments.
 */
#include "basScreenMain.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("電光速報ウインドウ: 成績を全画面で表示し、制御ツールからの指示を受けます。"));
    usage.settings
        += QList<ProgramUsage::Line>{{QStringLiteral("NETWORK_PORT_SUB_1"),
                                         QStringLiteral("制御ツールからの接続を待ち受けるポート番号（既定 1002）。")},
            {QStringLiteral("NETWORK_PASSWORD_SUB_1"),
                QStringLiteral("制御ツールの接続パスワード。空ならどの制御ツールも受け付けます。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        basScreenMain program;
        if (!program.Main(arguments))
            return 0;
        // Queued, so that quit runs from inside the event loop; called before exec has started, it
        // would have no effect.
        QObject::connect(&program, &basScreenMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
