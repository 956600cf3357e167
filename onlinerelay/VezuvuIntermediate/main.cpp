#include "basIntermediate.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
    basIntermediate program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    QObject::connect(&program, &basIntermediate::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
