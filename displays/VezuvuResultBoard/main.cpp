#include "basResultBoard.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("速報ボード印刷"));
    QtTranslation::InstallJapanese(app);
    basResultBoard program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    QObject::connect(&program, &basResultBoard::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
