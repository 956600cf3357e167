#include "frmChatMain.h"

#include <common/ui/QtTranslation.h>

#include <QApplication>

// A second copy may run beside the first.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtTranslation::InstallJapanese(app);
    frmChatMain window(app.arguments().mid(1));
    QObject::connect(&window, &frmChatMain::unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
