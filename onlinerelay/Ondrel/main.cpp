#include "frmOndrelServer.h"

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <QApplication>

// The relay server of a remote reading point: no configuration file and no
// arguments; its files lie beside the program.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    frmOndrelServer window(QCoreApplication::applicationDirPath());
    window.show();
    window.Start(RelayLine::port());
    return app.exec();
}
