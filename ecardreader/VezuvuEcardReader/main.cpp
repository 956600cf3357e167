#include "basEcardReader.h"

#include <common/ui/ProgramStart.h>

#include <QApplication>

namespace {

// How the program is called, as its answer to "--help" shows it.
ProgramUsage usage()
{
    ProgramUsage usage = ProgramUsage::mainLineClient(
        QStringLiteral("Ｅカードリーダー: 読み取り機からＥカードを読み、フィニッシュ・ラップを記録します。"));
    usage.settings += QList<ProgramUsage::Line>{
        {QStringLiteral("SERIAL_COM<n>"),
            QStringLiteral(
                "COM n として開くデバイス（例 /dev/ttyUSB0）。未設定ならシステムの n 番目のシリアルポート。")},
        {QStringLiteral("EMIT_250_COMPORT"), QStringLiteral("Emit 250 読み取り機の COM 番号。")},
        {QStringLiteral("SI_STATION_COMPORT"), QStringLiteral("SPORTident ステーションの COM 番号。")}};
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramStart::Run(argc, argv, usage(), [](QApplication& app, const QStringList& arguments) {
        QApplication::setApplicationDisplayName(QStringLiteral("Ｅカードリーダー"));
        basEcardReader program;
        if (!program.Main(arguments))
            return 0;
        QObject::connect(&program, &basEcardReader::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    });
}
