#include "frmRouter.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

// The router takes no command line, and a second copy may run beside the
// first (one per pair of networks it joins).
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
    frmRouter window;
    window.show();
    return app.exec();
}
