#include "basEcardReader.h"
#include "frmClassicReader.h"

#include <common/ui/ProgramStart.h>
#include <platform/session/EndSignals.h>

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
        // A logout, a shutdown or a terminal's Ctrl+C ends the station as
        // closing its window does: the reads its MTR terminal still held go
        // to the server and the books of the terminals are written. A further
        // signal during that close changes nothing.
        EndSignals ending(EndSignals::Afterwards::Ignored);
        basEcardReader program;
        if (!program.Main(arguments))
            return 0;
        QObject::connect(&program, &basEcardReader::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        QObject::connect(&ending, &EndSignals::endRequested, program.mainForm(), &QWidget::close);
        return app.exec();
    });
}
