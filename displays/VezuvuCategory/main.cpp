#include "basCategory.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
    basCategory program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    QObject::connect(&program, &basCategory::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
