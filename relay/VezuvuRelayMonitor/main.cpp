#include "basRelayMonitor.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("リレーモニター"));
    QtTranslation::InstallJapanese(app);
    basRelayMonitor program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    QObject::connect(&program, &basRelayMonitor::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
