#include "basRelayConfig.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("リレー設定"));
    QtTranslation::InstallJapanese(app);
    basRelayConfig program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    QObject::connect(&program, &basRelayConfig::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
