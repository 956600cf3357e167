#include "basScoreMonitor.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("スコアモニタ"));
    QtTranslation::InstallJapanese(app);
    basScoreMonitor program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    QObject::connect(&program, &basScoreMonitor::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
