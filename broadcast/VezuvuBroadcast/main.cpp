#include "basBroadcastMain.h"
#include "frmBroadcast.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(frmBroadcast::Caption());
    QtTranslation::InstallJapanese(app);
    basBroadcastMain program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    QObject::connect(&program, &basBroadcastMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
