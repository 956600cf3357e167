#include "basServerMain.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
    basServerMain program;
    if (!program.Main(app.arguments().mid(1)))
        return 0;
    const int code = app.exec();
    program.shutdown();
    return code;
}
