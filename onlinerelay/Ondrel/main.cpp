#include "frmOndrelServer.h"

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <QApplication>

// The relay server of a remote reading point: no arguments; its files lie
// beside the program, or in the settings folder where the program's folder
// cannot be written.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    frmOndrelServer window(RelayLine::filesFolder(QCoreApplication::applicationDirPath()));
    window.show();
    window.Start(RelayLine::port());
    return app.exec();
}
