#include "frmBridgeRemote.h"

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <QApplication>

// The remote bridge of a reading point: no arguments; its log and
// Password.txt lie beside the program, or in the settings folder where the
// program's folder cannot be written.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    frmBridgeRemote window(RelayLine::filesFolder(QCoreApplication::applicationDirPath()));
    window.show();
    window.Form_Load();
    return app.exec();
}
