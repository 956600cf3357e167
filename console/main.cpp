#include "basMain.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
    basMain program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    return app.exec();
}
