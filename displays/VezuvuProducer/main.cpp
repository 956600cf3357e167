#include "basProducer.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
    // The program ends with its last window.
    basProducer::Main(app.arguments().mid(1));
    return app.exec();
}
