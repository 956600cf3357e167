#include "basEcardReader.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Ｅカードリーダー"));
    QtTranslation::InstallJapanese(app);
    basEcardReader program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    QObject::connect(&program, &basEcardReader::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
